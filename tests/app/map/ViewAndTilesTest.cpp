#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "app/map/LabelBitmaps.h"
#include "app/map/MapTiles.h"
#include "app/map/ViewTransform.h"
#include "tests/support/TestEnv.h"

using namespace MapView;

TEST(ViewTransform, ConversionsRoundTripWithinHalfATwip) {
  ViewTransform v{19000, 2'000'000, 400'000};
  for (double lon : {-117.123456, -99.5, -86.0000004}) {
    int32_t x = LonToMapX(v, lon);
    EXPECT_NEAR(MapXToLon(v, x), lon, 0.5 / v.Scale + 1e-6);
  }
  EXPECT_EQ(LatToMapY(v, 20.0), static_cast<int32_t>(400'000 - 20 * 19000));
  EXPECT_EQ(LonToMapX(v, 1e12), 0);  // outside 32 bits
  ViewTransform half{1, 0.5, 0};
  EXPECT_EQ(LonToMapX(half, 0), 0);  // halves to even
  EXPECT_EQ(LonToMapX(half, 1), 2);
}

TEST(ViewTransform, ZoomLimits) {
  MapSize m{15000, 9000};
  ViewTransform v{5'000'000, 100, 200};
  ZoomInSteps(v, 8, m);
  EXPECT_NEAR(v.Scale, 5'500'000, 1e-6);
  ViewTransform one{5'000'000, 100, 200};
  ZoomInSteps(one, 1, m);
  EXPECT_DOUBLE_EQ(v.OffsetX, one.OffsetX);

  ViewTransform low{29.9, 0, 0};
  ZoomOutSteps(low, 8, m);
  EXPECT_DOUBLE_EQ(low.Scale, 29.9);
  ViewTransform at31{31, 0, 0};
  ZoomOutSteps(at31, 8, m);
  EXPECT_NEAR(at31.Scale, 14.46, 0.01);
}

TEST(ViewTransform, ZoomAtPointKeepsThePointAndReturns) {
  MapSize m{15000, 9000};
  ViewTransform v{20000, 2'000'000, 500'000};
  double lon = MapXToLon(v, 4000), lat = MapYToLat(v, 3000);
  ViewTransform start = v;
  ZoomInAtPoint(v, 5, m, 4000, 3000);
  EXPECT_NEAR(MapXToLon(v, 4000), lon, 1e-5);
  EXPECT_NEAR(MapYToLat(v, 3000), lat, 1e-5);
  ZoomOutAtPoint(v, 5, m, 4000, 3000);
  EXPECT_NEAR(v.Scale, start.Scale, 1e-6);
  EXPECT_NEAR(v.OffsetX, start.OffsetX, 1e-3);
  EXPECT_NEAR(v.OffsetY, start.OffsetY, 1e-3);
  ViewTransform none = v;
  ZoomInAtPoint(v, 0, m, 1, 1);
  EXPECT_DOUBLE_EQ(v.Scale, none.Scale);
}

TEST(ViewTransform, CountryViewJustStopsCoveringTheBox) {
  for (MapSize m : {MapSize{24000, 15000}, MapSize{9000, 14000}, MapSize{30, 30}}) {
    ViewTransform v;
    ZoomToCountry(v, m);
    // One step of 1.04 / 1.02 back is the last view that held the whole box.
    ViewTransform held = v;
    held.Scale = v.Scale * 1.04 / 1.02;
    held.OffsetX = m.Width / 2 - (m.Width / 2 - v.OffsetX) * 1.04 / 1.02;
    held.OffsetY = m.Height / 2 - (m.Height / 2 - v.OffsetY) * 1.04 / 1.02;
    auto covers = [&](const ViewTransform& t) {
      return MapXToLon(t, 0) <= -117.2374 && MapXToLon(t, m.Width) >= -86.73585 &&
             MapYToLat(t, m.Height) <= 12.36729 && MapYToLat(t, 0) >= 33.80007;
    };
    ViewTransform broken = held;
    broken.Scale = held.Scale * 1.02;
    broken.OffsetX = m.Width / 2 - (m.Width / 2 - held.OffsetX) * 1.02;
    broken.OffsetY = m.Height / 2 - (m.Height / 2 - held.OffsetY) * 1.02;
    EXPECT_FALSE(covers(broken));
    if (m.Width > 100) {
      EXPECT_TRUE(covers(held));
      EXPECT_TRUE(covers(v));
    }
  }
}

TEST(ViewTransform, RouteOfOnePointAndNoRoute) {
  MapSize m{15000, 9000};
  std::vector<float> lon{-99.f}, lat{19.f};
  RoutePolyline p{lon, lat};
  ViewTransform v;
  ASSERT_TRUE(ZoomToRoute(v, m, std::span(&p, 1), -99, 19, -99, 19));
  EXPECT_NEAR(v.Scale, 10'000'000 / 1.1 / 1.1, 1e-3);
  ViewTransform before = v;
  EXPECT_FALSE(ZoomToRoute(v, m, {}, 0, 0, 0, 0));
  EXPECT_DOUBLE_EQ(v.Scale, before.Scale);
}

TEST(ViewTransform, RouteViewLeavesRoomForTheMarkersBelowTheToolbar) {
  // Maps of a 1280 x 800 and a 1600 x 1000 window, a tall one, each under a toolbar of 540.
  const MapSize maps[] = {{10890, 9840, 540}, {15690, 12840, 540}, {6000, 12000, 540}, {15690, 12840, 0}};
  struct Trip {
    const char* name;
    std::vector<float> lon, lat;
  };
  const Trip trips[] = {
      {"Guadalajara-Monterrey", {-103.3925f, -102.2916f, -100.3161f}, {20.6767f, 21.8853f, 25.6866f}},
      {"Tijuana-Cancun", {-117.0382f, -99.1332f, -86.8515f}, {32.5149f, 19.4326f, 21.1619f}},
      {"Merida-Campeche", {-89.6237f, -90.5349f}, {20.9674f, 19.8301f}},
  };
  for (const MapSize& m : maps) {
    for (const Trip& t : trips) {
      RoutePolyline p{t.lon, t.lat};
      ViewTransform v;
      ASSERT_TRUE(ZoomToRoute(v, m, std::span(&p, 1), t.lon.front(), t.lat.front(), t.lon.back(), t.lat.back()));
      for (size_t k = 0; k < t.lon.size(); ++k) {
        // A route pin: 20 x 34 pixels standing on its point.
        const double x = LonToMapX(v, t.lon[k]), y = LatToMapY(v, t.lat[k]);
        EXPECT_GE(x - 150, 0) << t.name << " " << m.Width;
        EXPECT_LE(x + 150, m.Width) << t.name << " " << m.Width;
        EXPECT_GE(y - 480, m.TopCover) << t.name << " " << m.Width;
        EXPECT_LE(y + 35, m.Height) << t.name << " " << m.Width;
      }
      // Still a fit, not a far view: the route spans most of one side.
      const double spanX = LonToMapX(v, -86.0) - LonToMapX(v, -87.0);
      double w = 0, h = 0;
      for (size_t k = 0; k < t.lon.size(); ++k)
        for (size_t j = 0; j < t.lon.size(); ++j) {
          w = std::max(w, std::abs(double(t.lon[k]) - t.lon[j]) * spanX);
          h = std::max(h, std::abs(double(t.lat[k]) - t.lat[j]) * spanX);
        }
      EXPECT_TRUE(w > 0.6 * (m.Width - 500) || h > 0.6 * (m.Height - m.TopCover - 600)) << t.name << " " << m.Width;
    }
  }
}

TEST(ViewTransform, ZoomBands) {
  EXPECT_EQ(ZoomBand(0), -1);
  EXPECT_EQ(ZoomBand(655), 0);
  EXPECT_EQ(ZoomBand(655.5), 1);
  EXPECT_EQ(ZoomBand(35945), 7);
  EXPECT_EQ(ZoomBand(199856), 11);
}

namespace {
TileGrid Grid10() { return TileGrid{10, 100, -110.f, 10.f, -100.f, 20.f}; }
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN(), kInf = std::numeric_limits<float>::infinity();
}  // namespace

TEST(Tiles, TileOfPointEdges) {
  TileGrid g = Grid10();
  struct Case {
    float lon, lat;
    int32_t tile;
  } cases[] = {
      {-109.5f, 10.5f, 1},    {-100.5f, 19.5f, 100},  {-120.f, 15.5f, 51},  // west of the grid: column 0
      {-120.f, 0.f, 1},       {-90.f, 30.f, 100},     {-105.5f, 12.5f, 25},
      {-100.f, 12.5f, 30},  // on the east edge: the last column of its row, not the next row
      {-100.f, 20.f, 100},
      // Not a number: with the points west or south of the grid; infinities clamp like any far point.
      {kNaN, 15.5f, 51},      {-105.5f, kNaN, 5},     {kNaN, kNaN, 1},      {-kInf, kInf, 91},
  };
  for (const auto& c : cases) EXPECT_EQ(TileOfPoint(g, c.lon, c.lat), c.tile) << c.lon << "," << c.lat;
  // Again on a grid of odd size, where a latitude that is not a number cannot land on row 0 by chance.
  EXPECT_EQ(TileOfPoint(TileGrid{9, 81, -110.f, 10.f, -101.f, 19.f}, -105.5f, kNaN), 5);
  EXPECT_EQ(TileOfPoint(TileGrid{}, -105, 15), 0);
}

TEST(Tiles, LoadTileGridReadsEastNorthWestSouth) {
  tramanta::test::TempDir dir;
  MapFiles::WriteTileGridFile(dir / "31302.stp", {30, -86.f, 33.f, -118.f, 14.f});
  TileGrid g;
  LoadTileGrid(dir.path(), g);
  EXPECT_EQ(g.TileCount, 900);
  EXPECT_FLOAT_EQ(g.MinLon, -118.f);
  EXPECT_FLOAT_EQ(g.MaxLat, 33.f);
  TileGrid none;
  LoadTileGrid(dir / "missing", none);
  EXPECT_EQ(none.TileCount, 0);
  // A grid of 10,000 a side would size every tiled layer's index to 100 million entries.
  tramanta::test::WriteFileBytes(dir / "31302.stp", "10000,-86,33,-118,14");
  TileGrid huge;
  LoadTileGrid(dir.path(), huge);
  EXPECT_EQ(huge.N, 0);
  EXPECT_EQ(huge.TileCount, 0);
}

TEST(Tiles, VisibleTilesRunRowByRowFromTheSouthWest) {
  MapState s;
  s.grid = Grid10();
  // A view around the middle of tile 45 (column 4, row 4) at 2 tiles' width.
  s.map = {15000, 15000};
  CenterMapAt(s.view, -105.5f, 14.5f, 15000.0 / 1.5, s.map);
  CollectVisibleTiles(s, s.map);
  std::vector<int32_t> expect{34, 35, 36, 44, 45, 46, 54, 55, 56};
  EXPECT_EQ(s.VisibleTiles, expect);
  // Inside one cell with the margin inside it too.
  CenterMapAt(s.view, -105.5f, 14.5f, 100000, s.map);
  CollectVisibleTiles(s, s.map);
  EXPECT_EQ(s.VisibleTiles, std::vector<int32_t>{45});
  // A view wholly outside the grid still gets the nearest edge cells.
  CenterMapAt(s.view, -60.f, 14.5f, 100000, s.map);
  CollectVisibleTiles(s, s.map);
  EXPECT_EQ(s.VisibleTiles, std::vector<int32_t>{50});
}

TEST(Tiles, VertexStepByBand) {
  EXPECT_EQ(ComputeVertexStep(100), 16);
  EXPECT_EQ(ComputeVertexStep(655), 12);
  EXPECT_EQ(ComputeVertexStep(11000), 3);
  EXPECT_EQ(ComputeVertexStep(20289), 2);
  EXPECT_EQ(ComputeVertexStep(20290), 1);
}

TEST(Tiles, SetPenSkipsOnlyWhatFails) {
  PictureBox b(10, 10);
  b.ForeColor = 77;
  SetPen(0, "255", 2, "", 4, b);
  EXPECT_EQ(b.ForeColor, 77);
  EXPECT_EQ(b.FillColor, 255);
  EXPECT_EQ(b.FillStyle, 0);
  EXPECT_EQ(b.DrawStyle, 2);
  EXPECT_EQ(b.DrawWidth, 4);
  EXPECT_EQ(ColourText(platform::gdi::RGB(250, 248, 236)), "15530234");
}

TEST(Tiles, ViewTests) {
  ViewTransform v{1000, 100000, 20000};
  MapSize m{3000, 2000};
  EXPECT_TRUE(IsPointInView(v, -98.5f, 19.f, m));
  EXPECT_FALSE(IsPointInView(v, -100.f, 19.f, m));  // on the west edge
  EXPECT_TRUE(IsPixelInsideMargin(501, 501, m));
  EXPECT_FALSE(IsPixelInsideMargin(500, 1000, m));
  EXPECT_FALSE(IsPixelInsideMargin(1000, 1500, m));
}

TEST(LabelBitmaps, BoxClaims) {
  MapState s;
  s.Resize(200, 200);
  s.Map3->Clear(SeaColour);
  EXPECT_FALSE(ReserveLabelBox(s, 1500, 1500, 3000, 1800));
  EXPECT_TRUE(ReserveLabelBox(s, 1500, 1500, 3000, 1800));  // identical box
  EXPECT_TRUE(ReserveLabelBox(s, 3015, 1500, 4500, 1800));  // within the 2-pixel outline
  EXPECT_FALSE(ReserveLabelBox(s, 3100, 1500, 4500, 1800));
}

TEST(LabelBitmaps, LineClaimsAWideBand) {
  MapState s;
  s.Resize(300, 300);
  s.Map3->Clear(SeaColour);
  EXPECT_FALSE(ReserveLabelLine(s, 300, 1500, 3000, 1500));
  EXPECT_TRUE(ReserveLabelLine(s, 300, 1500 + 20 * 15, 3000, 1500 + 20 * 15));   // 20 px away
  EXPECT_FALSE(ReserveLabelLine(s, 300, 1500 + 30 * 15, 3000, 1500 + 30 * 15));  // 30 px away
}

TEST(LabelBitmaps, ShieldsRespectEachOthersSpacing) {
  MapState s;
  s.Resize(400, 200);
  s.Map3->Clear(SeaColour);
  s.Map4->Clear(SeaColour);
  EXPECT_FALSE(ReserveShieldAndLabel(s, 0, 0, 3000, 1500, 1000, 500, 2000, 1000));
  // Its own box is free in Map3 but its zone's corner lies in the first zone.
  EXPECT_TRUE(ReserveShieldAndLabel(s, 2900, 0, 5900, 1500, 3900, 500, 4900, 1000));
  EXPECT_FALSE(ReserveShieldAndLabel(s, 3100, 0, 6100, 1500, 4100, 500, 5100, 1000));
}

TEST(Geometry, Helpers) {
  EXPECT_TRUE(SegmentsIntersect(0, 0, 1, 1, 1, 1, 2, 0));   // shared end point
  EXPECT_FALSE(SegmentsIntersect(0, 0, 2, 0, 1, 0, 3, 0));  // collinear overlap
  EXPECT_TRUE(SegmentsIntersect(0, 0, 2, 2, 0, 2, 2, 0));
  EXPECT_EQ(SlopeAngleDegrees(0, 0, 1, 1), 44);
  EXPECT_EQ(SlopeAngleDegrees(5, 10, 5, 0), 89);
  EXPECT_EQ(SlopeAngleDegrees(5, 0, 5, 10), -90);
  EXPECT_EQ(SlopeAngleDegrees(5, 5, 5, 5), 0);
  EXPECT_FLOAT_EQ(PlanarDistance(0, 0, 3, 4), 5);
  float fx, fy;
  EXPECT_FLOAT_EQ(DistanceToSegment(5, 5, 0, 0, 10, 0, fx, fy), 5);
  EXPECT_FLOAT_EQ(fx, 5);
  EXPECT_FLOAT_EQ(DistanceToSegment(-3, 4, 0, 0, 10, 0, fx, fy), 5);
  EXPECT_FLOAT_EQ(fx, 0);
  EXPECT_FLOAT_EQ(GreatCircleKm(-99, 19, -99, 19), 0);
  EXPECT_NEAR(GreatCircleKm(-99, 19, -99, 20), 111.32, 0.05);
  EXPECT_DOUBLE_EQ(ArcTan2(0, -1), 0);
  EXPECT_NEAR(ArcTan2(1, -1), 3 * 3.14159265358979 / 4, 1e-12);
}

TEST(Geometry, RayThroughAVertexCountsOnce) {
  // A diamond whose left and right corners lie on the ray from (0.5, 0.5) to the origin's line.
  std::vector<float> lon{0, 1, 2, 1, 0}, lat{1, 2, 1, 0, 1};
  // The point (1, 1) is inside; its ray to (0, 0) passes nowhere near a vertex.
  EXPECT_EQ(CountCrossings(1, 1, 0, 0, lon, lat) % 2, 1);
  // A square with a corner exactly on the ray: (3, 3) to (0, 0) passes through corner (2, 2).
  std::vector<float> sl{2, 4, 4, 2, 2}, sa{2, 2, 4, 4, 2};
  EXPECT_EQ(CountCrossings(3, 3, 0, 0, sl, sa), 1);
  // A point outside whose ray only touches a corner counts zero or two, never one.
  std::vector<float> tl{1, 2, 3, 1}, ta{1, 0, 1, 1};  // triangle touching the ray at (1, 1)
  EXPECT_EQ(CountCrossings(5, 5, 0, 0, tl, ta) % 2, 0);
}
