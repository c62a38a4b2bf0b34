/*
 * Runs BuildDataMex2 on the shared open data and reads each written .stp file back through the
 * app's own readers, checking record counts against the BuildReport, the tile indexes, towns and
 * their other names, POIs, shapes, postal codes and vehicle tables. When the engine is compiled
 * in, it also loads the network, routes on it and compares its lengths and one-way bits with the
 * written files. Most tests share one build, made by Built on first use. The OSM-extract and
 * outline-fallback tests build their own folders from a small or missing input.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

#include "app/core/DataVersion.h"
#include "app/core/NomTable.h"
#include "app/map/MapFiles.h"
#include "app/places/ZipCodeFile.h"
#include "app/vehicles/MyVehicles.h"
#include "tests/support/TestEnv.h"
#include "tests/tools/databuild/GeoNamesTowns.h"
#include "tools/databuild/DataMex2Builder.h"
#include "tools/databuild/PointInputs.h"
#include "tools/databuild/VectorReader.h"
#ifdef TRAMANTA_HAVE_KVNET
#include "engine/network/TKVnetBase.h"
#endif

using namespace databuild;
namespace fs = std::filesystem;

namespace {

// The temporary directory that the shared build writes into, and that build's report. The output
// sits in a DataMex2 subfolder of the directory.
struct Folder {
  tramanta::test::TempDir dir;
  BuildReport report;
  fs::path path() const { return dir.path() / "DataMex2"; }
};

// Builds only on the first call, with that call's data path; later calls return the same folder
// whatever path they pass. The static pointer keeps the folder and its directory until the program
// ends, so tests can run in any order and only the first pays for the build.
const Folder& Built(const fs::path& data) {
  static std::unique_ptr<Folder> f;
  if (!f) {
    f = std::make_unique<Folder>();
    BuildOptions opt;
    opt.sharedData = data;
    opt.townsFile = TRAMANTA_TOWNS_FILE;
    opt.outlineFile = TRAMANTA_OUTLINE_FILE;
    std::ostringstream log;
    // The log is dropped; the tests compare against the report alone.
    f->report = BuildDataMex2(opt, f->path(), log);
  }
  return *f;
}

// Returns N times N from the tile grid file. An unreadable file is recorded as a failure, but the
// product is still returned.
int32_t TileCount(const fs::path& folder) {
  MapFiles::TileGridFile g;
  EXPECT_TRUE(MapFiles::ReadTileGridFile(folder / "31302.stp", g));
  return g.N * g.N;
}

}  // namespace

TEST(DataMex2Build, RoadLayersReadBackWithTheirCountsAndTileIndexes) {
  TRAMANTA_REQUIRE_SHARED_DATA(data);
  const Folder& f = Built(data);
  const int32_t tiles = TileCount(f.path());
  // A 20 by 20 grid.
  ASSERT_EQ(tiles, 400);
  std::array<int32_t, 9> counts{};
  ASSERT_EQ(MapFiles::ReadRoadCounts(f.path() / "31220.stp", counts), 9);
  int32_t total = 0;
  for (int c = 1; c <= 9; ++c) {
    const int32_t n = counts[static_cast<size_t>(c - 1)];
    // The test takes a stored count n to mean n + 1 records, so the vector is sized to that before
    // reading. A count of 0 still holds one record.
    std::vector<MapFiles::RoadRecord> recs(static_cast<size_t>(n + 1));
    // Road classes 1 to 9 are files 31001 to 31009, and their tile indexes are 31101 to 31109.
    EXPECT_TRUE(MapFiles::ReadRoadFile(f.path() / (std::to_string(31000 + c) + ".stp"), recs)) << c;
    for (const auto& r : recs) EXPECT_GE(r.Lon.size(), 2u);
    std::vector<MapFiles::TileRange> index(static_cast<size_t>(tiles) + 1);
    EXPECT_TRUE(MapFiles::ReadTileIndex(f.path() / (std::to_string(31100 + c) + ".stp"), index)) << c;
    // Every record is listed by exactly one tile.
    int32_t listed = 0;
    // A range whose end is below its start lists nothing, and max(0, ...) keeps it from
    // subtracting. Start 5 and end 7 list 3 records; start 5 and end 4 list 0.
    for (const auto& t : index) listed += std::max(0, t.end - t.start + 1);
    EXPECT_EQ(listed, n + 1) << c;
    total += n + 1;
  }
  EXPECT_GE(counts[8], 2);  // the three ferries, cut by tile
  // Summed over the nine classes, the records must outnumber the report's links.
  EXPECT_GT(total, static_cast<int32_t>(f.report.links));
}

TEST(DataMex2Build, TownsPoiAndBaseMapReadBack) {
  TRAMANTA_REQUIRE_SHARED_DATA(data);
  const Folder& f = Built(data);
  size_t towns = 0;
  for (int n : {31051, 31052, 31053, 31054}) {
    std::vector<MapFiles::CityRecord> recs;
    EXPECT_TRUE(MapFiles::ReadCityFile(f.path() / (std::to_string(n) + ".stp"), recs)) << n;
    towns += recs.size();
  }
  EXPECT_EQ(towns, f.report.towns);
  std::vector<MapFiles::CityRecord> capitals;
  MapFiles::ReadCityFile(f.path() / "31051.stp", capitals);
  bool cdmx = false;
  // The capital may carry either its English or its Spanish name, depending on the towns source.
  for (const auto& c : capitals) cdmx |= c.Name == "Mexico City" || c.Name == "Ciudad de México";
  EXPECT_TRUE(cdmx);

  std::vector<MapFiles::PoiRecord> fuel;
  EXPECT_TRUE(MapFiles::ReadPoiFile(f.path() / "31602.stp", false, fuel));
  EXPECT_EQ(fuel.size(), f.report.fuelStations);
  EXPECT_GT(fuel.size(), 13000u);  // some catalogue coordinates fall outside the country
  EXPECT_LT(fuel.size(), 14109u);
  std::vector<MapFiles::PoiRecord> extended;
  // The extended fuel file is read with the reader's second argument set to true.
  EXPECT_TRUE(MapFiles::ReadPoiFile(f.path() / "31608.stp", true, extended));

  for (int n : {31050, 31063, 31064}) {
    std::vector<MapFiles::ShapeRecord> recs;
    EXPECT_TRUE(MapFiles::ReadShapeFile(f.path() / (std::to_string(n) + ".stp"), recs)) << n;
    // Layer 31063 is required to be non-empty only when the outline file exists; the other two
    // layers always must have records.
    if (n != 31063 || fs::exists(TRAMANTA_OUTLINE_FILE)) {
      EXPECT_FALSE(recs.empty()) << n;
    }
  }
  std::vector<MapFiles::NamedShapeRecord> states;
  EXPECT_TRUE(MapFiles::ReadNamedShapeFile(f.path() / "31065.stp", states));
  std::map<std::string, int> names;
  for (const auto& s : states) {
    ++names[s.Name];
    EXPECT_EQ(s.Lon.front(), s.Lon.back());  // rings stored closed for the point-in-area test
  }
  // Counts distinct state names, so a state split into several rings counts once.
  EXPECT_GE(names.size(), 32u);
  // Every base-map layer and tile index, every POI file and index, the town indexes.
  for (int n : {31057, 31060, 31066, 31067, 31068, 31069}) {
    std::vector<MapFiles::ShapeRecord> recs;
    EXPECT_TRUE(MapFiles::ReadShapeFile(f.path() / (std::to_string(n) + ".stp"), recs)) << n;
  }
  for (int n : {31055, 31056, 31061, 31062, 31065, 31070, 31071}) {
    std::vector<MapFiles::NamedShapeRecord> recs;
    EXPECT_TRUE(MapFiles::ReadNamedShapeFile(f.path() / (std::to_string(n) + ".stp"), recs)) << n;
  }
  for (int n : {31153, 31154, 31155, 31156, 31157, 31160, 31161, 31162, 31165, 31166, 31167, 31168, 31169, 31170,
                31171, 31702, 31703, 31705, 31706, 31707, 31708}) {
    // Sized to 400 tiles plus one slot, as in the road test.
    std::vector<MapFiles::TileRange> index(401);
    EXPECT_TRUE(MapFiles::ReadTileIndex(f.path() / (std::to_string(n) + ".stp"), index)) << n;
  }
  for (int n : {31603, 31605, 31606, 31607}) {
    std::vector<MapFiles::PoiRecord> recs;
    EXPECT_TRUE(MapFiles::ReadPoiFile(f.path() / (std::to_string(n) + ".stp"), false, recs)) << n;
  }
  // The country's airports, Tijuana's on the border among them, and none across it.
  std::vector<MapFiles::PoiRecord> airports;
  ASSERT_TRUE(MapFiles::ReadPoiFile(f.path() / "31605.stp", false, airports));
  std::set<std::string> airportNames;
  for (const auto& a : airports) airportNames.insert(a.Name);
  EXPECT_TRUE(airportNames.count("Internacional General Abelardo L Rodriguez"));
  EXPECT_TRUE(airportNames.count("Internacional General Rafael Buelna"));
  EXPECT_FALSE(airportNames.count("Internacional El Paso"));
  // No airport name may keep the abbreviation "Int'l".
  for (const std::string& name : airportNames) EXPECT_EQ(name.find("Int'l"), std::string::npos) << name;
  // Only airports inside the country are written.
  EXPECT_FALSE(airportNames.count("La Aurora"));
  std::vector<MapFiles::NamedShapeRecord> water;
  MapFiles::ReadNamedShapeFile(f.path() / "31070.stp", water);
  bool chapala = false;
  // Any lake name containing "Chapala" counts.
  for (const auto& r : water) chapala |= r.Name.find("Chapala") != std::string::npos;
  EXPECT_TRUE(chapala);
  EXPECT_TRUE(fs::exists(f.path() / "31804.stp"));
  EXPECT_EQ(NomTable::ReadNomSectionCatalog(f.path() / "31804.stp").size(), 1u);  // no sections: one empty row
}

TEST(DataMex2Build, TownFilesHoldSpanishNamesOncePerPlaceLargestFirst) {
  TRAMANTA_REQUIRE_SHARED_DATA(data);
  TRAMANTA_REQUIRE_GEONAMES_TOWNS();
  const Folder& f = Built(data);
  std::string bytes;
  // The four town layers are joined into one byte string, so each search covers all of them.
  for (int n : {31051, 31052, 31053, 31054}) bytes += tramanta::test::ReadFileBytes(f.path() / (std::to_string(n) + ".stp"));
  // Windows-1252 bytes of the sources' UTF-8 names; Natural Earth's Spanish name of the capital.
  EXPECT_NE(bytes.find("Ciudad de M\xe9xico"), std::string::npos);
  // The literal is split so that the hex escape ends before the following "asco".
  EXPECT_NE(bytes.find("Puerto Pe\xf1" "asco"), std::string::npos);
  // Neither the ASCII spellings, the English name nor the bytes "2" and "\x10" after a name may
  // appear anywhere.
  for (const char* absent : {"Mexico City", "Zapopan2", "Benito Juarez\x10", "Puerto Penasco"})
    EXPECT_EQ(bytes.find(absent), std::string::npos) << absent;

  // Layer 1 is drawn last record first: the capital claims its label first, the largest cities
  // follow, and no borough or suburb is among them.
  std::vector<MapFiles::CityRecord> l1, l2;
  ASSERT_TRUE(MapFiles::ReadCityFile(f.path() / "31051.stp", l1));
  ASSERT_TRUE(MapFiles::ReadCityFile(f.path() / "31052.stp", l2));
  std::vector<std::string> first;
  // Walks back from the last record and stops after index size − 4. With 10 records it takes 9, 8,
  // 7 and 6, in that order.
  for (size_t i = l1.size(); i-- > l1.size() - 4;) first.push_back(l1[i].Name);
  EXPECT_EQ(first, (std::vector<std::string>{"Ciudad de México", "Guadalajara", "Monterrey", "Puebla"}));
  std::map<std::string, size_t> layer2;
  // Only whether a name is present is used; a repeated name keeps its last index.
  for (size_t i = 0; i < l2.size(); ++i) layer2[l2[i].Name] = i;
  // Each suburb must be missing from layer 1 but present in layer 2.
  for (const char* suburb : {"Zapopan", "Iztapalapa", "Ecatepec de Morelos", "Tlaquepaque"}) {
    for (const auto& c : l1) EXPECT_NE(c.Name, suburb);
    EXPECT_TRUE(layer2.count(suburb)) << suburb;
  }
  for (const char* city : {"Querétaro", "Toluca", "San Luis Potosí", "León"}) {
    bool found = false;
    for (const auto& c : l1) found |= c.Name == city;
    EXPECT_TRUE(found) << city;
  }
}

// Beside the town layers, the other names the search finds a town by, each line naming its record.
TEST(DataMex2Build, TheTownsOtherNamesNameTheirRecords) {
  TRAMANTA_REQUIRE_SHARED_DATA(data);
  TRAMANTA_REQUIRE_GEONAMES_TOWNS();
  const Folder& f = Built(data);
  std::map<int, std::vector<MapFiles::CityRecord>> layers;
  // Each layer's records are read into the map under its file number, which the other-names lines
  // refer to.
  for (int n : {31051, 31052, 31053, 31054})
    ASSERT_TRUE(MapFiles::ReadCityFile(f.path() / (std::to_string(n) + ".stp"), layers[n]));
  std::vector<MapFiles::TownOtherNames> others;
  ASSERT_TRUE(MapFiles::ReadTownOtherNames(f.path() / MapFiles::kTownOtherNamesFile, others));
  std::map<std::string, std::vector<std::string>> capitals;
  for (const MapFiles::TownOtherNames& o : others) {
    // Each line's file must be one of the four town layers, and its record index must fall inside
    // that layer.
    ASSERT_TRUE(layers.count(o.file)) << o.file;
    ASSERT_LT(o.record, layers[o.file].size()) << o.name;
    EXPECT_EQ(layers[o.file][o.record].Name, o.name);
    EXPECT_FALSE(o.others.empty()) << o.name;
    // Only layer-1 lines are kept for the lookups below, keyed by the town's name.
    if (o.file == 31051) capitals[o.name] = o.others;
  }
  auto has = [&](const std::string& town, const std::string& other) {
    const auto& v = capitals[town];
    return std::find(v.begin(), v.end(), other) != v.end();
  };
  EXPECT_TRUE(has("Tuxtla", "Tuxtla Guti\u00e9rrez"));  // the accented of its spellings
  EXPECT_TRUE(has("Xalapa", "Jalapa"));
  EXPECT_TRUE(has("Durango", "Ciudad de Durango"));
  // The official name that the short one in use replaced, first.
  ASSERT_FALSE(capitals["Quer\u00e9taro"].empty());
  EXPECT_EQ(capitals["Quer\u00e9taro"].front(), "Santiago de Quer\u00e9taro");
  ASSERT_FALSE(capitals["Le\u00f3n"].empty());
  EXPECT_EQ(capitals["Le\u00f3n"].front(), "Le\u00f3n de los Aldama");
}

TEST(DataMex2Build, EveryFileIsWrittenAndTheBuildRepeatsByteForByte) {
  TRAMANTA_REQUIRE_SHARED_DATA(data);
  const Folder& f = Built(data);
#ifdef TRAMANTA_HAVE_KVNET
  // The streamed message is built only when the expectation fails, so front() is only reached on a
  // non-empty list.
  EXPECT_TRUE(f.report.notWritten.empty()) << f.report.notWritten.front();
#endif
  EXPECT_GE(f.report.written.size(), 85u);
  for (const std::string& name : f.report.written) EXPECT_TRUE(fs::exists(f.path() / name)) << name;
  // A second build from the same options into a fresh directory, compared file by file with the
  // shared build.
  tramanta::test::TempDir again;
  BuildOptions opt;
  opt.sharedData = data;
  opt.townsFile = TRAMANTA_TOWNS_FILE;
  opt.outlineFile = TRAMANTA_OUTLINE_FILE;
  std::ostringstream log;
  BuildDataMex2(opt, again.path(), log);
  // Only the files the first report lists are compared.
  for (const std::string& name : f.report.written)
    EXPECT_EQ(tramanta::test::ReadFileBytes(f.path() / name), tramanta::test::ReadFileBytes(again.path() / name)) << name;
}

TEST(DataMex2Build, ContoursPostalCodesTablesAndVehiclesReadBack) {
  TRAMANTA_REQUIRE_SHARED_DATA(data);
  const Folder& f = Built(data);
  int32_t n = 0;
  // The count file 31258 must match the report's contour total.
  ASSERT_TRUE(MapFiles::ReadContourCount(f.path() / "31258.stp", n));
  EXPECT_EQ(static_cast<size_t>(n), f.report.contours);
  std::vector<MapFiles::ContourTileEntry> lines;
  ASSERT_TRUE(MapFiles::ReadContourTileIndex(f.path() / "31158.stp", lines));
  ASSERT_FALSE(lines.empty());
  std::vector<MapFiles::ContourRecord> recs;
  // Reads the records named by the first tile entry, from its position and count, out of the
  // record file 31058.
  EXPECT_TRUE(MapFiles::ReadContourRecords(f.path() / "31058.stp", lines[0].position, lines[0].count, recs));
  EXPECT_EQ(static_cast<int32_t>(recs.size()), lines[0].count);

  const auto zips = RenderingZipCodes::ReadZipCodeFile(f.path() / "31305.stp");
  EXPECT_TRUE(zips.complete);
  // One record per distinct GeoNames code but 1, whose only row lies outside its state at an
  // estimated point and names no town of it (the fallback's fewer towns place fewer).
  if (fs::exists(TRAMANTA_TOWNS_FILE)) {
    // The exact count applies only to the GeoNames towns source.
    EXPECT_EQ(zips.records.size(), 32443u);
  }
  const auto table = RenderingZipCodes::ReadZipCodeTable(f.path() / "31305.stp");
  // The table is indexed by postal code.
  EXPECT_EQ(table[20000].State, "Aguascalientes");
  EXPECT_NEAR(table[20000].Lat, 21.87, 0.05);

  NomTable::VehicleClassTable nom{};
  EXPECT_TRUE(NomTable::ReadVehicleClassFile(f.path() / "31803B.stp", nom));
  EXPECT_EQ(nom[1].Tipo, "B2");
  EXPECT_FLOAT_EQ(nom[1].MaxWeight[0], 19.0f);  // a figure of the table
  // kUnknownLimit marks a weight the table leaves open.
  EXPECT_FLOAT_EQ(nom[0].MaxWeight[0], kUnknownLimit);  // a blank of the table
  EXPECT_FLOAT_EQ(nom[1].MaxWeight[5], kUnknownLimit);  // no federal column in the table
  NomTable::VehicleClassTable working{};
  EXPECT_TRUE(NomTable::ReadVehicleClassFile(f.path() / "31803A.stp", working));
  // File 31401 holds the data version, 1 for this build.
  EXPECT_EQ(DataVersion::ReadDataVersion(f.path() / "31401.stp"), 1);
  std::vector<VehicleProfile> vehicles;
  // The vehicle list holds exactly one vehicle, the default one.
  EXPECT_EQ(MyVehicles::ReadVehicleListFile(f.path() / "31810.stp", vehicles), MyVehicles::ReadResult::Ok);
  ASSERT_EQ(vehicles.size(), 1u);
  EXPECT_EQ(vehicles[0].name, MyVehicles::DefaultVehicle().name);
}

TEST(DataMex2Build, RoadTextAndAttributeWord) {
  RoadAttr a = RoadAttr::FromType(*FindRoadType("motorway"));
  a.name = "Autopista México - Querétaro";
  a.number = "57D";
  a.toll = true;
  // Eight fields joined by "||". Here the name comes first and the number "57D" is seventh.
  EXPECT_EQ(RoadAttributeText(a), "Autopista México - Querétaro||0||ET||-1||0||0||57D||0");
  // Forward sets 0x200 and Backward 0x400 below. These are the two bits that the engine test reads
  // as one-way closure (w & 0x600).
  EXPECT_EQ(AttributeWord(a, OneWay::Forward), 1 | 0x20 | 0x80 | 0x200);
  RoadAttr s = RoadAttr::FromType(*FindRoadType("residential"));
  s.truckForbidden = true;
  s.roundabout = true;
  EXPECT_EQ(RoadAttributeText(s), "||6||N.C.||-1||0||0||||0");
  EXPECT_EQ(AttributeWord(s, OneWay::Backward), 5 | 0x40 | 0x80 | 0x400 | 0x800);
  // A ferry open both ways carries none of the other bits, only 5.
  EXPECT_EQ(AttributeWord(RoadAttr::FromType(FerryRoadType()), OneWay::Both), 5);
}

TEST(DataMex2Build, TileNumbersRunFromTheSouthWestCorner) {
  const TileGridBox g;
  // Tiles are numbered row by row from the south-west corner. The first is 1 and the north-east
  // one is n * n.
  EXPECT_EQ(TileOf(g, g.minLon + 0.01, g.minLat + 0.01), 1);
  EXPECT_EQ(TileOf(g, g.maxLon - 0.01, g.maxLat - 0.01), g.n * g.n);
  // A point far outside the box is placed in tile 1.
  EXPECT_EQ(TileOf(g, -200, -90), 1);
  // One and a half rows north in the first column is the second row's first tile, n + 1.
  EXPECT_EQ(TileOf(g, g.minLon + 0.01, g.minLat + (g.maxLat - g.minLat) / g.n * 1.5), g.n + 1);
}

#ifdef TRAMANTA_HAVE_KVNET
TEST(DataMex2Build, NetworkLoadsInTheEngineWithAttributesAndRoadTexts) {
  TRAMANTA_REQUIRE_SHARED_DATA(data);
  const Folder& f = Built(data);
  kvnet::TKVnetBase net;
  net.SetDirectory(f.path().string());
  // The engine reports success as 0, here and in the calls below.
  ASSERT_EQ(net.NWLoad(), 0);
  // The engine's node and link counts must equal those in the build report.
  EXPECT_EQ(net.NodeMax(), static_cast<int32_t>(f.report.nodes));
  EXPECT_EQ(net.LinkMax(), static_cast<int32_t>(f.report.links));
  EXPECT_EQ(net.AttributeLoad(true), 0);
  ASSERT_EQ(net.RoadNameLoad(1, false), 0);
  size_t ferries = 0, eightFields = 0, numbered = 0, designated = 0;
  for (int32_t link = 1; link <= net.LinkMax(); ++link) {
    std::string text;
    ASSERT_EQ(net.RoadName1_Get(1, link, text), 0);
    std::vector<std::string> fields;
    // Splits on "||". The last field runs to npos, which substr clamps, so seven separators give
    // eight fields.
    for (size_t at = 0;;) {
      const size_t sep = text.find("||", at);
      fields.push_back(text.substr(at, sep - at));
      if (sep == std::string::npos) break;
      at = sep + 2;
    }
    eightFields += fields.size() == 8;
    // A ferry's text starts with "Transbordador".
    ferries += text.rfind("Transbordador", 0) == 0;
    // The road number (field 7) is shown after "Mex-": the streets' "MEX 23" is stored as "23".
    if (fields.size() == 8 && !fields[6].empty()) {
      ++numbered;
      std::string upper = fields[6];
      for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      designated += upper.rfind("MEX", 0) == 0;
    }
  }
  EXPECT_EQ(eightFields, static_cast<size_t>(net.LinkMax()));
  // Five ferry links.
  EXPECT_EQ(ferries, 5u);
  EXPECT_GT(numbered, 0u);
  EXPECT_EQ(designated, 0u);
  // A point in Guadalajara's streets snaps to a link.
  int32_t link = 0;
  double percent = 0;
  // Snapping returns 0 and a link number above 0.
  EXPECT_EQ(net.Coordinate2LocationSimple(-103.39, 20.72, link, percent), 0);
  EXPECT_GT(link, 0);
}

// Every stored length is the engine's own great-circle length of the link's points, and the
// one-ways of the attribute words are closed in node.bin already (without the attributes loaded).
TEST(DataMex2Build, NetworkLengthsAreTheEnginesAndOneWaysAreStoredClosed) {
  TRAMANTA_REQUIRE_SHARED_DATA(data);
  const Folder& f = Built(data);
  kvnet::TKVnetBase net;
  net.SetDirectory(f.path().string());
  ASSERT_EQ(net.NWLoad(), 0);
  const std::string words = tramanta::test::ReadFileBytes(f.path() / "attribute.bin");
  // attribute.bin holds one 2-byte word per link, in link order from 1.
  ASSERT_EQ(words.size(), 2 * static_cast<size_t>(net.LinkMax()));
  size_t oneWays = 0;
  kvnet::TSegments seg;
  for (int32_t link = 1; link <= net.LinkMax(); ++link) {
    uint16_t w = 0;
    // The word is copied in host byte order.
    std::memcpy(&w, words.data() + 2 * (link - 1), 2);
    // Links whose two ends are the same node are left out of the one-way check.
    if (net.FFromNode[link] != net.FToNode[link]) {
      // The open status must equal the word's two closure bits, 0x200 and 0x400.
      EXPECT_EQ(net.GetOpenStatus(link), w & 0x600) << link;
      oneWays += (w & 0x600) != 0;
    }
    ASSERT_EQ(net.LinkPolyline(link, seg), 0);
    double km = 0;
    for (int32_t i = 1; i <= seg.LastIndex; ++i)
      km += net.AirDistanceKm(seg.Points[i - 1].X, seg.Points[i - 1].Y, seg.Points[i].X, seg.Points[i].Y);
    // A link whose points give no length is stored with 0.001 km.
    if (km > 0)
      ASSERT_NEAR(net.FLinkDist[link], km, 1e-6 * km) << link;
    else
      EXPECT_FLOAT_EQ(net.FLinkDist[link], 0.001f) << link;  // the engine needs a length
  }
  EXPECT_GT(oneWays, 100u);  // the one-way streets of Guadalajara
}
#endif

TEST(DataMex2Build, FromAnOsmExtractKeepsTollsOneWaysAndTollBooths) {
  TRAMANTA_REQUIRE_SHARED_DATA(data);
  tramanta::test::TempDir dir;
  // Two ways sharing node 2: a one-way toll motorway through a toll booth, and a residential street;
  // a street back from the motorway's end to its start, so that every node reaches every other.
  tramanta::test::WriteFileBytes(dir / "small.osm", R"(<?xml version="1.0" encoding="UTF-8"?>
<osm version="0.6">
 <node id="1" lat="20.70" lon="-103.40" version="1"/>
 <node id="2" lat="20.71" lon="-103.39" version="1"/>
 <node id="3" lat="20.72" lon="-103.38" version="1"><tag k="barrier" v="toll_booth"/><tag k="name" v="Zapopan"/></node>
 <node id="4" lat="20.73" lon="-103.37" version="1"/>
 <node id="5" lat="20.71" lon="-103.41" version="1"/>
 <way id="10" version="1"><nd ref="1"/><nd ref="2"/><nd ref="3"/><nd ref="4"/>
  <tag k="highway" v="motorway"/><tag k="toll" v="yes"/><tag k="oneway" v="yes"/><tag k="ref" v="15D"/><tag k="name" v="Autopista Guadalajara - Tepic"/></way>
 <way id="11" version="1"><nd ref="5"/><nd ref="2"/><tag k="highway" v="residential"/><tag k="name" v="Calle Ñandú"/></way>
 <way id="12" version="1"><nd ref="5"/><nd ref="1"/><tag k="highway" v="footway"/></way>
 <way id="13" version="1"><nd ref="4"/><nd ref="1"/><tag k="highway" v="residential"/><tag k="name" v="Calle Ñandú"/></way>
</osm>
)");
  BuildOptions opt;
  opt.sharedData = data;
  opt.townsFile = TRAMANTA_TOWNS_FILE;
  opt.osmFile = dir / "small.osm";
  std::ostringstream log;
  const BuildReport r = BuildDataMex2(opt, dir / "DataMex2", log);
  // Given an OSM file, the build must use the extract rather than invented roads.
  EXPECT_FALSE(r.syntheticRoads);
  // Node 3 is inside the motorway, so it becomes no node.
  EXPECT_EQ(r.nodes, 4u);  // 1, 2, 4 (ends and the junction) and 5
  // The motorway is cut at 2, and each street gives one link. The footway 5–1 gives no link.
  EXPECT_EQ(r.links, 4u);
  // The log line is matched word for word.
  EXPECT_NE(log.str().find("the largest strongly connected part holds 100.0 % of the nodes"), std::string::npos)
      << log.str();
  std::array<int32_t, 9> counts{};
  ASSERT_EQ(MapFiles::ReadRoadCounts(dir / "DataMex2" / "31220.stp", counts), 9);
  // A count of 0 means one record.
  EXPECT_EQ(counts[7], 0);  // one toll booth record
  std::vector<MapFiles::RoadRecord> booths(1);
  ASSERT_TRUE(MapFiles::ReadRoadFile(dir / "DataMex2" / "31008.stp", booths));
  // The booth's record is named "Caseta " followed by the node's name.
  EXPECT_EQ(booths[0].Name, "Caseta Zapopan");
  // Class 6 streets are file 31006, sized from counts[5].
  std::vector<MapFiles::RoadRecord> streets(static_cast<size_t>(counts[5] + 1));
  ASSERT_TRUE(MapFiles::ReadRoadFile(dir / "DataMex2" / "31006.stp", streets));
  EXPECT_EQ(streets[0].Name, "Calle Ñandú");
#ifdef TRAMANTA_HAVE_KVNET
  kvnet::TKVnetBase net;
  net.SetDirectory((dir / "DataMex2").string());
  ASSERT_EQ(net.NWLoad(), 0);
  ASSERT_EQ(net.RoadNameLoad(1, false), 0);
  size_t motorway = 0;
  for (int32_t link = 1; link <= net.LinkMax(); ++link) {
    std::string text;
    net.RoadName1_Get(1, link, text);
    // Only the motorway's links carry this text. Its fields follow the format tested in
    // RoadTextAndAttributeWord.
    const bool oneWay = text == "Autopista Guadalajara - Tepic||0||ET||-1||0||0||15D||0";
    motorway += oneWay;
    // Closed against its direction as stored, before any attribute load.
    EXPECT_EQ(net.GetOpenStatus(link), oneWay ? 512 : 0) << text;
  }
  EXPECT_EQ(motorway, 2u);  // cut at the junction with the street

  // With a network data key the files are scrambled and load only with that key.
  opt.networkKey = 48213;
  BuildDataMex2(opt, dir / "Keyed", log);
  // The keyed link.bin must differ in its bytes from the unkeyed one.
  EXPECT_NE(tramanta::test::ReadFileBytes(dir / "Keyed" / "link.bin"),
            tramanta::test::ReadFileBytes(dir / "DataMex2" / "link.bin"));
  kvnet::TKVnetBase keyed;
  // The keyed folder is loaded with the same key, and both networks must give the same link ends.
  keyed.SetEncryptionKey(48213);
  keyed.SetDirectory((dir / "Keyed").string());
  ASSERT_EQ(keyed.NWLoad(), 0);
  EXPECT_EQ(keyed.LinkMax(), net.LinkMax());
  for (int32_t link = 1; link <= net.LinkMax(); ++link) {
    EXPECT_EQ(keyed.FFromNode[link], net.FFromNode[link]);
    EXPECT_EQ(keyed.FToNode[link], net.FToNode[link]);
  }
#endif
}

#ifdef TRAMANTA_HAVE_KVNET
#include "engine/calc/TKVcalc.h"
#include "tools/databuild/Towns.h"

TEST(DataMex2Build, EngineRoutesFromMexicoCityToEveryCapitalAndAGuadalajaraStreet) {
  TRAMANTA_REQUIRE_SHARED_DATA(data);
  const Folder& f = Built(data);
  const fs::path townsFile = TRAMANTA_TOWNS_FILE;
  const std::vector<Town> towns = fs::exists(townsFile)
                                      ? ReadGeoNamesTowns(townsFile)
                                      : ReadNaturalEarthTowns(data / "naturalearth" / "ne_10m_populated_places.mx.geojson");
  // Both modes run on a fresh network, so one mode's settings cannot carry into the other.
  for (uint8_t mode : {uint8_t{4}, uint8_t{1}}) {  // no restriction, and avoiding tolls
    kvnet::TKVnetBase net;
    net.SetDirectory(f.path().string());
    ASSERT_EQ(net.NWLoad(), 0);
    net.SetMode(mode);
    const float speeds[] = {100, 70, 50, 35, 20};
    // Speeds for classes 1 to 5.
    for (int16_t c = 1; c <= 5; ++c) net.SetSpeed(c, speeds[c - 1]);
    ASSERT_EQ(net.AttributeLoad(true), 0);
    kvnet::TKVcalc calc;
    calc.BindNet(&net);
    calc.SetFastest();
    auto nodeNear = [&](double lon, double lat) {
      int32_t link = 0;
      double percent = 0;
      EXPECT_EQ(net.Coordinate2LocationSimple(lon, lat, link, percent), 0);
      // The link's end nearer the point: its start may be another town's node.
      return link > 0 ? (percent < 0.5 ? net.FFromNode[link] : net.FToNode[link]) : 0;
    };
    int32_t cdmx = 0;
    for (const Town& t : towns)
      if (t.nationalCapital) cdmx = nodeNear(t.pos.lon, t.pos.lat);
    // If several towns are marked national capital, the last one wins.
    ASSERT_GT(cdmx, 0);
    const int32_t street = nodeNear(-103.405, 20.735);  // a street in Zapopan
    // Routes are checked both ways, because one-ways can make one direction impossible.
    EXPECT_GT(calc.Route(cdmx, street), 0.0f) << "mode " << int(mode);
    EXPECT_GT(calc.Route(street, cdmx), 0.0f) << "mode " << int(mode);
    for (const Town& t : towns) {
      // Skips the national capital, which is the start itself.
      if (!t.stateCapital || t.nationalCapital) continue;
      const int32_t node = nodeNear(t.pos.lon, t.pos.lat);
      EXPECT_GT(calc.Route(cdmx, node), 0.0f) << t.name << " mode " << int(mode);
      EXPECT_GT(calc.Route(node, cdmx), 0.0f) << t.name << " mode " << int(mode);
    }
  }
}

// The whole network is one strongly connected part, and every town of 10,000 people or more lies
// within 4 km of a road (never a ferry) from which Mexico City can be reached and back, as the
// builder's README says.
TEST(DataMex2Build, EveryTownOfTenThousandSnapsNearbyOntoARoadThatReachesTheRest) {
  TRAMANTA_REQUIRE_SHARED_DATA(data);
  const Folder& f = Built(data);
  // Checked before the GeoNames requirement, so it holds whichever towns source is used.
  EXPECT_DOUBLE_EQ(f.report.stronglyConnectedShare, 1.0);
  TRAMANTA_REQUIRE_GEONAMES_TOWNS();
  const fs::path townsFile = TRAMANTA_TOWNS_FILE;
  const std::vector<Town> towns = ReadGeoNamesTowns(townsFile);
  kvnet::TKVnetBase net;
  net.SetDirectory(f.path().string());
  ASSERT_EQ(net.NWLoad(), 0);
  net.SetMode(4);
  ASSERT_EQ(net.AttributeLoad(true), 0);
  ASSERT_EQ(net.RoadNameLoad(1, false), 0);
  kvnet::TKVcalc calc;
  calc.BindNet(&net);
  calc.SetFastest();
  int32_t cdmx = 0;
  for (const Town& t : towns)
    if (t.nationalCapital) {
      int32_t link = 0;
      double percent = 0;
      ASSERT_EQ(net.Coordinate2LocationSimple(t.pos.lon, t.pos.lat, link, percent), 0);
      // The capital's node is the snapped link's start node.
      cdmx = net.FFromNode[link];
    }
  ASSERT_GT(cdmx, 0);
  size_t checked = 0;
  for (const Town& t : towns) {
    // Only towns of at least 10,000 people are checked.
    if (t.population < 10000) continue;
    ++checked;
    int32_t link = 0, side = 0;
    double percent = 0, dist = 0, x = 0, y = 0;
    ASSERT_EQ(net.Coordinate2Location(t.pos.lon, t.pos.lat, link, percent, side, dist, x, y), 0) << t.name;
    // x and y are the snapped point; its air distance from the town must be under 4 km.
    EXPECT_LT(net.AirDistanceKm(t.pos.lon, t.pos.lat, x, y), 4.0) << t.name;
    std::string text;
    net.RoadName1_Get(1, link, text);
    EXPECT_NE(text.rfind("Transbordador", 0), 0u) << t.name << " snaps onto " << text;
    for (int32_t node : {net.FFromNode[link], net.FToNode[link]}) {
      // Both ends of the snapped link must reach the capital, and be reached from it.
      EXPECT_GE(calc.Route(cdmx, node), 0.0f) << t.name;
      EXPECT_GE(calc.Route(node, cdmx), 0.0f) << t.name;
    }
  }
  // More than 900 towns must have been checked.
  EXPECT_GT(checked, 900u);
}
#endif

TEST(DataMex2Build, WithoutNaturalEarthTheWorldAtlasOutlineGivesTheLand) {
  const fs::path towns = TRAMANTA_TOWNS_FILE, outline = TRAMANTA_OUTLINE_FILE;
  if (!fs::exists(towns) || !fs::exists(outline)) GTEST_SKIP() << "npm packages not installed in the build tree";
  tramanta::test::TempDir dir;
  // The shared folder is empty, so only the towns file and the outline remain.
  fs::create_directories(dir / "shared");  // no open data at all
  BuildOptions opt;
  opt.sharedData = dir / "shared";
  opt.townsFile = towns;
  opt.outlineFile = outline;
  std::ostringstream log;
  const BuildReport r = BuildDataMex2(opt, dir / "DataMex2", log);
  // The log must name the outline it used.
  EXPECT_NE(log.str().find("world-atlas"), std::string::npos);
  EXPECT_GT(r.links, 500u);
  std::vector<MapFiles::ShapeRecord> land;
  EXPECT_TRUE(MapFiles::ReadShapeFile(dir / "DataMex2" / "31050.stp", land));
  EXPECT_FALSE(land.empty());
  // What needs the missing inputs is reported, not invented.
  EXPECT_FALSE(r.notWritten.empty());
  opt.outlineFile.clear();
  // With the outline gone too, nothing gives the land, and the build throws InputError.
  EXPECT_THROW(BuildDataMex2(opt, dir / "Other", log), InputError);
}
