/*
 * Edits one worksheet's XML in place with pugixml. The constructor parses the part, indexes each
 * row node by its number in rows_, and writes out any row or cell address the part leaves
 * implicit. Cell uses that index and those addresses to find a cell, or to insert one in column
 * order, and a new cell takes its style from its row or column. SetText and SetNumber first clear
 * the old value through clearValue, which also widens the written range kept in the min/max
 * fields. Serialize merges that range into the dimension element before writing the document out.
 */
#include "platform/excel/SheetEditor.h"

#include <charconv>
#include <cmath>

#include "platform/excel/CellRef.h"
#include "platform/excel/ExcelError.h"
#include "platform/excel/Limits.h"
#include "platform/excel/Xml.h"

namespace platform::excel {
namespace {

// Returns fallback unless the whole of s is a decimal integer that fits in an int. For example
// "12a", "" and out-of-range digits all give fallback.
int ParseInt(std::string_view s, int fallback) {
  int v = fallback;
  if (s.empty() || std::from_chars(s.data(), s.data() + s.size(), v).ptr != s.data() + s.size()) return fallback;
  return v;
}

// The shortest text that reads back as the same double; whole numbers without an exponent.
std::string NumberText(double v) {
  char buf[32];
  // Whole values below 1e15 in magnitude print as plain integers, so 3.0 gives "3"; the bound
  // keeps the cast to long long in range. Any other value takes to_chars' shortest round-trip
  // form, so 0.1 gives "0.1".
  if (std::abs(v) < 1e15 && v == std::trunc(v)) return std::to_string(static_cast<long long>(v));
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Leading or trailing spaces, tabs and line breaks need xml:space="preserve" to survive being read
// back. " total" needs it, "a b" does not.
bool NeedsPreserve(const std::string& s) {
  return !s.empty() && (s.front() == ' ' || s.back() == ' ' || s.find_first_of("\t\n\r") != std::string::npos);
}

}  // namespace

SheetEditor::SheetEditor(std::string partName, const std::string& bytes) : part_(std::move(partName)) {
  ParseXml(doc_, bytes, part_);
  const pugi::xml_node sheet = doc_.document_element();
  prefix_ = PrefixOf(sheet);
  sheetData_ = Child(sheet, "sheetData");
  if (!sheetData_) throw ExcelError("worksheet part " + part_ + " has no cell data");
  // Index the rows and give every row and cell its address, which later inserts rely on.
  int last = 0;
  for (pugi::xml_node r = sheetData_.first_child(); r; r = r.next_sibling()) {
    if (!Is(r, "row")) continue;
    const std::string_view text = r.attribute("r").value();
    // A row without r follows the previous row, so after row 4 it becomes 5. Numbers must strictly
    // rise: a duplicate, a backwards number or an unparsable r (read as -1) throws.
    const int n = text.empty() ? last + 1 : ParseInt(text, -1);
    if (n <= last || n > limits::kMaxRow) throw ExcelError("worksheet part " + part_ + " has rows out of order");
    if (text.empty()) r.append_attribute("r") = n;
    rows_.emplace(n, r);
    last = n;
    int column = 0;
    for (pugi::xml_node c = r.first_child(); c; c = c.next_sibling()) {
      if (!Is(c, "c")) continue;
      const std::string_view ref = c.attribute("r").value();
      // An unaddressed cell sits one column after the previous cell in its row, so after C5 it
      // becomes D5. The address is written because Cell finds cells only by their r attribute.
      if (ref.empty()) {
        if (++column > limits::kMaxColumn) throw ExcelError("worksheet part " + part_ + " has too many columns");
        c.append_attribute("r") = CellName(n, column).c_str();
        continue;
      }
      const auto parsed = ParseCellRef(ref);
      // An addressed cell must belong to this row and lie right of the previous cell. "B3" inside
      // row 4, or B after D, throws.
      if (!parsed || parsed->row != n || parsed->column <= column)
        throw ExcelError("worksheet part " + part_ + " has a misplaced cell " + std::string(ref));
      column = parsed->column;
    }
  }
}

pugi::xml_node SheetEditor::newChild(pugi::xml_node parent, const char* local, pugi::xml_node before) {
  // New elements take the part's own prefix, so they land in the same namespace as their siblings,
  // for example "x:c" when the part uses x:.
  const std::string name = prefix_ + local;
  return before ? parent.insert_child_before(name.c_str(), before) : parent.append_child(name.c_str());
}

pugi::xml_node SheetEditor::row(int r) {
  // lower_bound gives either this row or the first row after it. A new row goes before that one,
  // keeping rows in numeric order, or is appended when r is past every row.
  const auto it = rows_.lower_bound(r);
  if (it != rows_.end() && it->first == r) return it->second;
  pugi::xml_node node = newChild(sheetData_, "row", it != rows_.end() ? it->second : pugi::xml_node());
  node.append_attribute("r") = r;
  rows_.emplace(r, node);
  return node;
}

int SheetEditor::newCellStyle(const pugi::xml_node& rowNode, int column) const {
  const std::string_view custom = rowNode.attribute("customFormat").value();
  // A row marked customFormat gives its s to new cells. Otherwise the first col range holding the
  // column gives its style, and failing both the style is 0.
  if (custom == "1" || custom == "true") return ParseInt(rowNode.attribute("s").value(), 0);
  for (pugi::xml_node c = Child(doc_.document_element(), "cols").first_child(); c; c = c.next_sibling())
    if (Is(c, "col") && ParseInt(c.attribute("min").value(), 0) <= column &&
        column <= ParseInt(c.attribute("max").value(), 0))
      return ParseInt(c.attribute("style").value(), 0);
  return 0;
}

pugi::xml_node SheetEditor::Cell(int r, int column) {
  const std::string name = CellName(r, column);  // throws outside the sheet
  pugi::xml_node rowNode = row(r);
  pugi::xml_node before;
  // Cells are scanned in order, and the first cell right of the column becomes the insertion
  // point, so the row stays sorted by column.
  for (pugi::xml_node c = rowNode.first_child(); c; c = c.next_sibling()) {
    if (!Is(c, "c")) continue;
    const auto ref = ParseCellRef(c.attribute("r").value());
    if (ref && ref->column == column) return c;
    if (ref && ref->column > column) {
      before = c;
      break;
    }
  }
  // With no later cell, the new cell goes before the row's extLst if there is one, otherwise at
  // the end.
  if (!before) before = Child(rowNode, "extLst");
  pugi::xml_node cell = newChild(rowNode, "c", before);
  cell.append_attribute("r") = name.c_str();
  // Style 0 is the default, so no s attribute is written for it.
  if (const int style = newCellStyle(rowNode, column)) cell.append_attribute("s") = style;
  rowNode.remove_attribute("spans");  // a hint of the old extent, no longer true
  return cell;
}

int SheetEditor::StyleOf(const pugi::xml_node& cell) const { return ParseInt(cell.attribute("s").value(), 0); }

void SheetEditor::SetStyle(pugi::xml_node cell, int style) {
  pugi::xml_attribute s = cell.attribute("s");
  if (!s) s = cell.append_attribute("s");
  s = style;
}

void SheetEditor::clearValue(pugi::xml_node cell) {
  // next is read before any removal, because a removed node no longer links to its siblings.
  for (pugi::xml_node n = cell.first_child(); n;) {
    const pugi::xml_node next = n.next_sibling();
    if (Is(n, "f")) {
      // A formula other cells share or that spans a range cannot go without breaking them.
      if (n.attribute("ref"))
        throw ExcelError("cell " + std::string(cell.attribute("r").value()) + " holds a formula other cells depend on");
      // Recorded so that callers can learn through removedFormula() that a formula was dropped.
      removedFormula_ = true;
    }
    if (Is(n, "f") || Is(n, "v") || Is(n, "is")) cell.remove_child(n);
    n = next;
  }
  // A cell without t is read as a number, which SetNumber relies on; SetText adds its own t
  // afterwards.
  cell.remove_attribute("t");
  const auto ref = ParseCellRef(cell.attribute("r").value());
  if (ref) grow(ref->row, ref->column);
}

void SheetEditor::grow(int r, int c) {
  // maxRow_ is 0 only before the first write, since rows start at 1. The first cell therefore sets
  // the range outright instead of being compared with zeros.
  if (maxRow_ == 0) {
    minRow_ = maxRow_ = r;
    minColumn_ = maxColumn_ = c;
    return;
  }
  minRow_ = std::min(minRow_, r);
  maxRow_ = std::max(maxRow_, r);
  minColumn_ = std::min(minColumn_, c);
  maxColumn_ = std::max(maxColumn_, c);
}

void SheetEditor::SetText(pugi::xml_node cell, const std::string& encodedText) {
  clearValue(cell);
  cell.append_attribute("t") = "inlineStr";
  // The is element goes before any extLst of the cell, as new values do in SetNumber too.
  pugi::xml_node t = newChild(newChild(cell, "is", Child(cell, "extLst")), "t");
  if (NeedsPreserve(encodedText)) t.append_attribute("xml:space") = "preserve";
  t.text() = encodedText.c_str();
}

void SheetEditor::SetNumber(pugi::xml_node cell, double value) {
  // The check comes before clearValue, so a rejected number leaves the old value in place.
  if (!std::isfinite(value)) throw ExcelError("a cell cannot hold a number that is not finite");
  clearValue(cell);
  newChild(cell, "v", Child(cell, "extLst")).text() = NumberText(value).c_str();
}

void SheetEditor::SetColumns(int first, int last, double width, int style) {
  // The width test is written as a negation so that NaN, for which every comparison is false, is
  // rejected too.
  if (first < 1 || last < first || last > limits::kMaxColumn || !(width >= 0 && width <= 255))
    throw ExcelError("column width out of range");
  pugi::xml_node sheet = doc_.document_element();
  pugi::xml_node cols = Child(sheet, "cols");
  if (!cols) cols = newChild(sheet, "cols", sheetData_);  // the widths come right before the cells
  pugi::xml_node before;
  for (pugi::xml_node c = cols.first_child(); c; c = c.next_sibling()) {
    if (!Is(c, "col")) continue;
    const int min = ParseInt(c.attribute("min").value(), 0), max = ParseInt(c.attribute("max").value(), 0);
    // Ranges overlap when each starts no later than the other ends. A new 3..5 clashes with 5..8
    // but not with 6..8.
    if (min <= last && first <= max) throw ExcelError("a width is already set for these columns");
    // The first col that starts past last becomes the insertion point, which keeps col elements
    // ordered.
    if (!before && min > last) before = c;
  }
  pugi::xml_node col = newChild(cols, "col", before);
  col.append_attribute("min") = first;
  col.append_attribute("max") = last;
  col.append_attribute("width") = NumberText(width).c_str();
  col.append_attribute("customWidth") = 1;
  if (style != 0) col.append_attribute("style") = style;
}

std::string SheetEditor::Serialize() {
  // The dimension names the used range; widen it to the cells written.
  if (pugi::xml_node dim = Child(doc_.document_element(), "dimension"); dim && maxRow_ > 0) {
    const std::string_view ref = dim.attribute("ref").value();
    const size_t colon = ref.find(':');
    const auto a = ParseCellRef(ref.substr(0, colon));
    const auto b = colon == std::string_view::npos ? a : ParseCellRef(ref.substr(colon + 1));
    // The written range is merged with the old ref. With old A1:D10 and a cell written at F3, the
    // result is r0=1, c0=1, r1=10, c1=6, giving A1:F10. A one-cell ref serves as both ends, and an
    // unreadable ref is replaced by the written range alone.
    int r0 = minRow_, c0 = minColumn_, r1 = maxRow_, c1 = maxColumn_;
    if (a && b) {
      r0 = std::min(r0, a->row);
      c0 = std::min(c0, a->column);
      r1 = std::max(r1, b->row);
      c1 = std::max(c1, b->column);
    }
    // A range of a single cell is written as its name alone, "B2" rather than "B2:B2".
    const std::string range = CellName(r0, c0) + (r0 == r1 && c0 == c1 ? "" : ":" + CellName(r1, c1));
    pugi::xml_attribute attr = dim.attribute("ref");
    if (!attr) attr = dim.append_attribute("ref");
    attr = range.c_str();
  }
  return WriteXml(doc_);
}

}  // namespace platform::excel
