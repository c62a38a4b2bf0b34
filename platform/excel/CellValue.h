// One cell's value as a sheet reader returns it, typed as the workbook stores it.
#pragma once
#include <string>

namespace platform::excel {

struct CellValue {
  enum class Kind { Empty, Number, Text, Date, Boolean, Error };
  Kind kind = Kind::Empty;
  // Number: the value; Date: the 1900-system serial number (DateSerial.h); Boolean: 0 or 1.
  double number = 0;
  // Text: UTF-8; Error: the error's code, such as "#N/A".
  std::string text;

  bool empty() const { return kind == Kind::Empty; }
  bool operator==(const CellValue&) const = default;

  static CellValue Number(double v) { return {Kind::Number, v, {}}; }
  static CellValue Date(double serial) { return {Kind::Date, serial, {}}; }
  static CellValue Boolean(bool v) { return {Kind::Boolean, v ? 1.0 : 0.0, {}}; }
  static CellValue Text(std::string s) { return {Kind::Text, 0, std::move(s)}; }
  static CellValue Error(std::string code) { return {Kind::Error, 0, std::move(code)}; }
};

}  // namespace platform::excel
