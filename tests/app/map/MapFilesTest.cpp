/*
 * Exercises the map data readers and writers. It covers comma-separated text files for the tile
 * grid, road counts and tile indexes, binary record files for roads, shapes, cities, points of
 * interest and contours, and a tab-separated town names file. Most tests write through a Write
 * function, check the bytes, then read back through the matching Read function. Failing reads are
 * checked for what they keep: items parsed before the fault stay, and untouched slots keep their
 * prior contents. Counts that the geometry files beside them cannot hold are refused before
 * anything is sized, so those geometry files are written first.
 */
#include "app/map/MapFiles.h"

#include <gtest/gtest.h>

#include "app/core/RecordIO.h"
#include "tests/support/TestEnv.h"

using namespace MapFiles;
using tramanta::test::TempDir;
using tramanta::test::ReadFileBytes;
using tramanta::test::WriteFileBytes;

namespace {

// Builds a road record field by field; AuxText defaults to empty and loaded is left at its
// default, unlike the fixture's helper, which sets it.
RoadRecord Road(std::vector<float> lon, std::vector<float> lat, uint8_t nom, std::string num, std::string name,
                std::string aux = "") {
  RoadRecord r;
  r.Lon = std::move(lon);
  r.Lat = std::move(lat);
  r.NomClass = nom;
  r.Number = std::move(num);
  r.Name = std::move(name);
  r.AuxText = std::move(aux);
  return r;
}

// A geometry file of class c with n one-vertex records, so counts up to n - 1 fit it.
void WriteRoadGeometry(const std::filesystem::path& dir, int c, size_t n) {
  // The name is 3100 followed by the class digit, so class 1 writes 31001.stp; every record is the
  // same one-vertex road at (-99, 19).
  WriteRoadFile(dir / ("3100" + std::to_string(c) + ".stp"), std::vector<RoadRecord>(n, Road({-99}, {19}, 0, "", "")));
}

}  // namespace

// The grid file is one CRLF-terminated line of N, max lon, max lat, min lon, min lat, with no
// trailing zeros (14.0f is written as 14).
TEST(MapFiles, TileGridRoundTripKeepsItemOrder) {
  TempDir dir;
  TileGridFile g{30, -86.5f, 33.25f, -118.125f, 14.0f};
  WriteTileGridFile(dir / "31302.stp", g);
  EXPECT_EQ(ReadFileBytes(dir / "31302.stp"), "30,-86.5,33.25,-118.125,14\r\n");
  TileGridFile back;
  ASSERT_TRUE(ReadTileGridFile(dir / "31302.stp", back));
  EXPECT_EQ(back.N, 30);
  EXPECT_FLOAT_EQ(back.MaxLon, -86.5f);
  EXPECT_FLOAT_EQ(back.MaxLat, 33.25f);
  EXPECT_FLOAT_EQ(back.MinLon, -118.125f);
  EXPECT_FLOAT_EQ(back.MinLat, 14.0f);
}

TEST(MapFiles, ShortTileGridKeepsWhatWasRead) {
  TempDir dir;
  // Only two of the five items, separated by line ends, which count the same as commas.
  WriteFileBytes(dir / "g.stp", "12\n-86.5\n");
  TileGridFile back;
  // The read fails, yet N and MaxLon keep the values parsed before the file ran out.
  EXPECT_FALSE(ReadTileGridFile(dir / "g.stp", back));
  EXPECT_EQ(back.N, 12);
  EXPECT_FLOAT_EQ(back.MaxLon, -86.5f);
  EXPECT_FALSE(ReadTileGridFile(dir / "missing.stp", back));
}

TEST(MapFiles, RoadCountsRoundTripAndStream) {
  TempDir dir;
  // 8000 is the largest count a geometry file of 8001 records holds, since a count is a last
  // index.
  std::array<int32_t, 9> c{0, 1, 2, 3, 4, 5, 6, 7, 8000};
  // Every class 1 to 9 needs its geometry file before the counts are read, or its count is
  // refused.
  for (int k = 1; k <= 9; ++k) WriteRoadGeometry(dir.path(), k, 8001);
  WriteRoadCounts(dir / "31220.stp", c);
  std::array<int32_t, 9> back{};
  // The reader returns how many items it parsed, here all nine.
  EXPECT_EQ(ReadRoadCounts(dir / "31220.stp", back), 9);
  EXPECT_EQ(back, c);
  // Only the order of the items matters, commas or line ends alike.
  WriteFileBytes(dir / "c.stp", "1,2,3\n4,5\r\n6\n7,8,9\n");
  // Values 1 to 9 all fit the 8001-record geometry files written above.
  EXPECT_EQ(ReadRoadCounts(dir / "c.stp", back), 9);
  EXPECT_EQ(back[8], 9);
  WriteFileBytes(dir / "bad.stp", "1,2,x,4");
  // Prefilled with -5 so that slots the reader never reaches are visible.
  back.fill(-5);
  // Parsing stops at the first item that is not a number: two items are read and back[2] keeps -5.
  EXPECT_EQ(ReadRoadCounts(dir / "bad.stp", back), 2);
  EXPECT_EQ(back[2], -5);
}

// A count or grid that its files cannot hold is refused before anything is sized by it.
TEST(MapFiles, CountsBeyondTheirFilesAreRefused) {
  TempDir dir;
  // Each case gives the grid text, whether the read should succeed and the N expected afterwards.
  struct GridCase {
    const char* text;
    bool ok;
    int32_t n;
  } grids[] = {{"10000,-86.5,32.8,-118.5,14.4", false, 0},
               {"513,-86.5,32.8,-118.5,14.4", false, 0},
               {"-4,-86.5,32.8,-118.5,14.4", false, 0},
               {"512,-86.5,32.8,-118.5,14.4", true, 512},
               {"20,-86.5,32.8,-118.5,14.4", true, 20}};
  // N above 512 or below 0 is refused and back.N stays at its default 0; 512 and 20 are accepted.
  for (const GridCase& g : grids) {
    WriteFileBytes(dir / "31302.stp", g.text);
    TileGridFile back;
    EXPECT_EQ(ReadTileGridFile(dir / "31302.stp", back), g.ok) << g.text;
    EXPECT_EQ(back.N, g.n) << g.text;
  }
  // The writer throws RecordIO::RecordError for a count it would refuse to read.
  EXPECT_THROW(WriteTileGridFile(dir / "big.stp", {10000, -86.5f, 32.8f, -118.5f, 14.4f}), RecordIO::RecordError);

  // Class 1 holds two records, class 2 one, the others have no geometry file.
  WriteRoadGeometry(dir.path(), 1, 2);
  WriteRoadGeometry(dir.path(), 2, 1);
  // Count 1 fits class 1's two records (last index 1) but not class 2's single record; classes 3
  // to 9 have no file at all.
  WriteFileBytes(dir / "31220.stp", "1,1,0,-1,49999999,-7,0,0,0");
  std::array<int32_t, 9> counts{};
  EXPECT_EQ(ReadRoadCounts(dir / "31220.stp", counts), 9);
  // Each refused count becomes -1, even 0 for a class with no geometry file, and the read still
  // reports nine items.
  EXPECT_EQ(counts, (std::array<int32_t, 9>{1, -1, -1, -1, -1, -1, -1, -1, -1}));

  ContourRecord rec;
  rec.Lon = {-100, -99.9f};
  rec.Lat = {20, 20};
  // Two records in tile 1 make the contour count file 31258.stp hold 2.
  WriteContourFiles(dir.path(), {{1, {rec, rec}}});
  int32_t n = -5;
  ASSERT_TRUE(ReadContourCount(dir / "31258.stp", n));
  EXPECT_EQ(n, 2);
  // A huge count, 4 when only two records exist, and a negative count are each refused.
  for (const char* text : {"100000000", "4", "-1"}) {
    WriteFileBytes(dir / "31258.stp", text);
    n = -5;
    EXPECT_FALSE(ReadContourCount(dir / "31258.stp", n)) << text;
    // A refused count leaves n untouched.
    EXPECT_EQ(n, -5);
  }
}

TEST(MapFiles, TileIndexReadsOnlyTheTilesOfTheGrid) {
  TempDir dir;
  std::vector<TileRange> idx{{0, 0}, {5, 4}, {7, 7}, {8, 12}};
  WriteTileIndex(dir / "31101.stp", idx);
  // One CRLF line per tile, start then end.
  EXPECT_EQ(ReadFileBytes(dir / "31101.stp"), "0,0\r\n5,4\r\n7,7\r\n8,12\r\n");
  std::vector<TileRange> back(3);  // a grid of 2 tiles: extra lines are ignored
  // The reader fills exactly back.size() entries and succeeds when the file has at least that many
  // lines.
  ASSERT_TRUE(ReadTileIndex(dir / "31101.stp", back));
  EXPECT_EQ(back[1].start, 5);
  EXPECT_EQ(back[2].end, 7);
  std::vector<TileRange> more(6);  // fewer lines than tiles: the rest keep (0, 0)
  // The read fails, but the four lines still land in slots 0 to 3.
  EXPECT_FALSE(ReadTileIndex(dir / "31101.stp", more));
  EXPECT_EQ(more[3].end, 12);
  EXPECT_EQ(more[4].start, 0);
  EXPECT_EQ(more[5].end, 0);
}

TEST(MapFiles, TileIndexFromSortedTiles) {
  // Tile numbers are positions in a sorted list: tile 1 spans positions 0 to 1, tile 3 position 2
  // and tile 4 positions 3 to 5, giving one entry for each tile 0 to 4.
  auto idx = TileIndexFromSortedTiles({1, 1, 3, 4, 4, 4}, 4);
  ASSERT_EQ(idx.size(), 5u);
  // A tile with no entries gets an end below its start.
  EXPECT_LT(idx[0].end, idx[0].start);
  EXPECT_EQ(idx[1].start, 0);
  EXPECT_EQ(idx[1].end, 1);
  EXPECT_LT(idx[2].end, idx[2].start);
  EXPECT_EQ(idx[3].start, 2);
  EXPECT_EQ(idx[4].start, 3);
  EXPECT_EQ(idx[4].end, 5);
  // An unsorted list, or a tile number above the tile count, throws.
  EXPECT_THROW(TileIndexFromSortedTiles({2, 1}, 4), RecordIO::RecordError);
  EXPECT_THROW(TileIndexFromSortedTiles({5}, 4), RecordIO::RecordError);
}

TEST(MapFiles, RoadFileRoundTripWithWindowsText) {
  TempDir dir;
  std::vector<RoadRecord> recs{Road({-99.1f, -99.2f}, {19.4f, 19.5f}, 2, "57D", "México–Querétaro", "x"),
                               Road({-100.f}, {20.f}, 0, "", "")};
  WriteRoadFile(dir / "31001.stp", recs);
  std::string bytes = ReadFileBytes(dir / "31001.stp");
  // 2+4+4+8 twice, class byte, "57D", the name in one byte per letter (é and – in cp1252), "x".
  EXPECT_EQ(bytes.size(), 2u * 18 + 1 + 5 + 2 + 16 + 3 + (2u * 14 + 1 + 6));
  EXPECT_NE(bytes.find("M\xE9xico\x96Quer\xE9taro"), std::string::npos);
  // The reader fills as many records as the vector already holds.
  std::vector<RoadRecord> back(2);
  ASSERT_TRUE(ReadRoadFile(dir / "31001.stp", back));
  EXPECT_EQ(back[0].Lon, recs[0].Lon);
  EXPECT_EQ(back[0].Lat, recs[0].Lat);
  EXPECT_EQ(back[0].NomClass, 2);
  EXPECT_EQ(back[0].Number, "57D");
  // The cp1252 bytes come back as the UTF-8 name that was written.
  EXPECT_EQ(back[0].Name, "México–Querétaro");
  EXPECT_EQ(back[0].AuxText, "x");
  // A record with empty strings is still marked loaded.
  EXPECT_TRUE(back[1].loaded);
  EXPECT_EQ(back[1].Lon.size(), 1u);
}

TEST(MapFiles, RoadFileCountComesFromTheCountsFile) {
  TempDir dir;
  WriteRoadFile(dir / "r.stp", {Road({1}, {2}, 1, "1", "a"), Road({3}, {4}, 1, "2", "b"), Road({5}, {6}, 1, "3", "c")});
  std::vector<RoadRecord> two(2);
  // ReadRoadFile takes its record count from the vector's size, not from the file.
  EXPECT_TRUE(ReadRoadFile(dir / "r.stp", two));  // extra records are ignored
  EXPECT_EQ(two[1].Name, "b");
  std::vector<RoadRecord> five(5);
  EXPECT_FALSE(ReadRoadFile(dir / "r.stp", five));  // short: the rest stay empty
  // Records 0 to 2 were read; slot 3 onward stays unloaded with no vertices.
  EXPECT_TRUE(five[2].loaded);
  EXPECT_FALSE(five[3].loaded);
  EXPECT_TRUE(five[3].Lon.empty());
}

TEST(MapFiles, DamagedRoadRecordStopsTheReader) {
  TempDir dir;
  WriteRoadFile(dir / "r.stp", {Road({1, 2}, {3, 4}, 1, "1", "a"), Road({5, 6}, {7, 8}, 1, "2", "b")});
  std::string bytes = ReadFileBytes(dir / "r.stp");
  // Record 1 claims a billion vertices: refused before allocating, record 0 is kept.
  size_t rec1 = 2 * 18 + 1 + 3 + 3 + 2;
  bytes[rec1 + 2] = 0;
  bytes[rec1 + 5] = 0x40;
  WriteFileBytes(dir / "r.stp", bytes);
  std::vector<RoadRecord> back(2);
  EXPECT_FALSE(ReadRoadFile(dir / "r.stp", back));
  EXPECT_TRUE(back[0].loaded);
  EXPECT_FALSE(back[1].loaded);
}

TEST(MapFiles, ShapeLayersRoundTrip) {
  TempDir dir;
  ShapeRecord s;
  s.Lon = {-100, -99, -99, -100};
  s.Lat = {20, 20, 21, 20};
  WriteShapeFile(dir / "31050.stp", {s, s});
  std::vector<ShapeRecord> back;
  // Shape files carry their own record count, so the reader sizes the empty vector itself.
  ASSERT_TRUE(ReadShapeFile(dir / "31050.stp", back));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].Lat, s.Lat);

  NamedShapeRecord n;
  n.Lon = {-100, -99, -100};
  n.Lat = {20, 21, 20};
  n.LabelLon = -99.5f;
  n.LabelLat = 20.5f;
  n.Name = "Ñuu Savi";
  // A copy with the name cleared checks that an empty name round-trips and the geometry after it
  // still reads.
  NamedShapeRecord unnamed = n;
  unnamed.Name.clear();
  WriteNamedShapeFile(dir / "31055.stp", {n, unnamed});
  std::vector<NamedShapeRecord> nb;
  ASSERT_TRUE(ReadNamedShapeFile(dir / "31055.stp", nb));
  ASSERT_EQ(nb.size(), 2u);
  EXPECT_EQ(nb[0].Name, "Ñuu Savi");
  EXPECT_FLOAT_EQ(nb[0].LabelLat, 20.5f);
  EXPECT_EQ(nb[1].Name, "");
  EXPECT_EQ(nb[1].Lon, n.Lon);

  // A layer whose last index is 0 holds exactly one record.
  WriteShapeFile(dir / "one.stp", {s});
  // The file begins with the last index in four bytes, so one record gives four zero bytes.
  EXPECT_EQ(ReadFileBytes(dir / "one.stp").substr(0, 4), std::string(4, '\0'));
  ASSERT_TRUE(ReadShapeFile(dir / "one.stp", back));
  EXPECT_EQ(back.size(), 1u);
  // A missing file leaves the layer as it was.
  back.clear();
  EXPECT_FALSE(ReadShapeFile(dir / "none.stp", back));
  EXPECT_TRUE(back.empty());
}

TEST(MapFiles, TruncatedLayerKeepsRecordsRead) {
  TempDir dir;
  ShapeRecord s;
  s.Lon = {1, 2};
  s.Lat = {3, 4};
  WriteShapeFile(dir / "l.stp", {s, s, s});
  std::string bytes = ReadFileBytes(dir / "l.stp");
  // Cutting the last 3 bytes damages only record 2.
  WriteFileBytes(dir / "l.stp", bytes.substr(0, bytes.size() - 3));
  std::vector<ShapeRecord> back;
  EXPECT_FALSE(ReadShapeFile(dir / "l.stp", back));
  // The vector is still sized to the three records the header names; records 0 and 1 load, record
  // 2 does not.
  ASSERT_EQ(back.size(), 3u);
  EXPECT_TRUE(back[1].loaded);
  EXPECT_FALSE(back[2].loaded);
  // A last index beyond what the file can hold is refused before sizing.
  WriteFileBytes(dir / "huge.stp", std::string("\xff\xff\xff\x7f", 4));
  back.clear();
  EXPECT_FALSE(ReadShapeFile(dir / "huge.stp", back));
  // The refused header leaves the vector unsized.
  EXPECT_TRUE(back.empty());
}

TEST(MapFiles, CityAndPoiFilesRoundTrip) {
  TempDir dir;
  std::vector<CityRecord> cities{{-103.35f, 20.67f, "Guadalajara", "Jalisco"}, {-99.13f, 19.43f, "Ciudad de México", "CDMX"}};
  WriteCityFile(dir / "31051.stp", cities);
  std::vector<CityRecord> cb;
  ASSERT_TRUE(ReadCityFile(dir / "31051.stp", cb));
  ASSERT_EQ(cb.size(), 2u);
  EXPECT_EQ(cb[1].Name, "Ciudad de México");
  EXPECT_EQ(cb[0].State, "Jalisco");
  EXPECT_FLOAT_EQ(cb[0].Lon, -103.35f);

  // A point record carries an 8-byte Extra block, and the bool passed to the writer and reader
  // selects the layout that includes it.
  PoiRecord p{-99.f, 19.f, "Aeropuerto", {1, 2, 3, 4, 5, 6, 7, 8}};
  WritePoiFile(dir / "31605.stp", false, {p});
  WritePoiFile(dir / "31608.stp", true, {p, p});
  // Without Extra one record is a 4-byte header, 8 bytes for the two floats and a 2-byte length
  // with the 10 letters of Aeropuerto; with Extra each record adds its 8 bytes.
  EXPECT_EQ(ReadFileBytes(dir / "31605.stp").size(), 4u + 8 + 2 + 10);
  EXPECT_EQ(ReadFileBytes(dir / "31608.stp").size(), 4u + 2 * (8 + 2 + 10 + 8));
  std::vector<PoiRecord> pb;
  ASSERT_TRUE(ReadPoiFile(dir / "31605.stp", false, pb));
  EXPECT_EQ(pb[0].Name, "Aeropuerto");
  // The same vector is reread and resized to the second file's two records.
  ASSERT_TRUE(ReadPoiFile(dir / "31608.stp", true, pb));
  ASSERT_EQ(pb.size(), 2u);
  EXPECT_EQ(pb[1].Extra[7], 8);
}

TEST(MapFiles, TownOtherNamesRoundTripAndRefuseOtherFiles) {
  TempDir dir;
  const std::filesystem::path file = dir / kTownOtherNamesFile;
  WriteTownOtherNames(file, {{31051, 7, "Tuxtla", {"Tuxtla Guti\u00e9rrez", "Tuxtla Gtz"}},
                             {31052, 0, "Sin otros", {}},  // nothing to say: no line
                             {31054, 1200, "Xalapa", {"Jalapa"}}});
  std::vector<TownOtherNames> back;
  ASSERT_TRUE(ReadTownOtherNames(file, back));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].file, 31051);
  EXPECT_EQ(back[0].record, 7u);
  EXPECT_EQ(back[0].name, "Tuxtla");
  EXPECT_EQ(back[0].others, (std::vector<std::string>{"Tuxtla Guti\u00e9rrez", "Tuxtla Gtz"}));
  EXPECT_EQ(back[1].record, 1200u);

  // Lines it cannot read are skipped; a file of another format, or none, names nothing.
  std::string text = ReadFileBytes(file);
  // Appended lines with a non-numeric file, a negative record, or no other names are each skipped,
  // so only the first two entries remain.
  WriteFileBytes(file, text + "x\t1\tA\tB\n31053\t-1\tA\tB\n31053\t2\tSolo\n");
  ASSERT_TRUE(ReadTownOtherNames(file, back));
  EXPECT_EQ(back.size(), 2u);
  // The same kind of line on its own, without what the writer puts before it, is refused and
  // empties back.
  WriteFileBytes(file, "31051\t7\tTuxtla\tTuxtla Gutierrez\n");
  EXPECT_FALSE(ReadTownOtherNames(file, back));
  EXPECT_TRUE(back.empty());
  EXPECT_FALSE(ReadTownOtherNames(dir / "none.txt", back));

  // A tab inside a name would split the tab-separated line, so the writer throws.
  EXPECT_THROW(WriteTownOtherNames(file, {{31051, 0, "A", {"B\tC"}}}), RecordIO::RecordError);
}

TEST(MapFiles, ContourFilesRoundTripByTile) {
  TempDir dir;
  ContourRecord a;
  a.Lon = {-100, -99.9f, -99.8f, -99.7f, -99.6f};
  a.Lat = {20, 20, 20, 20, 20};
  a.Elevation = 1500;
  ContourRecord b = a;
  b.Elevation = -20;
  // Tile 9 has no records and gets no index line; lines keep the order given, 7 before 3, not
  // sorted.
  WriteContourFiles(dir.path(), {{7, {a, b}}, {3, {b}}, {9, {}}});
  int32_t n = 0;
  ASSERT_TRUE(ReadContourCount(dir / "31258.stp", n));
  // The count file holds the total of 3 records across all tiles.
  EXPECT_EQ(n, 3);
  std::vector<ContourTileEntry> lines;
  ASSERT_TRUE(ReadContourTileIndex(dir / "31158.stp", lines));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].tile, 7);
  EXPECT_EQ(lines[0].position, 1);
  EXPECT_EQ(lines[0].first, 1);
  EXPECT_EQ(lines[0].count, 2);
  EXPECT_EQ(lines[1].tile, 3);
  EXPECT_EQ(lines[1].first, 3);
  // One five-vertex record takes 2 * 30 + 2 = 62 bytes, so tile 3 starts at 1 + 124 = 125.
  EXPECT_EQ(lines[1].position, 1 + 2 * (2 * 30 + 2));
  std::vector<ContourRecord> recs;
  // Reading starts at a 1-based byte position, takes count records and replaces the contents of
  // recs.
  ASSERT_TRUE(ReadContourRecords(dir / "31058.stp", lines[0].position, lines[0].count, recs));
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(recs[0].Elevation, 1500);
  EXPECT_EQ(recs[1].Elevation, -20);
  EXPECT_EQ(recs[1].Lon, a.Lon);
  ASSERT_TRUE(ReadContourRecords(dir / "31058.stp", lines[1].position, 1, recs));
  EXPECT_EQ(recs[0].Elevation, -20);
  // Asking past the end keeps what was read.
  EXPECT_FALSE(ReadContourRecords(dir / "31058.stp", lines[1].position, 2, recs));
  EXPECT_EQ(recs.size(), 1u);
  // Positions count from 1, so position 0 is refused.
  EXPECT_FALSE(ReadContourRecords(dir / "31058.stp", 0, 1, recs));
}

// The town layers' descriptor: the first layer keeps its largest town last, the second first,
// the tiled ones say nothing of size by their order; any town of a layer is larger than any of
// the next.
TEST(MapFiles, TownSizeFollowsTheLayersOrder) {
  using MapFiles::TownSizeOf;
  // In layer 0 a lower record number ranks larger, in layer 1 a higher one; layers 2 and 3 give
  // every record the same size.
  EXPECT_LT(TownSizeOf(0, 9), TownSizeOf(0, 2));
  EXPECT_LT(TownSizeOf(1, 2), TownSizeOf(1, 9));
  EXPECT_EQ(TownSizeOf(2, 2), TownSizeOf(2, 9));
  EXPECT_EQ(TownSizeOf(3, 0), TownSizeOf(3, 500));
  EXPECT_LT(TownSizeOf(0, 0), TownSizeOf(1, 0));
  EXPECT_LT(TownSizeOf(1, 1000), TownSizeOf(2, 0));
  EXPECT_LT(TownSizeOf(2, 0), TownSizeOf(3, 0));
  // Layer l reads file 31051 + l, has a tile index file exactly when it is ordered by tile, and
  // names within a smaller radius than the layer before it.
  for (size_t l = 0; l < MapFiles::kTownLayers.size(); ++l) {
    const MapFiles::TownLayer& d = MapFiles::kTownLayers[l];
    EXPECT_EQ(d.file, 31051 + int(l));
    EXPECT_EQ(d.tileIndexFile != 0, d.order == MapFiles::TownOrder::ByTile) << d.file;
    if (l > 0) {
      EXPECT_LT(d.namingRadiusKm, MapFiles::kTownLayers[l - 1].namingRadiusKm) << d.file;
    }
  }
}
