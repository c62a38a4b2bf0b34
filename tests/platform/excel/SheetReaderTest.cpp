// Reading the first worksheet of .xlsx workbooks assembled part by part: every way a cell can
// store its value, sparse and unaddressed cells, and the damage that must be refused.
#include <gtest/gtest.h>

#include "platform/excel/CellRef.h"
#include "platform/excel/ExcelError.h"
#include "platform/excel/SheetReader.h"
#include "tests/platform/excel/WorkbookFixtures.h"
#include "tests/support/TestEnv.h"

namespace {

using namespace platform::excel;
using excel_test::XlsxParts;

using Expect = std::pair<const char*, CellValue>;

// Five cell formats: 0 is general, 1 is built-in format 14 (a date) and 2 is a custom date-time.
// Format 3 is "[Red]0.00", whose d sits only inside the colour bracket, and format 4 is a quoted
// "day" literal. Only s="1" and s="2" make a number a date, as the cases expect.
const std::string kDateStyles =
    R"(<numFmts count="3"><numFmt numFmtId="164" formatCode="dd/mm/yyyy\ hh:mm"/>)"
    R"(<numFmt numFmtId="165" formatCode="[Red]0.00"/><numFmt numFmtId="166" formatCode="&quot;day&quot;0"/></numFmts>)"
    R"(<cellXfs count="5"><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/><xf numFmtId="165"/>)"
    R"(<xf numFmtId="166"/></cellXfs>)";

// One workbook to build and what to expect from it: sheet rows, shared strings, styles body,
// workbookPr attributes, expected cells by address, and the sheet's last row and column.
struct ReadCase {
  const char* what;
  std::string sheet, shared, styles, workbookPr;
  std::vector<Expect> cells;
  int lastRow, lastColumn;
};

TEST(ExcelXlsxReader, ReadsEveryKindOfStoredValue) {
  // In the first case the rich string joins its runs "Có" and "digo" and drops the phonetic rPh
  // text. In "a_x000D_b_x005F_x0041_", _x000D_ becomes a carriage return and _x005F_ an
  // underscore, after which "x0041_" stays plain text.
  const ReadCase cases[] = {
      {"shared, rich and inline strings",
       R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c>)"
       R"(<c r="C1" t="inlineStr"><is><t>Querétaro</t></is></c><c r="D1" t="s"><v>2</v></c>)"
       R"(<c r="E1" t="s"><v>3</v></c></row>)",
       R"(<si><t>Nombre</t></si><si><r><t>Có</t></r><r><rPr><b/></rPr><t>digo</t></r><rPh><t>x</t></rPh></si>)"
       R"(<si><t xml:space="preserve"> a b </t></si><si><t>a_x000D_b_x005F_x0041_</t></si>)",
       "",
       "",
       {{"A1", CellValue::Text("Nombre")},
        {"B1", CellValue::Text("Código")},
        {"C1", CellValue::Text("Querétaro")},
        {"D1", CellValue::Text(" a b ")},
        {"E1", CellValue::Text("a\rb_x0041_")}},
       1,
       5},
      {"numbers, booleans, errors and formula text",
       R"(<row r="2"><c r="A2"><v>42</v></c><c r="B2" t="n"><v>-99.1332</v></c><c r="C2"><v>1.5E-3</v></c>)"
       R"(<c r="D2" t="b"><v>1</v></c><c r="E2" t="e"><v>#N/A</v></c><c r="F2" t="str"><f>A1</f><v>fórmula</v></c></row>)",
       "",
       "",
       "",
       {{"A2", CellValue::Number(42)},
        {"B2", CellValue::Number(-99.1332)},
        {"C2", CellValue::Number(0.0015)},
        {"D2", CellValue::Boolean(true)},
        {"E2", CellValue::Error("#N/A")},
        {"F2", CellValue::Text("fórmula")},
        {"A1", CellValue()}},
       2,
       6},
      {"dates told by the cell's number format",
       R"(<row r="1"><c r="A1" s="1"><v>45292</v></c><c r="B1" s="2"><v>45292.5</v></c><c r="C1" s="3"><v>7</v></c>)"
       R"(<c r="D1" s="4"><v>8</v></c><c r="E1"><v>45292</v></c><c r="F1" t="d"><v>2024-01-01T12:00:00</v></c></row>)",
       "",
       kDateStyles,
       "",
       {{"A1", CellValue::Date(45292)},
        {"B1", CellValue::Date(45292.5)},
        {"C1", CellValue::Number(7)},
        {"D1", CellValue::Number(8)},
        {"E1", CellValue::Number(45292)},
        {"F1", CellValue::Date(45292.5)}},
       1,
       6},
      {"dates of a workbook in the 1904 system",
       R"(<row r="1"><c r="A1" s="1"><v>43830</v></c><c r="B1"><v>43830</v></c></row>)",
       "",
       kDateStyles,
       R"(date1904="1")",
       {{"A1", CellValue::Date(45292)}, {"B1", CellValue::Number(43830)}},
       1,
       2},
      {"sparse rows and cells without an address",
       R"(<row r="3"><c r="C3"><v>1</v></c><c><v>2</v></c></row><row><c><v>3</v></c></row>)"
       R"(<row r="100"><c r="AB100" t="inlineStr"><is><t>x</t></is></c></row>)",
       "",
       "",
       "",
       {{"C3", CellValue::Number(1)},
        {"D3", CellValue::Number(2)},
        {"A4", CellValue::Number(3)},
        {"AB100", CellValue::Text("x")},
        {"B3", CellValue()},
        {"A99", CellValue()}},
       100,
       28},
      {"elements with a namespace prefix",
       R"(<x:row xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" r="1">)"
       R"(<x:c r="B1"><x:v>7</x:v></x:c><x:c r="C1" t="inlineStr"><x:is><x:t>y</x:t></x:is></x:c></x:row>)",
       "",
       "",
       "",
       {{"B1", CellValue::Number(7)}, {"C1", CellValue::Text("y")}},
       1,
       3},
      {"cells that hold nothing and an empty text",
       R"(<row r="1"><c r="A1" s="1"/><c r="B1"><v></v></c><c r="C1" t="inlineStr"><is><t></t></is></c></row>)",
       "",
       kDateStyles,
       "",
       {{"A1", CellValue()}, {"B1", CellValue()}, {"C1", CellValue::Text("")}},
       1,
       3},
  };
  // In the date cases, 45292.5 is noon on 2024-01-01, which F1 gives as ISO text with t="d". In
  // the 1904 system, serial 43830 plus 1462 days lands on the same 45292, while the unstyled B1
  // stays a number.
  tramanta::test::TempDir dir;
  // In the sparse case, a c without r takes the column after the previous cell (D3), and a row
  // without r follows the previous row (row 4). AB100 makes the extent 100 rows by 28 columns.
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto file = dir / "case.xlsx";
    // The second sheet, a lone empty row, checks that the reader takes the first sheet, which
    // XlsxParts names Hoja1.
    excel_test::WriteParts(file, XlsxParts(c.sheet, c.shared, c.styles, c.workbookPr, {"<row r=\"1\"/>"}));
    const Sheet sheet = ReadFirstWorksheet(file);
    EXPECT_EQ(sheet.name(), "Hoja1");
    for (const auto& [ref, value] : c.cells) {
      // ParseCellRef yields a 1-based row and column.
      const auto at = ParseCellRef(ref);
      EXPECT_EQ(sheet.Cell(at->row, at->column), value) << ref;
    }
    EXPECT_EQ(sheet.LastRow(), c.lastRow);
    EXPECT_EQ(sheet.LastColumn(), c.lastColumn);
  }
}

TEST(ExcelXlsxReader, FirstWorksheetIsTheFirstInTabOrderNotInPartOrder) {
  tramanta::test::TempDir dir;
  auto parts = XlsxParts(R"(<row r="1"><c r="A1"><v>1</v></c></row>)", "", "", "",
                         {R"(<row r="1"><c r="A1"><v>2</v></c></row>)"});
  // Tabs listed the other way round: the sheet of the second part comes first.
  for (auto& p : parts)
    if (p.name == "xl/workbook.xml") {
      // The replacement runs from <sheets> up to, but not including, </sheets>, so the closing tag
      // stays. The two entries swap order while each keeps its own r:id.
      const size_t from = p.bytes.find("<sheets>"), to = p.bytes.find("</sheets>");
      p.bytes.replace(
          from, to - from,
          R"(<sheets><sheet name="Hoja2" sheetId="2" r:id="rId2"/><sheet name="Hoja1" sheetId="1" r:id="rId1"/>)");
    }
  excel_test::WriteParts(dir / "tabs.xlsx", parts);
  const Sheet sheet = ReadFirstWorksheet(dir / "tabs.xlsx");
  // The reader follows the order of the sheets list, so it reads the part behind rId2.
  EXPECT_EQ(sheet.name(), "Hoja2");
  EXPECT_EQ(sheet.Cell(1, 1), CellValue::Number(2));
}

TEST(ExcelXlsxReader, RefusesDamagedWorkbooksWithAClearError) {
  // Each case pairs a broken workbook with a fragment the error message must contain. Shared index
  // 5 points past the single string, "1,5" uses a comma, and row 1048577 is one past the last row,
  // 1048576.
  const struct {
    const char* what;
    std::vector<excel_test::PackagePart> parts;
    const char* message;
  } cases[] = {
      {"unclosed element", XlsxParts(R"(<row r="1"><c r="A1"><v>1</v></row>)"), "malformed XML"},
      {"shared string out of range", XlsxParts(R"(<row r="1"><c r="A1" t="s"><v>5</v></c></row>)", "<si><t>a</t></si>"),
       "out of range"},
      {"number with a comma", XlsxParts(R"(<row r="1"><c r="A1"><v>1,5</v></c></row>)"), "malformed number"},
      {"number that is not finite", XlsxParts(R"(<row r="1"><c r="A1"><v>nan</v></c></row>)"), "malformed number"},
      {"misspelt address", XlsxParts(R"(<row r="1"><c r="1A"><v>1</v></c></row>)"), "malformed cell address"},
      {"row beyond the sheet", XlsxParts(R"(<row r="1048577"><c><v>1</v></c></row>)"), "row number"},
      {"unknown cell type", XlsxParts(R"(<row r="1"><c r="A1" t="zz"><v>1</v></c></row>)"), "unknown type"},
      {"no workbook part", {{"[Content_Types].xml", "<Types/>"}}, "no workbook"},
  };
  tramanta::test::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    excel_test::WriteParts(dir / "bad.xlsx", c.parts);
    // Any exception other than ExcelError escapes and fails the test. An ExcelError must also
    // contain the case's fragment.
    try {
      ReadFirstWorksheet(dir / "bad.xlsx");
      ADD_FAILURE() << "read without an error";
    } catch (const ExcelError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // An empty file, a missing file and a folder are refused as well.
  tramanta::test::WriteFileBytes(dir / "empty.xlsx", "");
  EXPECT_THROW(ReadFirstWorksheet(dir / "empty.xlsx"), ExcelError);
  EXPECT_THROW(ReadFirstWorksheet(dir / "missing.xlsx"), ExcelError);
  EXPECT_THROW(ReadFirstWorksheet(dir.path()), ExcelError) << "a folder is no workbook";
}

}  // namespace
