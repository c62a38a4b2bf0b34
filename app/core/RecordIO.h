// The program's stored-record conventions, shared by every .stp, .trv and .veh reader and writer:
// little-endian numbers, strings as a 16-bit length plus Windows-1252 bytes, arrays with their
// dimension header, dates as days since 1899-12-30. Text is UTF-8 in memory.
#pragma once
#include <cfloat>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace RecordIO {

// A stored file is short, corrupt or not of the expected form.
class RecordError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The longest text a record file stores (a signed 16-bit length). Readers cut longer stored texts
// here and every path by which a text enters a document cuts it with StorableText, so whatever
// is read or typed can be saved again.
inline constexpr size_t kMaxTextBytes = 32767;

// The UTF-8 text cut, at a character boundary, to what the writer stores (each character is one
// byte in the Windows code page).
std::string StorableText(std::string_view utf8);

// The bound of every amount a saved route stores (km, minutes, days, money, stays, loads): far
// beyond any real route, and small enough that each converts to a whole number without overflow.
inline constexpr double kMaxAmount = 1e15;

// Stored dates cover the years 100 to 9999: 100-01-01 to 9999-12-31 23:59:59.
inline constexpr double kFirstDate = -657434;
inline constexpr double kLastDate = 2958465 + 86399.0 / 86400;

// One dimension of a stored array: element count and lower bound.
struct ArrayDim {
  int32_t count = 0;
  int32_t lowerBound = 0;
};

// Reads a byte image with every read bounded by the bytes left; a short read throws RecordError.
class Reader {
 public:
  explicit Reader(std::string bytes);
  static Reader FromFile(const std::filesystem::path& path);  // throws RecordError when unreadable

  size_t remaining() const { return data_.size() - pos_; }
  size_t position() const { return pos_; }
  bool atEnd() const { return pos_ == data_.size(); }
  void skip(size_t n);

  uint8_t u8();
  int16_t i16();
  uint16_t u16();
  int32_t i32();
  float f32();
  double f64();
  bool boolean();           // 16-bit, non-zero is true
  float coordinate();       // a single that must be finite (a longitude or latitude)
  // A number that must be finite and within lo..hi (a stay, a load, a km, a vehicle value);
  // anything else throws RecordError.
  double finiteF64(double lo = -kMaxAmount, double hi = kMaxAmount);
  float finiteF32(float lo = -FLT_MAX, float hi = FLT_MAX);
  double date();            // a date serial within kFirstDate..kLastDate
  // 16-bit length + Windows-1252 bytes, returned as UTF-8; bytes past kMaxTextBytes are read
  // past and dropped.
  std::string str();
  std::string fixedStr(size_t n);  // n Windows-1252 bytes, trailing NULs and spaces kept
  std::string rawBytes(size_t n);

  // A 32-bit count, checked to be non-negative and to fit in the bytes left when each
  // element takes at least minBytesPerElement bytes.
  int32_t count(size_t minBytesPerElement);
  // An array header: 16-bit dimension count (must equal dims), then count and lower bound
  // per dimension; the element total is checked against the bytes left.
  std::vector<ArrayDim> arrayHeader(int dims, size_t minBytesPerElement);

 private:
  const char* take(size_t n);
  std::string data_;
  size_t pos_ = 0;
};

// Builds a byte image; commit() writes it beside the target and renames it over, so a
// failure never leaves a half-written or deleted file.
class Writer {
 public:
  void u8(uint8_t v);
  void i16(int16_t v);
  void u16(uint16_t v);
  void i32(int32_t v);
  void f32(float v);
  void f64(double v);
  void coordinate(float v);    // throws RecordError when not finite, as the reader would
  // Throw RecordError, as the reader would, for what is not a number within lo..hi.
  void finiteF64(double v, double lo = -kMaxAmount, double hi = kMaxAmount);
  void finiteF32(float v, float lo = -FLT_MAX, float hi = FLT_MAX);
  void date(double serial);
  void boolean(bool v);        // 16-bit: -1 true, 0 false
  void str(std::string_view utf8);   // throws RecordError past kMaxTextBytes
  void fixedStr(std::string_view utf8, size_t n);  // padded with spaces, cut at n bytes
  void rawBytes(std::string_view bytes);
  void arrayHeader(const std::vector<ArrayDim>& dims);

  const std::string& bytes() const { return buf_; }
  void commit(const std::filesystem::path& path) const;  // throws RecordError on failure

 private:
  std::string buf_;
};

// Replaces path with bytes through platform::files::ReplaceFileBytes; throws RecordError, the old
// file kept.
void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);

// Days since 1899-12-30 (the stored date form) for a calendar date and back. A serial outside
// kFirstDate..kLastDate (or not a number) is no date: false, and every part 0.
double DateToSerial(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
bool SerialToDate(double serial, int& year, int& month, int& day, int& hour, int& minute, int& second);
bool IsStoredDate(double serial);

}  // namespace RecordIO
