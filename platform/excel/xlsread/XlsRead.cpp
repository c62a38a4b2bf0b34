// tramanta-xlsread FILE: writes the first worksheet of a legacy .xls workbook on standard output
// (XlsReadProtocol.h). FreeXL trusts the sizes it finds in the file, so it runs here, in a process
// of its own with bounded memory and time, and never inside the program.
#include <freexl.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/excel/XlsReadProtocol.h"
#include "platform/process/AddressSpaceCap.h"

namespace {

namespace xr = platform::excel::xlsread;

void Put(const void* data, size_t n) {
  if (std::fwrite(data, 1, n, stdout) != n) std::_Exit(3);
}
void PutTag(char tag) { Put(&tag, 1); }
// What is still buffered goes out; output that cannot be written whole ends the reader.
void Flush() {
  if (std::fflush(stdout) != 0) std::_Exit(3);
}
void PutU32(std::uint32_t v) {
  const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                              static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  Put(b, 4);
}
void PutText(const char* s) {
  const size_t n = s ? std::strlen(s) : 0;
  PutU32(static_cast<std::uint32_t>(n));
  Put(s, n);
}
void PutF64(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, 8);
  PutU32(static_cast<std::uint32_t>(bits));
  PutU32(static_cast<std::uint32_t>(bits >> 32));
}

int Fail(const std::string& message, const void* handle) {
  PutTag(xr::kFailure);
  PutText(message.c_str());
  Flush();
  if (handle) freexl_close(handle);
  return 1;
}

void Limit(int resource, rlim_t value) {
  const rlimit r{value, value};
  setrlimit(resource, &r);
}

}  // namespace

int main(int argc, char** argv) {
  Limit(RLIMIT_CPU, 30);
  // No file grows here. A write past the cap fails instead of killing the reader, so that with its
  // standard error going to a file a sanitizer's report ends it with the report's exit status, not
  // as a file-size signal that hides what happened.
  std::signal(SIGXFSZ, SIG_IGN);
  Limit(RLIMIT_FSIZE, 0);
  Limit(RLIMIT_CORE, 0);
  ProcessLimits::CapAddressSpace(rlim_t{1} << 30);
  Put(xr::kHeader, xr::kHeaderSize);
  if (argc != 2) return Fail("usage: tramanta-xlsread FILE", nullptr);

  const void* xls = nullptr;
  if (freexl_open(argv[1], &xls) != FREEXL_OK) return Fail("not a readable .xls workbook", xls);
  unsigned int info = 0;
  if (freexl_get_info(xls, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
    return Fail("the workbook is protected by a password", xls);
  if (freexl_get_info(xls, FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0)
    return Fail("the workbook has no worksheet", xls);
  if (freexl_select_active_worksheet(xls, 0) != FREEXL_OK) return Fail("cannot open the first worksheet", xls);
  const char* name = nullptr;
  if (freexl_get_worksheet_name(xls, 0, &name) != FREEXL_OK) name = "";
  PutTag(xr::kName);
  PutText(name);

  unsigned int rows = 0;
  unsigned short columns = 0;
  if (freexl_worksheet_dimensions(xls, &rows, &columns) != FREEXL_OK) return Fail("damaged worksheet dimensions", xls);
  // A BIFF8 sheet has at most 65,536 rows and 256 columns, whatever its dimensions record says.
  if (rows > 65'536u) rows = 65'536u;
  if (columns > 256u) columns = 256u;
  for (unsigned r = 0; r < rows; ++r) {
    for (unsigned short c = 0; c < columns; ++c) {
      FreeXL_CellValue v;
      if (freexl_get_cell_value(xls, r, c, &v) != FREEXL_OK) return Fail("a cell cannot be read", xls);
      switch (v.type) {
        case FREEXL_CELL_INT:
        case FREEXL_CELL_DOUBLE:
          PutTag(xr::kNumber);
          PutU32(r + 1);
          PutU32(c + 1u);
          PutF64(v.type == FREEXL_CELL_INT ? v.value.int_value : v.value.double_value);
          break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
          PutTag(v.type == FREEXL_CELL_TEXT || v.type == FREEXL_CELL_SST_TEXT ? xr::kText : xr::kDate);
          PutU32(r + 1);
          PutU32(c + 1u);
          PutText(v.value.text_value);
          break;
        default: break;
      }
    }
  }
  PutTag(xr::kEnd);
  Flush();
  freexl_close(xls);
  return 0;
}
