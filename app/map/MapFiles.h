// The map's stored data files: road, town, base-map, point-of-interest, tile-grid and contour
// files, each with its reader and its exact inverse writer. Qt-free, so the data builder writes
// the bundled data folder with the same code the program reads it with.
//
// Readers follow one rule: they stop at the first error and keep what they have read, returning
// false. Writers throw RecordIO::RecordError and never leave a half-written file.
#pragma once
#include <array>
#include <compare>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace MapFiles {

namespace fs = std::filesystem;

// One road polyline of a road layer (classes 1 to 9).
struct RoadRecord {
  std::vector<float> Lon;
  std::vector<float> Lat;
  uint8_t NomClass = 0;
  std::string Number;
  std::string Name;
  std::string AuxText;
  bool loaded = false;  // false for a record the reader never reached
};

// A polyline or polygon of a base-map layer.
struct ShapeRecord {
  std::vector<float> Lon;
  std::vector<float> Lat;
  bool loaded = false;
};

// A named polygon of a base-map layer.
struct NamedShapeRecord {
  std::vector<float> Lon;
  std::vector<float> Lat;
  float LabelLon = 0;
  float LabelLat = 0;
  std::string Name;
  bool loaded = false;
};

struct CityRecord {
  float Lon = 0;
  float Lat = 0;
  std::string Name;
  std::string State;
};

// A point of interest; the extended form carries 8 more bytes the program keeps unread.
struct PoiRecord {
  float Lon = 0;
  float Lat = 0;
  std::string Name;
  std::array<uint8_t, 8> Extra{};
};

struct ContourRecord {
  std::vector<float> Lon;
  std::vector<float> Lat;
  int16_t Elevation = 0;
  bool loaded = false;
};

// First and last record (inclusive) of a layer in one tile; end < start means none.
struct TileRange {
  int32_t start = 0;
  int32_t end = 0;
};

// The tile-grid file's five items.
struct TileGridFile {
  int32_t N = 0;
  float MaxLon = 0, MaxLat = 0, MinLon = 0, MinLat = 0;
};

// One line of the contour tile index.
struct ContourTileEntry {
  int32_t tile = 0;
  int32_t position = 0;  // 1-based byte position in the record file
  int32_t first = 0;
  int32_t count = 0;
};

// Records of one tile, as the contour writer takes them.
struct ContourTile {
  int32_t tile = 0;
  std::vector<ContourRecord> records;
};

// The largest tile grid accepted, in tiles a side. Every tiled layer sizes its index to the whole
// grid, so the grid bounds their memory: 512 a side make tiles of about 6 km over the country,
// already narrower than the closest view, and each index about 2 MB (10,000 a side would take
// 800 MB per layer, from a file of a few bytes).
inline constexpr int32_t kMaxTilesPerSide = 512;

// The fewest bytes a record takes in a road geometry file (no vertices, empty texts) and in the
// contour record file: a count is never believed beyond what its file can hold.
inline constexpr int64_t kMinRoadRecordBytes = 2 * 10 + 1 + 3 * 2;
inline constexpr int64_t kMinContourRecordBytes = 2 * 10 + 2;

// --- text files --------------------------------------------------------------------------
// Numbers are items separated by commas or line ends; '.' is always the decimal separator.

// Tile grid "31302.stp": N, MaxLon, MaxLat, MinLon, MinLat. Reads until the first failing item.
// A grid of N outside 0 to kMaxTilesPerSide is refused: false, with N set to 0 (no grid).
bool ReadTileGridFile(const fs::path& path, TileGridFile& out);
// Throws RecordIO::RecordError for a grid the reader would refuse.
void WriteTileGridFile(const fs::path& path, const TileGridFile& grid);

// Road counts "31220.stp": the last record index of classes 1 to 9.
// Fills counts[0..] in order; returns how many were read. A count that the class's geometry file
// beside it ("3100c.stp") cannot hold, a missing one among them, reads as -1: no records.
int ReadRoadCounts(const fs::path& path, std::array<int32_t, 9>& counts);
void WriteRoadCounts(const fs::path& path, const std::array<int32_t, 9>& counts);

// A tile index (one "start,end" line per tile 0 to tileCount). `index` must already hold
// tileCount + 1 entries; entries the reader does not reach keep their values.
bool ReadTileIndex(const fs::path& path, std::vector<TileRange>& index);
void WriteTileIndex(const fs::path& path, const std::vector<TileRange>& index);

// Builds the tile index of records already sorted by tile: tileOfRecord[i] is record i's tile,
// non-decreasing. Tiles without records get (0, -1).
std::vector<TileRange> TileIndexFromSortedTiles(const std::vector<int32_t>& tileOfRecord, int32_t tileCount);

// Contour count "31258.stp" (the last index of the contour records). A count that the record file
// beside it ("31058.stp") cannot hold is refused: false, n untouched.
bool ReadContourCount(const fs::path& path, int32_t& n);
// Contour tile index "31158.stp": lines of tile, position, first, count.
bool ReadContourTileIndex(const fs::path& path, std::vector<ContourTileEntry>& lines);

// --- binary files ------------------------------------------------------------------------

// Road geometry "3100c.stp": reads records.size() records (the counts file decides how many).
bool ReadRoadFile(const fs::path& path, std::vector<RoadRecord>& records);
void WriteRoadFile(const fs::path& path, const std::vector<RoadRecord>& records);

// Base-map layers: a 32-bit last index, then the records. The reader sizes `records`.
bool ReadShapeFile(const fs::path& path, std::vector<ShapeRecord>& records);
void WriteShapeFile(const fs::path& path, const std::vector<ShapeRecord>& records);
bool ReadNamedShapeFile(const fs::path& path, std::vector<NamedShapeRecord>& records);
void WriteNamedShapeFile(const fs::path& path, const std::vector<NamedShapeRecord>& records);

// Town files 31051 to 31054.
bool ReadCityFile(const fs::path& path, std::vector<CityRecord>& records);
void WriteCityFile(const fs::path& path, const std::vector<CityRecord>& records);

// The other names the towns are known by (the town search finds a town by them too): a text
// file of the data builder's own beside the town files, UTF-8, a first line naming the format,
// then one line per town with other names: its town file, its record, its name as that file
// holds it (so that a line of another build is never taken for another town) and its other
// names, all separated by tabs. A folder without the file has none.
inline constexpr const char* kTownOtherNamesFile = "townnames.txt";
struct TownOtherNames {
  int file = 0;        // 31051 to 31054
  size_t record = 0;   // within that file, from 0
  std::string name;
  std::vector<std::string> others;
};
// False (nothing read) for a missing file or another format; lines it cannot read are skipped.
bool ReadTownOtherNames(const fs::path& path, std::vector<TownOtherNames>& towns);
// Throws RecordIO::RecordError; a name holding a tab or a line break is refused.
void WriteTownOtherNames(const fs::path& path, const std::vector<TownOtherNames>& towns);

// How a town layer's records are ordered: by size (the first layer keeps its largest town last,
// since its labels are drawn from the end), or by map tile, which tells nothing of size.
enum class TownOrder { LargestLast, LargestFirst, ByTile };

// One of the four town layers, the largest towns first. The data builder writes them so, and
// the town search and the place naming read them so.
struct TownLayer {
  int file;               // 31051 to 31054
  int tileIndexFile;      // 31153, 31154; 0 for a layer that is not tiled
  TownOrder order;
  const char* sizeWord;   // what the town search says of a town's size
  double namingRadiusKm;  // how far from its dot a town still names a point: a city spreads farther
};

inline constexpr std::array<TownLayer, 4> kTownLayers{{
    {31051, 0, TownOrder::LargestLast, "ciudad principal", 8},
    {31052, 0, TownOrder::LargestFirst, "ciudad", 5},
    {31053, 31153, TownOrder::ByTile, "poblaci\u00f3n", 3},
    {31054, 31154, TownOrder::ByTile, "localidad", 2},
}};

// A town's size as its record tells it: its layer (0 the largest), then its place by size within
// the layer, smaller for a larger town; 0 for every record of a layer in tile order.
struct TownSize {
  size_t layer = 0;
  int64_t withinLayer = 0;
  auto operator<=>(const TownSize&) const = default;
};
TownSize TownSizeOf(size_t layer, size_t record);

// Point-of-interest files; `extended` for the form with 8 trailing bytes.
bool ReadPoiFile(const fs::path& path, bool extended, std::vector<PoiRecord>& records);
void WritePoiFile(const fs::path& path, bool extended, const std::vector<PoiRecord>& records);

// Reads `count` contour records from the 1-based byte position of "31058.stp" into out
// (cleared first); returns false at the first failing record, keeping the ones read.
bool ReadContourRecords(const fs::path& path, int64_t position, int32_t count, std::vector<ContourRecord>& out);

// Writes the three contour files into `folder` ("31058.stp", "31158.stp", "31258.stp"): records
// of each tile follow each other; record indexes count from 1, so the count file holds the total.
void WriteContourFiles(const fs::path& folder, const std::vector<ContourTile>& tiles);

}  // namespace MapFiles
