/*
 * Checks that the postal code table stays empty until the first lookup, which reads the whole file
 * once. Later lookups use only that copy, even after the file is removed or rewritten. The fixture
 * writes five records, one with a damaged code and one without a place, and sends every lookup
 * through LookupZipCode with its own table and file. Clear returns the table to the unloaded
 * state.
 */
#include "app/places/ZipCodeTable.h"

#include <gtest/gtest.h>

#include "tests/support/TestEnv.h"

using namespace RenderingZipCodes;
using tramanta::test::TempDir;

namespace {

// Each Table gets its own temporary folder and file, so every test starts with a table that has
// never loaded.
struct Table {
  TempDir dir;
  ZipCodeTable table;
  std::filesystem::path file = dir / kZipCodeFile;
  Table() {
    WriteZipCodeFile(file, {
                               {"01000", "ALVARO OBREGON", "DISTRITO FEDERAL", 19.35f, -99.19f},
                               {"83449", "SAN LUIS RIO COLORADO", "sonora", 32.45f, -114.77f},
                               {"ABC", "Damaged", "", 0, 0},
                               {"20000", "aguascalientes", "AGUASCALIENTES", 21.87f, -102.28f},
                               {"45000", "", "Jalisco", 20.f, -103.f},  // an entry without a place
                           });
  }
  ZipCodeRecord lookup(const std::string& text) { return LookupZipCode(table, file, text); }
};

}  // namespace

TEST(ZipCodeTable, StartsUnloadedAndLoadsOnceOnTheFirstLookup) {
  Table t;
  EXPECT_FALSE(t.table.Loaded());
  EXPECT_EQ(t.table.Size(), 1u);
  EXPECT_EQ(t.lookup("01000").Place, "Alvaro Obregon");
  EXPECT_TRUE(t.table.Loaded());
  // One slot for each five-digit code, 00000 to 99999, which is why "1000" and "01000" find the
  // same record.
  EXPECT_EQ(t.table.Size(), 100000u);
  // The file is removed after the first lookup, so the next lookup can succeed only from what was
  // read into memory, and Loads stays 1.
  std::filesystem::remove(t.file);
  EXPECT_EQ(t.lookup("83449").Place, "San Luis Rio Colorado");
  EXPECT_EQ(t.table.Loads(), 1);
  t.table.Clear();
  EXPECT_FALSE(t.table.Loaded());
}

TEST(ZipCodeTable, LookupReadsTheCodeAsANumberAndShowsNamesInProperCase) {
  Table t;
  struct Case {
    const char* text;
    const char* place;
  } cases[] = {
      {"01000", "Alvaro Obregon"}, {"1000", "Alvaro Obregon"}, {" 1000", "Alvaro Obregon"},
      {"abcde", "-"},  {"-1", "-"},  {"100000", "-"},  {"", "-"}, {"45000", "-"},
      {"20000", "Aguascalientes"},  // the record after a damaged code is still there
      {"19999.5", "Aguascalientes"},  // halves round to the even neighbour
      {"20000.5", "Aguascalientes"},
  };
  // Texts that are not a number from 0 to 99999 read as "-", and so does 45000, whose record has
  // no place. 19999.5 and 20000.5 both land on 20000.
  for (const Case& c : cases) EXPECT_EQ(t.lookup(c.text).Place, c.place) << '"' << c.text << '"';
  const ZipCodeRecord r = t.lookup("01000");
  EXPECT_EQ(r.Code, "01000");
  EXPECT_EQ(r.State, "Cd. de Mexico");  // proper case, then the known spelling
  EXPECT_FLOAT_EQ(r.Lat, 19.35f);
  EXPECT_FLOAT_EQ(r.Lon, -99.19f);
  EXPECT_EQ(t.lookup("83449").State, "Sonora");
}

// When the file is missing, the first lookup still counts as the one load and marks the table
// loaded. A file written later is never read.
TEST(ZipCodeTable, AMissingFileIsLookedForOnceAndEveryCodeIsUnknown) {
  Table t;
  std::filesystem::remove(t.file);
  EXPECT_EQ(t.lookup("01000").Place, "-");
  WriteZipCodeFile(t.file, {{"01000", "Late", "", 1, 1}});
  EXPECT_EQ(t.lookup("01000").Place, "-");
  EXPECT_EQ(t.table.Loads(), 1);
  EXPECT_TRUE(t.table.Loaded());
}
