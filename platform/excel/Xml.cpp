/*
 * Wraps pugixml for workbook parts: parsing under a markup budget, writing with a fixed
 * declaration, lookups by local name whatever the prefix, and the "_xHHHH_" cell-text escape in
 * both directions. DecodeCellText and EncodeCellText work on code points but look for escapes in
 * AsciiView, a string of the same length with non-ASCII blanked, so index i names the same
 * character in both.
 */
#include "platform/excel/Xml.h"

#include <cstdint>
#include <sstream>

#include "platform/excel/ExcelError.h"
#include "platform/excel/Limits.h"
#include "platform/text/Cp1252.h"

namespace platform::excel {
namespace {

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// "_xHHHH_" at pos, with its value.
bool EscapeAt(std::string_view s, size_t pos, char32_t& value) {
  // Exactly seven characters: underscore, x or X, four hex digits and underscore, as "_x0041_"
  // giving 0x41.
  if (pos + 7 > s.size() || s[pos] != '_' || (s[pos + 1] != 'x' && s[pos + 1] != 'X') || s[pos + 6] != '_')
    return false;
  value = 0;
  for (size_t k = 2; k < 6; ++k) {
    const char c = s[pos + k];
    if (!IsHex(c)) return false;
    // (c | 0x20) folds 'A'-'F' to lowercase, so "_x00aF_" and "_x00AF_" both give 0xAF.
    value = value * 16 + static_cast<char32_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
  }
  return true;
}

// A carriage return is XML but would read back as a line feed, so it is escaped as well.
bool XmlCanCarry(char32_t cp) {
  return cp == 0x9 || cp == 0xA || (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
         (cp >= 0x10000 && cp <= 0x10FFFF);
}

// The code points with everything outside ASCII blanked, for finding escapes by position.
std::string AsciiView(const std::u32string& cps) {
  // 0x01 is never '_', 'x' or a hex digit, so a blanked position cannot complete an escape.
  std::string out(cps.size(), '\x01');
  for (size_t i = 0; i < cps.size(); ++i)
    if (cps[i] < 0x80) out[i] = static_cast<char>(cps[i]);
  return out;
}

void AppendEscape(std::u32string& out, char32_t unit) {
  static const char kHex[] = "0123456789ABCDEF";
  out += U"_x";
  // Always four uppercase hex digits, most significant first: 0x1F becomes "_x001F_".
  for (int shift = 12; shift >= 0; shift -= 4) out += static_cast<char32_t>(kHex[(unit >> shift) & 0xF]);
  out += U'_';
}

}  // namespace

void ParseXml(pugi::xml_document& doc, const std::string& bytes, std::string_view partName) {
  // Counted before parsing: a part of tiny elements grows tenfold in memory once parsed.
  std::uint64_t markup = 0;
  // Each '<' and '=' counts as about one element or attribute; a part over limits::kMaxXmlMarkup
  // throws before pugixml builds its tree.
  for (char c : bytes) markup += (c == '<') + (c == '=');
  if (markup > limits::kMaxXmlMarkup)
    throw ExcelError("workbook part " + std::string(partName) + " holds too many elements");
  const pugi::xml_parse_result r = doc.load_buffer(
      bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_auto);
  if (!r)
    throw ExcelError("malformed XML in workbook part " + std::string(partName) + ": " + r.description() +
                     " at offset " + std::to_string(r.offset));
  if (!doc.document_element()) throw ExcelError("workbook part " + std::string(partName) + " is empty");
}

std::string WriteXml(const pugi::xml_document& doc) {
  std::ostringstream out;
  out << R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
  // The declaration is left out here because the one with standalone="yes" is written by hand
  // above.
  doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return out.str();
}

std::string_view LocalName(std::string_view qualified) {
  const size_t colon = qualified.find(':');
  return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

bool Is(const pugi::xml_node& node, std::string_view local) {
  return node.type() == pugi::node_element && LocalName(node.name()) == local;
}

pugi::xml_node Child(const pugi::xml_node& parent, std::string_view local) {
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
    if (Is(c, local)) return c;
  return {};
}

pugi::xml_attribute Attr(const pugi::xml_node& node, std::string_view local) {
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
    if (LocalName(a.name()) == local) return a;
  return {};
}

std::string PrefixOf(const pugi::xml_node& node) {
  const std::string_view name = node.name();
  const size_t colon = name.find(':');
  return colon == std::string_view::npos ? std::string() : std::string(name.substr(0, colon + 1));
}

std::string DecodeCellText(std::string_view s) {
  if (s.find('_') == std::string_view::npos) return std::string(s);
  std::u32string out;
  const std::u32string cps = text::Utf8ToCodePoints(s);
  const std::string ascii = AsciiView(cps);
  for (size_t i = 0; i < cps.size(); ++i) {
    char32_t value = 0;
    if (cps[i] == U'_' && EscapeAt(ascii, i, value)) {
      // Decoded surrogate halves become U+FFFD, which UTF-8 can hold; i += 6 skips the rest of the
      // seven-character escape.
      out += (value >= 0xD800 && value <= 0xDFFF) ? char32_t{0xFFFD} : value;
      i += 6;
    } else {
      out += cps[i];
    }
  }
  return text::CodePointsToUtf8(out);
}

std::string EncodeCellText(std::string_view utf8) {
  std::u32string out;
  const std::u32string cps = text::Utf8ToCodePoints(utf8);
  const std::string ascii = AsciiView(cps);
  int units = 0;
  for (size_t i = 0; i < cps.size(); ++i) {
    char32_t cp = cps[i];
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    // Units are UTF-16, so a code point above 0xFFFF counts two; the text stops before the first
    // character that would pass limits::kMaxTextUnits.
    units += cp >= 0x10000 ? 2 : 1;
    if (units > limits::kMaxTextUnits) break;
    char32_t ignored = 0;
    // The underscore is written "_x005F_", so decoding gives back the underscore and leaves the
    // rest as plain text.
    if (cp == U'_' && EscapeAt(ascii, i, ignored)) {
      AppendEscape(out, U'_');  // keeps a literal "_xHHHH_" literal
    } else if (!XmlCanCarry(cp)) {
      AppendEscape(out, cp);
    } else {
      out += cp;
    }
  }
  return text::CodePointsToUtf8(out);
}

}  // namespace platform::excel
