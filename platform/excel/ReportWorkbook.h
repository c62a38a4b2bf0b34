// A report made from a workbook template: the template is read whole, cells of its worksheets
// are given values, fills and formats, and the result is saved as a new file. Everything the
// calls do not touch (other cells, styles, column widths, other sheets) stays as the template
// has it. This stands in for opening a copied template in Excel, writing Cells(row,
// column).Value and Interior.Color, and saving.
#pragma once
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/excel/CellFormat.h"

namespace platform::excel {

class ReportWorkbook {
 public:
  // Reads a template .xlsx under the limits of Limits.h; throws ExcelError.
  static ReportWorkbook Open(const std::filesystem::path& templateFile);
  // A new workbook with these worksheets (at least one), empty and in the plain style; the
  // template generator starts from it.
  static ReportWorkbook CreateBlank(const std::vector<std::string>& sheetNames);

  ReportWorkbook(ReportWorkbook&&) noexcept;
  ReportWorkbook& operator=(ReportWorkbook&&) noexcept;
  ~ReportWorkbook();

  int WorksheetCount() const;
  std::string WorksheetName(int index) const;  // 1-based
  // The worksheet the calls below work on: the first one until another is chosen, by 1-based
  // index as Worksheets(index) or by name (letter case ignored). Throws ExcelError when absent.
  void SelectWorksheet(int index);
  void SelectWorksheet(std::string_view name);

  // Cell values, rows and columns 1-based. Text is UTF-8, cut to the 32,767 characters a cell
  // holds; a number must be finite; a date is stored as its serial number and shown in the
  // cell's date format, or the short date format when the cell has none. A formula in the cell
  // is replaced. Throws ExcelError outside the sheet.
  void SetText(int row, int column, std::string_view utf8);
  void SetNumber(int row, int column, double value);
  void SetDate(int row, int column, std::chrono::year_month_day date);
  // The cell's background becomes a solid fill of that colour (Interior.Color).
  void SetFill(int row, int column, Rgb colour);
  // Adds what the format asks for to the cell's look.
  void SetFormat(int row, int column, const CellFormat& format);
  // Columns first..last: their width in characters, and the look of the cells later written in
  // them. Throws ExcelError when one of them already has a width.
  void SetColumns(int first, int last, double width, const CellFormat& format = {});

  // Writes the workbook to target through a temporary file beside it, renamed over it once
  // complete: on failure target keeps its previous content and ExcelError says why.
  void SaveAs(const std::filesystem::path& target);

 private:
  struct State;
  explicit ReportWorkbook(std::unique_ptr<State> state);
  std::unique_ptr<State> s_;
};

}  // namespace platform::excel
