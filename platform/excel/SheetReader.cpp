#include "platform/excel/SheetReader.h"

#include <cstdio>
#include <cstring>

#include "platform/excel/ExcelError.h"

namespace platform::excel {

Sheet ReadFirstWorksheet(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) throw ExcelError("cannot open workbook " + file.string());
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) throw ExcelError("cannot open workbook " + file.string());
  char magic[4] = {};
  const size_t n = std::fread(magic, 1, 4, f);
  std::fclose(f);
  if (n < 4) throw ExcelError("not a workbook: " + file.string());
  // .xlsx is a zip; anything else goes to the .xls reader, which knows the older formats.
  if (std::memcmp(magic, "PK\x03\x04", 4) == 0) return ReadXlsxFirstWorksheet(file);
  return ReadXlsFirstWorksheet(file);
}

}  // namespace platform::excel
