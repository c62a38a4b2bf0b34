// XML parts of a workbook through pugixml. Elements are matched by their local name, so parts
// written with a namespace prefix ("x:row") read like those without one.
#pragma once
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace platform::excel {

// Parses a part; malformed XML throws ExcelError naming the part. No DTD or entity of the
// document is ever expanded. A text of blanks alone (a cell holding " ") is kept.
void ParseXml(pugi::xml_document& doc, const std::string& bytes, std::string_view partName);
// The part's bytes: UTF-8 with the standalone declaration, no added white space.
std::string WriteXml(const pugi::xml_document& doc);

std::string_view LocalName(std::string_view qualified);
bool Is(const pugi::xml_node& node, std::string_view local);
// The first child element with that local name (an empty node when none).
pugi::xml_node Child(const pugi::xml_node& parent, std::string_view local);
// The first attribute with that local name, whatever its prefix.
pugi::xml_attribute Attr(const pugi::xml_node& node, std::string_view local);
// The prefix of an element's name with its colon ("x:"), empty without one.
std::string PrefixOf(const pugi::xml_node& node);

// Cell text as stored: characters XML cannot carry are written as "_xHHHH_" (and a literal
// "_x" that would read as such an escape has its underscore escaped), as spreadsheets do.
std::string DecodeCellText(std::string_view stored);
// Makes text safe to store: bytes that are not UTF-8 are taken as Latin-1, the text is cut to the cell limit of
// 32,767 UTF-16 units, and characters XML cannot carry are escaped.
std::string EncodeCellText(std::string_view utf8);

}  // namespace platform::excel
