// Reading the first worksheet of a workbook, as the point import does: .xlsx through the zip and
// XML parts, legacy .xls through FreeXL in a separate reader process (xlsread/), so a damaged
// file can neither crash nor exhaust the program.
#pragma once
#include <filesystem>

#include "platform/excel/Sheet.h"

namespace platform::excel {

// Chooses the format by the file's first bytes, not its name. Throws ExcelError when the file
// cannot be read, is damaged, or exceeds the limits of Limits.h.
Sheet ReadFirstWorksheet(const std::filesystem::path& file);

Sheet ReadXlsxFirstWorksheet(const std::filesystem::path& file);
Sheet ReadXlsFirstWorksheet(const std::filesystem::path& file);

}  // namespace platform::excel
