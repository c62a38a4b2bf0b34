/*
 * Converts between A1-style cell names and 1-based (row, column) pairs within the sheet bounds of
 * Limits.h. Parsing returns nothing for text it cannot accept, while naming throws ExcelError for
 * a cell outside the sheet.
 */
#include "platform/excel/CellRef.h"

#include "platform/excel/ExcelError.h"
#include "platform/excel/Limits.h"

namespace platform::excel {

bool InsideSheet(int row, int column) {
  return row >= 1 && row <= limits::kMaxRow && column >= 1 && column <= limits::kMaxColumn;
}

std::optional<int> ParseColumnName(std::string_view letters) {
  // More than three letters always exceed the last column: "XFD" is 24*676 + 6*26 + 4 = 16384.
  // Such input is refused before the sum can grow.
  if (letters.empty() || letters.size() > 3) return std::nullopt;
  int column = 0;
  for (char c : letters) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') return std::nullopt;
    // Letters count as base-26 digits from 1 to 26, with no zero. For example, "AB" gives 1*26 + 2
    // = 28.
    column = column * 26 + (c - 'A' + 1);
  }
  if (column > limits::kMaxColumn) return std::nullopt;
  return column;
}

std::optional<CellRef> ParseCellRef(std::string_view text) {
  size_t letters = 0;
  while (letters < text.size() &&
         ((text[letters] >= 'A' && text[letters] <= 'Z') || (text[letters] >= 'a' && text[letters] <= 'z')))
    ++letters;
  const std::optional<int> column = ParseColumnName(text.substr(0, letters));
  const std::string_view digits = text.substr(letters);
  // A leading zero, which includes the row "0", is refused. Allowing at most seven digits keeps
  // the int from overflowing before the bound check.
  if (!column || digits.empty() || digits.size() > 7 || digits[0] == '0') return std::nullopt;
  int row = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    row = row * 10 + (c - '0');
  }
  if (row > limits::kMaxRow) return std::nullopt;
  return CellRef{row, *column};
}

std::string ColumnName(int column) {
  if (column < 1 || column > limits::kMaxColumn)
    throw ExcelError("column " + std::to_string(column) + " is outside the sheet");
  std::string name;
  while (column > 0) {
    // Subtracting one before each step makes the digits run 0..25 for A..Z. For 28, 27 % 26 = 1
    // gives 'B'; then 27 / 26 = 1 gives 'A', so the name is "AB".
    const int digit = (column - 1) % 26;
    name.insert(name.begin(), static_cast<char>('A' + digit));
    column = (column - 1) / 26;
  }
  return name;
}

std::string CellName(int row, int column) {
  if (!InsideSheet(row, column))
    throw ExcelError("cell (" + std::to_string(row) + ", " + std::to_string(column) + ") is outside the sheet");
  return ColumnName(column) + std::to_string(row);
}

}  // namespace platform::excel
