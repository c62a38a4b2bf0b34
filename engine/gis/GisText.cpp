/*
 * Locale-free text helpers for the GIS writers. Numbers go through to_chars and from_chars, with
 * the exponent reshaped to the engine's form and with blanks and '+' handled by hand.
 * GisSplitCommaText parses one attribute row into items. The XML helpers decode UTF-8 to code
 * points, filter or map them and encode them back. The URI, MIF and MID helpers work byte by byte
 * on their input.
 */
#include "engine/gis/GisText.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "platform/text/Cp1252.h"

namespace kvnet {

std::string GisNumberToText(double x) {
  char buf[64];
  // Precision 15 in general form drops trailing zeros as %.15g does: 0.1 gives "0.1", and 1e15
  // gives "1e+15" before reshaping.
  auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 15);
  std::string s(buf, r.ptr);
  // to_chars writes "1e-06" / "1e+15"; the engine's text form is "1E-6" / "1E15".
  size_t e = s.find('e');
  if (e == std::string::npos) return s;
  std::string mant = s.substr(0, e);
  std::string exp = s.substr(e + 1);
  bool neg = !exp.empty() && exp[0] == '-';
  // Leading exponent zeros are skipped, but the last digit is kept: "e-06" yields '-' and "6", so
  // the result is 1E-6.
  size_t i = (!exp.empty() && (exp[0] == '-' || exp[0] == '+')) ? 1 : 0;
  while (i + 1 < exp.size() && exp[i] == '0') ++i;
  return mant + "E" + (neg ? "-" : "") + exp.substr(i);
}

double GisTextToNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ') ++i;
  const char* first = text.data() + i;
  const char* last = text.data() + text.size();
  // from_chars accepts neither leading blanks nor '+', so both are skipped by hand.
  if (first < last && *first == '+') ++first;
  double v = 0;
  auto r = std::from_chars(first, last, v, std::chars_format::general);
  // Only a leading number is read: "12abc" gives 12, while "abc" and out-of-range text give 0.
  if (r.ec != std::errc()) return 0;
  return v;
}

bool GisTextToNumberChecked(std::string_view text, double& value) {
  size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  const char* first = text.data() + b;
  const char* last = text.data() + e;
  if (first < last && *first == '+') ++first;
  value = 0;
  if (first == last) return false;
  auto r = std::from_chars(first, last, value, std::chars_format::general);
  // "12abc" fails here, though GisTextToNumber reads it as 12; blank text fails with value 0.
  return r.ec == std::errc() && r.ptr == last;
}

bool GisTextToInt(std::string_view text, int32_t& value) {
  size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  const char* first = text.data() + b;
  const char* last = text.data() + e;
  if (first < last && *first == '+') ++first;
  if (first == last) return false;
  // Out-of-range text such as 3000000000 fails.
  auto r = std::from_chars(first, last, value, 10);
  return r.ec == std::errc() && r.ptr == last;
}

void GisSplitCommaText(std::string_view row, std::vector<std::string>& items) {
  items.clear();
  // NUL is a control character like the others: a row holding one must not stop the scan.
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  size_t p = 0, n = row.size();
  while (p < n && blank(row[p])) ++p;
  while (p < n) {
    std::string s;
    // An unclosed quote runs to the row's end. Text right after a closing quote, as in "ab"cd,
    // starts a new item.
    if (row[p] == '"') {
      ++p;
      while (p < n) {
        if (row[p] == '"') {
          if (p + 1 < n && row[p + 1] == '"') {
            s += '"';
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        s += row[p++];
      }
    } else {
      size_t b = p;
      while (p < n && static_cast<unsigned char>(row[p]) > ' ' && row[p] != ',') ++p;
      s.assign(row.substr(b, p - b));
    }
    items.push_back(std::move(s));
    while (p < n && blank(row[p])) ++p;
    // One comma is consumed per item. So ",a" gives "" and "a", and "a,,b" gives "a", "" and "b".
    // A comma that is the row's last byte adds a final empty item.
    if (p < n && row[p] == ',') {
      if (p + 1 == n) items.emplace_back();
      do {
        ++p;
      } while (p < n && blank(row[p]));
    }
  }
}

bool GisLogicalTrue(std::string_view item) {
  if (item.empty()) return false;
  char c = item[0];
  // Only the first character counts: "Yes" and "true" are true, while "No" and "" are false.
  return c == '1' || c == 'T' || c == 'Y' || c == 't' || c == 'y';
}

namespace {

bool XmlAllowed(char32_t c) {
  if (c < 0x20) return c == 0x09 || c == 0x0A || c == 0x0D;
  if (c >= 0xD800 && c <= 0xDFFF) return false;
  return c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

bool NameLetter(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
         (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7);
}

}  // namespace

std::string GisXmlEscape(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (char32_t c : platform::text::Utf8ToCodePoints(text)) {
    switch (c) {
      case '"': out += U"&quot;"; break;
      case '&': out += U"&amp;"; break;
      case '\'': out += U"&apos;"; break;
      case '<': out += U"&lt;"; break;
      case '>': out += U"&gt;"; break;
      default:
        if (XmlAllowed(c)) out += c;
    }
  }
  return platform::text::CodePointsToUtf8(out);
}

std::string GisXmlName(std::string_view text) {
  std::u32string out;
  for (char32_t c : platform::text::Utf8ToCodePoints(text))
    out += NameLetter(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' ? c : U'_';
  // "3a" becomes "_3a" and "" becomes "_"; the cut counts code points, not bytes.
  if (out.empty() || !NameLetter(out[0])) out.insert(out.begin(), U'_');
  if (out.size() > 255) out.resize(255);
  return platform::text::CodePointsToUtf8(out);
}

std::string GisUriSegment(std::string_view text) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string out;
  for (char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    // The ASCII bound keeps locale letters above 0x7F encoded: a blank gives %20 and byte 0xC3
    // gives %C3.
    if (std::isalnum(c) && c < 0x80) {
      out += ch;
    } else if (c == '-' || c == '.' || c == '_' || c == '~') {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string GisMifColumnName(std::string_view name) {
  if (name.empty()) return "_";
  bool bare = true;
  for (char ch : name) {
    const unsigned char c = static_cast<unsigned char>(ch);
    bare = bare && (c >= 0x80 || c == '_' || (c < 0x80 && std::isalnum(c)));
  }
  if (bare) return std::string(name);
  std::string out = "\"";
  for (char ch : name) {
    const unsigned char c = static_cast<unsigned char>(ch);
    out += c < 0x20 || c == 0x7F || c == '"' ? '_' : ch;
  }
  return out + '"';
}

std::string GisMidRow(std::string_view row, int32_t fields) {
  std::string out;
  out.reserve(row.size() + 1);
  bool quoted = false;
  int32_t items = 1;
  for (char ch : row) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == 0) continue;
    // Commas are counted only outside quotes, so items is one more than the unquoted commas.
    if (ch == '"') quoted = !quoted;  // a doubled quote inside a quoted item toggles twice
    if (ch == ',' && !quoted) ++items;
    out += (c < 0x20 && c != '\t') || c == 0x7F ? ' ' : ch;
  }
  if (quoted) out += '"';
  // With fields 4, "a,b" becomes "a,b,,". An empty row still counts as one item.
  if (items < fields) out.append(static_cast<size_t>(fields - items), ',');
  return out;
}

bool GisIsUtf8(std::string_view s) { return platform::text::IsValidUtf8(s); }

std::string GisToCp1252(std::string_view text) {
  return GisIsUtf8(text) ? platform::text::Utf8ToCp1252(text) : std::string(text);
}

std::string GisToUtf8(std::string_view text) {
  return GisIsUtf8(text) ? std::string(text) : platform::text::Cp1252ToUtf8(text);
}

uint32_t GisByteSwap(uint32_t v) {
  // 0x11223344 becomes 0x44332211.
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

int32_t GisColourSwap(int32_t colour) {
  uint32_t c = static_cast<uint32_t>(colour);
  // The middle byte stays, the low and third bytes trade places and the top byte is dropped:
  // 0x00FF8000 becomes 0x000080FF.
  return static_cast<int32_t>((c & 0xFF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu));
}

}  // namespace kvnet
