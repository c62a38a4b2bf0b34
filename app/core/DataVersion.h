// The data version file "31401.stp": a text file whose first item (the text before the first
// comma or line end) is the data version, a whole number 1 to 32767; 0 turns the comparison of
// versions off. Plain C++: the data builder writes it.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace DataVersion {

inline constexpr const char* kDataVersionFile = "31401.stp";

// The first item as text (blanks trimmed); nothing when the file cannot be read.
std::optional<std::string> ReadDataVersionText(const std::filesystem::path& path);

// The version as a number; nothing when the file cannot be read or its first item is not a
// whole number within 0 to 32767.
std::optional<int> ReadDataVersion(const std::filesystem::path& path);

// Writes the version followed by CR LF through a temporary file; throws RecordIO::RecordError.
void WriteDataVersion(const std::filesystem::path& path, int version);

}  // namespace DataVersion
