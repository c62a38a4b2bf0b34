/*
 * Converts between calendar days and 1900-system serial numbers, counting from a base of 30
 * December 1899. Dates before March 1900 are shifted by one day to account for the phantom leap
 * day.
 */
#include "platform/excel/DateSerial.h"

#include <cmath>

#include "platform/excel/ExcelError.h"

namespace platform::excel {
namespace {

using namespace std::chrono;

constexpr sys_days kDayZero = sys_days{1899y / December / 30};  // serial 0 from 1 March 1900 on
constexpr double kLastSerial = 2958465;                         // 9999-12-31

}  // namespace

double DateToSerial(year_month_day date) {
  if (!date.ok() || date < 1900y / January / 1 || date > 9999y / December / 31)
    throw ExcelError("date outside what a sheet can hold");
  double days = static_cast<double>((sys_days{date} - kDayZero).count());
  // Before March 1900 the count misses the phantom 29 February.
  if (date < 1900y / March / 1) days -= 1;
  return days;
}

std::optional<year_month_day> SerialToDate(double serial) {
  if (!std::isfinite(serial) || serial < 1 || serial >= kLastSerial + 1) return std::nullopt;
  auto day = static_cast<int>(std::floor(serial));
  if (day == 60) return 1900y / February / 28;
  // Serial 1 becomes day 2 after the base, which is 1 January 1900. From 61 on no shift is needed,
  // since 61 is 1 March.
  if (day < 60) ++day;
  return year_month_day{kDayZero + days{day}};
}

}  // namespace platform::excel
