// What a user sees first: the bundled data drawn at the country band. Checks the country's land
// and its neighbours, the state borders (between states, not along the coast) and the labels of
// the largest cities, and writes the pictures (country-*, region-*, state-*.png) to the test
// output folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "app/map/MapPaint.h"
#include "MapFixture.h"

using namespace maptest;

namespace {

constexpr int32_t kNeighbour = platform::gdi::RGB(210, 210, 210);
constexpr int32_t kBorderGrey = platform::gdi::RGB(150, 150, 150);
constexpr int32_t kClaimed = 255;

struct LonLat {
  double lon, lat;
};

struct Place {
  const char* name;
  float lon, lat;
};

class CountryRender : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* env = std::getenv("TRAMANTA_BUNDLED_DATA");
    if (!env || !*env || !std::filesystem::exists(std::filesystem::path(env) / "31302.stp"))
      GTEST_SKIP() << "bundled data folder not built (TRAMANTA_BUNDLED_DATA)";
    folder_ = env;
    GuiApp();
    s_ = std::make_unique<MapState>();
    LoadTileGrid(folder_, s_->grid);
    MapPaint::LoadMapLayers(folder_, folder_, *s_);
    s_->icons = MakeMapIcons();
    s_->Resize(1600, 1000);
  }

  void Paint(const std::string& png = {}) {
    MapPaint::PaintMap(*s_);
    if (!png.empty())
      s_->Map2->Image().save(QString::fromStdString((tramanta::test::TestOutputDir() / png).string()), "PNG");
  }

  int PixelX(double lon) const { return LonToMapX(s_->view, lon) / s_->TwipsPerPixelX; }
  int PixelY(double lat) const { return LatToMapY(s_->view, lat) / s_->TwipsPerPixelY; }

  // The colour most of the 5 x 5 pixels around a point have (lines and names may cross it).
  int32_t MainColourAt(double lon, double lat) const {
    std::map<int32_t, int> count;
    for (int dx = -2; dx <= 2; ++dx)
      for (int dy = -2; dy <= 2; ++dy) ++count[s_->Map2->PixelAt(PixelX(lon) + dx, PixelY(lat) + dy)];
    return std::max_element(count.begin(), count.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
  }

  int CountColourNear(LonLat p, int32_t colour) const {
    int n = 0;
    for (int dx = -3; dx <= 3; ++dx)
      for (int dy = -3; dy <= 3; ++dy) n += s_->Map2->PixelAt(PixelX(p.lon) + dx, PixelY(p.lat) + dy) == colour;
    return n;
  }

  // A town's label claimed its own box: the claimed run of the occupancy bitmap on a row just
  // below the town's point is centred on the point. A claim is refused where another one lies,
  // so the run is one label's box (town labels and, closer than the country band, road shields).
  bool LabelledAt(const Place& p) const {
    const int x = PixelX(p.lon), y = PixelY(p.lat) + 10;
    const PictureBox& m3 = *s_->Map3;
    if (m3.PixelAt(x, y) != kClaimed) return false;
    int left = x, right = x;
    while (m3.PixelAt(left - 1, y) == kClaimed) --left;
    while (m3.PixelAt(right + 1, y) == kClaimed) ++right;
    return right - left >= 30 && std::abs((left + right) / 2 - x) <= 3;
  }

  std::vector<MapFiles::NamedShapeRecord> States() const {
    std::vector<MapFiles::NamedShapeRecord> states;
    MapFiles::ReadNamedShapeFile(folder_ / "31065.stp", states);
    return states;
  }

  std::filesystem::path folder_;
  std::unique_ptr<MapState> s_;
};

TEST_F(CountryRender, CountryLandNeighboursAndStateBorders) {
  // A point of the border of Aguascalientes (inland on every side), and a point of a coast that
  // no state border reaches (Guerrero's, west of Acapulco).
  const auto states = States();
  auto state = [&](const char* name) {
    return std::find_if(states.begin(), states.end(), [&](auto& r) { return r.Name == name; });
  };
  const auto ags = state("Aguascalientes"), gro = state("Guerrero");
  ASSERT_NE(ags, states.end());
  ASSERT_NE(gro, states.end());
  const size_t north = std::max_element(ags->Lat.begin(), ags->Lat.end()) - ags->Lat.begin();
  const LonLat border{ags->Lon[north], ags->Lat[north]};
  auto farFromCoastPoint = [](const auto& r, size_t k) { return std::hypot(r.Lon[k] + 100.7, r.Lat[k] - 17.3); };
  size_t c = 0;
  for (size_t k = 0; k < gro->Lon.size(); ++k)
    if (farFromCoastPoint(*gro, k) < farFromCoastPoint(*gro, c)) c = k;
  const LonLat coast{gro->Lon[c], gro->Lat[c]};

  ZoomToCountry(s_->view, s_->map);
  ASSERT_EQ(ZoomBand(s_->view.Scale), 1) << "the country view is no longer in the country band";
  Paint();
  const int greyAtBorder = CountColourNear(border, kBorderGrey), greyAtCoast = CountColourNear(coast, kBorderGrey);
  s_->options.showStateBorders = true;
  Paint("country-states.png");
  EXPECT_GT(CountColourNear(border, kBorderGrey), greyAtBorder);
  EXPECT_EQ(CountColourNear(coast, kBorderGrey), greyAtCoast);

  EXPECT_EQ(MainColourAt(-102.5, 24.5), kLand);       // Durango
  EXPECT_EQ(MainColourAt(-89.3, 20.4), kLand);        // Yucatán
  EXPECT_EQ(MainColourAt(-100.5, 31.8), kNeighbour);  // Texas
  EXPECT_EQ(MainColourAt(-112.0, 33.2), kNeighbour);  // Arizona, near the map's top
  EXPECT_EQ(MainColourAt(-90.4, 15.6), kNeighbour);   // Guatemala
  EXPECT_EQ(MainColourAt(-88.7, 17.2), kNeighbour);   // Belize
  EXPECT_EQ(MainColourAt(-112.0, 14.0), SeaColour);   // the Pacific
}

TEST_F(CountryRender, LargestCitiesClaimTheirLabels) {
  // Guadalajara before Zapopan, Monterrey before its suburbs, Mexico City before its boroughs.
  const Place cdmx{"Ciudad de México", -99.128f, 19.428f}, guadalajara{"Guadalajara", -103.392f, 20.667f},
      monterrey{"Monterrey", -100.318f, 25.675f}, puebla{"Puebla", -98.203f, 19.038f};
  ZoomToCountry(s_->view, s_->map);
  Paint("country-labels.png");
  for (const Place& p : {cdmx, guadalajara, monterrey}) EXPECT_TRUE(LabelledAt(p)) << p.name;
  // Puebla lies under the label of Ciudad de México at the country band; one band closer both
  // have their labels, as have the state capitals around Mexico City.
  CenterMapAt(s_->view, -99.5f, 20.0f, 2000, s_->map);
  Paint("region-labels.png");
  for (const Place& p : {cdmx, guadalajara, puebla, Place{"Querétaro", -100.388f, 20.588f}})
    EXPECT_TRUE(LabelledAt(p)) << p.name;
  // Closer still, Zapopan's label would cover Guadalajara's: the city claims it, not its suburb.
  CenterMapAt(s_->view, -103.35f, 20.67f, 9000, s_->map);
  Paint("state-labels.png");
  EXPECT_TRUE(LabelledAt(guadalajara));
  EXPECT_FALSE(LabelledAt({"Zapopan", -103.385f, 20.724f}));
}

}  // namespace
