// Workbooks the tests write themselves: .xlsx packages assembled part by part, zips that unpack
// into too much, legacy .xls files in the BIFF8 layout, and an outside reading through GDAL.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/excel/CellValue.h"
#include "platform/excel/Package.h"

namespace excel_test {

using platform::excel::PackagePart;

// The parts of a minimal .xlsx around one worksheet's XML (the <sheetData> inside a worksheet
// element), with optional shared strings (<si> elements), styles part and workbookPr
// attributes. Further sheets may follow the first.
std::vector<PackagePart> XlsxParts(const std::string& sheetData, const std::string& sharedStrings = "",
                                   const std::string& styles = "", const std::string& workbookPr = "",
                                   const std::vector<std::string>& moreSheets = {});
void WriteParts(const std::filesystem::path& file, const std::vector<PackagePart>& parts);

// A zip with the parts plus parts of so many zero bytes each, which pack to almost nothing.
void WriteZipWithZeros(const std::filesystem::path& file, const std::vector<PackagePart>& parts,
                       const std::vector<std::pair<std::string, std::uint64_t>>& zeroParts);
// Rewrites the unpacked size every header of a zip claims for its entries.
void ClaimUnpackedSize(const std::filesystem::path& file, std::uint32_t size);

// Cells of a legacy .xls sheet: text, number, or a date as a serial number with style `xf`.
struct XlsCell {
  int row;     // 1-based
  int column;  // 1-based
  std::variant<std::string, double, bool> value;
  int xf = 0;  // 0 general, 1 built-in date format 14, 2 the custom format "dd/mm/yyyy"
};
struct XlsOptions {
  std::string sheetName = "Hoja1";
  bool date1904 = false;
  bool password = false;
  // Overrides the row and column counts of the sheet's dimensions record.
  std::uint32_t dimensionRows = 0;
  std::uint16_t dimensionColumns = 0;
};
// A BIFF8 workbook in its compound-file container, as Excel 97 to 2003 wrote them.
std::string XlsBytes(const std::vector<XlsCell>& cells, const XlsOptions& options = {});

// Every row of the first layer as GDAL's XLSX driver reads it, cells as text ("" when empty),
// indexed by row number (entry 0 unused). Empty when GDAL cannot open the file.
std::vector<std::vector<std::string>> ReadWithGdal(const std::filesystem::path& file);

}  // namespace excel_test

namespace platform::excel {
void PrintTo(const CellValue& v, std::ostream* out);
}
