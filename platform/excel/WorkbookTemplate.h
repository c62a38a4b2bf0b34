// A workbook template described in a few lines (sheets, column widths, texts and their look)
// and written as an .xlsx file. The program's report templates are made from such
// descriptions at build time, never copied from elsewhere.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "platform/excel/CellFormat.h"

namespace platform::excel {

struct TemplateColumns {
  std::string first;  // column letters, "C"
  std::string last;   // "G"; the same as first for one column
  double width = 10;  // characters
  CellFormat format;  // the look of cells later written in these columns
};

struct TemplateCell {
  std::string ref;   // "C8"
  std::string text;  // may be empty when only the look is set (a date cell filled by the report)
  CellFormat format;
};

struct TemplateSheet {
  std::string name;
  std::vector<TemplateColumns> columns;
  std::vector<TemplateCell> cells;
};

struct WorkbookTemplate {
  std::string fileName;  // "Reporte7.xlsx"
  std::vector<TemplateSheet> sheets;
};

// Throws ExcelError for a description that names no sheet, a bad cell or column, or when the
// file cannot be written (an existing file then stays as it was).
void WriteWorkbookTemplate(const WorkbookTemplate& description, const std::filesystem::path& file);

}  // namespace platform::excel
