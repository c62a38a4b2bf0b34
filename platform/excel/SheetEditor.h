// Editing the XML of one worksheet part: cells found or created in sheet order, their values
// and style numbers set, column widths and styles added. The rest of the part is kept as it was.
#pragma once
#include <map>
#include <pugixml.hpp>
#include <string>

namespace platform::excel {

class SheetEditor {
 public:
  // Throws ExcelError for malformed XML, a part without sheetData, or rows out of order.
  SheetEditor(std::string partName, const std::string& bytes);

  // The cell element at (row, column), created when missing with the style the row or column
  // gives new cells. Throws ExcelError outside the sheet.
  pugi::xml_node Cell(int row, int column);
  int StyleOf(const pugi::xml_node& cell) const;
  void SetStyle(pugi::xml_node cell, int style);
  void SetText(pugi::xml_node cell, const std::string& encodedText);
  void SetNumber(pugi::xml_node cell, double value);
  // Width in characters and style of new cells for columns first..last; throws ExcelError when
  // a width is already set for any of them.
  void SetColumns(int first, int last, double width, int style);

  // True once a formula was overwritten (the workbook's calculation chain is then stale).
  bool removedFormula() const { return removedFormula_; }
  std::string Serialize();

 private:
  pugi::xml_node row(int r);
  pugi::xml_node newChild(pugi::xml_node parent, const char* local, pugi::xml_node before = {});
  void clearValue(pugi::xml_node cell);
  int newCellStyle(const pugi::xml_node& rowNode, int column) const;
  void grow(int r, int c);

  std::string part_;
  std::string prefix_;  // namespace prefix of the part's elements, with its colon
  pugi::xml_document doc_;
  pugi::xml_node sheetData_;
  std::map<int, pugi::xml_node> rows_;
  bool removedFormula_ = false;
  int minRow_ = 0, minColumn_ = 0, maxRow_ = 0, maxColumn_ = 0;  // cells written, 0 when none
};

}  // namespace platform::excel
