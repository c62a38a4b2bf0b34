/*
 * Loads a whole dBase file into memory and serves field values from it by offset arithmetic, so
 * Open must succeed before any other member is used. Open reads the header size, record size and
 * record count from the fixed header. It then walks the 32-byte field descriptors to give each
 * field its byte offset within a record. Value slices and trims a field's text, while IntValue
 * reads binary 'I' fields directly and parses the others as numbers.
 */
#include "engine/network/DbfTable.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include "engine/gis/GisText.h"

namespace kvnet {

namespace {
// Little-endian read: bytes 0x21, 0x01 give 0x0121 = 289.
uint32_t U16(const std::string& d, size_t at) {
  return static_cast<uint8_t>(d[at]) | static_cast<uint32_t>(static_cast<uint8_t>(d[at + 1])) << 8;
}
uint32_t U32(const std::string& d, size_t at) { return U16(d, at) | U16(d, at + 2) << 16; }
// Strips every byte up to and including the space, so NUL and control padding go too; an all-blank
// field becomes an empty string.
std::string Trim(std::string s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}
}  // namespace

bool TDbfTable::Open(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (data_.size() < 33) return false;
  headerSize_ = U16(data_, 8);
  recordSize_ = U16(data_, 10);
  if (headerSize_ < 33 || headerSize_ > data_.size() || recordSize_ < 1) return false;
  uint32_t offset = 1;  // after the deletion flag
  // Descriptors start at byte 32 and end at the 0x0D terminator, or where a whole 32-byte
  // descriptor no longer fits in the header.
  for (size_t at = 32; at + 32 <= headerSize_ && data_[at] != 0x0D; at += 32) {
    Field f;
    f.Name.assign(data_.data() + at, strnlen(data_.data() + at, 11));
    f.Type = data_[at + 11];
    f.Length = static_cast<uint8_t>(data_[at + 16]);
    // Offsets start at 1 because byte 0 of each record is the deletion flag: fields of length 10
    // and 4 get offsets 1 and 11.
    f.Offset = offset;
    offset += f.Length;
    fields_.push_back(f);
  }
  if (offset > recordSize_) return false;
  const int64_t declared = U32(data_, 4);
  // The declared count is capped by what the file holds: header 97, record size 50 and 5097 bytes
  // allow 100 records even if 1000 are declared.
  records_ = std::min<int64_t>(declared, (static_cast<int64_t>(data_.size()) - headerSize_) / recordSize_);
  return true;
}

int32_t TDbfTable::FieldIndex(const std::string& name) const {
  for (size_t i = 0; i < fields_.size(); ++i)
    if (strcasecmp(fields_[i].Name.c_str(), name.c_str()) == 0) return static_cast<int32_t>(i + 1);
  return 0;
}

std::string TDbfTable::Value(int64_t record, int32_t field) const {
  if (record < 1 || record > records_ || field < 1 || field > FieldCount()) return {};
  const Field& f = fields_[field - 1];
  // Header 97, record size 50, record 3 and field offset 5 give byte 97 + 2*50 + 5 = 202.
  const size_t at = headerSize_ + static_cast<size_t>(record - 1) * recordSize_ + f.Offset;
  return Trim(data_.substr(at, f.Length));
}

int32_t TDbfTable::IntValue(int64_t record, int32_t field) const {
  if (record >= 1 && record <= records_ && field >= 1 && field <= FieldCount() &&
      fields_[field - 1].Type == 'I' && fields_[field - 1].Length == 4) {
    // Integer fields hold a binary little-endian int32.
    const size_t at = headerSize_ + static_cast<size_t>(record - 1) * recordSize_ + fields_[field - 1].Offset;
    int32_t v;
    std::memcpy(&v, data_.data() + at, 4);
    return v;
  }
  // A right-aligned number field, read with '.' whatever the locale.
  const double v = GisTextToNumber(Value(record, field));
  if (!std::isfinite(v)) return 0;
  // nearbyint follows the current rounding mode, by default halves to even, so 2.5 gives 2.
  const double r = std::nearbyint(v);
  if (r < std::numeric_limits<int32_t>::min() || r > std::numeric_limits<int32_t>::max()) return 0;
  return static_cast<int32_t>(r);
}

}  // namespace kvnet
