#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/map/Contours.h"
#include "app/map/LabelBitmaps.h"
#include "app/map/MapPaint.h"
#include "app/map/MapPrint.h"
#include "app/map/RenderingBaseMap.h"
#include "app/map/RenderingCities.h"
#include "app/map/RenderingPoi.h"
#include "app/map/ReverseGeocoding.h"
#include "MapFixture.h"
#include "tests/platform/pdf/PdfReadBack.h"

using namespace maptest;
using MapFiles::CityRecord;
using MapFiles::NamedShapeRecord;
using MapFiles::ShapeRecord;
using platform::gdi::RGB;

namespace {

NamedShapeRecord Square(float lon0, float lat0, float size, std::string name) {
  NamedShapeRecord r;
  r.Lon = {lon0, lon0 + size, lon0 + size, lon0, lon0};
  r.Lat = {lat0, lat0, lat0 + size, lat0 + size, lat0};
  r.LabelLon = lon0 + size / 2;
  r.LabelLat = lat0 + size / 2;
  r.Name = std::move(name);
  r.loaded = true;
  return r;
}

// A square ring with a vertex every 0.05 degrees, so it survives thinning at wide views.
ShapeRecord DenseSquare(float lon0, float lat0, float size) {
  ShapeRecord r;
  int n = static_cast<int>(size / 0.05f);
  const float cx[5] = {0, 1, 1, 0, 0}, cy[5] = {0, 0, 1, 1, 0};
  for (int e = 0; e < 4; ++e)
    for (int i = 0; i < n; ++i) {
      float f = float(i) / n;
      r.Lon.push_back(lon0 + size * (cx[e] + (cx[e + 1] - cx[e]) * f));
      r.Lat.push_back(lat0 + size * (cy[e] + (cy[e + 1] - cy[e]) * f));
    }
  r.Lon.push_back(lon0);
  r.Lat.push_back(lat0);
  r.loaded = true;
  return r;
}

ShapeRecord Shape(const NamedShapeRecord& n) {
  ShapeRecord r;
  r.Lon = n.Lon;
  r.Lat = n.Lat;
  r.loaded = true;
  return r;
}

}  // namespace

TEST(Cities, LoadDrawsAndFinds) {
  tramanta::test::TempDir dir;
  TileGrid g = FixtureGrid();
  MapFiles::WriteCityFile(dir / "31051.stp", {{-100.02f, 20.f, "Primera", "Jalisco"}, {-100.f, 20.f, "Segunda", "Jalisco"}});
  MapFiles::WriteCityFile(dir / "31052.stp", {{-99.9f, 19.95f, "Otra", "Colima"}});
  MapFiles::WriteCityFile(dir / "31053.stp", {{-97.f, 20.f, "Vecina", "Veracruz"}});
  MapFiles::WriteTileIndex(dir / "31153.stp", OneTile(g, TileOfPoint(g, -97, 20), 1));
  auto s = MakeState(15000);
  RenderingCities::LoadCities(dir.path(), *s);
  ASSERT_EQ(s->cities.c31051.size(), 2u);
  EXPECT_TRUE(s->cities.c31054.empty());
  RenderingCities::DrawCityLabels(*s, 31051, *s->Map2);
  // 31051 walks from the last town: "Segunda" wins the shared space, "Primera" is skipped.
  int32_t x2 = LonToMapX(s->view, -100), y2 = LatToMapY(s->view, 20);
  int32_t x1 = LonToMapX(s->view, -100.02), y1 = LatToMapY(s->view, 20);
  EXPECT_EQ(s->Map2->Point(x2 - 15 + 60, y2 + 15), RGB(80, 80, 80));
  EXPECT_NE(s->Map2->Point(x1 - 15 + 60, y1 + 15), RGB(80, 80, 80));

  int32_t x = x2 + 30, y = y2 + 30;
  std::string name, state;
  EXPECT_EQ(RenderingCities::FindNearestCity(*s, 31051, x, y, name, state), 1);
  EXPECT_EQ(x, x2);
  EXPECT_EQ(name, "Segunda");
  int32_t fx = x1 + 99, fy = y1;  // nearer to "Segunda" but "Primera" comes first within reach
  EXPECT_EQ(RenderingCities::FindNearestCity(*s, 31051, fx, fy, name, state), 0);
  // A town of 31053 listed by its own tile is not found from the neighbouring tile.
  int32_t vx = LonToMapX(s->view, -97), vy = LatToMapY(s->view, 20);
  EXPECT_EQ(RenderingCities::FindNearestCity(*s, 31053, vx, vy, name, state), 0);
  s->cities.t31153 = OneTile(g, TileOfPoint(g, -99, 20), 1);
  EXPECT_EQ(RenderingCities::FindNearestCity(*s, 31053, vx, vy, name, state), -1);
}

TEST(Cities, SearchListsAtMostAThousandSortedByState) {
  auto s = MakeState(15000);
  for (int i = 0; i < 1200; ++i)
    s->cities.c31054.push_back({-100.f, 20.f, "San Pedro " + std::to_string(i), i % 2 ? "Zacatecas" : "Aguascalientes"});
  s->cities.c31051.push_back({-99.f, 19.f, "Tlaxcala", "Tlaxcala"});
  int calls = 0;
  auto r = RenderingCities::SearchCities(*s, "PEDRO", [&](int max, int) {
    EXPECT_EQ(max, 1201);
    ++calls;
  });
  EXPECT_EQ(r.rows.size(), 1000u);
  EXPECT_TRUE(r.showLimitMessage);
  EXPECT_EQ(r.rows.front().State, "Aguascalientes");
  EXPECT_EQ(r.rows.back().State, "Zacatecas");
  EXPECT_GT(calls, 1);
  EXPECT_TRUE(RenderingCities::SearchCities(*s, "P").rows.empty());
  auto one = RenderingCities::SearchCities(*s, "TLAX");
  ASSERT_EQ(one.rows.size(), 1u);
  EXPECT_FALSE(one.showLimitMessage);
}

// A town named as typed is listed even when a thousand towns whose names hold the text come
// before it in the files, in the place of the last of those: never more than 1,000 rows. No
// other town past the cut is listed.
TEST(Cities, ATownNamedAsTypedIsFoundPastTheCut) {
  auto s = MakeState(15000);
  for (int i = 0; i < 1200; ++i) s->cities.c31053.push_back({-100.f, 20.f, "San Pedro " + std::to_string(i), "Jalisco"});
  s->cities.c31054 = {{-101.f, 21.f, "Pedro", "Zacatecas"}, {-102.f, 21.f, "Pedro Nuevo", "Zacatecas"},
                      {-103.f, 21.f, "Ciudad Pedro", "Colima"}};
  auto r = RenderingCities::SearchCities(*s, "PEDRO");
  EXPECT_TRUE(r.showLimitMessage);
  std::vector<std::string> exact;
  size_t exactRows = 0;
  for (const auto& row : r.rows) {
    if (row.Layer == 4) exact.push_back(row.Name);
    exactRows += row.Match == RenderingCities::NameMatch::Exact;
  }
  std::sort(exact.begin(), exact.end());
  EXPECT_EQ(exact, (std::vector<std::string>{"Ciudad Pedro", "Pedro"}));
  EXPECT_EQ(exactRows, 2u);
  EXPECT_EQ(r.rows.size(), 1000u);
  // By state: Colima, then Jalisco's in file order, then Zacatecas; the last two of the first
  // thousand made room.
  EXPECT_EQ(r.rows[r.rows.size() - 2].Name, "San Pedro 997");
}

TEST(ReverseGeocoding, PlaceTexts) {
  auto s = MakeState(15000);
  auto& b = s->base;
  size_t tiles = static_cast<size_t>(s->grid.TileCount) + 1;
  auto set = [&](std::vector<NamedShapeRecord>& layer, std::vector<TileRange>& idx, std::vector<NamedShapeRecord> recs) {
    idx.assign(tiles, TileRange{0, static_cast<int32_t>(recs.size()) - 1});
    layer = std::move(recs);
  };
  struct Case {
    std::string urban, muni, state, text;
  } cases[] = {
      {"Guadalajara", "Guadalajara", "Jalisco", "Guadalajara, Jalisco"},
      {"Guadalajara", "Zapopan", "Jalisco", "Guadalajara (Zapopan), Jalisco"},
      {"Monterrey", "San Pedro", "Nuevo Leon", "Monterrey (San Pedro), Nuevo Leon"},
      {"Mexico", "", "DF", "Ciudad de Mexico  ()"},
      {"Mexico", "Ecatepec", "Edo. De Mexico", "Ciudad de Mexico  (Ecatepec)"},
      {"Mexico", "X", "Puebla", "Mexico, Puebla"},
      {"", "Tepic", "Nayarit", "Municipio de Tepic, Nayarit"},
      {"", "Tepic", "", "Municipio de Tepic"},
      {"Colima", "", "", "Colima"},
      {"", "", "", ""},
  };
  for (const auto& c : cases) {
    auto layerOf = [&](const std::string& n) {
      return n.empty() ? std::vector<NamedShapeRecord>{} : std::vector<NamedShapeRecord>{Square(-101, 19, 2, n)};
    };
    set(b.l31056, b.t31156, layerOf(c.urban));
    set(b.l31055, b.t31155, layerOf(c.muni));
    set(b.l31065, b.t31165, layerOf(c.state));
    EXPECT_EQ(ReverseGeocoding::DescribePlace(*s, -100.3f, 20.1f), c.text) << c.text;
  }
  // The first polygon in the tile's range wins; a point outside every polygon gets nothing.
  set(b.l31065, b.t31165, {Square(-101, 19, 2, " Primero "), Square(-101, 19, 2, "Segundo")});
  EXPECT_EQ(ReverseGeocoding::FindState(*s, -100, 20), "Primero");
  EXPECT_EQ(ReverseGeocoding::FindState(*s, -98, 20), "");
  // A point level with a corner: its ray passes exactly through the vertex (-101, -101 * k)...
  set(b.l31065, b.t31165, {Square(-100, 20, 1, "Esquina")});
  EXPECT_EQ(ReverseGeocoding::FindState(*s, -99.5f, 20.5f), "Esquina");
}

TEST(ReverseGeocoding, APointAFewKilometresFromATownTakesItsName) {
  auto s = MakeState(15000);
  auto& b = s->base;
  const size_t tiles = static_cast<size_t>(s->grid.TileCount) + 1;
  b.l31065 = {Square(-108, 22, 3, "Sinaloa")};
  b.t31165.assign(tiles, TileRange{0, 0});
  s->cities.c31051 = {{-106.42f, 23.23f, "Mazatl\u00e1n", "Sinaloa"}};
  s->cities.c31054 = {{-106.30f, 23.40f, "El Quelite", "Sinaloa"}, {-104.50f, 23.40f, "Tayoltita", "Durango"}};
  struct Case {
    float lon, lat;
    const char* text;
  } cases[] = {
      {-106.41f, 23.22f, "Mazatl\u00e1n, Sinaloa"},    // 1.5 km from the dot, on the seafront
      {-106.35f, 23.23f, "Mazatl\u00e1n, Sinaloa"},    // 7 km: a city spreads far
      {-106.31f, 23.41f, "El Quelite, Sinaloa"},       // 1.5 km from a village
      {-106.30f, 23.45f, "Sinaloa"},                   // 5.6 km from the village, far from the city
      {-104.51f, 23.41f, "Tayoltita, Durango"},        // outside every state polygon: the town's state
  };
  for (const Case& c : cases) EXPECT_EQ(ReverseGeocoding::DescribePlace(*s, c.lon, c.lat), c.text) << c.text;
  // A tiled layer is searched in the tiles around the point: a village in tile 10 names points
  // across its tile's east (tile 11) and north (tile 14) edges, and not one beyond its radius.
  // A village in tile 7 names a point across its west edge (tile 6).
  s->cities.c31054 = {{-100.01f, 19.995f, "Villa Borde", "Sinaloa"}, {-99.99f, 19.5f, "Villa Este", "Sinaloa"}};
  s->cities.t31154 = OneTile(s->grid, 10, 1);
  s->cities.t31154[7] = {1, 1};
  EXPECT_EQ(ReverseGeocoding::DescribePlace(*s, -99.995f, 19.995f), "Villa Borde, Sinaloa");
  EXPECT_EQ(ReverseGeocoding::DescribePlace(*s, -100.01f, 20.01f), "Villa Borde, Sinaloa");
  EXPECT_EQ(ReverseGeocoding::DescribePlace(*s, -100.005f, 19.5f), "Villa Este, Sinaloa");
  EXPECT_EQ(ReverseGeocoding::DescribePlace(*s, -99.97f, 20.02f), "");
  // An urban area still names the point first.
  b.l31056 = {Square(-107, 23, 1, "Zona Mazatl\u00e1n")};
  b.t31156.assign(tiles, TileRange{0, 0});
  EXPECT_EQ(ReverseGeocoding::DescribePlace(*s, -106.41f, 23.22f), "Zona Mazatl\u00e1n, Sinaloa");
}

// Two pairs of towns across a state line: Torreón (Coahuila) and Gómez Palacio (Durango), the
// capital and Nezahualcóyotl (Estado de México). The towns' records spell their states otherwise
// than the state polygons do.
TEST(ReverseGeocoding, ATownAcrossAStateLineNeverNamesAPoint) {
  auto s = MakeState(15000);
  auto& b = s->base;
  b.l31065 = {Square(-101, 20, 1, "Coahuila"), Square(-102, 20, 1, "Durango"), Square(-101, 21, 1, "Distrito Federal"),
              Square(-102, 21, 1, "Edo. De Mexico")};
  b.t31165 = AllTiles(s->grid, b.l31065.size());
  s->cities.c31051 = {{-100.97f, 20.5f, "Torre\u00f3n", "Coahuila de Zaragoza"},
                      {-100.94f, 21.5f, "Ciudad de M\u00e9xico", "Ciudad de M\u00e9xico"},
                      {-101.03f, 21.5f, "Nezahualc\u00f3yotl", "M\u00e9xico"}};
  s->cities.c31052 = {{-101.03f, 20.5f, "G\u00f3mez Palacio", "Durango"}};
  struct Case {
    float lon, lat;
    const char* text;
  } cases[] = {
      // Durango side, nearer Torreón for its radius than Gómez Palacio for its own.
      {-101.005f, 20.5f, "G\u00f3mez Palacio, Durango"},
      {-101.005f, 20.55f, "Durango"},  // beyond Gómez Palacio's radius, within Torreón's
      {-100.99f, 20.5f, "Torre\u00f3n, Coahuila"},
      // In the capital, nearer Nezahualcóyotl: the capital names it.
      {-100.995f, 21.5f, "Ciudad de M\u00e9xico, Cd. de Mexico"},
      {-101.01f, 21.5f, "Nezahualc\u00f3yotl, Edo. De Mexico"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReverseGeocoding::DescribePlace(*s, c.lon, c.lat), c.text) << c.text;
}

TEST(ReverseGeocoding, EverySpellingOfAStateHasOneKey) {
  const std::vector<std::vector<std::string>> sameState = {
      {"Distrito Federal", "Cd. de Mexico", "Ciudad de M\u00e9xico", "DF", "CDMX", "Ciudad  de Mexico"},
      {"M\u00e9xico", "Edo. De Mexico", "Edo de Mexico", "Estado de M\u00e9xico", "MEXICO"},
      {"Coahuila", "Coahuila de Zaragoza", "COAHUILA DE ZARAGOZA"},
      {"Veracruz", "Veracruz de Ignacio de la Llave"},
      {"Michoac\u00e1n", "Michoac\u00e1n de Ocampo", "Michoacan"},
      {"Nuevo Le\u00f3n", "Nuevo Leon", " nuevo le\u00f3n "},
  };
  std::set<std::string> keys;
  for (const auto& spellings : sameState) {
    const std::string key = ReverseGeocoding::StateKey(spellings.front());
    for (const std::string& s : spellings) EXPECT_EQ(ReverseGeocoding::StateKey(s), key) << s;
    keys.insert(key);
  }
  EXPECT_EQ(keys.size(), sameState.size());  // and the states stay apart
}

// Both land tests read the land outline (31064), not the drawn land (31050).
TEST(ReverseGeocoding, ViewAllLandAndPointOnLand) {
  auto s = MakeState(15000);
  s->base.l31064 = {Shape(Square(-104, 18, 8, ""))};
  s->base.l31050.clear();
  EXPECT_TRUE(ReverseGeocoding::IsViewAllLand(*s, *s->Map2));
  EXPECT_TRUE(ReverseGeocoding::IsOnLand(*s, -100, 22));
  EXPECT_FALSE(ReverseGeocoding::IsOnLand(*s, -100, 27));
  CenterMapAt(s->view, -96.05f, 20.f, 15000, s->map);  // the coast crosses the view
  EXPECT_FALSE(ReverseGeocoding::IsViewAllLand(*s, *s->Map2));
  s->base.l31050 = {Shape(Square(-104, 18, 8, ""))};
  s->base.l31064.clear();
  EXPECT_FALSE(ReverseGeocoding::IsViewAllLand(*s, *s->Map2));
  EXPECT_TRUE(ReverseGeocoding::IsOnLand(*s, -100, 27));  // no outline: nothing to tell sea by
}

TEST(BaseMap, LandSeaWaterAndSeaNames) {
  tramanta::test::TempDir dir;
  TileGrid g = FixtureGrid();
  MapFiles::WriteShapeFile(dir / "31050.stp", {DenseSquare(-104, 18, 8)});
  MapFiles::WriteShapeFile(dir / "31064.stp", {Shape(Square(-104, 18, 8, ""))});
  MapFiles::WriteNamedShapeFile(dir / "31061.stp", {Square(-99.5f, 19.5f, 0.2f, "Lago")});
  MapFiles::WriteTileIndex(dir / "31161.stp", AllTiles(g, 1));
  auto s = MakeState(3000);
  RenderingBaseMap::LoadBaseMap(dir.path(), *s);
  ASSERT_EQ(s->base.l31050.size(), 1u);
  EXPECT_TRUE(s->base.l31063.empty());
  RenderingBaseMap::DrawBaseMap(*s, *s->Map2);
  EXPECT_EQ(ColourAt(*s, -100.5, 20.5), kLand);
  EXPECT_EQ(ColourAt(*s, -99.4, 19.6), SeaColour);  // the lake
  EXPECT_EQ(ColourAt(*s, -99.3, 19.4), kLand);
  CenterMapAt(s->view, -101.f, 26.f, 3000, s->map);  // half the view at sea
  s->Map2->Clear(SeaColour);
  RenderingBaseMap::DrawBaseMap(*s, *s->Map2);
  EXPECT_EQ(ColourAt(*s, -101, 26.3), SeaColour);
  EXPECT_EQ(ColourAt(*s, -101, 25.7), kLand);
}

TEST(BaseMap, MunicipalityNamesOncePerPaint) {
  auto s = MakeState(15000);
  auto& b = s->base;
  b.l31055 = {Square(-100.15f, 19.95f, 0.02f, "Colima"), Square(-99.9f, 20.05f, 0.02f, "Col")};
  b.t31155 = AllTiles(s->grid, 2);
  RenderingBaseMap::DrawAreaLabels(*s, 31055, *s->Map2);
  int32_t x1 = LonToMapX(s->view, -100.14), y1 = LatToMapY(s->view, 19.96);
  int32_t x2 = LonToMapX(s->view, -99.89), y2 = LatToMapY(s->view, 20.06);
  EXPECT_TRUE(ReserveLabelBox(*s, x1, y1 - 40, x1 + 10, y1 - 30));   // drawn and reserved
  EXPECT_FALSE(ReserveLabelBox(*s, x2, y2 - 40, x2 + 10, y2 - 30));  // "Col" is part of "Colima"
}

TEST(Poi, LayersAppearAtTheirScales) {
  tramanta::test::TempDir dir;
  TileGrid g = FixtureGrid();
  MapFiles::WritePoiFile(dir / "31603.stp", false, {{-100.f, 20.f, "Caseta"}});
  MapFiles::WritePoiFile(dir / "31608.stp", true, {{-100.02f, 20.f, "Punto", {}}});
  MapFiles::WriteTileIndex(dir / "31703.stp", AllTiles(g, 1));
  MapFiles::WriteTileIndex(dir / "31708.stp", AllTiles(g, 1));
  for (double scale : {20290.0, 25000.0}) {
    auto s = MakeState(scale);
    RenderingPoi::LoadPoi(dir.path(), *s);
    ASSERT_EQ(s->poi.p31603.size(), 1u);
    RenderingPoi::DrawPoi(*s, *s->Map2);
    int32_t x = LonToMapX(s->view, -100), y = LatToMapY(s->view, 20);
    bool reserved = ReserveLabelBox(*s, x - 10, y - 10, x + 10, y + 10);
    EXPECT_EQ(reserved, scale > 20290) << scale;
    if (scale > 20290) {
      EXPECT_EQ(s->Map2->Point(x - 83, y), RGB(0, 0, 0));  // the icon's border
    }
  }
}

TEST(Poi, KilometreMarkersAndEdges) {
  // A named point exactly on the picture's left or top edge is not drawn; one a pixel inside is.
  struct Case {
    const char* what;
    int32_t x, y;  // twips in the picture
    bool drawn;
  } cases[] = {
      {"left edge", 0, 1500, false}, {"top edge", 1500, 0, false},
      {"inside the left edge", 15, 1500, true}, {"inside the top edge", 1500, 15, true},
  };
  for (const Case& c : cases) {
    auto s = MakeState(250000);
    s->poi.p31607 = {{-100.f, 20.f, "125"}};
    s->poi.t31707 = AllTiles(s->grid, 1);
    const float lon = -100.008f, lat = 20.006f;
    s->poi.p31606 = {{lon, lat, "Borde"}};
    s->poi.t31706 = AllTiles(s->grid, 1);
    // Whole-twip shifts of the view put the point exactly where the case wants it.
    s->view.OffsetX += c.x - LonToMapX(s->view, lon);
    s->view.OffsetY += c.y - LatToMapY(s->view, lat);
    ASSERT_EQ(LonToMapX(s->view, lon), c.x) << c.what;
    ASSERT_EQ(LatToMapY(s->view, lat), c.y) << c.what;
    CollectVisibleTiles(*s, s->map);
    RenderingPoi::DrawPoi(*s, *s->Map2);
    // The name's box spans from 30 twips above the point to 230 below and well to its right.
    EXPECT_EQ(ReserveLabelBox(*s, c.x + 20, c.y + 40, c.x + 60, c.y + 120), c.drawn) << c.what;
    // The kilometre marker is labelled below its point.
    const int32_t x = LonToMapX(s->view, -100), y = LatToMapY(s->view, 20);
    EXPECT_TRUE(ReserveLabelBox(*s, x, y + 50, x + 30, y + 100)) << c.what;
  }
}

TEST(Contours, LoadDrawAndElevation) {
  tramanta::test::TempDir dir;
  TileGrid g = FixtureGrid();
  MapFiles::WriteTileGridFile(dir / "31302.stp", {4, -96.f, 22.f, -104.f, 18.f});
  MapFiles::ContourRecord five, four;
  five.Lon = {-100.1f, -100.05f, -100.f, -99.95f, -99.9f};
  five.Lat = {20.f, 20.f, 20.f, 20.f, 20.f};
  five.Elevation = 1500;
  four.Lon = {-100.1f, -100.05f, -100.f, -99.95f};
  four.Lat = {20.05f, 20.05f, 20.05f, 20.05f};
  four.Elevation = 900;
  int32_t tile = TileOfPoint(g, -100, 20);
  MapFiles::WriteContourFiles(dir.path(), {{tile, {five, four}}});
  auto s = MakeState(15000);
  Contours::LoadContours(dir.path(), *s);
  ASSERT_EQ(s->contours.ContourRecords.size(), 3u);
  EXPECT_EQ(s->contours.ContourTiles[static_cast<size_t>(tile)].Count, 2);
  Contours::DrawContours(*s, *s->Map2);
  EXPECT_EQ(s->contours.ContourTiles[static_cast<size_t>(tile)].Loaded, 1);
  EXPECT_EQ(ColourAt(*s, -100.02, 20), RGB(215, 210, 180));
  EXPECT_EQ(ColourAt(*s, -100.02, 20.05), SeaColour);  // four vertices: never drawn
  // The last vertex of a record is not examined; the nearest other one answers.
  EXPECT_EQ(Contours::ElevationAt(*s, -99.9f, 20.f), 1500);
  EXPECT_EQ(Contours::ElevationAt(*s, -100.f, 20.8f), 900);  // the 900 m line, 83 km south
  EXPECT_EQ(Contours::ElevationAt(*s, -100.f, 20.95f), -1);  // 100.2 km: too far
  EXPECT_EQ(Contours::ElevationAt(*s, -97.f, 20.f), -1);       // a tile without contours
  // Tiles already loaded are drawn again without the file.
  std::filesystem::rename(dir / "31058.stp", dir / "moved.stp");
  s->Map2->Clear(SeaColour);
  Contours::DrawContours(*s, *s->Map2);
  EXPECT_EQ(ColourAt(*s, -100.02, 20), RGB(215, 210, 180));
  EXPECT_EQ(Contours::ElevationAt(*s, -99.9f, 20.f), -1);  // the lookup reads the file itself
  std::filesystem::rename(dir / "moved.stp", dir / "31058.stp");
  // Index lines outside the grid or the count are ignored, nothing is written outside.
  tramanta::test::WriteFileBytes(dir / "31158.stp", "999,1,1,2\r\n" + std::to_string(tile) + ",1,2,5\r\n");
  Contours::LoadContours(dir.path(), *s);
  EXPECT_EQ(s->contours.ContourTiles[static_cast<size_t>(tile)].Count, 0);
}

TEST(PaintPipeline, LayersInOrderWithHooks) {
  auto s = MakeState(15000);
  s->base.l31064 = {Shape(Square(-110, 10, 1, ""))};
  SetRoads(*s, 1, {Road({-101, -99}, {20, 20})});
  int paints = 0, infos = 0;
  s->options.countPaint = [&] { ++paints; };
  s->options.paintInfo = [&] { ++infos; };
  MapPaint::PaintMap(*s);
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(infos, 1);
  EXPECT_EQ(ColourAt(*s, -100, 20), RGB(190, 73, 73));
  EXPECT_EQ(ColourAt(*s, -100, 20.1), SeaColour);
  // The scale bar in the lower-left corner.
  double H = s->Map2->Height();
  EXPECT_EQ(s->Map2->Point(300, H - 300), 0);
  s->options.nomView = 1;
  MapPaint::PaintMap(*s);
  EXPECT_EQ(ColourAt(*s, -100, 20), RGB(150, 150, 150));
  EXPECT_EQ(paints, 2);
}

TEST(PaintPipeline, ScaleTexts) {
  EXPECT_EQ(MapPaint::ScaleText(99.f), "99.00 Kms");
  EXPECT_EQ(MapPaint::ScaleText(99.5f), "100 Kms");
  EXPECT_EQ(MapPaint::ScaleText(1.f), "1.00 Kms");
  EXPECT_EQ(MapPaint::ScaleText(0.25f), "250 mtrs");
  EXPECT_EQ(MapPaint::ScaleText(1250.f), "1,250 Kms");
}

TEST(Printing, PrintAndExport) {
  tramanta::test::TempDir dir;
  auto s = MakeState(15000);
  platform::printer::Printer printer(dir / "map.pdf");
  std::string asked;
  int locks = 0, unlocks = 0, relayouts = 0;
  int pictures = 0;
  MapPrint::PrintHooks hooks;
  hooks.confirm = [&](const std::string& q) {
    asked = q;
    return false;
  };
  hooks.lockMainWindow = [&] { ++locks; };
  hooks.unlockMainWindow = [&] { ++unlocks; };
  hooks.relayout = [&] { ++relayouts; };
  hooks.mapPicture = [&] {
    ++pictures;
    EXPECT_EQ(s->Map2->PixelWidth(), 800);  // the enlarged map, 12000 twips wide
    return s->Map2->Image();
  };
  EXPECT_FALSE(MapPrint::PrintMap(*s, printer, "x", hooks));
  EXPECT_EQ(asked, "El mapa se imprimirá en PDF");
  EXPECT_EQ(locks, 0);
  hooks.confirm = [](const std::string&) { return true; };
  std::vector<bool> told;  // the outcome, once the window is back
  hooks.done = [&](bool printed) {
    EXPECT_EQ(unlocks, 1);
    told.push_back(printed);
  };
  std::string caption = MapPrint::CaptionLine("Tramanta", "tramanta.mx", "1.0");
  EXPECT_EQ(caption, "Tramanta    tramanta.mx    Ver 1.0");
  EXPECT_TRUE(MapPrint::PrintMap(*s, printer, caption, hooks));
  EXPECT_EQ(locks, 1);
  EXPECT_EQ(unlocks, 1);
  EXPECT_EQ(relayouts, 1);
  EXPECT_EQ(pictures, 1);
  EXPECT_EQ(s->Map2->PixelWidth(), 400);
  EXPECT_DOUBLE_EQ(s->map.Width, 6000);
  EXPECT_GT(tramanta::test::ReadFileBytes(dir / "map.pdf").size(), 1000u);
  EXPECT_EQ(told, std::vector<bool>{true});

  PictureBox visible(400, 300);
  visible.Clear(SeaColour);
  EXPECT_TRUE(MapPrint::ExportMapPicture(visible, dir / "map.bmp", caption));
  QImage back(QString::fromStdString((dir / "map.bmp").string()));
  EXPECT_EQ(back.width(), 400);
  EXPECT_EQ(back.height(), 300);
  EXPECT_FALSE(MapPrint::ExportMapPicture(visible, "", caption));
}

TEST(Printing, TheMapIsScaledDownToFitThePage) {
  struct Case {
    double pageW, pageH, w, h;
  } cases[] = {
      {11520, 14400, 9825, 13100},     // Letter inside its margins: the height limits
      {12240, 15840, 12000 * 14540 / 16000.0, 14540},  // a whole Letter page
      {11420, 40000, 11320, 11320 * 16000 / 12000.0},  // a narrow, tall page: the width limits
      {20000, 20000, 12000, 16000},    // a large page keeps the drawn size
      {0, 0, 12000, 16000},            // an unknown page as well
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.pageW);
    const MapPrint::PrintedSize size = MapPrint::FitOnPage(k.pageW, k.pageH);
    EXPECT_NEAR(size.width, k.w, 0.5);
    EXPECT_NEAR(size.height, k.h, 0.5);
    EXPECT_NEAR(size.width / size.height, 0.75, 1e-9);
  }
}

// Printed into a PDF, the whole map lies on the page, its proportions kept.
TEST(Printing, ThePrintedMapLiesWithinThePage) {
  REQUIRE_POPPLER();
  tramanta::test::TempDir dir;
  auto s = MakeState(15000);
  platform::printer::Printer printer(dir / "map.pdf");
  MapPrint::PrintHooks hooks;
  hooks.confirm = [](const std::string&) { return true; };
  hooks.mapPicture = [] {
    QImage blue(800, 1067, QImage::Format_RGB32);
    blue.fill(QColor(0, 0, 255));
    return blue;
  };
  ASSERT_TRUE(MapPrint::PrintMap(*s, printer, "Tramanta    tramanta.mx    Ver 1.0", hooks));
  ASSERT_TRUE(pdftest::RenderPng(QString::fromStdString((dir / "map.pdf").string()),
                                  QString::fromStdString((dir / "page").string()), 36, true));
  const QImage page(QString::fromStdString((dir / "page.png").string()));
  ASSERT_FALSE(page.isNull());
  QRect blue;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) {
      const QColor c = page.pixelColor(x, y);
      if (c.blue() > 200 && c.red() < 60 && c.green() < 60) blue = blue.united(QRect(x, y, 1, 1));
    }
  ASSERT_FALSE(blue.isEmpty());
  // Clear of the page's edges, where the printable area cuts what runs past it.
  EXPECT_GT(blue.left(), 2);
  EXPECT_GT(blue.top(), 2);
  EXPECT_LT(blue.right(), page.width() - 3);
  EXPECT_LT(blue.bottom(), page.height() - 3);
  EXPECT_NEAR(double(blue.width()) / blue.height(), 0.75, 0.02);
}
