#include <gtest/gtest.h>

#include <limits>

#include "app/core/RecordIO.h"
#include "app/places/ZipCodeFile.h"
#include "tests/support/TestEnv.h"

using namespace RenderingZipCodes;
using tramanta::test::TempDir;

namespace {
const std::vector<ZipCodeRecord> kRecords = {
    {"01000", "Álvaro Obregón", "Ciudad de México", 19.35f, -99.19f},
    {"83449", "SAN LUIS RIO COLORADO", "Sonora", 32.45f, -114.77f},
    {"20000", "Aguascalientes", "Aguascalientes", 21.8734f, -102.2806f},
};
}  // namespace

TEST(ZipCodeFile, RoundTripKeepsEveryFieldAndStoresWindows1252) {
  TempDir dir;
  WriteZipCodeFile(dir / kZipCodeFile, kRecords);
  const ZipCodeFileContents back = ReadZipCodeFile(dir / kZipCodeFile);
  EXPECT_TRUE(back.complete);
  EXPECT_EQ(back.records, kRecords);
  // Layout: count, then code "01000" as length 5 + bytes; "Á" is one byte (0xC1) in the file.
  const std::string bytes = tramanta::test::ReadFileBytes(dir / kZipCodeFile);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x03\0\0\0", 4));
  EXPECT_EQ(bytes.substr(4, 7), std::string("\x05\0" "01000", 7));
  EXPECT_EQ(bytes.substr(11, 3), std::string("\x0e\0\xc1", 3));
}

TEST(ZipCodeFile, CutShortFileKeepsTheWholeRecordsBeforeTheCut) {
  TempDir dir;
  const std::string full = FormatZipCodeFile(kRecords);
  tramanta::test::WriteFileBytes(dir / kZipCodeFile, full.substr(0, full.size() - 3));
  const ZipCodeFileContents back = ReadZipCodeFile(dir / kZipCodeFile);
  EXPECT_FALSE(back.complete);
  ASSERT_EQ(back.records.size(), 2u);
  EXPECT_EQ(back.records[1], kRecords[1]);
  // A count far beyond the bytes is not trusted.
  tramanta::test::WriteFileBytes(dir / "huge.stp", std::string("\xff\xff\xff\x7f", 4));
  EXPECT_TRUE(ReadZipCodeFile(dir / "huge.stp").records.empty());
  EXPECT_FALSE(ReadZipCodeFile(dir / "missing.stp").complete);
}

TEST(ZipCodeFile, TableIsIndexedByCodeAndSkipsOnlyARecordWhoseCodeOrPositionIsNotANumber) {
  TempDir dir;
  std::vector<ZipCodeRecord> recs = kRecords;
  recs.push_back({"01000", "Later", "Ciudad de México", 1, 2});  // same code: the later one wins
  recs.push_back({"ABC", "Bad", "", 0, 0});
  recs.push_back({"-1", "Negative", "", 0, 0});
  recs.push_back({"100000", "Too large", "", 0, 0});
  // A position that is not a number: passed over, the earlier record of the code stays.
  recs.push_back({"20000", "NaN", "", std::numeric_limits<float>::quiet_NaN(), -102.f});
  recs.push_back({"83449", "Inf", "", 32.f, -std::numeric_limits<float>::infinity()});
  recs.push_back({"99999", "After the bad ones", "", 0, 0});
  WriteZipCodeFile(dir / kZipCodeFile, recs);
  const std::vector<ZipCodeRecord> table = ReadZipCodeTable(dir / kZipCodeFile);
  ASSERT_EQ(table.size(), 100000u);
  EXPECT_EQ(table[1000].Place, "Later");
  EXPECT_EQ(table[83449].Place, "SAN LUIS RIO COLORADO");
  EXPECT_EQ(table[20000].Place, "Aguascalientes");
  EXPECT_EQ(table[99999].Place, "After the bad ones");
  EXPECT_EQ(ReadZipCodeTable(dir / "missing.stp").size(), 100000u);

  // A record cut short still ends the reading: what follows cannot be found.
  const std::string full = FormatZipCodeFile(kRecords);
  tramanta::test::WriteFileBytes(dir / "cut.stp", full.substr(0, full.size() - 3));
  const std::vector<ZipCodeRecord> cut = ReadZipCodeTable(dir / "cut.stp");
  EXPECT_EQ(cut[83449].Place, "SAN LUIS RIO COLORADO");
  EXPECT_TRUE(cut[20000].Place.empty());
}
