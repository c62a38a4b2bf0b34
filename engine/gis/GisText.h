#pragma once
// Number and text helpers shared by every GIS writer. Nothing here depends on the
// process locale: numbers always use '.'.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvnet {

// 15 significant digits, shortest general form: 12, -99.5, 0.0001, 1E-6, 1E15.
std::string GisNumberToText(double x);

// Reads a number with '.' and an optional exponent; leading blanks are skipped and
// anything that is not a number reads as 0.
double GisTextToNumber(std::string_view text);
// The same, telling whether the whole text (blanks around allowed) was a number.
bool GisTextToNumberChecked(std::string_view text, double& value);

// Reads a whole decimal 32-bit integer (blanks around allowed); false when the text is
// not one.
bool GisTextToInt(std::string_view text, int32_t& value);

// Splits an attribute row by the comma-text rule: ',' delimits, '"' quotes (a doubled
// quote inside stands for one), and outside quotes blanks and control characters end an item.
void GisSplitCommaText(std::string_view row, std::vector<std::string>& items);

// True when a Logical item begins with 1, T, Y, t or y.
bool GisLogicalTrue(std::string_view item);

std::string GisXmlEscape(std::string_view text);

// Texts reach the writers as UTF-8; a text that is not valid UTF-8 is taken to be in the
// Windows code page already (as read raw from a network file).
bool GisIsUtf8(std::string_view text);
std::string GisToCp1252(std::string_view text);
std::string GisToUtf8(std::string_view text);

uint32_t GisByteSwap(uint32_t v);
// MapInfo RGB to the BGR order of KML.
int32_t GisColourSwap(int32_t colour);

}  // namespace kvnet
