/*
 * Tests the data version file: writing stores the number followed by CR LF, and reading takes the
 * first comma-separated item, trimmed, as the version.
 */
#include "app/core/DataVersion.h"

#include <gtest/gtest.h>

#include "tests/support/TestEnv.h"

using namespace DataVersion;
using tramanta::test::TempDir;
using tramanta::test::WriteFileBytes;

TEST(DataVersion, RoundTripsThroughItsFile) {
  TempDir dir;
  WriteDataVersion(dir / kDataVersionFile, 31);
  EXPECT_EQ(tramanta::test::ReadFileBytes(dir / kDataVersionFile), "31\r\n");
  EXPECT_EQ(ReadDataVersion(dir / kDataVersionFile), 31);
}

TEST(DataVersion, TakesOnlyTheFirstItem) {
  struct Case {
    const char* text;
    std::optional<int> version;
  } cases[] = {
      {"32,2026-01-01\r\n", 32}, {" 7 \n", 7}, {"0", 0}, {"abc,1", std::nullopt},
      {"", std::nullopt},        {"40000", std::nullopt}, {"-3", std::nullopt},
  };
  TempDir dir;
  // Text, a negative number or 40000 reads as no version, as does a missing file.
  for (const Case& c : cases) {
    WriteFileBytes(dir / "v.stp", c.text);
    EXPECT_EQ(ReadDataVersion(dir / "v.stp"), c.version) << c.text;
  }
  EXPECT_EQ(ReadDataVersion(dir / "missing.stp"), std::nullopt);
  WriteFileBytes(dir / "v.stp", "32,x");
  // ReadDataVersionText gives the first item alone, whatever follows it.
  EXPECT_EQ(ReadDataVersionText(dir / "v.stp"), "32");
}
