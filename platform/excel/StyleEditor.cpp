/*
 * Edits a workbook's styles part in place. Each With* call returns the index of a cell style (an
 * xf in cellXfs) equal to the given one but for one change, and it copies the xf only when the
 * base lacks that change. New fonts, fills and number formats are appended to their sections.
 * derived_ keeps each created fill, font and style under a text key, so repeating a call with the
 * same inputs returns the same index without growing the part. Serialize writes the edited
 * document back out.
 */
#include "platform/excel/StyleEditor.h"

#include <charconv>
#include <cstdio>

#include "platform/excel/DateFormats.h"
#include "platform/excel/ExcelError.h"
#include "platform/excel/Limits.h"
#include "platform/excel/Xml.h"

namespace platform::excel {
namespace {

constexpr int kShortDateFormat = 14;     // built-in, shown in the user's short date form
constexpr int kFirstCustomFormat = 164;  // ids below are built in

// Gives fallback unless the whole text is an int, as in SheetEditor.cpp.
int ParseInt(std::string_view s, int fallback) {
  int v = fallback;
  if (s.empty() || std::from_chars(s.data(), s.data() + s.size(), v).ptr != s.data() + s.size()) return fallback;
  return v;
}

int CountChildren(const pugi::xml_node& section, std::string_view local) {
  int n = 0;
  for (pugi::xml_node c = section.first_child(); c; c = c.next_sibling())
    if (Is(c, local)) ++n;
  return n;
}

// index counts only children named local, so other nodes are skipped; an empty node comes back
// when there are too few.
pugi::xml_node NthChild(const pugi::xml_node& section, std::string_view local, int index) {
  for (pugi::xml_node c = section.first_child(); c; c = c.next_sibling())
    if (Is(c, local) && index-- == 0) return c;
  return {};
}

void SetAttr(pugi::xml_node n, const char* name, const char* value) {
  pugi::xml_attribute a = n.attribute(name);
  if (!a) a = n.append_attribute(name);
  a = value;
}

}  // namespace

// Fills 0 and 1 are the none and gray125 patterns, so the first fill WithFill appends gets index
// 2.
std::string StyleEditor::MinimalStylesXml() {
  return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
         R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
         R"(<fonts count="1"><font><sz val="10"/><name val="Arial"/><family val="2"/></font></fonts>)"
         R"(<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>)"
         R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
         R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
         R"(<cellXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/></cellXfs>)"
         R"(<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>)"
         R"(</styleSheet>)";
}

StyleEditor::StyleEditor(std::string partName, const std::string& bytes) : part_(std::move(partName)) {
  ParseXml(doc_, bytes, part_);
  prefix_ = PrefixOf(doc_.document_element());
  // The part must hold at least one xf, since style 0 is the one cells without s use, and must
  // start within kMaxStyles.
  const int count = CountChildren(section("cellXfs"), "xf");
  if (count == 0) throw ExcelError("the styles part " + part_ + " has no cell styles");
  if (count > static_cast<int>(limits::kMaxStyles)) throw ExcelError("the workbook has too many cell styles");
}

pugi::xml_node StyleEditor::section(const char* local) const {
  const pugi::xml_node s = Child(doc_.document_element(), local);
  if (!s) throw ExcelError(std::string("the styles part ") + part_ + " has no " + local);
  return s;
}

int StyleEditor::StyleCount() const { return CountChildren(section("cellXfs"), "xf"); }

pugi::xml_node StyleEditor::xf(int style) const {
  // style is a 0-based position among the xf children of cellXfs.
  const pugi::xml_node n = style >= 0 ? NthChild(section("cellXfs"), "xf", style) : pugi::xml_node();
  if (!n) throw ExcelError("cell style " + std::to_string(style) + " does not exist");
  return n;
}

int StyleEditor::append(const char* local, const pugi::xml_node& node) {
  pugi::xml_node s = section(local);
  s.append_copy(node);
  // count is recomputed from the children, and the new node is the last of them, so its index is
  // count - 1. With 5 fills present, the appended fill is number 5.
  const int count = CountChildren(s, LocalName(node.name()));
  SetAttr(s, "count", std::to_string(count).c_str());
  return count - 1;
}

int StyleEditor::derive(int style, const std::string& key, const char* attribute, int value, const char* apply) {
  // The cache key joins the base style and the change, for example "3|fill FFFF0000", so each base
  // and change is derived once.
  const std::string fullKey = std::to_string(style) + "|" + key;
  if (const auto it = derived_.find(fullKey); it != derived_.end()) return it->second;
  const pugi::xml_node base = xf(style);
  // A base that already has this value and applies it is returned unchanged, and no cache entry is
  // made.
  if (ParseInt(base.attribute(attribute).value(), 0) == value && std::string_view(base.attribute(apply).value()) == "1")
    return style;
  // The copy is built in a scratch document so the base xf stays untouched; append then copies it
  // into cellXfs.
  pugi::xml_document scratch;
  pugi::xml_node copy = scratch.append_copy(base);
  SetAttr(copy, attribute, std::to_string(value).c_str());
  SetAttr(copy, apply, "1");
  return store(style, key, copy);
}

int StyleEditor::store(int style, const std::string& key, pugi::xml_node copy) {
  // Checked before every append, since each derived style adds one xf.
  if (StyleCount() >= static_cast<int>(limits::kMaxStyles)) throw ExcelError("the workbook has too many cell styles");
  const int index = append("cellXfs", copy);
  derived_.emplace(std::to_string(style) + "|" + key, index);
  return index;
}

int StyleEditor::WithWrap(int style) {
  if (const auto it = derived_.find(std::to_string(style) + "|wrap"); it != derived_.end()) return it->second;
  const pugi::xml_node base = xf(style);
  // wrapText counts as set when it is written as 1 or as true.
  const std::string_view wrapped = Child(base, "alignment").attribute("wrapText").value();
  if (wrapped == "1" || wrapped == "true") return style;
  pugi::xml_document scratch;
  pugi::xml_node copy = scratch.append_copy(base);
  pugi::xml_node alignment = Child(copy, "alignment");
  if (!alignment) alignment = copy.prepend_child((prefix_ + "alignment").c_str());  // the first child of a style
  SetAttr(alignment, "wrapText", "1");
  SetAttr(copy, "applyAlignment", "1");
  return store(style, "wrap", copy);
}

int StyleEditor::WithFormat(int style, const CellFormat& f) {
  // Each step starts from the previous step's result: bold, then fill, then number format, then
  // wrap. Parts that are false or empty are skipped.
  if (f.bold) style = WithBold(style);
  if (f.fill) style = WithFill(style, *f.fill);
  if (!f.numberFormat.empty()) style = WithNumberFormat(style, f.numberFormat);
  if (f.wrap) style = WithWrap(style);
  return style;
}

int StyleEditor::WithFill(int style, Rgb c) {
  char rgb[9];
  // ARGB text with full alpha, so colour (255, 0, 0) gives "FFFF0000". One fill per colour is
  // appended and cached under "fill FFFF0000", and every style given that colour shares it.
  std::snprintf(rgb, sizeof rgb, "FF%02X%02X%02X", c.r, c.g, c.b);
  const std::string fillKey = std::string("fill ") + rgb;
  int fillId = -1;
  if (const auto it = derived_.find(fillKey); it != derived_.end()) {
    fillId = it->second;
  } else {
    pugi::xml_document scratch;
    pugi::xml_node fill = scratch.append_child((prefix_ + "fill").c_str());
    pugi::xml_node pattern = fill.append_child((prefix_ + "patternFill").c_str());
    pattern.append_attribute("patternType") = "solid";
    pattern.append_child((prefix_ + "fgColor").c_str()).append_attribute("rgb") = rgb;
    pattern.append_child((prefix_ + "bgColor").c_str()).append_attribute("indexed") = 64;
    fillId = append("fills", fill);
    derived_.emplace(fillKey, fillId);
  }
  return derive(style, fillKey, "fillId", fillId, "applyFill");
}

int StyleEditor::numberFormatId(std::string_view code) {
  pugi::xml_node root = doc_.document_element();
  pugi::xml_node formats = Child(root, "numFmts");
  // New ids start at 164 and go one above the highest custom id in use, so with 164 and 170
  // present a new code gets 171. A code that is already listed returns its own id, so each code is
  // stored once.
  int next = kFirstCustomFormat;
  for (pugi::xml_node f = formats.first_child(); f; f = f.next_sibling()) {
    if (!Is(f, "numFmt")) continue;
    const int id = ParseInt(f.attribute("numFmtId").value(), 0);
    if (code == f.attribute("formatCode").value()) return id;
    next = std::max(next, id + 1);
  }
  if (!formats) formats = root.prepend_child((prefix_ + "numFmts").c_str());  // the first section
  pugi::xml_node f = formats.append_child((prefix_ + "numFmt").c_str());
  f.append_attribute("numFmtId") = next;
  f.append_attribute("formatCode") = std::string(code).c_str();
  // count is kept equal to the number of numFmt children after the addition.
  SetAttr(formats, "count", std::to_string(CountChildren(formats, "numFmt")).c_str());
  return next;
}

int StyleEditor::WithNumberFormat(int style, std::string_view code) {
  return derive(style, "format " + std::string(code), "numFmtId", numberFormatId(code), "applyNumberFormat");
}

int StyleEditor::WithDateFormat(int style) {
  // A style whose number format already shows dates keeps it. Any other style derives one with the
  // built-in short date format, id 14.
  if (IsDateFormatId(doc_.document_element(), ParseInt(xf(style).attribute("numFmtId").value(), 0))) return style;
  return derive(style, "date", "numFmtId", kShortDateFormat, "applyNumberFormat");
}

int StyleEditor::WithBold(int style) {
  // The bold font is keyed by its base font, so every style on font 0 shares one bold copy of it.
  const int baseFont = ParseInt(xf(style).attribute("fontId").value(), 0);
  const std::string fontKey = "bold font " + std::to_string(baseFont);
  int fontId = -1;
  if (const auto it = derived_.find(fontKey); it != derived_.end()) {
    fontId = it->second;
  } else {
    const pugi::xml_node font = NthChild(section("fonts"), "font", baseFont);
    if (!font) throw ExcelError("font " + std::to_string(baseFont) + " does not exist");
    // A font that is already bold leaves the style as it is. This result is not cached, so the
    // font is checked again on the next call.
    if (Child(font, "b")) return style;
    pugi::xml_document scratch;
    pugi::xml_node copy = scratch.append_copy(font);
    copy.prepend_child((prefix_ + "b").c_str());
    fontId = append("fonts", copy);
    derived_.emplace(fontKey, fontId);
  }
  return derive(style, fontKey, "fontId", fontId, "applyFont");
}

std::string StyleEditor::Serialize() const { return WriteXml(doc_); }

}  // namespace platform::excel
