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

// XML character data of a UTF-8 text (bytes that are not UTF-8 are taken as Latin-1): the five
// markup characters become entities and the characters XML 1.0 does not allow in a document
// (controls other than tab, line feed and carriage return, U+FFFE, U+FFFF, lone surrogates)
// are dropped.
std::string GisXmlEscape(std::string_view text);

// An XML element name (an NCName) for a field name or file title given in UTF-8. Mapping:
// ASCII letters and digits, '_', '-', '.' and the Latin-1 letters (U+00C0 to U+00FF but for
// U+00D7 and U+00F7) are kept; every other character becomes '_'; a name that does not begin
// with a letter or '_' gets a leading '_'; an empty name becomes "_"; a name is cut to 255
// characters (parsers limit names, Qt's to about 4,000).
std::string GisXmlName(std::string_view text);

// A file name as a URI path segment: bytes other than ASCII letters, digits and "-._~" are
// percent-encoded.
std::string GisUriSegment(std::string_view text);

// A MIF column name: written bare when it is made only of ASCII letters, digits, '_' and bytes
// of the code page's upper half; otherwise between double quotes, with double quotes and
// control characters turned into '_'. An empty name becomes "_".
std::string GisMifColumnName(std::string_view cp1252);

// A MID row of `fields` items kept on its one line: NUL is dropped, other control characters but
// the tab (line breaks among them) become a blank, a quote left open at the end of the row is
// closed, and a row of fewer items is completed with empty ones (readers stop at a short row).
std::string GisMidRow(std::string_view cp1252, int32_t fields);

// Texts reach the writers as UTF-8; a text that is not valid UTF-8 is taken to be in the
// Windows code page already (as read raw from a network file).
bool GisIsUtf8(std::string_view text);
std::string GisToCp1252(std::string_view text);
std::string GisToUtf8(std::string_view text);

uint32_t GisByteSwap(uint32_t v);
// MapInfo RGB to the BGR order of KML.
int32_t GisColourSwap(int32_t colour);

}  // namespace kvnet
