// Cell addresses and date serial numbers, the two conversions every reader and writer leans on.
#include <gtest/gtest.h>

#include "platform/excel/CellRef.h"
#include "platform/excel/DateSerial.h"
#include "platform/excel/ExcelError.h"

namespace {

using namespace platform::excel;
using namespace std::chrono;

// Each address parses and formats back to its upper-case form. Columns are letters in base 26 with
// no zero digit: AA is 26 + 1 = 27, AZ is 52, BA is 53, and XFD1048576 is the last cell.
TEST(ExcelCellRef, AddressesReadAndWriteBothWays) {
  const struct {
    const char* text;
    int row, column;
  } cases[] = {{"A1", 1, 1},     {"Z9", 9, 26},    {"AA10", 10, 27},
               {"AB12", 12, 28}, {"ab12", 12, 28}, {"XFD1048576", 1048576, 16384},
               {"AZ3", 3, 52},   {"BA3", 3, 53}};
  for (const auto& c : cases) {
    const auto ref = ParseCellRef(c.text);
    ASSERT_TRUE(ref) << c.text;
    EXPECT_EQ(ref->row, c.row) << c.text;
    EXPECT_EQ(ref->column, c.column) << c.text;
    std::string upper = c.text;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(CellName(c.row, c.column), upper);
  }
  // Rejected: empty text, a missing part, row 0 or a leading zero, a column past XFD, a row past
  // 1048576, a digit first, trailing letters, signs, $ anchors and four letters.
  for (const char* bad : {"", "A", "1", "A0", "A01", "XFE1", "A1048577", "1A", "A1B", "A-1", "$A$1", "AAAA1"})
    EXPECT_FALSE(ParseCellRef(bad)) << bad;
  // CellName throws for row 0 and for column 16385 rather than producing text.
  EXPECT_THROW(CellName(0, 1), ExcelError);
  EXPECT_THROW(CellName(1, 16385), ExcelError);
}

TEST(ExcelDateSerial, FollowsTheSpreadsheetCalendarWithItsPhantomLeapDay) {
  const struct {
    year_month_day date;
    double serial;
  } cases[] = {{1900y / January / 1, 1},        {1900y / February / 28, 59},  {1900y / March / 1, 61},
               {1970y / January / 1, 25569},    {2024y / January / 1, 45292}, {2024y / February / 29, 45351},
               {9999y / December / 31, 2958465}};
  for (const auto& c : cases) {
    EXPECT_EQ(DateToSerial(c.date), c.serial);
    EXPECT_EQ(SerialToDate(c.serial), c.date);
    EXPECT_EQ(SerialToDate(c.serial + 0.75), c.date) << "the time of day is dropped";
  }
  // Serial 60 has no date of its own and reads back as February 28.
  EXPECT_EQ(SerialToDate(60), 1900y / February / 28);
  // Serial 0 and serials past December 31, 9999 give no date. DateToSerial throws for dates before
  // 1900 and for days that do not exist.
  EXPECT_FALSE(SerialToDate(0));
  EXPECT_FALSE(SerialToDate(2958466));
  EXPECT_THROW(DateToSerial(1899y / December / 31), ExcelError);
  EXPECT_THROW(DateToSerial(2023y / February / 29), ExcelError);
}

}  // namespace
