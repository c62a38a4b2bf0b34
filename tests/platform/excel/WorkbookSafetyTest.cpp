// Workbooks built to hurt: zips that unpack into too much, oversized files, hostile XML, and a
// bounded run of randomly damaged workbooks. Each must end in ExcelError, never a crash.
#include <gtest/gtest.h>

#include <random>

#include "platform/excel/ExcelError.h"
#include "platform/excel/Limits.h"
#include "platform/excel/ReportWorkbook.h"
#include "platform/excel/SheetReader.h"
#include "tests/platform/excel/WorkbookFixtures.h"
#include "tests/support/TestEnv.h"

namespace {

using namespace platform::excel;
using excel_test::XlsxParts;
namespace fs = std::filesystem;

// The worksheet's part name in the package. The single-part bomb and the lying-size zip both put
// their zeros under this name.
constexpr char kSheetPart[] = "xl/worksheets/sheet1.xml";

// Reading the file and opening it as a template both end in ExcelError (whose message contains
// `message` when given), or both succeed.
void ExpectRefused(const fs::path& file, const std::string& message) {
  // Way 0 reads the first worksheet and way 1 opens the file as a template, so each path must
  // refuse on its own. An empty `message` accepts any ExcelError, because find("") returns 0.
  for (int way = 0; way < 2; ++way) {
    try {
      if (way == 0)
        ReadFirstWorksheet(file);
      else
        ReportWorkbook::Open(file);
      // This is reached only when nothing was thrown. Any exception other than ExcelError escapes
      // to gtest, which also fails the test.
      ADD_FAILURE() << (way == 0 ? "read" : "opened") << " without an error";
    } catch (const ExcelError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
}

// Reading, filling and saving a damaged workbook: anything but success or ExcelError fails.
void ReadAndFillSurvives(const fs::path& file, const fs::path& out) {
  // Reading and the template path sit in separate try blocks, so a refused read still leaves the
  // open, fill and save path to be tried. Only ExcelError is caught: anything else thrown, or a
  // crash, fails the test.
  try {
    const Sheet sheet = ReadFirstWorksheet(file);
    (void)sheet.Cell(1, 1);
  } catch (const ExcelError&) {
  }
  try {
    // The file is opened, given text and a fill at B2, and saved, so the write path also meets the
    // damaged content.
    ReportWorkbook book = ReportWorkbook::Open(file);
    book.SetText(2, 2, "x");
    book.SetFill(2, 2, Rgb{1, 2, 3});
    book.SaveAs(out);
  } catch (const ExcelError&) {
  }
}

TEST(ExcelWorkbookSafety, ZipBombsAreRefusedBeforeTheyUnpack) {
  tramanta::test::TempDir dir;
  const auto parts = XlsxParts(R"(<row r="1"><c r="A1"><v>1</v></c></row>)");
  // The second case has three media parts of 100 << 20 = 104,857,600 bytes each, 314,572,800 bytes
  // together. Both cases must name the size limit.
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::uint64_t>> zeros;
    const char* message;
  } cases[] = {
      {"one part too large", {{kSheetPart, limits::kMaxEntryBytes + 1}}, "size limit"},
      {"parts too large together",
       {{"xl/media/a.bin", 100ull << 20}, {"xl/media/b.bin", 100ull << 20}, {"xl/media/c.bin", 100ull << 20}},
       "size limit"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    excel_test::WriteZipWithZeros(dir / "bomb.xlsx", parts, c.zeros);
    // Zeros pack so tightly that each bomb stays under 2u << 20 = 2,097,152 bytes on disk.
    EXPECT_LT(fs::file_size(dir / "bomb.xlsx"), 2u << 20);
    ExpectRefused(dir / "bomb.xlsx", c.message);
  }

  // The sizes a zip claims are not trusted: the large part claiming to unpack into 1,000 bytes.
  excel_test::WriteZipWithZeros(dir / "liar.xlsx", parts, {{kSheetPart, limits::kMaxEntryBytes + 1}});
  // Every header now claims 1,000 unpacked bytes, so only counting the bytes actually unpacked
  // catches this part.
  excel_test::ClaimUnpackedSize(dir / "liar.xlsx", 1000);
  ExpectRefused(dir / "liar.xlsx", "");

  std::vector<excel_test::PackagePart> entries = parts;
  // The package ends up with parts.size() + kMaxEntries parts, over the limit by the number of
  // real parts. The extra parts are empty, so only their count matters.
  for (std::uint64_t i = 0; i < limits::kMaxEntries; ++i) entries.push_back({"x/" + std::to_string(i), ""});
  excel_test::WriteParts(dir / "entries.xlsx", entries);
  ExpectRefused(dir / "entries.xlsx", "too many parts");
}

TEST(ExcelWorkbookSafety, OversizedFilesAreRefusedUnread) {
  tramanta::test::TempDir dir;
  // One start is given per container format, a zip's and a compound file's, so each path must
  // refuse on size alone.
  for (const char* start : {"PK\x03\x04", "\xD0\xCF\x11\xE0"}) {
    tramanta::test::WriteFileBytes(dir / "big", start);
    fs::resize_file(dir / "big", limits::kMaxFileBytes + 1);  // sparse: no disk is used
    EXPECT_THROW(ReadFirstWorksheet(dir / "big"), ExcelError);
  }
  EXPECT_THROW(ReportWorkbook::Open(dir / "big"), ExcelError);
}

TEST(ExcelWorkbookSafety, HostileXmlIsHarmless) {
  tramanta::test::TempDir dir;
  std::string deep;
  for (int i = 0; i < 200000; ++i) deep += "<a>";
  for (int i = 0; i < 200000; ++i) deep += "</a>";
  // Each level repeats the one below it 8 times, so &lol3; would become 64 copies of "lol", 192
  // characters, above the 100 the check allows.
  const std::string laughs =
      R"(<!DOCTYPE lolz [<!ENTITY lol "lol"><!ENTITY lol2 "&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;">)"
      R"(<!ENTITY lol3 "&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;">]>)";
  const struct {
    const char* what;
    std::vector<excel_test::PackagePart> parts;
  } cases[] = {
      {"200,000 nested elements", XlsxParts(R"(<row r="1"><c r="A1"><v>1</v></c></row>)" + deep)},
      {"entities that would multiply",
       [&] {
         auto p = XlsxParts(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>&lol3;</t></is></c></row>)");
         // A DOCTYPE must come before the root element. Part 4 must hold "<worksheet", because
         // inserting at npos would throw std::out_of_range.
         p[4].bytes.insert(p[4].bytes.find("<worksheet"), laughs);
         return p;
       }()},
      {"an external entity",
       [&] {
         auto p = XlsxParts(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>&x;</t></is></c></row>)");
         p[4].bytes.insert(p[4].bytes.find("<worksheet"), R"(<!DOCTYPE w [<!ENTITY x SYSTEM "file:///etc/passwd">]>)");
         return p;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    excel_test::WriteParts(dir / "x.xlsx", c.parts);
    // Either the read succeeds without expanding or fetching any entity, or it ends in ExcelError.
    try {
      const Sheet sheet = ReadFirstWorksheet(dir / "x.xlsx");
      EXPECT_LT(sheet.Cell(1, 1).text.size(), 100u) << "no entity was expanded";
      EXPECT_EQ(sheet.Cell(1, 1).text.find("root:"), std::string::npos);
    } catch (const ExcelError&) {
    }
    ReadAndFillSurvives(dir / "x.xlsx", dir / "out.xlsx");
  }

  // Small elements by the million would take gigabytes once parsed: refused before parsing.
  std::string swarm;
  swarm.reserve(4 * (limits::kMaxXmlMarkup + 1));
  // The loop's <= writes kMaxXmlMarkup + 1 elements, exactly one past the limit, at four bytes
  // each as reserved above.
  for (std::uint64_t i = 0; i <= limits::kMaxXmlMarkup; ++i) swarm += "<a/>";
  excel_test::WriteParts(dir / "swarm.xlsx", XlsxParts(R"(<row r="1"><c r="A1"><v>1</v></c></row>)" + swarm));
  try {
    ReadFirstWorksheet(dir / "swarm.xlsx");
    ADD_FAILURE() << "read without an error";
  } catch (const ExcelError& e) {
    EXPECT_NE(std::string(e.what()).find("too many elements"), std::string::npos) << e.what();
  }
  ReportWorkbook book = ReportWorkbook::Open(dir / "swarm.xlsx");  // the sheet is parsed when first written
  // Open accepted the file, so the refusal has to come here, at the first write.
  EXPECT_THROW(book.SetText(1, 1, "x"), ExcelError);
}

TEST(ExcelWorkbookSafety, RandomlyDamagedWorkbooksFailCleanly) {
  tramanta::test::TempDir dir;
  const auto parts = XlsxParts(
      R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" s="1"><v>45292</v></c><c r="C1" t="inlineStr"><is><t>Mérida</t></is></c></row>)"
      R"(<row r="2"><c r="A2"><v>-99.5</v></c><c r="B2" t="b"><v>1</v></c></row>)",
      "<si><t>Nombre</t></si>",
      R"(<fonts count="1"><font/></fonts><fills count="2"><fill/><fill/></fills><cellXfs count="2"><xf numFmtId="0"/><xf numFmtId="14"/></cellXfs>)");
  excel_test::WriteParts(dir / "good.xlsx", parts);
  const std::string zipBytes = tramanta::test::ReadFileBytes(dir / "good.xlsx");
  // A fixed seed makes every run damage the same bytes, and the round in the trace names the one
  // to replay.
  std::mt19937 rng(20261214);
  for (int round = 0; round < 120; ++round) {
    SCOPED_TRACE(round);
    // Even rounds damage one part's XML and odd rounds the zip bytes, 60 rounds of each.
    if (round % 2 == 0) {
      // Damage inside the XML of one part, in a well-formed zip.
      auto damaged = parts;
      std::string& xml = damaged[std::uniform_int_distribution<size_t>(0, damaged.size() - 1)(rng)].bytes;
      // The bound 1 + rng() % 4 is drawn again at every check, so at least one edit is made and at
      // most four.
      for (int k = 0; k < 1 + static_cast<int>(rng() % 4); ++k) {
        const size_t at = rng() % xml.size();
        switch (rng() % 3) {
          case 0: xml[at] = static_cast<char>(rng()); break;
          case 1: xml.erase(at, 1 + rng() % 8); break;
          default: xml.insert(at, 1, "<>\"&/0-9"[rng() % 8]); break;
        }
        // This keeps the part non-empty, so the next rng() % xml.size() never divides by zero.
        if (xml.empty()) xml = "<";
      }
      excel_test::WriteParts(dir / "bad.xlsx", damaged);
    } else {
      // Damage to the zip itself: flipped bytes or a cut.
      std::string bytes = zipBytes;
      if (rng() % 4 == 0) bytes.resize(rng() % bytes.size());
      // The !bytes.empty() check prevents a modulo by zero after a cut to zero bytes.
      for (int k = 0; k < 1 + static_cast<int>(rng() % 8) && !bytes.empty(); ++k)
        bytes[rng() % bytes.size()] = static_cast<char>(rng());
      tramanta::test::WriteFileBytes(dir / "bad.xlsx", bytes);
    }
    ReadAndFillSurvives(dir / "bad.xlsx", dir / "out.xlsx");
  }
}

TEST(ExcelWorkbookSafety, RandomlyDamagedXlsFilesFailCleanly) {
  tramanta::test::TempDir dir;
  const std::string good = excel_test::XlsBytes(
      {{1, 1, std::string("Nombre")}, {1, 2, 76000.0}, {2, 1, std::string("Querétaro")}, {2, 2, 45292.0, 1}});
  std::mt19937 rng(7);
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    std::string bytes = good;
    for (int k = 0; k < 1 + static_cast<int>(rng() % 6); ++k) {
      // Mostly into the header, the allocation table, the directory and the records.
      const size_t span = rng() % 3 == 0 ? bytes.size() : 2048;
      bytes[rng() % span] = static_cast<char>(rng());
    }
    tramanta::test::WriteFileBytes(dir / "bad.xls", bytes);
    try {
      const Sheet sheet = ReadFirstWorksheet(dir / "bad.xls");
      // A damaged file that still reads must not yield more than kMaxCells cells.
      EXPECT_LE(sheet.CellCount(), limits::kMaxCells);
    } catch (const ExcelError&) {
    }
  }
}

}  // namespace
