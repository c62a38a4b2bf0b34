// The report templates as the generator writes them: each opens in our reader, in GDAL's and as
// a template, and leaves empty every cell its export writes, so no heading is overwritten.
#include <gtest/gtest.h>

#include <set>

#include "platform/excel/CellRef.h"
#include "platform/excel/Package.h"
#include "platform/excel/ReportWorkbook.h"
#include "platform/excel/SheetReader.h"
#include "tests/platform/excel/WorkbookFixtures.h"
#include "tests/support/TestEnv.h"
#include "tools/templates/ReportTemplates.h"

namespace {

using namespace platform::excel;
using namespace std::chrono;

// Cells in a rectangle, "C9".."G9" style corners.
std::vector<CellRef> Range(const char* from, const char* to) {
  // Both corners must parse as cell references, with the first one top-left; otherwise the loops
  // run zero times. For "C9" to "G12" this gives 4 rows of 5 cells, 20 in all, row by row.
  const CellRef a = *ParseCellRef(from), b = *ParseCellRef(to);
  std::vector<CellRef> out;
  for (int r = a.row; r <= b.row; ++r)
    for (int c = a.column; c <= b.column; ++c) out.push_back({r, c});
  return out;
}

// One entry per template file the generator writes. The file name must equal a template's
// fileName, because the test looks it up by that name.
struct Export {
  const char* file;
  const char* dateCell;                                      // empty when the export writes no date
  std::vector<std::pair<const char*, const char*>> written;  // ranges the export writes
};

// The number of entries must equal the number of generated templates, and each file must appear
// once; the first test asserts both.
const Export kExports[] = {
    {"Reporte1.xlsx", "D3", {{"D2", "D2"}, {"C9", "G12"}}},
    {"Reporte2.xlsx", "C3", {{"C8", "G12"}}},
    {"Reporte3.xlsx", "D3", {{"C9", "G12"}}},
    {"Reporte4.xlsx",
     "C3",
     {{"D8", "D10"},
      {"D13", "D15"},
      {"F13", "F14"},
      {"D17", "D19"},
      {"D21", "D23"},
      {"F22", "F23"},
      {"D25", "D27"},
      {"F26", "F26"},
      {"D30", "D34"},
      {"F30", "F34"},
      {"C37", "C46"},
      {"E37", "F46"}}},
    {"Reporte5.xlsx",
     "C3",
     {{"D8", "D17"},
      {"D20", "D24"},
      {"D27", "D30"},
      {"D33", "D34"},
      {"D37", "D39"},
      {"D42", "D46"},
      {"D49", "D51"},
      {"D54", "D58"},
      {"D61", "D65"}}},
    {"Reporte6.xlsx", "C3", {{"C8", "J12"}}},
    {"Reporte7.xlsx", "", {{"A2", "F5"}}},
};

TEST(ReportTemplates, EveryTemplateLeavesItsExportsCellsFree) {
  tramanta::test::TempDir dir;
  std::set<std::string> names;
  for (const WorkbookTemplate& t : templates::ReportTemplates()) {
    WriteWorkbookTemplate(t, dir / t.fileName);
    names.insert(t.fileName);
  }
  // The equal count and the name check for each entry together make the two lists match one to
  // one.
  ASSERT_EQ(names.size(), std::size(kExports));
  for (const Export& e : kExports) {
    SCOPED_TRACE(e.file);
    ASSERT_TRUE(names.count(e.file));
    const Sheet sheet = ReadFirstWorksheet(dir / e.file);
    // A non-empty sheet shows that the cells checked below are empty in a real template, not in an
    // unreadable file.
    EXPECT_GT(sheet.CellCount(), 0u);
    for (const auto& [from, to] : e.written)
      for (const CellRef& c : Range(from, to))
        EXPECT_TRUE(sheet.Cell(c.row, c.column).empty()) << CellName(c.row, c.column);
    EXPECT_FALSE(excel_test::ReadWithGdal(dir / e.file).empty()) << "GDAL opens it";

    // An empty dateCell skips the date check, as for Reporte7.
    if (*e.dateCell) {
      // The template shows the date its own way: writing it adds no style.
      const CellRef at = *ParseCellRef(e.dateCell);
      // The styles part is read before the date is written. Comparing it after SaveAs shows that
      // SetDate reused a cell format the template already had and added none.
      const std::string stylesBefore = PackageReader(dir / e.file).Read("xl/styles.xml");
      ReportWorkbook book = ReportWorkbook::Open(dir / e.file);
      book.SetDate(at.row, at.column, 2026y / December / 14);
      book.SaveAs(dir / "filled.xlsx");
      // The date is read back as a date value, not as text.
      EXPECT_EQ(ReadFirstWorksheet(dir / "filled.xlsx").Cell(at.row, at.column), CellValue::Date(46370));
      EXPECT_EQ(PackageReader(dir / "filled.xlsx").Read("xl/styles.xml"), stylesBefore);
    }
  }
}

TEST(ReportTemplates, PlacesTemplateHasItsHeadingRow) {
  tramanta::test::TempDir dir;
  for (const WorkbookTemplate& t : templates::ReportTemplates())
    if (t.fileName == "Reporte7.xlsx") WriteWorkbookTemplate(t, dir / t.fileName);
  // GDAL must see exactly two rows here, and the second holds the column headings.
  const auto rows = excel_test::ReadWithGdal(dir / "Reporte7.xlsx");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1], (std::vector<std::string>{"No.", "Color", "Nombre", "Longitud", "Latitud", "Descripción"}));
}

}  // namespace
