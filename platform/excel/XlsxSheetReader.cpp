/*
 * Reads the first worksheet of an .xlsx package into a Sheet. ReadXlsxFirstWorksheet finds the
 * parts through FindWorkbookParts, loads the shared strings and the per-style date flags once, and
 * passes them with the 1904 setting to ReadCells in a CellContext. ReadCells walks rows and cells,
 * fills in addresses that are left out, and ReadCell turns each cell's type attribute and value
 * into a CellValue. Empty cells are dropped, and counts, indexes and positions are checked against
 * the limits so that a damaged part throws ExcelError.
 */
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "platform/excel/CellRef.h"
#include "platform/excel/DateFormats.h"
#include "platform/excel/DateSerial.h"
#include "platform/excel/ExcelError.h"
#include "platform/excel/Limits.h"
#include "platform/excel/Package.h"
#include "platform/excel/SheetReader.h"
#include "platform/excel/WorkbookParts.h"
#include "platform/excel/Xml.h"

namespace platform::excel {
namespace {

std::string_view Trimmed(std::string_view s) {
  const size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  // find_last_not_of must succeed once b found a non-blank: "  12 " gives "12".
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

double ParseNumber(std::string_view text, const std::string& cell) {
  text = Trimmed(text);
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole trimmed text must be one finite number: "12abc" stops early and "1e999" is out of
  // range, so both throw.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
    throw ExcelError("cell " + cell + " holds a malformed number");
  return v;
}

long ParseIndex(std::string_view text, long limit, const std::string& what) {
  text = Trimmed(text);
  long v = -1;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Indexes lie in [0, limit): with three shared strings, "3" throws, as does "-1".
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || v < 0 || v >= limit)
    throw ExcelError(what + " is out of range");
  return v;
}

// Text of a shared string or an inline string: its <t>, or the <t> of each run; phonetic
// readings are left out.
std::string RichText(const pugi::xml_node& holder) {
  std::string out;
  for (pugi::xml_node n = holder.first_child(); n; n = n.next_sibling()) {
    // Only direct <t> and <r> children count, which skips phonetic runs; escapes are decoded once,
    // on the joined text.
    if (Is(n, "t"))
      out += n.child_value();
    else if (Is(n, "r"))
      out += Child(n, "t").child_value();
  }
  return DecodeCellText(out);
}

std::vector<std::string> SharedStrings(PackageReader& pkg, const std::string& part) {
  std::vector<std::string> out;
  // A missing part yields no strings; any "s" cell then fails its index check in ReadCell.
  if (part.empty() || !pkg.Has(part)) return out;
  pugi::xml_document doc;
  ParseXml(doc, pkg.Read(part), part);
  for (pugi::xml_node si = doc.document_element().first_child(); si; si = si.next_sibling()) {
    if (!Is(si, "si")) continue;
    if (out.size() >= limits::kMaxSharedStrings) throw ExcelError("the workbook has too many shared strings");
    out.push_back(RichText(si));
  }
  return out;
}

// "2024-03-05" or "2024-03-05T10:30:00" as a serial number.
std::optional<double> IsoDateSerial(std::string_view s) {
  int y = 0, m = 0, d = 0, hh = 0, mm = 0, ss = 0;
  auto num = [&](size_t pos, size_t len, int& out) {
    return pos + len <= s.size() &&
           std::from_chars(s.data() + pos, s.data() + pos + len, out).ptr == s.data() + pos + len;
  };
  if (!num(0, 4, y) || s.size() < 10 || s[4] != '-' || !num(5, 2, m) || s[7] != '-' || !num(8, 2, d))
    return std::nullopt;
  // The time is checked only when all three fields parse after a 'T': "2024-03-05T18:00:00" adds
  // 64800 / 86400 = 0.75 to the day.
  if (s.size() >= 19 && s[10] == 'T' && num(11, 2, hh) && num(14, 2, mm) && num(17, 2, ss)) {
    if (hh > 23 || mm > 59 || ss > 59) return std::nullopt;
  }
  try {
    using namespace std::chrono;
    const double day = DateToSerial(year{y} / month{static_cast<unsigned>(m)} / static_cast<unsigned>(d));
    return day + (hh * 3600 + mm * 60 + ss) / 86400.0;
  } catch (const ExcelError&) {
    return std::nullopt;
  }
}

struct CellContext {
  const std::vector<std::string>& shared;
  const std::vector<bool>& dateStyles;
  bool date1904;
};

CellValue ReadCell(const pugi::xml_node& c, const std::string& name, const CellContext& ctx) {
  const std::string_view type = c.attribute("t").value();
  const pugi::xml_node v = Child(c, "v");
  if (type == "inlineStr") return CellValue::Text(RichText(Child(c, "is")));
  // Apart from inline strings, a cell without <v> is empty and is later dropped.
  if (!v) return {};
  const std::string_view text = v.child_value();
  if (type == "s")
    return CellValue::Text(ctx.shared[static_cast<size_t>(
        ParseIndex(text, static_cast<long>(ctx.shared.size()), "shared string of cell " + name))]);
  if (type == "str") return CellValue::Text(DecodeCellText(text));
  // "1" or "true" is true; any other text is false.
  if (type == "b") return CellValue::Boolean(Trimmed(text) == "1" || Trimmed(text) == "true");
  if (type == "e") return CellValue::Error(std::string(Trimmed(text)));
  if (type == "d") {
    const auto serial = IsoDateSerial(Trimmed(text));
    if (!serial) throw ExcelError("cell " + name + " holds a malformed date");
    return CellValue::Date(*serial);
  }
  if (!type.empty() && type != "n") throw ExcelError("cell " + name + " has an unknown type");
  if (Trimmed(text).empty()) return {};
  double number = ParseNumber(text, name);
  const std::string_view styleText = c.attribute("s").value();
  // A missing style means style 0; an index at or above limits::kMaxStyles throws.
  const size_t style =
      styleText.empty() ? 0 : static_cast<size_t>(ParseIndex(styleText, limits::kMaxStyles, "style of cell " + name));
  // Styles past the known date flags read as plain numbers; a date style makes the number a Date,
  // shifted by kDate1904Offset when the workbook uses the 1904 system.
  if (style < ctx.dateStyles.size() && ctx.dateStyles[style]) {
    if (ctx.date1904) number += kDate1904Offset;
    return CellValue::Date(number);
  }
  return CellValue::Number(number);
}

std::vector<Sheet::Entry> ReadCells(const pugi::xml_node& sheetData, const CellContext& ctx) {
  std::vector<Sheet::Entry> cells;
  int row = 0;
  for (pugi::xml_node r = sheetData.first_child(); r; r = r.next_sibling()) {
    if (!Is(r, "row")) continue;
    // Rows and cells may leave out their address; they then follow the previous one.
    const std::string_view rowText = r.attribute("r").value();
    // A row without r follows the previous one, so unaddressed rows after row 4 become 5 and 6;
    // column restarts at 0 for each row, making a first unaddressed cell column 1.
    row = rowText.empty() ? row + 1 : static_cast<int>(ParseIndex(rowText, limits::kMaxRow + 1, "a row number"));
    if (row < 1 || row > limits::kMaxRow) throw ExcelError("a row number is out of range");
    int column = 0;
    for (pugi::xml_node c = r.first_child(); c; c = c.next_sibling()) {
      if (!Is(c, "c")) continue;
      int cellRow = row;
      const std::string_view ref = c.attribute("r").value();
      // An addressed cell sets both row and column, and later unaddressed cells continue from that
      // column; its row may differ from the row element's.
      if (ref.empty()) {
        ++column;
      } else {
        const auto parsed = ParseCellRef(ref);
        if (!parsed) throw ExcelError("malformed cell address \"" + std::string(ref) + "\"");
        cellRow = parsed->row;
        column = parsed->column;
      }
      if (!InsideSheet(cellRow, column)) throw ExcelError("a cell lies outside the sheet");
      CellValue value = ReadCell(c, CellName(cellRow, column), ctx);
      // Empty values are skipped before the count check, so only stored cells count towards
      // limits::kMaxCells.
      if (value.empty()) continue;
      if (cells.size() >= limits::kMaxCells) throw ExcelError("the sheet has too many cells");
      cells.push_back({cellRow, column, std::move(value)});
    }
  }
  return cells;
}

}  // namespace

Sheet ReadXlsxFirstWorksheet(const std::filesystem::path& file) {
  PackageReader pkg(file);
  const WorkbookParts parts = FindWorkbookParts([&](std::string_view name) { return pkg.ReadIfPresent(name); });
  const std::vector<std::string> shared = SharedStrings(pkg, parts.sharedStrings);
  std::vector<bool> dateStyles;
  if (!parts.styles.empty() && pkg.Has(parts.styles)) {
    pugi::xml_document styles;
    ParseXml(styles, pkg.Read(parts.styles), parts.styles);
    dateStyles = DateStyles(styles.document_element());
  }
  // FindWorkbookParts throws when there is no worksheet, so the list has a first entry here.
  const SheetEntry& first = parts.worksheets.front();
  pugi::xml_document sheet;
  ParseXml(sheet, pkg.Read(first.part), first.part);
  const CellContext ctx{shared, dateStyles, parts.date1904};
  return Sheet(first.name, ReadCells(Child(sheet.document_element(), "sheetData"), ctx));
}

}  // namespace platform::excel
