/*
 * Turns a template description into a workbook file: a blank workbook gets one worksheet per
 * described sheet, in order, then each sheet's column ranges and cells are applied, with one save
 * at the end, so a bad column or cell throws before this function writes the file.
 */
#include "platform/excel/WorkbookTemplate.h"

#include "platform/excel/CellRef.h"
#include "platform/excel/ExcelError.h"
#include "platform/excel/ReportWorkbook.h"

namespace platform::excel {
namespace {

int Column(const std::string& letters) {
  const auto c = ParseColumnName(letters);
  if (!c) throw ExcelError("\"" + letters + "\" names no column");
  return *c;
}

}  // namespace

void WriteWorkbookTemplate(const WorkbookTemplate& description, const std::filesystem::path& file) {
  std::vector<std::string> names;
  for (const TemplateSheet& s : description.sheets) names.push_back(s.name);
  ReportWorkbook book = ReportWorkbook::CreateBlank(names);
  for (size_t i = 0; i < description.sheets.size(); ++i) {
    const TemplateSheet& sheet = description.sheets[i];
    // Worksheets are selected by 1-based position, matching the order of the names given to
    // CreateBlank.
    book.SelectWorksheet(static_cast<int>(i + 1));
    for (const TemplateColumns& c : sheet.columns)
      book.SetColumns(Column(c.first), Column(c.last.empty() ? c.first : c.last), c.width, c.format);
    for (const TemplateCell& c : sheet.cells) {
      const auto ref = ParseCellRef(c.ref);
      if (!ref) throw ExcelError("\"" + c.ref + "\" names no cell");
      if (!c.text.empty()) book.SetText(ref->row, ref->column, c.text);
      book.SetFormat(ref->row, ref->column, c.format);
    }
  }
  book.SaveAs(file);
}

}  // namespace platform::excel
