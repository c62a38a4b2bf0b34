// Cell addresses: "AB12" <-> (row 12, column 28), both 1-based as in Cells(row, column).
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace platform::excel {

struct CellRef {
  int row = 0;
  int column = 0;
  bool operator==(const CellRef&) const = default;
};

// Nothing for text that is not a column of letters followed by a row number inside the sheet.
std::optional<CellRef> ParseCellRef(std::string_view text);
// Nothing when the letters do not name a column inside the sheet.
std::optional<int> ParseColumnName(std::string_view letters);
// "A", "Z", "AA", ... The column must lie inside the sheet.
std::string ColumnName(int column);
std::string CellName(int row, int column);
bool InsideSheet(int row, int column);

}  // namespace platform::excel
