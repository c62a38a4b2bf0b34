// Dates as spreadsheets store them: a day number in the 1900 date system (1 = 1 January 1900,
// counting the 29 February 1900 that never was, so 61 = 1 March 1900), the fraction the time.
#pragma once
#include <chrono>
#include <optional>

namespace platform::excel {

// Throws ExcelError for an invalid date or one outside 1900-01-01 .. 9999-12-31.
double DateToSerial(std::chrono::year_month_day date);
// The calendar day of a serial number (the time of day dropped); nothing outside the range
// above. The phantom day 60 reads as 28 February 1900.
std::optional<std::chrono::year_month_day> SerialToDate(double serial);

// Serial numbers of workbooks kept in the 1904 date system are this many days smaller.
inline constexpr double kDate1904Offset = 1462;

}  // namespace platform::excel
