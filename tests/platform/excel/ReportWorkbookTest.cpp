// Filling a copy of a template: values land where asked, read back with our reader and with
// GDAL's independent one, and everything else of the template survives.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "platform/excel/ExcelError.h"
#include "platform/excel/Package.h"
#include "platform/excel/ReportWorkbook.h"
#include "platform/excel/SheetReader.h"
#include "platform/excel/WorkbookTemplate.h"
#include "tests/platform/excel/WorkbookFixtures.h"
#include "tests/support/TestEnv.h"

namespace {

using namespace platform::excel;
using namespace std::chrono;
using excel_test::XlsxParts;
namespace fs = std::filesystem;

// In this template's cellXfs, index 1 carries the custom date format 164 and index 2 the built-in
// format 4. A cell with s="1" is therefore a date, and column D, which is given style 2 below,
// carries that number format.
const std::string kTemplateStyles =
    R"(<numFmts count="1"><numFmt numFmtId="164" formatCode="dd/mm/yyyy"/></numFmts>)"
    R"(<fonts count="1"><font><sz val="11"/><name val="Calibri"/></font></fonts>)"
    R"(<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>)"
    R"(<borders count="1"><border/></borders><cellStyleXfs count="1"><xf/></cellStyleXfs>)"
    R"(<cellXfs count="3"><xf numFmtId="0" fontId="0" fillId="0"/><xf numFmtId="164" fontId="0" fillId="0" applyNumberFormat="1"/>)"
    R"(<xf numFmtId="4" fontId="0" fillId="0" applyNumberFormat="1"/></cellXfs>)";

// A template like the report ones: a heading row from shared strings, a date cell with its
// own format, column widths and a column format, a formula, and a second sheet.
std::vector<excel_test::PackagePart> TemplateParts() {
  // The parts come in XlsxParts order: content types, root relationships, workbook, workbook
  // relationships, sheet1, sheet2, shared strings, styles. The calcChain part is pushed after all
  // of them, so index 5 is still sheet2.
  auto parts = XlsxParts(R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>)"
                         R"(<row r="3"><c r="C3" s="1"/></row><row r="9"><c r="A9"><f>1+1</f><v>2</v></c></row>)",
                         "<si><t>No.</t></si><si><t>Nombre</t></si>", kTemplateStyles, "",
                         {R"(<row r="1"><c r="A1" t="inlineStr"><is><t>otra hoja</t></is></c></row>)"});
  for (auto& p : parts) {
    if (p.name == "xl/worksheets/sheet1.xml") {
      // Each insertion uses a length of zero at a find result. This puts the dimension and the
      // column widths just before sheetData, and the page margins just before the closing tag,
      // which is the element order a worksheet needs.
      p.bytes.replace(p.bytes.find("<sheetData>"), 0,
                      R"(<dimension ref="A1:C9"/><cols><col min="1" max="1" width="6" customWidth="1"/>)"
                      R"(<col min="4" max="4" width="15" customWidth="1" style="2"/></cols>)");
      p.bytes.replace(p.bytes.find("</worksheet>"), 0,
                      R"(<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>)");
    }
    // The calculation chain is declared in the workbook relationships, in the content types and as
    // a part of its own. The checks after saving look for all three.
    if (p.name == "xl/_rels/workbook.xml.rels")
      p.bytes.replace(
          p.bytes.find("</Relationships>"), 0,
          R"(<Relationship Id="rIdC" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain" Target="calcChain.xml"/>)");
    if (p.name == "[Content_Types].xml")
      p.bytes.replace(
          p.bytes.find("</Types>"), 0,
          R"(<Override PartName="/xl/calcChain.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/>)");
  }
  parts.push_back(
      {"xl/calcChain.xml",
       R"(<calcChain xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><c r="A9" i="1"/></calcChain>)"});
  return parts;
}

// Opens the package afresh on each call, so every check reads what is on disk.
std::string Part(const fs::path& file, const std::string& name) {
  PackageReader reader(file);
  return reader.Read(name);
}

// After each hit the search resumes one byte further on, so overlapping matches are counted too.
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The s attribute of a cell in a worksheet part.
std::string StyleOfCell(const std::string& sheetXml, const std::string& ref) {
  std::smatch m;
  // The [^>] class cannot cross the end of the start tag, so the match stays inside that cell. The
  // quote after ref keeps "C3" from matching "C30".
  const std::regex cell("<c r=\"" + ref + "\"[^>]*?s=\"([0-9]+)\"");
  // A cell without an s attribute has style 0, so that is the answer when nothing matches.
  return std::regex_search(sheetXml, m, cell) ? m[1].str() : "0";
}

TEST(ExcelReportWorkbook, FilledCopyReadsBackAndKeepsTheTemplate) {
  tramanta::test::TempDir dir;
  excel_test::WriteParts(dir / "Plantilla.xlsx", TemplateParts());
  // Worksheets are numbered from 1. The second one is named "Hoja2" by XlsxParts.
  ReportWorkbook book = ReportWorkbook::Open(dir / "Plantilla.xlsx");
  ASSERT_EQ(book.WorksheetCount(), 2);
  EXPECT_EQ(book.WorksheetName(2), "Hoja2");
  // 2026-12-14 is serial 46370 in the 1900 date system. C3 must keep its template style 1.
  book.SetDate(3, 3, 2026y / December / 14);
  book.SetNumber(2, 1, 1);
  book.SetText(2, 2, "Oficina Querétaro");
  // The colour number holds red in its lowest byte, so 0x0000FF must end up as the ARGB FFFF0000
  // that is searched for in styles.xml.
  book.SetFill(2, 2, Rgb::FromColorRef(0x0000FF));  // red, as a colour number keeps it
  book.SetNumber(2, 4, -99.13299942016602);
  // Row 5, column 28 lies outside the template's A1:C9. Column 28 is AB and row 9 is still the
  // highest row, so the dimension must grow to A1:AB9.
  book.SetText(5, 28, "lejos");
  book.SetNumber(9, 1, 5);                  // over the formula
  book.SetDate(4, 2, 2024y / January / 1);  // a cell without a date format gets one
  // Row 6 checks through GDAL that a whole number is written as plain digits.
  book.SetNumber(6, 1, 100000);
  book.SaveAs(dir / "Reporte.xlsx");

  const Sheet sheet = ReadFirstWorksheet(dir / "Reporte.xlsx");
  // Lists the template's own heading cells along with every cell set above. 2024-01-01 is serial
  // 45292.
  const struct {
    int row, column;
    CellValue value;
  } expected[] = {{1, 1, CellValue::Text("No.")},
                  {1, 2, CellValue::Text("Nombre")},
                  {3, 3, CellValue::Date(46370)},
                  {2, 1, CellValue::Number(1)},
                  {2, 2, CellValue::Text("Oficina Querétaro")},
                  {2, 4, CellValue::Number(-99.13299942016602)},
                  {5, 28, CellValue::Text("lejos")},
                  {9, 1, CellValue::Number(5)},
                  {4, 2, CellValue::Date(45292)}};
  // Row and column go into the failure message, so a mismatch names its cell.
  for (const auto& e : expected) EXPECT_EQ(sheet.Cell(e.row, e.column), e.value) << e.row << "," << e.column;

  const std::string xml = Part(dir / "Reporte.xlsx", "xl/worksheets/sheet1.xml");
  const std::string styles = Part(dir / "Reporte.xlsx", "xl/styles.xml");
  EXPECT_EQ(StyleOfCell(xml, "C3"), "1") << "the template's own date format stays";
  // The template had no D2 cell. The new cell takes style 2 from the col element of column D.
  EXPECT_EQ(StyleOfCell(xml, "D2"), "2") << "a new cell takes its column's format";
  EXPECT_NE(styles.find(R"(rgb="FFFF0000")"), std::string::npos);
  EXPECT_NE(xml.find(R"(<col min="1" max="1" width="6" customWidth="1"/>)"), std::string::npos);
  EXPECT_NE(xml.find("<pageMargins"), std::string::npos);
  EXPECT_NE(xml.find(R"(<dimension ref="A1:AB9"/>)"), std::string::npos) << xml.substr(0, 400);
  // Setting a number at A9 replaced the template's only formula, so no formula element may remain
  // in the sheet.
  EXPECT_EQ(xml.find("<f>"), std::string::npos);
  // Index 5 is the sheet2 part, which the loop above never edits, so the two are compared byte for
  // byte.
  EXPECT_EQ(Part(dir / "Reporte.xlsx", "xl/worksheets/sheet2.xml"), TemplateParts()[5].bytes)
      << "other sheets untouched";
  EXPECT_FALSE(PackageReader(dir / "Reporte.xlsx").Has("xl/calcChain.xml")) << "a stale calculation chain is dropped";
  EXPECT_EQ(Part(dir / "Reporte.xlsx", "[Content_Types].xml").find("calcChain"), std::string::npos);
  EXPECT_EQ(Part(dir / "Reporte.xlsx", "xl/_rels/workbook.xml.rels").find("calcChain"), std::string::npos);
  // The template file itself is never written.
  EXPECT_TRUE(PackageReader(dir / "Plantilla.xlsx").Has("xl/calcChain.xml"));

  // GDAL's rows are indexed by feature id, which here equals the sheet row. rows[1] is row 1 and
  // rows[0] stays empty, so reaching row 6 needs seven entries.
  const auto rows = excel_test::ReadWithGdal(dir / "Reporte.xlsx");
  ASSERT_GE(rows.size(), 7u);
  EXPECT_EQ(rows[1][0], "No.");
  EXPECT_EQ(rows[2][0], "1");
  EXPECT_EQ(rows[2][1], "Oficina Querétaro");
  // Only the first nine characters are compared, which leaves GDAL free in how it writes the
  // trailing digits.
  EXPECT_EQ(rows[2][3].substr(0, 9), "-99.13299");
  EXPECT_EQ(rows[3][2].substr(0, 10), "2026/12/14");
  // Column 28 is index 27.
  ASSERT_GE(rows[5].size(), 28u);
  EXPECT_EQ(rows[5][27], "lejos");
  EXPECT_EQ(rows[6][0], "100000") << "whole numbers are stored without an exponent";
}

TEST(ExcelReportWorkbook, TextIsStoredSoItReadsBackAsWritten) {
  // 40000 characters exceed the 32767 that a cell holds, so the text must come back cut to exactly
  // that length.
  const std::string longText(40000, 'x');
  const std::string emoji = "\xF0\x9F\x9A\x9A";  // one character, two UTF-16 units
  const struct {
    const char* what;
    std::string in, out;
  } cases[] = {
      {"accents", "Nuevo León, Mérida", "Nuevo León, Mérida"},
      {"line breaks kept", "Línea 1\r\nLínea 2", "Línea 1\r\nLínea 2"},
      {"blanks around", "  a  ", "  a  "},
      {"control characters",
       std::string("a\x01"
                   "b\x1F",
                   4),
       std::string("a\x01"
                   "b\x1F",
                   4)},
      {"text that looks like an escape", "_x0041_ y _x000D_", "_x0041_ y _x000D_"},
      {"markup characters", "<b>&amp;\"'</b>", "<b>&amp;\"'</b>"},
      {"bytes that are not UTF-8, taken as Latin-1", "Le\xF3n", "León"},
      {"longer than a cell holds", longText, longText.substr(0, 32767)},
      {"cut between whole characters", std::string(32766, 'a') + emoji, std::string(32766, 'a')},
  };
  tramanta::test::TempDir dir;
  // The reader decodes _xHHHH_ escapes (_x005F_ becomes an underscore), so the writer has to store
  // such text in a way that reads back literally. "Le\xF3n" is not valid UTF-8, so it is taken as
  // Latin-1 and must read back as "León".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case uses a fresh one-sheet book saved over the same file, so one case's text cannot
    // show up in the next.
    ReportWorkbook book = ReportWorkbook::CreateBlank({"Hoja1"});
    book.SetText(1, 1, c.in);
    book.SaveAs(dir / "t.xlsx");
    // In the last case, 32766 letters plus a character of two UTF-16 units make 32768 units. The
    // pair cannot be split, so the whole character goes and 32766 letters remain.
    EXPECT_EQ(ReadFirstWorksheet(dir / "t.xlsx").Cell(1, 1), CellValue::Text(c.out));
  }
}

// The same fill on 1000 cells must share one added cell format instead of adding one format per
// cell.
TEST(ExcelReportWorkbook, OneColourOverManyRowsAddsOneStyle) {
  tramanta::test::TempDir dir;
  ReportWorkbook book = ReportWorkbook::CreateBlank({"Hoja1"});
  for (int row = 2; row <= 1001; ++row) {
    book.SetText(row, 2, "16711680");
    // Rgb{0, 0, 255} is blue, stored as ARGB FF0000FF, and that string must appear exactly once in
    // styles.xml.
    book.SetFill(row, 2, Rgb{0, 0, 255});
  }
  book.SaveAs(dir / "f.xlsx");
  const std::string styles = Part(dir / "f.xlsx", "xl/styles.xml");
  EXPECT_EQ(Count(styles, "<xf "), 1 + 1 + 1) << "plain cell style, the blue one, the cell style base";
  EXPECT_EQ(Count(styles, "FF0000FF"), 1);
  // A last row of 1001 shows that every row from 2 to 1001 was written.
  EXPECT_EQ(ReadFirstWorksheet(dir / "f.xlsx").LastRow(), 1001);
}

TEST(ExcelReportWorkbook, WrongCallsAreRefusedWithoutHarm) {
  tramanta::test::TempDir dir;
  excel_test::WriteParts(dir / "p.xlsx", TemplateParts());
  ReportWorkbook book = ReportWorkbook::Open(dir / "p.xlsx");
  // With two worksheets, both 0 and 3 are outside the 1-based range. No sheet is named "Resumen".
  EXPECT_THROW(book.SelectWorksheet(3), ExcelError);
  EXPECT_THROW(book.SelectWorksheet(0), ExcelError);
  EXPECT_THROW(book.SelectWorksheet("Resumen"), ExcelError);
  // Rows start at 1, and column 16385 is one past the last column, XFD (16384).
  EXPECT_THROW(book.SetText(0, 1, "x"), ExcelError);
  EXPECT_THROW(book.SetNumber(1, 16385, 1), ExcelError);
  EXPECT_THROW(book.SetNumber(1, 1, std::nan("")), ExcelError);
  // A NaN value and a date before 1900 are both refused.
  EXPECT_THROW(book.SetDate(1, 1, 1899y / December / 31), ExcelError);
  EXPECT_THROW(book.SetColumns(1, 1, 10), ExcelError) << "column A already has its width";
  // Names are compared without regard to case, so "a" and "A" clash. A name containing "/" is
  // refused, and so is an empty list of names.
  EXPECT_THROW(ReportWorkbook::CreateBlank({"a", "A"}), ExcelError);
  EXPECT_THROW(ReportWorkbook::CreateBlank({"a/b"}), ExcelError);
  EXPECT_THROW(ReportWorkbook::CreateBlank({}), ExcelError);

  // Lower-case "hoja2" finds "Hoja2", so selection by name also ignores case. The refused calls
  // above must have left the book usable.
  book.SelectWorksheet("hoja2");
  book.SetText(2, 1, "segunda");
  book.SaveAs(dir / "out.xlsx");
  EXPECT_NE(Part(dir / "out.xlsx", "xl/worksheets/sheet2.xml").find("segunda"), std::string::npos);

  // A formula that other cells share cannot be overwritten.
  auto parts = XlsxParts(R"(<row r="1"><c r="A1"><f t="shared" ref="A1:A3" si="0">B1</f><v>0</v></c></row>)");
  excel_test::WriteParts(dir / "shared.xlsx", parts);
  ReportWorkbook shared = ReportWorkbook::Open(dir / "shared.xlsx");
  // A1 anchors a formula shared over A1:A3.
  EXPECT_THROW(shared.SetNumber(1, 1, 3), ExcelError);
}

TEST(ExcelReportWorkbook, AFailedSaveKeepsThePreviousFile) {
  tramanta::test::TempDir dir;
  tramanta::test::WriteFileBytes(dir / "r.xlsx", "previous");
  // WriteFileReplacing hands the callback a temporary path. When the callback throws after writing
  // half a file, the target must keep its earlier bytes.
  EXPECT_THROW(WriteFileReplacing(dir / "r.xlsx",
                                  [](const fs::path& temp) {
                                    tramanta::test::WriteFileBytes(temp, "half");
                                    throw ExcelError("disk full");
                                  }),
               ExcelError);
  EXPECT_EQ(tramanta::test::ReadFileBytes(dir / "r.xlsx"), "previous");

  ReportWorkbook book = ReportWorkbook::CreateBlank({"Hoja1"});
  // A folder with the target's name stands where the file would go.
  fs::create_directory(dir / "carpeta.xlsx");
  EXPECT_THROW(book.SaveAs(dir / "carpeta.xlsx"), ExcelError) << "a folder in the way";
  // A parent folder that does not exist is not created.
  EXPECT_THROW(book.SaveAs(dir / "no-such-folder" / "r.xlsx"), ExcelError);
  // Only the files the test made are left: no temporary file stays behind.
  int files = 0;
  // Two entries are expected: r.xlsx and the folder carpeta.xlsx.
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 2);
}

TEST(ExcelWorkbookTemplate, DescriptionBecomesAWorkbookOthersCanRead) {
  tramanta::test::TempDir dir;
  // Builds a description of two sheets. The first has a formatted column range, two bold filled
  // headings and an empty cell.
  WorkbookTemplate t;
  t.fileName = "Prueba.xlsx";
  TemplateSheet a;
  a.name = "Mis Puntos";
  TemplateColumns coords;
  coords.first = "D";
  coords.last = "E";
  // Columns D to E become a single col element with min 4, max 5 and width 13, and its style
  // carries the number format 0.000000 that is checked below.
  coords.width = 13;
  coords.format.numberFormat = "0.000000";
  a.columns = {coords};
  CellFormat heading;
  heading.bold = true;
  heading.fill = Rgb{0xD9, 0xE1, 0xF2};
  a.cells = {{"A1", "No.", heading}, {"B1", "Descripción", heading}, {"C3", "", {}}};
  TemplateSheet b;
  b.name = "Notas";
  b.cells = {{"A1", "segunda", {}}};
  t.sheets = {a, b};
  WriteWorkbookTemplate(t, dir / t.fileName);

  // The written file is read back three ways: with our reader, with GDAL, and by reopening it as a
  // ReportWorkbook.
  const Sheet sheet = ReadFirstWorksheet(dir / t.fileName);
  EXPECT_EQ(sheet.name(), "Mis Puntos");
  EXPECT_EQ(sheet.Cell(1, 2), CellValue::Text("Descripción"));
  const auto rows = excel_test::ReadWithGdal(dir / t.fileName);
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[1][0], "No.");
  const std::string xml = Part(dir / t.fileName, "xl/worksheets/sheet1.xml");
  EXPECT_NE(xml.find(R"(<col min="4" max="5" width="13" customWidth="1" style=")"), std::string::npos);
  EXPECT_NE(Part(dir / t.fileName, "xl/styles.xml").find("0.000000"), std::string::npos);
  ReportWorkbook again = ReportWorkbook::Open(dir / t.fileName);
  EXPECT_EQ(again.WorksheetName(2), "Notas");

  // "A0" names row 0, which is no row, so writing fails and must leave no file behind.
  t.sheets[0].cells.push_back({"A0", "x", {}});
  EXPECT_THROW(WriteWorkbookTemplate(t, dir / "bad.xlsx"), ExcelError);
  EXPECT_FALSE(fs::exists(dir / "bad.xlsx"));
}

}  // namespace
