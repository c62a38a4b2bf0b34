/*
 * Checks the spatial searches of TKVnetBase against each other and against an exhaustive scan.
 * Coordinate2Location and Coordinate2LocationSimple find the nearest link through the grid index
 * written with the network. FindNode, FindNodeFast and Coordinate2Node find the nearest node. The
 * tests cover latitude-longitude and planar kilometre networks, ties, points outside the grid or
 * window, and the per-link and per-node ignore flags. They also check that failed calls leave
 * every output untouched.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include <algorithm>
#include <random>

#include "engine/network/TKVnetBase.h"
#include "tests/engine/network/NetFixtures.h"
#include "tests/support/TestEnv.h"

namespace kvnet {
namespace {

using tramanta::test::TempDir;

// A random road-like network: nodes scattered over a box, each linked to a few near ones, some
// links bent by a shape point.
TNetworkGraph RandomGraph(uint32_t seed, double x0, double y0, double spanX, double spanY, int nodes) {
  // The bend offset is scaled by the shorter side, so it stays small on a narrow box.
  const double span = std::min(spanX, spanY);
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0, 1);
  TNetworkGraph g;
  for (int i = 0; i < nodes; ++i) g.AddNode(x0 + spanX * u(rng), y0 + spanY * u(rng));
  for (int i = 1; i <= nodes; ++i)
    for (int k = 0; k < 2; ++k) {
      // Each node tries two random partners. Self-links are skipped, so a node may get fewer than
      // two links, and the same pair may be linked twice.
      const int j = 1 + static_cast<int>(rng() % nodes);
      if (j == i) continue;
      // The first link of each pair bends through a point near its midpoint, moved by up to half a
      // percent of the span on each axis.
      const TFloatPoint bend{(g.NodeX(i) + g.NodeX(j)) / 2 + span * 0.01 * (u(rng) - 0.5),
                             (g.NodeY(i) + g.NodeY(j)) / 2 + span * 0.01 * (u(rng) - 0.5)};
      g.AddLink(i, j, -1, 1, k == 0 ? std::span<const TFloatPoint>(&bend, 1) : std::span<const TFloatPoint>());
    }
  return g;
}

TNetworkGraph RandomGraph(uint32_t seed, double x0, double y0, double span, int nodes) {
  return RandomGraph(seed, x0, y0, span, span, nodes);
}

// Projects the query onto every segment of every link and keeps the smallest distance. The strict
// comparison keeps the lowest-numbered link on a tie.
double BruteForceLinkDistance(TKVnetBase& net, double x, double y, int32_t& bestLink) {
  double best = 1e300;
  TSegments s;
  for (int32_t l = 1; l <= net.LinkMax(); ++l) {
    net.ShapeOfLink(l, s);
    // Segment i runs from point i-1 to point i, so LastIndex segments cover the whole polyline.
    for (int32_t i = 1; i <= s.LastIndex; ++i) {
      double d, len, along, xp, yp;
      int32_t side;
      net.ProjectPointOnPolyline(s.Points[i - 1].X, s.Points[i - 1].Y, s.Points[i].X, s.Points[i].Y, x, y, d,
                                 len, along, side, xp, yp);
      if (d < best) {
        best = d;
        bestLink = l;
      }
    }
  }
  return best;
}

TEST(SpatialSearchTest, FindsTheNearestLinkLikeABruteForceScan) {
  for (bool latLong : {true, false}) {
    TempDir dir;
    const double x0 = latLong ? -100 : 1000, y0 = latLong ? 19 : 2000, span = latLong ? 0.5 : 50;
    TKVnetBase net;
    // The planar case switches to kilometre coordinates before the network loads.
    if (!latLong) net.SetCoord(XYKm);
    TNetWriteOptions o;
    // Few links per cell forces a fine grid, so a search has to cross many cells.
    o.LinksPerCell = 3;
    ASSERT_EQ(test::WriteAndLoad(RandomGraph(7, x0, y0, span, 300), dir.path(), net, o), 0);
    std::mt19937 rng(11);
    // Queries spread 10% beyond the box on every side, so some start outside the grid.
    std::uniform_real_distribution<double> u(-0.1, 1.1);
    for (int i = 0; i < 300; ++i) {
      const double x = x0 + span * u(rng), y = y0 + span * u(rng);
      int32_t link = 0, side = 0, expectedLink = 0;
      double pct = 0, dist = 0, xn = 0, yn = 0;
      ASSERT_EQ(net.Coordinate2Location(x, y, link, pct, side, dist, xn, yn), 0);
      const double expected = BruteForceLinkDistance(net, x, y, expectedLink);
      const double got = latLong ? dist : dist;  // km either way here
      // The grid search must find a link as near as the brute-force one. Ties may name different
      // links, so only distances are compared.
      EXPECT_NEAR(got, expected, 1e-9) << (latLong ? "latlong " : "planar ") << i;
      EXPECT_GE(pct, 0);
      EXPECT_LE(pct, 1);
    }
  }
}

TEST(SpatialSearchTest, PointOnALinkGivesDistanceZeroAndItsPosition) {
  TempDir dir;
  TNetworkGraph g;
  g.AddNode(-99.0, 19.0);
  g.AddNode(-99.0, 19.02);  // along a meridian: the link is a great-circle arc
  g.AddNode(-98.99, 19.0);
  const int32_t l = g.AddLink(1, 2, -1, 1);
  g.AddLink(1, 3, -1, 1);
  TKVnetBase net;
  ASSERT_EQ(test::WriteAndLoad(g, dir.path(), net), 0);
  int32_t link = 0, side = 5;
  double pct = 0, dist = 9, xn = 0, yn = 0;
  ASSERT_EQ(net.Coordinate2Location(-99.0, 19.005, link, pct, side, dist, xn, yn), 0);
  EXPECT_EQ(link, l);
  EXPECT_NEAR(dist, 0, 1e-9);
  // 19.005 is a quarter of the way up the 0.02-degree link.
  EXPECT_NEAR(pct, 0.25, 1e-6);
  // Side 0 means the point lies on the link.
  EXPECT_EQ(side, 0);
  ASSERT_EQ(net.Coordinate2Location(-99.001, 19.005, link, pct, side, dist, xn, yn), 0);
  EXPECT_EQ(link, l);
  EXPECT_EQ(side, 1);  // west of a northward link: left
  // The projection lands on the link at the query's latitude.
  EXPECT_NEAR(yn, 19.005, 1e-6);
  EXPECT_NEAR(xn, -99.0, 1e-9);
}

TEST(SpatialSearchTest, EqualDistancesKeepTheFirstLinkMet) {
  TempDir dir;
  TNetworkGraph g;
  g.AddNode(0, 0);
  g.AddNode(1, 0);
  g.AddNode(0, 2);
  g.AddNode(1, 2);
  g.AddLink(1, 2, 1.0f, 1);
  g.AddLink(3, 4, 1.0f, 1);
  TKVnetBase net;
  net.SetCoord(XYKm);
  TNetWriteOptions o;
  o.CellSize = 10;  // one cell
  ASSERT_EQ(test::WriteAndLoad(g, dir.path(), net, o), 0);
  int32_t link = 0, side = 0;
  double pct = 0, dist = 0, xn = 0, yn = 0;
  // Both links are exactly 1 km away, and the first one met wins.
  ASSERT_EQ(net.Coordinate2Location(0.5, 1.0, link, pct, side, dist, xn, yn), 0);
  EXPECT_EQ(link, 1);
  EXPECT_DOUBLE_EQ(dist, 1.0);
}

TEST(SpatialSearchTest, PlanarPointBeyondTheGridIsMeasuredFromWhereItIs) {
  TempDir dir;
  TNetworkGraph g;
  g.AddNode(0, 0);
  g.AddNode(10, 0);
  g.AddLink(1, 2, 10.0f, 1);
  TKVnetBase net;
  net.SetCoord(XYKm);
  // A window of -1 lets queries outside the grid through.
  net.SetCoordinateWindow(-1);
  ASSERT_EQ(test::WriteAndLoad(g, dir.path(), net), 0);
  int32_t link = 0, side = 0;
  double pct = 0, dist = 0, xn = 0, yn = 0;
  // The point lies 30 km north of the link's midpoint, well outside the grid.
  ASSERT_EQ(net.Coordinate2Location(5, 30, link, pct, side, dist, xn, yn), 0);
  EXPECT_EQ(link, 1);
  EXPECT_DOUBLE_EQ(dist, 30);
  EXPECT_DOUBLE_EQ(pct, 0.5);
}

TEST(SpatialSearchTest, SimpleSearchKeepsPercentOffTheEnds) {
  TempDir dir;
  TKVnetBase net;
  ASSERT_EQ(test::WriteAndLoad(test::GridGraph(), dir.path(), net), 0);
  int32_t link = 0;
  double pct = 0;
  ASSERT_EQ(net.Coordinate2LocationSimple(-99.1005, 19.3995, link, pct), 0);  // beyond the corner node
  // Beyond an end node, the percent is pulled just inside the link and never reaches exactly 0 or
  // 1.
  EXPECT_TRUE(pct == 0.00001 || pct == 0.99999) << pct;
  // A failed search leaves both outputs as they were.
  link = 77;
  pct = 0;
  // A point outside the window fails with -62.
  EXPECT_EQ(net.Coordinate2LocationSimple(-50, 19.41, link, pct), -62);
  EXPECT_EQ(link, 77);
  EXPECT_EQ(pct, 0);
}

TEST(SpatialSearchTest, WindowIsCheckedBeforeTheCoordinateRange) {
  TempDir dir;
  TKVnetBase net;
  ASSERT_EQ(test::WriteAndLoad(test::GridGraph(), dir.path(), net), 0);
  int32_t link = 5, side = 6, node = 3;
  double pct = 0.5, dist = 7, xn = 8, yn = 9;
  // Latitude 95 is outside both the window and the valid range; the window's -62 is reported
  // first.
  EXPECT_EQ(net.Coordinate2Location(-99.1, 95, link, pct, side, dist, xn, yn), -62);
  EXPECT_EQ(net.Coordinate2Node(-99.1, 95, node, dist), -62);
  net.SetCoordinateWindow(-1);
  // With the window off, the range check answers -30, for latitude 95 and for longitude 200 alike.
  EXPECT_EQ(net.Coordinate2Location(-99.1, 95, link, pct, side, dist, xn, yn), -30);
  EXPECT_EQ(net.Coordinate2Node(200, 19.4, node, dist), -30);
  // None of the failed calls changed its outputs.
  EXPECT_EQ(link, 5);
  EXPECT_EQ(side, 6);
  EXPECT_EQ(pct, 0.5);
  EXPECT_EQ(dist, 7);
  EXPECT_EQ(xn, 8);
  EXPECT_EQ(yn, 9);
  EXPECT_EQ(node, 3);
  TKVnetBase empty;
  // A network that was never loaded gives -10.
  EXPECT_EQ(empty.Coordinate2Location(0, 0, link, pct, side, dist, xn, yn), -10);
}

TEST(SpatialSearchTest, WithoutShapePointsTheLinkSearchRefuses) {
  TempDir dir;
  TKVnetBase net;
  TNetWriteOptions o;
  // Writes the network without coord3.bin.
  o.WriteCoord3 = false;
  ASSERT_EQ(test::WriteAndLoad(test::GridGraph(), dir.path(), net, o), 0);
  int32_t link = 0, side = 0, node = 0;
  double pct = 0, dist = 0, xn = 0, yn = 0;
  // The link search needs shape points; the node search does not.
  EXPECT_EQ(net.Coordinate2Location(-99.08, 19.41, link, pct, side, dist, xn, yn), -46);
  EXPECT_EQ(net.Coordinate2Node(-99.08, 19.41, node, dist), 0);
}

TEST(SpatialSearchTest, IgnoredLinksAreNeverReturned) {
  TempDir dir;
  TKVnetBase net;
  TNetworkGraph g = test::GridGraph();
  // An extra link of cost 0 between nodes 1 and 2.
  const int32_t zero = g.AddLink(1, 2, 0.0f, 1);
  ASSERT_EQ(test::WriteAndLoad(g, dir.path(), net), 0);
  int32_t link = 0, side = 0;
  double pct = 0, dist = 0, xn = 0, yn = 0;
  ASSERT_EQ(net.Coordinate2Location(-99.085, 19.4101, link, pct, side, dist, xn, yn), 0);
  const int32_t nearest = link;
  net.Coordinate2LocationIgnoreSet(nearest);
  EXPECT_TRUE(net.Coordinate2LocationIgnoreGet(nearest));
  ASSERT_EQ(net.Coordinate2Location(-99.085, 19.4101, link, pct, side, dist, xn, yn), 0);
  // Once flagged, the nearest link is skipped and another is returned.
  EXPECT_NE(link, nearest);
  net.Coordinate2LocationIgnoreSet(zero);  // zero length: cannot be flagged
  EXPECT_FALSE(net.Coordinate2LocationIgnoreGet(zero));
  net.Coordinate2LocationIgnoreResetAll();
  ASSERT_EQ(net.Coordinate2Location(-99.085, 19.4101, link, pct, side, dist, xn, yn), 0);
  EXPECT_EQ(link, nearest);
  // Flags every link; only the zero-cost link stays searchable, so it becomes the answer.
  for (int32_t l = 1; l <= net.LinkMax(); ++l) net.Coordinate2LocationIgnoreSet(l);
  EXPECT_EQ(net.Coordinate2Location(-99.085, 19.4101, link, pct, side, dist, xn, yn), 0);
  EXPECT_EQ(link, zero);  // the one link that cannot be ignored
}

TEST(SpatialSearchTest, NodeSearchesAgreeWithEachOther) {
  struct Case {
    const char* what;
    double x0, y0, spanX, spanY;
    int nodes, queries;
  } cases[] = {
      {"one degree", -100, 19, 1, 1, 400, 200},
      // A degree of longitude shrinks by a sixth from the south to the north of the country: a
      // search that bounds east-west distances at the wrong latitude stops early and keeps a node
      // up to 15 km too far.
      {"the country's latitudes", -117, 14.5, 30.2, 18.2, 2000, 1000},
  };
  for (const Case& c : cases) {
    TempDir dir;
    TKVnetBase net;
    ASSERT_EQ(test::WriteAndLoad(RandomGraph(3, c.x0, c.y0, c.spanX, c.spanY, c.nodes), dir.path(), net), 0);
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-0.05, 1.05);
    for (int i = 0; i < c.queries; ++i) {
      const double x = c.x0 + c.spanX * u(rng), y = c.y0 + c.spanY * u(rng);
      int32_t slow = 0, fast = 0, grid = 0;
      float ds = 0, df = 0;
      double dg = 0;
      // FindNodeFast must match FindNode's float distance exactly, and Coordinate2Node's double
      // distance must match it within 1e-4.
      ASSERT_EQ(net.FindNode(x, y, slow, ds), 0);
      ASSERT_EQ(net.FindNodeFast(x, y, fast, df), 0);
      ASSERT_EQ(net.Coordinate2Node(x, y, grid, dg), 0);
      EXPECT_EQ(df, ds) << c.what << " " << i;
      EXPECT_NEAR(dg, ds, 1e-4) << c.what << " " << i;
    }
  }
  TempDir dir;
  TKVnetBase net;
  ASSERT_EQ(test::WriteAndLoad(RandomGraph(3, -100, 19, 1, 400), dir.path(), net), 0);
  int32_t node = 0;
  float d = 0;
  // An out-of-range latitude still returns 0 from FindNode, but reports node 1 and -30 as the
  // distance.
  ASSERT_EQ(net.FindNode(0, 95, node, d), 0);
  EXPECT_EQ(node, 1);
  EXPECT_EQ(d, -30.0f);
}

TEST(SpatialSearchTest, IgnoredNodesAndDerivedNodeFlags) {
  TempDir dir;
  TKVnetBase net;
  ASSERT_EQ(test::WriteAndLoad(test::GridGraph(), dir.path(), net), 0);
  int32_t node = 0;
  double dist = 0;
  ASSERT_EQ(net.Coordinate2Node(-99.1, 19.4, node, dist), 0);
  const int32_t corner = node;
  net.Coordinate2NodeIgnoreSet(corner);
  ASSERT_EQ(net.Coordinate2Node(-99.1, 19.4, node, dist), 0);
  EXPECT_NE(node, corner);
  net.Coordinate2NodeIgnoreResetAll();
  EXPECT_FALSE(net.Coordinate2NodeIgnoreGet(corner));
  // Mode 2 flags both ends of an ignored link; mode 1 only nodes whose links are all ignored.
  net.Coordinate2LocationIgnoreSet(1);
  net.Coordinate2LocationIgnoreNodes(1);
  // After mode 1, link 1's from node is still searchable.
  EXPECT_FALSE(net.Coordinate2NodeIgnoreGet(net.FFromNode[1]));
  net.Coordinate2LocationIgnoreNodes(2);
  // After mode 2, both ends of link 1 are flagged.
  EXPECT_TRUE(net.Coordinate2NodeIgnoreGet(net.FFromNode[1]));
  EXPECT_TRUE(net.Coordinate2NodeIgnoreGet(net.FToNode[1]));
}

}  // namespace
}  // namespace kvnet
