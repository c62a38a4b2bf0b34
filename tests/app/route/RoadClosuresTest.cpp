// Closed road sections: the hit test of the stored points, a click in close-road mode adding or
// removing one on a map road, and the closing of their links in the engine.
#include "app/route/RoadClosures.h"

#include <gtest/gtest.h>

#include "tests/app/route/RouteTestSupport.h"

using namespace routetest;
using namespace platform::automation;
using kvnet::NetMember;

namespace {

class RoadClosuresTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One tile over central Mexico holding one road of class 1 along latitude 19 from -99 to -98.
    MapView::MapState& m = *f.app->map;
    m.grid = {1, 1, -100, 18, -97, 21};
    m.roads.records[1] = {MapFiles::RoadRecord{{-99.0f, -98.0f}, {19.0f, 19.0f}, 0, "", "Autopista", "", true}};
    m.roads.tiles[1] = {MapFiles::TileRange{0, -1}, MapFiles::TileRange{0, 0}};
    engine.On(NetMember::Coordinate2LocationSimple, [](std::span<Variant> a, Variant& r) {
      if (a[0].ToR8() > 0) {
        r = Variant(int32_t(-62));  // outside the network: the link output is left as it was
        return;
      }
      a[2].Target() = Variant(static_cast<int32_t>(std::lround(-a[0].ToR8() * 100)));
      a[3].Target() = Variant(0.5);
      r = Variant(int32_t(0));
    });
  }
  float X(double lon) { return static_cast<float>(MapView::LonToMapX(f.app->map->view, lon)); }
  float Y(double lat) { return static_cast<float>(MapView::LatToMapY(f.app->map->view, lat)); }

  RouteFixture f;
  FakeEngine engine{f.route()};
  RouteContext c = f.Context();
};

}  // namespace

TEST_F(RoadClosuresTest, AClickOnARoadClosesItAndAClickOnAClosureOpensIt) {
  std::vector<LonLatPoint>& points = f.route().trip.ClosurePoints;
  f.route().NetworkReady = QStringLiteral("1");
  RoadClosures::ToggleClosedSection(c, X(-98.5), Y(19.0001));
  EXPECT_EQ(f.route().NetworkReady, QStringLiteral("0"));
  ASSERT_EQ(points.size(), 2u);
  // The foot point on the road, on the map's twip grid.
  const MapView::ViewTransform& v = f.app->map->view;
  EXPECT_EQ(points[1].Lon, static_cast<float>(MapView::MapXToLon(v, MapView::LonToMapX(v, -98.5))));
  EXPECT_EQ(points[1].Lat, static_cast<float>(MapView::MapYToLat(v, MapView::LatToMapY(v, 19.0))));
  EXPECT_EQ(f.ui.calls, (std::vector<std::string>{"LeaveCloseRoadMode", "PaintInfo"}));

  RoadClosures::ToggleClosedSection(c, X(-98.2), Y(19.0));
  ASSERT_EQ(points.size(), 3u);

  // A click on the first closure removes it, even on the road; the others keep their numbers.
  f.ui.calls.clear();
  RoadClosures::ToggleClosedSection(c, X(-98.5) + 30, Y(19.0));
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[1], LonLatPoint{});
  EXPECT_EQ(points[2].Lon, static_cast<float>(MapView::MapXToLon(v, MapView::LonToMapX(v, -98.2))));
  EXPECT_EQ(f.ui.calls, (std::vector<std::string>{"PaintInfo", "LeaveCloseRoadMode"}));

  // The next closure takes the next index at the end.
  RoadClosures::ToggleClosedSection(c, X(-98.5), Y(19.0));
  EXPECT_EQ(points.size(), 4u);
}

TEST_F(RoadClosuresTest, AClickAwayFromRoadsOnlyBeeps) {
  f.route().NetworkReady = QStringLiteral("1");
  RoadClosures::ToggleClosedSection(c, X(-98.5), Y(19.5));
  EXPECT_EQ(f.route().trip.ClosurePoints.size(), 1u);
  EXPECT_EQ(f.route().NetworkReady, QStringLiteral("0"));
  EXPECT_EQ(f.ui.calls, std::vector<std::string>{"Beep"});  // close-road mode stays on
}

TEST(RoadClosures, TheFirstPointWithinTheRadiusIsHit) {
  MapView::ViewTransform v;
  TripRequest t;
  const int32_t x = MapView::LonToMapX(v, -99.0), y = MapView::LatToMapY(v, 19.0);
  auto at = [&](int32_t dx) { return LonLatPoint{static_cast<float>(MapView::MapXToLon(v, x + dx)), 19.0f}; };
  t.ClosurePoints = {{}, {0, 0}, at(60), at(-40)};
  EXPECT_EQ(RoadClosures::FindClosurePointNear(t, v, x, y), 2);  // not the nearest: the first
  EXPECT_EQ(RoadClosures::FindClosurePointNear(t, v, x - 100, y), 3);
  EXPECT_EQ(RoadClosures::FindClosurePointNear(t, v, x + 160, y), -1);  // exactly 100 twips away
  EXPECT_EQ(RoadClosures::FindClosurePointNear(t, v, x + 159, y), 2);
  // A removed point at (0, 0) is never hit.
  EXPECT_EQ(RoadClosures::FindClosurePointNear(t, v, MapView::LonToMapX(v, 0), MapView::LatToMapY(v, 0)), -1);
}

TEST_F(RoadClosuresTest, EveryStoredPointClosesItsLinkBothWays) {
  RoadClosures::ApplyTripClosures(c);  // only element 0: nothing shown, nothing called
  EXPECT_TRUE(f.ui.calls.empty());
  EXPECT_TRUE(engine.sequence.empty());

  f.route().result.ClosurePoints = {{}, {-98.5f, 19.0f}, {0, 0}, {-98.5f, 19.0f}, {5.0f, 45.0f}};
  RoadClosures::ApplyTripClosures(c);
  EXPECT_EQ(engine.Matching("KVnet.CloseLink"),
            (std::vector<std::string>{"KVnet.CloseLink I4 9850 I2 1536", "KVnet.CloseLink I4 9850 I2 1536",
                                      "KVnet.CloseLink I4 0 I2 1536"}));  // unsnapped: link 0, refused
  EXPECT_EQ(f.ui.Matching("ShowProgress"),
            (std::vector<std::string>{"ShowProgress 0 4 1 Cargando información...",
                                      "ShowProgress 0 4 2 Cargando información...",
                                      "ShowProgress 0 4 3 Cargando información...",
                                      "ShowProgress 0 4 4 Cargando información..."}));

  engine.sequence.clear();
  f.route().SctClosurePoints = {{}, {-97.25f, 20.0f}};
  RoadClosures::ApplySctClosures(c);
  EXPECT_EQ(engine.Matching("KVnet.CloseLink"), std::vector<std::string>{"KVnet.CloseLink I4 9725 I2 1536"});
}
