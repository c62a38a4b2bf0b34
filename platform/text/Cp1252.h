// Windows-1252 <-> UTF-8 at the file boundary: stored files keep the Windows code page,
// everything in memory is UTF-8.
#pragma once
#include <string>
#include <string_view>

namespace platform::text {

// Every byte maps to a character (the five unassigned bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D map
// to U+0081 ... U+009D), and back to the same byte.
std::string Cp1252ToUtf8(std::string_view bytes);

// True when the bytes are well-formed UTF-8 (text read raw from an engine file may not be).
bool IsValidUtf8(std::string_view bytes);

// UTF-8 <-> code points; invalid bytes are taken as Latin-1, as everywhere in this layer.
std::u32string Utf8ToCodePoints(std::string_view utf8);
std::string CodePointsToUtf8(std::u32string_view cps);

// Characters outside the code page become '?'; invalid UTF-8 bytes are taken as Latin-1.
std::string Utf8ToCp1252(std::string_view utf8);

}  // namespace platform::text
