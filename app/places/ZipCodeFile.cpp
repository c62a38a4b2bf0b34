#include "app/places/ZipCodeFile.h"

#include <charconv>
#include <cmath>

#include "app/core/RecordIO.h"

namespace RenderingZipCodes {

namespace {
// Code, place and state lengths and the two singles: the least a record can take.
constexpr size_t kMinRecordBytes = 3 * 2 + 2 * 4;

// Reads records one by one, calling take(record) until the count is reached or a record is cut
// short; take returns false to stop.
template <typename Take>
bool ReadRecords(const std::filesystem::path& path, Take take) {
  try {
    RecordIO::Reader r = RecordIO::Reader::FromFile(path);
    const int32_t n = r.i32();
    if (n < 0) return false;
    for (int32_t k = 0; k < n; ++k) {
      if (r.remaining() < kMinRecordBytes) return false;
      ZipCodeRecord rec;
      rec.Code = r.str();
      rec.Place = r.str();
      rec.State = r.str();
      rec.Lat = r.f32();
      rec.Lon = r.f32();
      if (!take(std::move(rec))) return false;
    }
    return true;
  } catch (const RecordIO::RecordError&) {
    return false;
  }
}

bool CodeValue(const std::string& code, int& value) {
  // The stored code is digits; surrounding blanks are tolerated as the lookup tolerates them.
  size_t b = code.find_first_not_of(' '), e = code.find_last_not_of(' ');
  if (b == std::string::npos) return false;
  const char* first = code.data() + b;
  const char* last = code.data() + e + 1;
  auto res = std::from_chars(first, last, value);
  return res.ec == std::errc() && res.ptr == last && value >= 0 && value < kZipCodeEntries;
}
}  // namespace

ZipCodeFileContents ReadZipCodeFile(const std::filesystem::path& path) {
  ZipCodeFileContents out;
  out.complete = ReadRecords(path, [&](ZipCodeRecord rec) {
    out.records.push_back(std::move(rec));
    return true;
  });
  return out;
}

std::string FormatZipCodeFile(const std::vector<ZipCodeRecord>& records) {
  RecordIO::Writer w;
  w.i32(static_cast<int32_t>(records.size()));
  for (const ZipCodeRecord& r : records) {
    w.str(r.Code);
    w.str(r.Place);
    w.str(r.State);
    w.f32(r.Lat);
    w.f32(r.Lon);
  }
  return w.bytes();
}

void WriteZipCodeFile(const std::filesystem::path& path, const std::vector<ZipCodeRecord>& records) {
  RecordIO::WriteFileAtomic(path, FormatZipCodeFile(records));
}

std::vector<ZipCodeRecord> ReadZipCodeTable(const std::filesystem::path& path) {
  std::vector<ZipCodeRecord> table(kZipCodeEntries);
  // A record whose code is not a number in range, or whose position is not a number, is passed over: one bad record costs that code
  // only, not every code after it.
  ReadRecords(path, [&](ZipCodeRecord rec) {
    int n = 0;
    if (CodeValue(rec.Code, n) && std::isfinite(rec.Lat) && std::isfinite(rec.Lon))
      table[static_cast<size_t>(n)] = std::move(rec);
    return true;
  });
  return table;
}

}  // namespace RenderingZipCodes
