/*
 * Decides whether a cell style shows dates from its number format id. Ids defined under numFmts in
 * the styles part are judged by scanning their format code, and all other ids by Excel's built-in
 * date ranges. DateStyles builds the whole answer as a table indexed by cellXfs position, which is
 * the index a cell's style attribute refers to.
 */
#include "platform/excel/DateFormats.h"

#include <charconv>
#include <string>
#include <unordered_map>

#include "platform/excel/ExcelError.h"
#include "platform/excel/Limits.h"
#include "platform/excel/Xml.h"

namespace platform::excel {
namespace {

int IntAttr(const pugi::xml_node& n, const char* name, int fallback) {
  const std::string_view v = n.attribute(name).value();
  int out = fallback;
  // An absent attribute, or one that does not start with a number, gives the fallback.
  if (v.empty() || std::from_chars(v.data(), v.data() + v.size(), out).ec != std::errc()) return fallback;
  return out;
}

const pugi::xml_node CustomFormat(const pugi::xml_node& styleSheet, int numFmtId) {
  for (pugi::xml_node f = Child(styleSheet, "numFmts").first_child(); f; f = f.next_sibling())
    if (Is(f, "numFmt") && IntAttr(f, "numFmtId", -1) == numFmtId) return f;
  return {};
}

}  // namespace

bool IsBuiltInDateFormat(int id) {
  return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

bool IsDateFormatCode(std::string_view code) {
  for (size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == ';') break;  // the first section decides
    if (c == '"') {
      const size_t end = code.find('"', i + 1);
      if (end == std::string_view::npos) break;
      i = end;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;  // the next character is literal text or padding
    } else if (c == '[') {
      const size_t end = code.find(']', i + 1);
      if (end == std::string_view::npos) break;
      // [h], [mm], [ss]: elapsed time; [Red], [>100], [$-409]: not dates.
      const std::string_view inside = code.substr(i + 1, end - i - 1);
      // Brackets holding only h, m and s letters mark elapsed time. Any other bracket is skipped
      // whole, so the 'd' in "[Red]0.00" does not count.
      if (!inside.empty() && inside.find_first_not_of("hHmMsS") == std::string_view::npos) return true;
      i = end;
    } else {
      // OR-ing 0x20 folds ASCII capitals to lower case, so "DD" matches like "dd". Codes such as
      // "General" or "#,##0.00" contain none of these letters and end in false.
      switch (c | 0x20) {
        case 'd':
        case 'm':
        case 'y':
        case 'h':
        case 's': return true;
        default: break;
      }
    }
  }
  return false;
}

bool IsDateFormatId(const pugi::xml_node& styleSheet, int numFmtId) {
  // A custom definition takes precedence over the built-in meaning of the same id.
  if (const pugi::xml_node custom = CustomFormat(styleSheet, numFmtId))
    return IsDateFormatCode(custom.attribute("formatCode").value());
  return IsBuiltInDateFormat(numFmtId);
}

std::vector<bool> DateStyles(const pugi::xml_node& styleSheet) {
  std::unordered_map<int, bool> custom;
  for (pugi::xml_node f = Child(styleSheet, "numFmts").first_child(); f; f = f.next_sibling())
    if (Is(f, "numFmt"))
      custom.emplace(IntAttr(f, "numFmtId", -1), IsDateFormatCode(f.attribute("formatCode").value()));
  std::vector<bool> out;
  for (pugi::xml_node xf = Child(styleSheet, "cellXfs").first_child(); xf; xf = xf.next_sibling()) {
    if (!Is(xf, "xf")) continue;
    if (out.size() >= limits::kMaxStyles) throw ExcelError("the workbook has too many cell styles");
    // A style without numFmtId uses format 0, General, which is not a date.
    const int id = IntAttr(xf, "numFmtId", 0);
    const auto it = custom.find(id);
    out.push_back(it != custom.end() ? it->second : IsBuiltInDateFormat(id));
  }
  return out;
}

}  // namespace platform::excel
