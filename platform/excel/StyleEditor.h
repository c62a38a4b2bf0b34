// Editing a workbook's styles part: a cell style derived from another with one thing changed
// (fill, number format, bold font, wrapping). Each derived style is made once and then reused, so
// filling a thousand rows with one colour adds one style, not a thousand.
#pragma once
#include <map>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "platform/excel/CellFormat.h"

namespace platform::excel {

class StyleEditor {
 public:
  // Throws ExcelError for malformed XML or a styles part without cell styles.
  StyleEditor(std::string partName, const std::string& bytes);
  // The styles part of a workbook that has none: one plain style (Arial 10).
  static std::string MinimalStylesXml();

  int StyleCount() const;
  // Each returns the index of a cell style equal to `style` but for the one change; throws
  // ExcelError for a style that does not exist or when the style limit is reached.
  int WithFill(int style, Rgb colour);
  int WithNumberFormat(int style, std::string_view formatCode);
  // A style already showing dates is kept (the template chose its date format); any other gets
  // the short date format.
  int WithDateFormat(int style);
  int WithBold(int style);
  int WithWrap(int style);
  // All the changes a format asks for.
  int WithFormat(int style, const CellFormat& format);

  std::string Serialize() const;

 private:
  pugi::xml_node xf(int style) const;
  pugi::xml_node section(const char* local) const;
  int derive(int style, const std::string& key, const char* attribute, int value, const char* applyAttribute);
  int store(int style, const std::string& key, pugi::xml_node copy);
  int append(const char* section, const pugi::xml_node& node);
  int numberFormatId(std::string_view code);

  std::string part_;
  std::string prefix_;
  pugi::xml_document doc_;
  std::map<std::string, int> derived_;
};

}  // namespace platform::excel
