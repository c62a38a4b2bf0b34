/*
 * Turns cell entries given in any order into a store sorted by (row, column), with one entry per
 * cell and no empty values. Cell answers lookups by binary search over that order. LastRow and
 * LastColumn are taken from the kept entries.
 */
#include "platform/excel/Sheet.h"

#include <algorithm>

namespace platform::excel {
namespace {

bool Before(const Sheet::Entry& a, const Sheet::Entry& b) {
  return a.row != b.row ? a.row < b.row : a.column < b.column;
}

}  // namespace

Sheet::Sheet(std::string name, std::vector<Entry> entries) : name_(std::move(name)), entries_(std::move(entries)) {
  // stable_sort keeps the entries of one cell in the order they were given, so the last of each
  // run is the latest value for that cell.
  std::stable_sort(entries_.begin(), entries_.end(), Before);
  // Keep the last entry of each cell, then drop the empty ones.
  std::vector<Entry> kept;
  kept.reserve(entries_.size());
  for (size_t i = 0; i < entries_.size(); ++i) {
    // An entry is the last of its cell when the next entry sorts strictly after it, or when there
    // is no next entry.
    const bool lastOfCell = i + 1 == entries_.size() || Before(entries_[i], entries_[i + 1]);
    if (lastOfCell && !entries_[i].value.empty()) kept.push_back(std::move(entries_[i]));
  }
  entries_ = std::move(kept);
  for (const Entry& e : entries_) {
    lastRow_ = std::max(lastRow_, e.row);
    lastColumn_ = std::max(lastColumn_, e.column);
  }
}

const CellValue& Sheet::Cell(int row, int column) const {
  static const CellValue kEmpty;
  const Entry key{row, column, {}};
  auto it = std::lower_bound(entries_.begin(), entries_.end(), key, Before);
  // lower_bound lands on the first entry at or after the key; any other cell there means the cell
  // is not stored.
  if (it == entries_.end() || it->row != row || it->column != column) return kEmpty;
  return it->value;
}

}  // namespace platform::excel
