/*
 * Reads and writes the stored record layout. Reader keeps the whole file image, and every typed
 * read passes through take, which checks the bytes left before moving pos_; a short file therefore
 * throws RecordError instead of reading past its end. Writer appends the same little-endian
 * layouts to buf_, which commit hands whole to WriteFileAtomic. Both sides test ranges with the
 * same Within, so what the writer refuses the reader refuses too.
 */
#include "app/core/RecordIO.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/files/ReplaceFile.h"
#include "platform/text/Cp1252.h"

namespace RecordIO {

// Numbers are copied byte for byte from memory, which matches the stored order only on a
// little-endian machine; elsewhere the build stops here.
static_assert(std::endian::native == std::endian::little, "stored records are little-endian");

Reader::Reader(std::string bytes) : data_(std::move(bytes)) {}

Reader Reader::FromFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw RecordError("cannot open " + path.string());
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) throw RecordError("cannot read " + path.string());
  return Reader(ss.str());
}

const char* Reader::take(size_t n) {
  // Comparing n with the bytes left, rather than pos_ + n with the size, cannot overflow.
  if (n > remaining()) throw RecordError("record file is truncated");
  const char* p = data_.data() + pos_;
  pos_ += n;
  return p;
}

void Reader::skip(size_t n) { take(n); }

template <typename T>
static T load(const char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

uint8_t Reader::u8() { return static_cast<uint8_t>(*take(1)); }
int16_t Reader::i16() { return load<int16_t>(take(2)); }
uint16_t Reader::u16() { return load<uint16_t>(take(2)); }
int32_t Reader::i32() { return load<int32_t>(take(4)); }
float Reader::f32() { return load<float>(take(4)); }
double Reader::f64() { return load<double>(take(8)); }
bool Reader::boolean() { return i16() != 0; }

float Reader::coordinate() {
  const float v = f32();
  if (!std::isfinite(v)) throw RecordError("record file holds a position that is not a number");
  return v;
}

// NaN fails both comparisons: one test refuses what is not a number and what is out of range.
template <typename T>
static bool Within(T v, T lo, T hi) {
  return v >= lo && v <= hi;
}

double Reader::finiteF64(double lo, double hi) {
  const double v = f64();
  if (!Within(v, lo, hi)) throw RecordError("record file holds a value that is not a number or out of range");
  return v;
}

float Reader::finiteF32(float lo, float hi) {
  const float v = f32();
  if (!Within(v, lo, hi)) throw RecordError("record file holds a value that is not a number or out of range");
  return v;
}

double Reader::date() { return finiteF64(kFirstDate, kLastDate); }

std::string Reader::str() {
  uint16_t n = u16();
  const char* p = take(n);
  // All n bytes are taken so the next field starts in the right place, but only the first
  // kMaxTextBytes are converted; a 16-bit length can reach 65535.
  return platform::text::Cp1252ToUtf8(std::string_view(p, std::min<size_t>(n, kMaxTextBytes)));
}

std::string Reader::fixedStr(size_t n) { return platform::text::Cp1252ToUtf8(std::string_view(take(n), n)); }

std::string Reader::rawBytes(size_t n) { return std::string(take(n), n); }

int32_t Reader::count(size_t minBytesPerElement) {
  int32_t n = i32();
  if (n < 0) throw RecordError("negative count in record file");
  // The product is taken in 64 bits so a large count cannot wrap. For example, 1000 elements of 8
  // bytes need 8000 bytes left; minBytesPerElement 0 skips the test.
  if (minBytesPerElement > 0 && static_cast<uint64_t>(n) * minBytesPerElement > remaining())
    throw RecordError("count exceeds the record file");
  return n;
}

std::vector<ArrayDim> Reader::arrayHeader(int dims, size_t minBytesPerElement) {
  int16_t d = i16();
  if (d != dims) throw RecordError("unexpected array dimensions in record file");
  std::vector<ArrayDim> out(static_cast<size_t>(dims));
  uint64_t total = 1;
  for (auto& dim : out) {
    dim.count = i32();
    dim.lowerBound = i32();
    if (dim.count < 0) throw RecordError("negative array size in record file");
    total *= static_cast<uint64_t>(dim.count);
    // Checking the running product after each dimension stops it from growing past the file size
    // before the next multiply. A dimension of zero makes the total 0, which passes; lower bounds
    // are returned as stored.
    if (total > data_.size()) throw RecordError("array exceeds the record file");
  }
  if (minBytesPerElement > 0 && total * minBytesPerElement > remaining())
    throw RecordError("array exceeds the record file");
  return out;
}

template <typename T>
static void store(std::string& buf, T v) {
  char b[sizeof v];
  std::memcpy(b, &v, sizeof v);
  buf.append(b, sizeof v);
}

void Writer::u8(uint8_t v) { buf_ += static_cast<char>(v); }
void Writer::i16(int16_t v) { store(buf_, v); }
void Writer::u16(uint16_t v) { store(buf_, v); }
void Writer::i32(int32_t v) { store(buf_, v); }
void Writer::f32(float v) { store(buf_, v); }
void Writer::f64(double v) { store(buf_, v); }
void Writer::coordinate(float v) {
  if (!std::isfinite(v)) throw RecordError("a position that is not a number cannot be stored");
  f32(v);
}
void Writer::finiteF64(double v, double lo, double hi) {
  if (!Within(v, lo, hi)) throw RecordError("a value that is not a number or out of range cannot be stored");
  f64(v);
}
void Writer::finiteF32(float v, float lo, float hi) {
  if (!Within(v, lo, hi)) throw RecordError("a value that is not a number or out of range cannot be stored");
  f32(v);
}
void Writer::date(double serial) { finiteF64(serial, kFirstDate, kLastDate); }
void Writer::boolean(bool v) { i16(v ? -1 : 0); }

std::string StorableText(std::string_view utf8) {
  // A text within the limit in UTF-8 bytes cannot hold more characters than that, so it is kept.
  // Otherwise characters are counted: 40000 bytes of two-byte characters stay whole, and a text of
  // 40000 characters keeps its first 32767.
  if (utf8.size() <= kMaxTextBytes) return std::string(utf8);
  // One byte per character in the code page, whatever the character (or stray byte) is.
  std::u32string cps = platform::text::Utf8ToCodePoints(utf8);
  if (cps.size() <= kMaxTextBytes) return std::string(utf8);
  cps.resize(kMaxTextBytes);
  return platform::text::CodePointsToUtf8(cps);
}

void Writer::str(std::string_view utf8) {
  std::string b = platform::text::Utf8ToCp1252(utf8);
  // The limit is tested on the code-page bytes, the form that is stored, not on the UTF-8 input.
  if (b.size() > kMaxTextBytes) throw RecordError("string too long for a record file");
  u16(static_cast<uint16_t>(b.size()));
  buf_ += b;
}

void Writer::fixedStr(std::string_view utf8, size_t n) {
  std::string b = platform::text::Utf8ToCp1252(utf8);
  b.resize(n, ' ');
  buf_ += b;
}

void Writer::rawBytes(std::string_view bytes) { buf_.append(bytes); }

void Writer::arrayHeader(const std::vector<ArrayDim>& dims) {
  i16(static_cast<int16_t>(dims.size()));
  for (const auto& d : dims) {
    i32(d.count);
    i32(d.lowerBound);
  }
}

void Writer::commit(const std::filesystem::path& path) const { WriteFileAtomic(path, buf_); }

void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes) {
  try {
    platform::files::ReplaceFileBytes(path, bytes);
  } catch (const platform::files::ReplaceError& e) {
    // A failure at the replace stage reads "cannot replace" and one at any other stage reads
    // "cannot write".
    throw RecordError((e.stage() == platform::files::ReplaceError::Stage::Replace ? "cannot replace " : "cannot write ") +
                      path.string());
  }
}

// Civil-date arithmetic (days from 1970-01-01), shifted to the 1899-12-30 epoch.
static int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // January and February count as the last months of the previous year, so a leap day falls at a
  // year's end. era is the 400-year cycle of 146097 days, rounded down for negative years.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 is the day count from 0000-03-01 to 1970-01-01. Tracing 1970-01-01: y = 1969, era 4,
  // yoe 369, doy 306, doe 135080, and 4 × 146097 + 135080 − 719468 = 0.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

static constexpr int64_t kEpochShift = 25569;  // days from 1899-12-30 to 1970-01-01

double DateToSerial(int year, int month, int day, int hour, int minute, int second) {
  double days = static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kEpochShift);
  // The time of day is a fraction added to the day count: 1970-01-01 12:00 is 25569.5, and before
  // the epoch 1899-12-29 12:00 is -1 + 0.5 = -0.5.
  return days + (hour * 3600 + minute * 60 + second) / 86400.0;
}

bool IsStoredDate(double serial) { return Within(serial, kFirstDate, kLastDate); }

bool SerialToDate(double serial, int& year, int& month, int& day, int& hour, int& minute, int& second) {
  if (!IsStoredDate(serial)) {
    year = month = day = hour = minute = second = 0;
    return false;
  }
  double whole = std::floor(serial);
  // The fraction is measured from the floor, so -0.5 reads day -1 at 12:00. Rounding to whole
  // seconds can give 86400, which carries into the next day: 25569.9999999 reads 1970-01-02
  // 00:00:00.
  auto secs = static_cast<int64_t>(std::llround((serial - whole) * 86400.0));
  int64_t z = static_cast<int64_t>(whole) - kEpochShift + secs / 86400;
  secs %= 86400;
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // yoe removes the era's leap days counted so far before dividing by 365. mp turns the
  // March-based day back into a month, and month <= 2 moves the year forward by one.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(y + (month <= 2));
  hour = static_cast<int>(secs / 3600);
  minute = static_cast<int>((secs / 60) % 60);
  second = static_cast<int>(secs % 60);
  return true;
}

}  // namespace RecordIO
