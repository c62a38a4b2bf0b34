// The cells of one worksheet as read from a workbook, looked up like Cells(row, column).
#pragma once
#include <string>
#include <vector>

#include "platform/excel/CellValue.h"

namespace platform::excel {

class Sheet {
 public:
  struct Entry {
    int row;
    int column;
    CellValue value;
  };

  Sheet() = default;
  // Entries in any order; a later entry for the same cell replaces an earlier one, empty values
  // are dropped.
  Sheet(std::string name, std::vector<Entry> entries);

  const std::string& name() const { return name_; }
  // The value at (row, column), 1-based; an empty value for any cell not stored, also outside
  // the sheet.
  const CellValue& Cell(int row, int column) const;
  // The last row and column that hold a value (0 for an empty sheet).
  int LastRow() const { return lastRow_; }
  int LastColumn() const { return lastColumn_; }
  size_t CellCount() const { return entries_.size(); }

 private:
  std::string name_;
  std::vector<Entry> entries_;  // sorted by (row, column), one per cell
  int lastRow_ = 0;
  int lastColumn_ = 0;
};

}  // namespace platform::excel
