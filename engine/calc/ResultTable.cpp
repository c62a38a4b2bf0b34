/*
 * Opens an existing dBase-style attribute table for reading and writing, takes the record count,
 * header length and record length from its first 12 bytes, finds one named column among the
 * 32-byte field descriptors and overwrites that column's text in place record by record. Open must
 * come first and FindColumn must succeed before Write changes anything, because Write needs the
 * column's byte offset inside a record. For a native ".DAT" table the field types come from the
 * ".tab" file beside it where that file names one. Close, which the destructor also calls, resets
 * the column offset, so a later Write does nothing until a column is found again.
 */
#include "engine/calc/ResultTable.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace kvnet {

namespace {

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string Extension(const std::string& path) {
  const size_t dot = path.find_last_of('.');
  const size_t slash = path.find_last_of("/\\");
  // No dot, or a dot only inside a directory name, gives an empty extension: "dir.v1/table" yields
  // "".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return Upper(path.substr(dot));
}

struct FieldDesc {
  std::string Name;
  char Type = 0;
  uint8_t Width = 0, Decimals = 0;
};

// Types of a native table's fields from the ".tab" file beside it, by field position.
std::vector<char> TabTypes(const std::string& datPath) {
  std::vector<char> types;
  // The last four characters of the path are taken as the extension and replaced by ".tab".
  const std::string tab = datPath.substr(0, datPath.size() - 4) + ".tab";
  std::ifstream in(tab);
  std::string line;
  bool fields = false;
  // Lines up to and including the one holding FIELDS are skipped. Each later line with a word
  // yields one entry, 0 when no known type word follows its name, so entry i-1 stays aligned with
  // descriptor i. An unreadable ".tab" gives an empty list and the descriptors' own types.
  while (std::getline(in, line)) {
    if (!fields) {
      fields = Upper(line).find("FIELDS") != std::string::npos;
      continue;
    }
    std::istringstream words(Upper(line));
    std::string name, word;
    if (!(words >> name)) continue;
    char t = 0;
    while (words >> word) {
      // Words are matched by prefix, and the last matching word on the line decides the type.
      if (word.rfind("CHAR", 0) == 0) t = 'C';
      else if (word.rfind("DATE", 0) == 0) t = 'D';
      else if (word.rfind("SMALLINT", 0) == 0) t = 'S';
      else if (word.rfind("INTEGER", 0) == 0) t = 'I';
      else if (word.rfind("FLOAT", 0) == 0) t = 'F';
    }
    types.push_back(t);
  }
  return types;
}

}  // namespace

TResultTable::~TResultTable() { Close(); }

int32_t TResultTable::Open(const std::string& path) {
  Close();
  path_ = path;
  f_ = std::fopen(path.c_str(), "r+b");
  if (!f_) return -32;
  unsigned char h[12];
  if (std::fread(h, 1, 12, f_) != 12) {
    Close();
    return -32;
  }
  // Little-endian fields: the record count is at bytes 4..7, the header length at 8..9 and the
  // record length at 10..11.
  records_ = static_cast<uint32_t>(h[4]) | static_cast<uint32_t>(h[5]) << 8 | static_cast<uint32_t>(h[6]) << 16 |
             static_cast<uint32_t>(h[7]) << 24;
  headerLength_ = static_cast<uint16_t>(h[8] | h[9] << 8);
  recordLength_ = static_cast<uint16_t>(h[10] | h[11] << 8);
  return 0;
}

int32_t TResultTable::FindColumn(const std::string& name) {
  const std::string ext = Extension(path_);
  const bool dat = ext == ".DAT";
  if (!dat && ext != ".DBF") return -20;
  // Descriptors are 32 bytes each after a 32-byte header, with one terminator byte at the end: a
  // header of 97 bytes gives (96)/32 - 1 = 2 fields.
  const int32_t n = (headerLength_ - 1) / 32 - 1;
  std::vector<char> tabTypes = dat ? TabTypes(path_) : std::vector<char>{};
  // Column offsets start at 1 because each record begins with a one-byte deletion flag.
  int64_t offset = 1;
  const std::string want = Upper(name);
  for (int32_t i = 1; i <= n; ++i) {
    unsigned char d[32];
    if (std::fseek(f_, 32L * i, SEEK_SET) != 0 || std::fread(d, 1, 32, f_) != 32) return -20;
    FieldDesc fd;
    const size_t maxName = dat ? 10 : 11;
    const char* raw = reinterpret_cast<const char*>(d);
    fd.Name = std::string(raw, strnlen(raw, maxName));
    fd.Type = static_cast<char>(d[11]);
    // Float columns are accepted as numeric.
    if (fd.Type == 'F') fd.Type = 'N';
    if (dat && fd.Type == 'C') fd.Type = 'X';
    if (dat && static_cast<size_t>(i) <= tabTypes.size() && tabTypes[static_cast<size_t>(i) - 1] != 0)
      fd.Type = tabTypes[static_cast<size_t>(i) - 1];
    fd.Width = d[16];
    fd.Decimals = d[17];
    if (Upper(fd.Name) == want) {
      // Only the first field with this name counts, and it must be numeric, 11 wide, with 3
      // decimals.
      if (fd.Type != 'N' || fd.Width != 11 || fd.Decimals != 3) return -21;
      columnOffset_ = offset;
      return 0;
    }
    offset += fd.Width;
  }
  return -20;
}

void TResultTable::Write(int64_t k, double value) {
  if (!f_ || columnOffset_ < 0 || k < 1 || k > static_cast<int64_t>(records_)) return;
  // The clamp keeps the text within 11 characters: both -999999.999 and 9999999.999 are exactly 11
  // long.
  value = std::clamp(value, -999999.999, 9999999.999);
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 3);
  (void)ec;
  std::string text(buf, end);
  // Right-aligned in the 11-byte field: 12.5 becomes "12.500" with five leading spaces.
  if (text.size() < 11) text.insert(0, 11 - text.size(), ' ');
  const long pos = static_cast<long>(headerLength_ + static_cast<int64_t>(recordLength_) * (k - 1) + columnOffset_);
  if (std::fseek(f_, pos, SEEK_SET) == 0) std::fwrite(text.data(), 1, 11, f_);
}

void TResultTable::Close() {
  if (f_) std::fclose(f_);
  f_ = nullptr;
  // Without a found column, Write returns at once.
  columnOffset_ = -1;
}

}  // namespace kvnet
