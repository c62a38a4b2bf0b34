// The postal-code table file "31305.stp": a 32-bit record count, then per record the code, the
// place and the state (16-bit length + Windows-1252 text each) and single-precision latitude
// and longitude. Plain C++: the data builder writes it too.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace RenderingZipCodes {

inline constexpr const char* kZipCodeFile = "31305.stp";
inline constexpr int kZipCodeEntries = 100000;  // codes 00000 … 99999

struct ZipCodeRecord {
  std::string Code;   // as stored, normally five digits with leading zeros
  std::string Place;  // empty in a table entry that holds no code
  std::string State;
  float Lat = 0;
  float Lon = 0;
  bool operator==(const ZipCodeRecord&) const = default;
};

// The records of the file in file order. Reading stops at the first record cut short (or a
// count larger than the bytes can hold); complete tells whether all N records were read.
struct ZipCodeFileContents {
  std::vector<ZipCodeRecord> records;
  bool complete = false;
};
ZipCodeFileContents ReadZipCodeFile(const std::filesystem::path& path);

// The file image and the file itself (through a temporary file and a rename; throws
// RecordIO::RecordError on failure).
std::string FormatZipCodeFile(const std::vector<ZipCodeRecord>& records);
void WriteZipCodeFile(const std::filesystem::path& path, const std::vector<ZipCodeRecord>& records);

// The loaded table: 100,000 entries indexed by the code's numeric value, a later record of the
// same code replacing an earlier one. A record whose code is not a number from 0 to 99,999, or
// whose position is not finite, is skipped; filling stops at a record cut short, and the entries stored so far stay.
std::vector<ZipCodeRecord> ReadZipCodeTable(const std::filesystem::path& path);

}  // namespace RenderingZipCodes
