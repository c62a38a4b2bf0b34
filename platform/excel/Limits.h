// Bounds on what a workbook may hold. A workbook is a zip of XML parts, so a small file can
// unpack into gigabytes; every size and count read from one is checked against these first.
// A parsed part takes about 60 bytes per element or attribute, so the markup bound keeps the
// memory of one part under half a gigabyte.
#pragma once
#include <cstdint>

namespace platform::excel::limits {

inline constexpr std::uint64_t kMaxFileBytes = 64ull << 20;    // the workbook file itself
inline constexpr std::uint64_t kMaxEntries = 10'000;           // parts in the zip
inline constexpr std::uint64_t kMaxEntryBytes = 128ull << 20;  // one part, unpacked
inline constexpr std::uint64_t kMaxTotalBytes = 256ull << 20;  // all parts, unpacked
inline constexpr std::uint64_t kMaxXmlMarkup = 8'000'000;      // elements and attributes of one part
inline constexpr std::uint64_t kMaxCells = 2'000'000;          // non-empty cells of a sheet
inline constexpr std::uint64_t kMaxSharedStrings = 2'000'000;
inline constexpr std::uint64_t kMaxStyles = 64'000;  // cell formats (Excel's own limit)
inline constexpr int kMaxRow = 1'048'576;            // Excel's sheet size
inline constexpr int kMaxColumn = 16'384;
inline constexpr int kMaxTextUnits = 32'767;  // UTF-16 units in one cell

}  // namespace platform::excel::limits
