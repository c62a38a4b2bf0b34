// Renders the bundled data folder at the country, state and city views into PNG files in the
// build tree (test-output/map-*.png) and checks a few pixels that must hold, and the place texts
// of points by state lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "app/map/MapPaint.h"
#include "app/map/RenderingRoads.h"
#include "app/map/ReverseGeocoding.h"
#include "MapFixture.h"

using namespace maptest;

namespace {

// The test programs live in build/bin beside the bundled folder; used when the environment
// does not name it.
std::filesystem::path ProgramDir() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path();
}

std::optional<std::filesystem::path> BundledData() {
  const char* env = std::getenv("TRAMANTA_BUNDLED_DATA");
  std::filesystem::path p = env && *env ? std::filesystem::path(env) : ProgramDir() / "DataMex2";
  if (!std::filesystem::exists(p / "31302.stp")) return std::nullopt;
  return p;
}

std::filesystem::path OutputDir() {
  const char* env = std::getenv("TRAMANTA_TEST_OUTPUT");
  if (env && *env) return tramanta::test::TestOutputDir();
  auto dir = ProgramDir().parent_path() / "test-output";
  std::filesystem::create_directories(dir);
  return dir;
}

struct Loaded {
  std::unique_ptr<MapState> s;
};

std::unique_ptr<MapState> LoadBundled(const std::filesystem::path& folder) {
  GuiApp();
  auto s = std::make_unique<MapState>();
  LoadTileGrid(folder, s->grid);
  MapPaint::LoadMapLayers(folder, folder, *s);
  s->icons = MakeMapIcons();
  s->Resize(1600, 1000);
  s->options.showPoi = true;
  return s;
}

void Save(MapState& s, const std::string& name) {
  auto path = OutputDir() / name;
  s.Map2->Image().save(QString::fromStdString(path.string()), "PNG");
}

// Some 31051 town in view whose label box was claimed (its point is covered in Map3).
bool SomeTownLabelled(MapState& s) {
  for (const auto& c : s.cities.c31051) {
    if (!IsPointInView(s.view, c.Lon, c.Lat, s.map)) continue;
    int px = LonToMapX(s.view, c.Lon) / s.TwipsPerPixelX, py = LatToMapY(s.view, c.Lat) / s.TwipsPerPixelY;
    if (s.Map3->PixelAt(px, py + 2) == 255) return true;
  }
  return false;
}

// Some vertex in view of a road of class c shows one of the class's pen colours within a pixel.
bool SomeRoadDrawn(MapState& s, int c) {
  auto passes = RenderingRoads::RoadPasses(c, ZoomBand(s.view.Scale));
  for (const auto& r : s.roads.records[static_cast<size_t>(c)]) {
    for (size_t k = 0; k < r.Lon.size(); ++k) {
      if (!IsPointInView(s.view, r.Lon[k], r.Lat[k], s.map)) continue;
      int px = LonToMapX(s.view, r.Lon[k]) / s.TwipsPerPixelX, py = LatToMapY(s.view, r.Lat[k]) / s.TwipsPerPixelY;
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
          for (const auto& p : passes)
            if (s.Map2->PixelAt(px + dx, py + dy) == p.colour) return true;
    }
  }
  return false;
}

}  // namespace

TEST(BundledMap, RendersCountryStateAndCityViews) {
  auto folder = BundledData();
  if (!folder) GTEST_SKIP() << "bundled data folder not built (no 31302.stp in TRAMANTA_BUNDLED_DATA or bin/DataMex2)";
  auto s = LoadBundled(*folder);
  ASSERT_GT(s->grid.TileCount, 0);

  ZoomToCountry(s->view, s->map);
  MapPaint::PaintMap(*s);
  Save(*s, "map-country.png");
  EXPECT_EQ(ColourAt(*s, -112.0, 14.0), SeaColour);  // the Pacific
  EXPECT_TRUE(SomeTownLabelled(*s));
  EXPECT_TRUE(SomeRoadDrawn(*s, 1) || SomeRoadDrawn(*s, 2));

  CenterMapAt(s->view, -103.35f, 20.67f, 9000, s->map);
  MapPaint::PaintMap(*s);
  Save(*s, "map-state.png");
  EXPECT_TRUE(SomeTownLabelled(*s));
  EXPECT_TRUE(SomeRoadDrawn(*s, 1) || SomeRoadDrawn(*s, 2) || SomeRoadDrawn(*s, 3));

  CenterMapAt(s->view, -103.38f, 20.72f, 150000, s->map);
  MapPaint::PaintMap(*s);
  Save(*s, "map-city.png");
  bool anyRoad = false;
  for (int c = 1; c <= 7; ++c) anyRoad = anyRoad || SomeRoadDrawn(*s, c);
  EXPECT_TRUE(anyRoad);
}

// Around towns that lie by a state line, a point is named after a town of its own state only.
TEST(BundledMap, APointNeverTakesTheNameOfATownAcrossAStateLine) {
  auto folder = BundledData();
  if (!folder) GTEST_SKIP() << "bundled data folder not built (no 31302.stp in TRAMANTA_BUNDLED_DATA or bin/DataMex2)";
  auto s = LoadBundled(*folder);
  struct Area {
    float lon, lat;                  // the middle of the area looked at, 0.12 degrees each way
    std::vector<std::string> never;  // texts no point of it reads
    std::vector<std::string> seen;   // texts some point of it reads
  } areas[] = {
      {-103.46f, 25.55f, {"Torre\u00f3n, Durango", "G\u00f3mez Palacio, Coahuila"},
       {"Torre\u00f3n, Coahuila", "G\u00f3mez Palacio, Durango"}},
      {-97.86f, 22.24f, {"Tampico, Veracruz"}, {"Tampico, Tamaulipas"}},
      {-98.2f, 19.1f, {"Puebla, Tlaxcala"}, {"Puebla, Puebla"}},
      {-99.05f, 19.42f,
       {"Ciudad Nezahualc\u00f3yotl, Cd. de Mexico", "Nezahualc\u00f3yotl, Cd. de Mexico", "Ciudad de M\u00e9xico, M\u00e9xico"},
       {"Ciudad Nezahualc\u00f3yotl, M\u00e9xico", "Ciudad de M\u00e9xico, Cd. de Mexico"}},
  };
  for (const Area& a : areas) {
    std::set<std::string> texts;
    for (int i = -24; i <= 24; ++i)
      for (int j = -24; j <= 24; ++j) {
        const float lon = a.lon + i * 0.005f, lat = a.lat + j * 0.005f;
        const std::string text = ReverseGeocoding::DescribePlace(*s, lon, lat);
        for (const std::string& n : a.never) EXPECT_NE(text, n) << lon << ", " << lat;
        texts.insert(text);
      }
    for (const std::string& t : a.seen) EXPECT_TRUE(texts.count(t)) << t;
  }
}
