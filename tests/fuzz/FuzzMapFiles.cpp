// The map's data files, read the way the layer loaders read them: sizes first (tile grid, road
// and contour counts), then the indexes and records those sizes ask for. Whatever the files say,
// the readers stay inside them and size nothing beyond what the files can hold.
#include "app/core/RecordIO.h"
#include "app/map/MapFiles.h"
#include "tests/fuzz/FuzzDriver.h"

using namespace MapFiles;

namespace {

// Builds the one seed from the program's own writers, so every file ReadAll opens starts valid: a
// 4-side tile grid, two road classes, shapes, cities, points of interest and contours on tiles 3
// and 7.
void WriteSeed(const std::filesystem::path& d) {
  WriteTileGridFile(d / "31302.stp", {4, -96.f, 22.f, -104.f, 18.f});
  RoadRecord road;
  road.Lon = {-100.f, -99.5f, -99.f};
  road.Lat = {20.f, 20.2f, 20.1f};
  road.NomClass = 2;
  road.Number = "57D";
  road.Name = "México–Querétaro";
  WriteRoadFile(d / "31001.stp", {road, road});
  WriteRoadFile(d / "31002.stp", {road});
  // Each count is one less than its file's records: 1 matches the two roads in 31001, 0 the one in
  // 31002, and -1 marks a class with no file.
  WriteRoadCounts(d / "31220.stp", {1, 0, -1, -1, -1, -1, -1, -1, -1});
  WriteTileIndex(d / "31101.stp", TileIndexFromSortedTiles({3, 7}, 16));
  ShapeRecord shape;
  shape.Lon = {-100.f, -99.f, -99.f, -100.f};
  shape.Lat = {20.f, 20.f, 21.f, 20.f};
  WriteShapeFile(d / "31055.stp", {shape, shape});
  NamedShapeRecord named;
  named.Lon = shape.Lon;
  named.Lat = shape.Lat;
  named.LabelLon = -99.5f;
  named.LabelLat = 20.5f;
  named.Name = "Ñuu Savi";
  WriteNamedShapeFile(d / "31056.stp", {named});
  WriteCityFile(d / "31051.stp", {{-103.35f, 20.67f, "Guadalajara", "Jalisco"}, {-99.13f, 19.43f, "Ciudad de México", "CDMX"}});
  WritePoiFile(d / "31605.stp", false, {{-99.f, 19.f, "Aeropuerto", {}}});
  WritePoiFile(d / "31608.stp", true, {{-99.f, 19.f, "Punto", {1, 2, 3, 4, 5, 6, 7, 8}}});
  ContourRecord contour;
  contour.Lon = {-100.f, -99.9f, -99.8f};
  contour.Lat = {20.f, 20.f, 20.1f};
  contour.Elevation = 1500;
  WriteContourFiles(d, {{3, {contour, contour}}, {7, {contour}}});
}

void ReadAll(const std::filesystem::path& d) {
  TileGridFile grid;
  // A failed read may leave N at any value; clamping keeps the tile vectors below kMaxTilesPerSide
  // squared plus one.
  if (!ReadTileGridFile(d / "31302.stp", grid)) grid.N = std::clamp(grid.N, 0, kMaxTilesPerSide);
  // Tile numbers run from 1 to N*N and index these vectors directly, so N = 4 gives 17 slots.
  const size_t tiles = static_cast<size_t>(grid.N) * static_cast<size_t>(grid.N) + 1;

  std::array<int32_t, 9> counts{};
  const int read = ReadRoadCounts(d / "31220.stp", counts);
  for (int c = 1; c <= 2; ++c) {
    std::vector<RoadRecord> roads;
    // A class is sized only when the counts file reached it and its count is not negative; a count
    // of 1 makes room for 2 roads.
    if (c <= read && counts[static_cast<size_t>(c - 1)] >= 0)
      roads.resize(static_cast<size_t>(counts[static_cast<size_t>(c - 1)]) + 1);
    ReadRoadFile(d / ("3100" + std::to_string(c) + ".stp"), roads);
  }
  std::vector<TileRange> index(tiles);
  ReadTileIndex(d / "31101.stp", index);

  std::vector<ShapeRecord> shapes;
  ReadShapeFile(d / "31055.stp", shapes);
  std::vector<NamedShapeRecord> named;
  ReadNamedShapeFile(d / "31056.stp", named);
  std::vector<CityRecord> cities;
  ReadCityFile(d / "31051.stp", cities);
  std::vector<PoiRecord> poi;
  ReadPoiFile(d / "31605.stp", false, poi);
  ReadPoiFile(d / "31608.stp", true, poi);

  int32_t contours = 0;
  if (!ReadContourCount(d / "31258.stp", contours)) contours = 0;
  std::vector<ContourTileEntry> lines;
  ReadContourTileIndex(d / "31158.stp", lines);
  std::vector<ContourRecord> recs;
  // An entry is read only if its tile fits the grid and its range stays within the contour count;
  // the sum is taken in 64 bits so two large 32-bit values cannot wrap, e.g. contours 3, first 1,
  // count 3 gives 4 ≤ 4.
  for (const ContourTileEntry& e : lines)
    if (e.tile >= 1 && static_cast<size_t>(e.tile) < tiles && e.count >= 0 && e.first >= 0 &&
        int64_t{e.first} + e.count <= int64_t{contours} + 1)
      ReadContourRecords(d / "31058.stp", e.position, e.count, recs);
}

}  // namespace

int main(int argc, char** argv) {
  fuzz::Target t;
  t.name = "map_files";
  t.defaultIterations = 3000;
  // The seed is written to disk and read back, so the driver mutates the exact bytes the writers
  // produce.
  const auto seed = fuzz::ScratchFolder("map_files-seed");
  WriteSeed(seed);
  t.seeds.push_back(fuzz::ReadFolder(seed));
  // The readers must handle a damaged record themselves; a RecordError that escapes ReadAll ends
  // the run as a finding.
  t.run = [](const std::filesystem::path& folder, size_t) {
    try {
      ReadAll(folder);
    } catch (const RecordIO::RecordError& e) {
      fuzz::Check(false, std::string("a reader let a record error out: ") + e.what());
    }
  };
  return fuzz::Main(argc, argv, std::move(t));
}
