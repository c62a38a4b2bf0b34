// The elevation profile: the sampling interval and the samples' distances by route length, every
// piece walked (the last one too), one-piece and empty routes, unknown elevations left out of the
// range, a flat profile, nearest-sample ties and the chart picture.
#include "app/views/ElevationProfile.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <cstdint>
#include <fstream>
#include <limits>

#include "app/map/LabelBitmaps.h"
#include "platform/gdi/PictureBox.h"

namespace {

constexpr double kKmPerDegree = 6378.138 * 3.14159265358979 / 180;

// A straight route east along the equator, cut into pieces of `piecesKm`, a vertex every stepKm.
std::vector<RoutePiece> Straight(double km, double stepKm, double pieceKm) {
  std::vector<RoutePiece> pieces;
  const int32_t steps = static_cast<int32_t>(km / stepKm + 0.5);
  const int32_t perPiece = std::max(1, static_cast<int32_t>(pieceKm / stepKm + 0.5));
  RoutePiece cur;
  for (int32_t i = 0; i <= steps; ++i) {
    const float lon = static_cast<float>(-100 + i * stepKm / kKmPerDegree);
    cur.Lons.push_back(lon);
    cur.Lats.push_back(0);
    if ((i % perPiece == 0 && i > 0) || i == steps) {
      pieces.push_back(cur);
      cur = RoutePiece{};
      cur.Lons.push_back(lon);
      cur.Lats.push_back(0);
    }
  }
  return pieces;
}

// Text on the chart needs a GUI application (offscreen in tests).
void EnsureGuiApp() {
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
}

int16_t Hilly(float lon, float) { return static_cast<int16_t>(1000 + 500 * std::sin(lon)); }

}  // namespace

TEST(ElevationProfile, IntervalAndSampleDistancesByRouteLength) {
  struct Case {
    double km, stepKm;
    int32_t interval;
    int32_t minSamples, maxSamples;
  };
  const Case cases[] = {
      {20, 0.25, 1, 15, 20},          // a sample past every km, plus the ends
      {600, 1, 20, 25, 32},
      {2000, 2, 20, 85, 102},         // about 100
      {10000, 5, 40, 220, 252},       // about 250
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ElevationProfile::SamplingInterval(c.km), c.interval) << c.km;
    const auto pieces = Straight(c.km, c.stepKm, 50);
    const ElevationProfile::Profile p = ElevationProfile::ComputeProfile(pieces, c.km, Hilly);
    const int32_t n = p.Count();
    EXPECT_GE(n, c.minSamples) << c.km;
    EXPECT_LE(n, c.maxSamples) << c.km;
    EXPECT_EQ(p.samples[1].distance, 0);
    // Consecutive samples lie more than the interval apart, by at most one vertex more.
    for (int32_t i = 2; i < n; ++i) {
      const double gap = p.samples[i].distance - p.samples[i - 1].distance;
      EXPECT_GT(gap, c.interval - 0.01) << c.km << " sample " << i;
      EXPECT_LE(gap, c.interval + c.stepKm * 1.01) << c.km << " sample " << i;
    }
    // The walk reaches the route's end: the last sample is the destination, at the full length.
    EXPECT_NEAR(p.samples[n].distance, c.km, c.km * 1e-3) << c.km;
    EXPECT_FLOAT_EQ(p.samples[n].lon, pieces.back().Lons.back()) << c.km;
  }
}

TEST(ElevationProfile, OnePieceAndEmptyRoutesNeverDivideByZero) {
  int32_t maximum = -5;
  std::vector<int32_t> values;
  ElevationProfile::Progress progress{[&](int32_t m) { maximum = m; }, [&](int32_t v) { values.push_back(v); }};
  const auto one = Straight(10, 0.5, 100);
  ASSERT_EQ(one.size(), 1u);
  ElevationProfile::Profile p = ElevationProfile::ComputeProfile(one, 10, Hilly, progress);
  EXPECT_EQ(maximum, 1);
  EXPECT_EQ(values, std::vector<int32_t>{1});
  EXPECT_NEAR(p.samples.back().distance, 10, 0.01);
  EXPECT_GT(p.Count(), 2);
  ElevationProfile::FinishProfile(p);
  for (int32_t i = 1; i <= p.Count(); ++i) EXPECT_TRUE(std::isfinite(p.samples[i].chartX));

  // A route of no length: two samples at the same point, placed at the chart's left edge.
  std::vector<RoutePiece> dot(1);
  dot[0].Lons = {-100};
  dot[0].Lats = {20};
  ElevationProfile::Profile q = ElevationProfile::ComputeProfile(dot, 0, Hilly);
  ElevationProfile::FinishProfile(q);
  ASSERT_EQ(q.Count(), 2);
  EXPECT_FLOAT_EQ(q.samples[2].chartX, 1000);
  EXPECT_EQ(ElevationProfile::SharesText(q), "Subida 0%       Bajada 0%       Plano 100%");

  // No route line at all: no samples, and the nearest sample is none.
  ElevationProfile::Profile none = ElevationProfile::ComputeProfile({RoutePiece{}}, 0, Hilly);
  EXPECT_EQ(none.Count(), 0);
  EXPECT_EQ(ElevationProfile::NearestProfileSample(none, 0, 0), -1);
}

TEST(ElevationProfile, UnknownElevationsStayOutOfTheRange) {
  const auto pieces = Straight(100, 1, 100);
  ElevationProfile::Profile p = ElevationProfile::ComputeProfile(
      pieces, 100, [](float lon, float) -> int16_t { return lon < -99.5F ? int16_t{-1} : static_cast<int16_t>(2000 + (lon > -99.3F)); });
  ElevationProfile::FinishProfile(p);
  EXPECT_EQ(p.lowest, 2000);
  EXPECT_EQ(p.highest, 2001);
  // An unknown point sits at the bottom of the chart, never below it.
  const float bottom = static_cast<float>(0.85 * ElevationProfile::kChartHeight + 150);
  for (int32_t i = 1; i <= p.Count(); ++i) EXPECT_LE(p.samples[i].chartY, bottom + 0.01F);
}

TEST(ElevationProfile, FlatProfileIsAllLevel) {
  const auto pieces = Straight(300, 1, 50);
  ElevationProfile::Profile p = ElevationProfile::ComputeProfile(pieces, 300, [](float, float) { return int16_t{500}; });
  ElevationProfile::FinishProfile(p);
  EXPECT_EQ(p.lowest, 500);
  EXPECT_EQ(p.highest, 501);
  for (int32_t i = 1; i <= p.Count(); ++i) EXPECT_FLOAT_EQ(p.samples[i].chartY, 0.85F * 3525 + 150);
  EXPECT_EQ(ElevationProfile::SharesText(p), "Subida 0%       Bajada 0%       Plano 100%");
}

TEST(ElevationProfile, SharesAndNearestSampleTies) {
  ElevationProfile::Profile p;
  p.routeKm = 30;
  // 10 km up, 10 km down, 10 km level (as the crow flies between samples).
  const float step = static_cast<float>(10 / kKmPerDegree);
  const int16_t elev[] = {100, 200, 100, 100};
  for (int i = 0; i < 4; ++i) {
    ElevationProfile::ProfileSample s;
    s.lon = i * step;
    s.distance = 10.0F * i;
    s.elevation = elev[i];
    p.samples.push_back(s);
  }
  ElevationProfile::FinishProfile(p);
  EXPECT_EQ(ElevationProfile::SharesText(p), "Subida 33.3%       Bajada 33.3%       Plano 33.3%");
  // Halfway between samples 3 and 4 (same height): the lower number wins.
  const float x = (p.samples[3].chartX + p.samples[4].chartX) / 2;
  EXPECT_EQ(ElevationProfile::NearestProfileSample(p, x, p.samples[3].chartY), 3);
  EXPECT_EQ(ElevationProfile::NearestProfileSample(p, 1e6F, 0), 4);
}

TEST(ElevationProfile, DistanceLabelsRunFromTheMarginToTheProfilesEnd) {
  ElevationProfile::Profile p;
  p.routeKm = 500;
  const double w = ElevationProfile::kChartWidth, w9 = 0.9 * w;
  struct Case {
    double x, km;
  } cases[] = {
      {1000, 0},             // the first grid line, at the left margin
      {1000 + w9, 500},      // where the profile ends
      {1000 + w9 / 2, 250},
      {2000, 1000 * 500 / w9},
      {500, 0},              // inside the margin: never negative
      {0, 0},
  };
  for (const Case& k : cases) EXPECT_NEAR(ElevationProfile::DistanceAtX(p, k.x), k.km, 1e-9) << k.x;
  EXPECT_NEAR(ElevationProfile::DistanceAtX(p, 1000 + 0.9 * 6000, 6000), 500, 1e-9);  // another width
  p.routeKm = 0;
  EXPECT_EQ(ElevationProfile::DistanceAtX(p, 5000), 0);

  // Each sample sits at the km the labels give its x.
  const auto pieces = Straight(300, 1, 50);
  ElevationProfile::Profile q = ElevationProfile::ComputeProfile(pieces, 300, Hilly);
  ElevationProfile::FinishProfile(q);
  for (int32_t i = 1; i <= q.Count(); ++i)
    EXPECT_NEAR(ElevationProfile::DistanceAtX(q, q.samples[i].chartX), q.samples[i].distance, 0.05) << i;
}

TEST(ElevationProfile, ChartIsSavedAsABitmap) {
  EnsureGuiApp();
  const auto pieces = Straight(500, 1, 50);
  ElevationProfile::Profile p = ElevationProfile::ComputeProfile(pieces, 500, Hilly);
  ElevationProfile::FinishProfile(p);
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "tramanta-profile-test.bmp";
  ASSERT_TRUE(ElevationProfile::SaveProfilePicture(p, file));
  std::ifstream in(file, std::ios::binary);
  char magic[2] = {};
  in.read(magic, 2);
  EXPECT_EQ(std::string(magic, 2), "BM");
  const QImage chart(QString::fromStdString(file.string()));
  std::filesystem::remove(file);

  // Read back: the pixels of the axes, the profile line and the colours on either side of it.
  ASSERT_EQ(chart.size(), QSize(787, 235));
  auto px = [](double twips) { return static_cast<int>(std::lround(twips / 15)); };
  auto at = [&](int x, int y) { return chart.pixelColor(x, y).name().toStdString(); };
  const std::string grid = "#282828", line = "#3c3c3c", sky = "#cce4ff", ground = "#fac882", white = "#ffffff";
  auto gridRow = [&](int y) { return px(std::round(y * 15 / 400.0) * 400) == y; };        // every 400 twips
  auto gridColumn = [&](int x) { return px(std::round(x * 15 / 1000.0) * 1000) == x; };  // every 1000 twips
  EXPECT_EQ(at(20, 120), white);                   // the elevation labels' margin
  EXPECT_EQ(at(px(1000), 120), grid);              // the first distance line, at the margin
  EXPECT_EQ(at(px(1000), px(3300)), grid);
  EXPECT_EQ(at(px(6000), 5), grid);
  EXPECT_EQ(at(20, px(400)), grid);                // the elevation lines cross the margin too
  EXPECT_EQ(at(px(5500), px(1200)), grid);
  EXPECT_EQ(at(px(1500), px(3200) + 1), white);    // the distance band, under the profile
  const auto& first = p.samples[1];
  const auto& last = p.samples[static_cast<size_t>(p.Count())];
  EXPECT_EQ(px(first.chartX), px(1000));
  EXPECT_EQ(px(last.chartX), px(1000 + 0.9 * ElevationProfile::kChartWidth));
  for (int32_t i = 2; i < p.Count(); ++i) {
    SCOPED_TRACE(i);
    const int x = px(p.samples[i].chartX), y = px(p.samples[i].chartY);
    EXPECT_EQ(at(x, y), line);
    if (gridColumn(x)) continue;
    const int above = gridRow(y - 5) ? y - 7 : y - 5, below = gridRow(y + 5) ? y + 7 : y + 5;
    if (above >= 0) {
      EXPECT_EQ(at(x, above), sky);
    }
    if (below < px(3200)) {
      EXPECT_EQ(at(x, below), ground);
    }
  }
}

// However long the route, every distance label ends inside the chart: the band's last columns
// hold no text; and no two labels run into each other: the band's text comes in pieces no wider
// than the widest label, set apart by at least 4 blank columns.
TEST(ElevationProfile, DistanceLabelsStayInsideTheChart) {
  EnsureGuiApp();
  for (const double km : {120.0, 798.0, 1800.0, 9999.0}) {
    SCOPED_TRACE(km);
    ElevationProfile::Profile p = ElevationProfile::ComputeProfile(Straight(km, km / 400, km / 8), km, Hilly);
    ElevationProfile::FinishProfile(p);
    platform::gdi::PictureBox box(787, 235);
    ElevationProfile::DrawProfile(p, box);
    const QImage& chart = box.Image();
    int inked = 0;
    for (int x = chart.width() - 3; x < chart.width(); ++x)
      for (int y = 3200 / 15 + 2; y < chart.height(); ++y) inked += chart.pixelColor(x, y) != Qt::white;
    EXPECT_EQ(inked, 0);
    const int widest = static_cast<int>(box.TextWidth("9999 Kms") / 15) + 1;
    const int band = 3200 / 15 + 2;
    int start = -1, end = -1;
    for (int x = 0; x <= chart.width(); ++x) {
      bool ink = false;
      // The distance lines cross the band: their columns count as blank.
      const bool line = x < chart.width() && std::lround(std::round(x * 15 / 1000.0) * 1000 / 15) == x;
      for (int y = band; x < chart.width() && !line && y < chart.height() && !ink; ++y)
        ink = chart.pixelColor(x, y) != Qt::white;
      if (ink && (start < 0 || x - end > 4)) {
        if (start >= 0) {
          EXPECT_LE(end - start + 1, widest) << "text at columns " << start << " to " << end;
        }
        start = x;
      }
      if (ink) end = x;
    }
    if (start >= 0) {
      EXPECT_LE(end - start + 1, widest) << "text at columns " << start << " to " << end;
    }
  }
}

// A route length that is no number or beyond any route (a damaged saved route) gives an interval
// in range and a chart drawn without an integer overflow.
TEST(ElevationProfile, ALengthThatIsNoNumberStaysInRange) {
  EnsureGuiApp();
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const struct Case {
    double km;
    int32_t interval;
  } cases[] = {
      {nan, 1}, {-inf, 1}, {-1e300, 1}, {-5, 1}, {inf, INT32_MAX}, {1e300, INT32_MAX}, {1e19, INT32_MAX},
      {1e12, INT32_MAX}, {1e11, 400'000'000},
  };
  const auto pieces = Straight(300, 1, 50);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.km);
    EXPECT_EQ(ElevationProfile::SamplingInterval(c.km), c.interval);
    ElevationProfile::Profile p = ElevationProfile::ComputeProfile(pieces, c.km, Hilly);
    if (c.interval > 300) {
      EXPECT_EQ(p.Count(), 2);  // the ends alone
    }
    ElevationProfile::FinishProfile(p);
    platform::gdi::PictureBox box(787, 235);
    ElevationProfile::DrawProfile(p, box);
  }
}
