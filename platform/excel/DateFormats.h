// Which cell styles show a number as a date or time: a sheet stores dates as plain numbers, and
// only the style's number format tells them apart.
#pragma once
#include <pugixml.hpp>
#include <string_view>
#include <vector>

namespace platform::excel {

// A format code ("dd/mm/yyyy", "[h]:mm") that shows dates or times; quoted text, escaped
// characters and colour or condition brackets do not count.
bool IsDateFormatCode(std::string_view code);
// A built-in format number that Excel shows as a date or time (14 to 22, 27 to 36, 45 to 47,
// 50 to 58).
bool IsBuiltInDateFormat(int numFmtId);
// For each cell style (cellXfs entry) of a styles part, whether it shows a date or time.
std::vector<bool> DateStyles(const pugi::xml_node& styleSheet);
// Whether a number format id of that styles part shows a date or time.
bool IsDateFormatId(const pugi::xml_node& styleSheet, int numFmtId);

}  // namespace platform::excel
