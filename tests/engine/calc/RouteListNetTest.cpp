// Route lists on written networks: snapped positions with off-road pieces, and the turn
// threshold of the driving directions (both need the coordinate and spatial-index files).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/calc/TKVcalc.h"
#include "tests/engine/network/NetFixtures.h"
#include "tests/support/TestEnv.h"

namespace kvnet {
namespace {

std::string Read(const std::filesystem::path& p) { return tramanta::test::ReadFileBytes(p); }

using tramanta::test::CommaFields;
using tramanta::test::TextLines;

// A written network loaded with speeds per class, fastest costs and distance as the extra.
struct Loaded {
  tramanta::test::TempDir dir;
  TKVnetBase net;
  TKVcalc calc;
  explicit Loaded(const TNetworkGraph& g, bool names = true) {
    EXPECT_EQ(test::WriteAndLoad(g, dir.path() / "net", net), 0);
    const float speeds[5] = {100, 70, 50, 35, 20};
    for (int16_t c = 1; c <= 5; ++c) net.SetSpeed(c, speeds[c - 1]);
    EXPECT_EQ(net.AttributeLoad(true), 0);
    if (names) {
      EXPECT_EQ(net.RoadNameLoad(1, true), 0);
    }
    calc.BindNet(&net);
    calc.SetFastest();
    EXPECT_EQ(calc.ExtraVarCreate(), 0);
  }
  std::string Out(const char* name) const { return (dir.path() / name).string(); }
};

// Positions near Calle 1 and Avenida 4 of the grid.
constexpr double kP1x = -99.0951, kP1y = 19.4004, kP2x = -99.0696, kP2y = 19.4152;

// With an off-road speed of 0 the positions are snapped into the location list and routed
// exactly as a location list; nothing off the network is written.
TEST(RouteListNet, PositionListWithoutOffRoadIsTheLocationList) {
  Loaded f(test::GridGraph());
  ASSERT_EQ(f.calc.PositionListSet(1, kP1x, kP1y), 0);
  ASSERT_EQ(f.calc.PositionListSet(2, kP2x, kP2y), 0);
  f.calc.ViaListSet(1, "Origen", 0);
  f.calc.ViaListSet(2, "Destino", 0);
  double d3 = 0, t3 = 0, d2 = 0, t2 = 0;
  ASSERT_EQ(f.calc.RouteList(f.Out("p"), 3, 3, 2, 3, 0, 0.5, 1, true, 1, d3, t3), 0);
  // The snapped locations now stand in the location list, on the links nearest the points.
  int32_t link1 = 0, link2 = 0;
  double pct1 = 0, pct2 = 0;
  ASSERT_EQ(f.calc.LocationListGet(1, link1, pct1), 0);
  ASSERT_EQ(f.calc.LocationListGet(2, link2, pct2), 0);
  std::string name;
  f.net.RoadName1_Get(1, link1, name);
  EXPECT_EQ(name, "Calle 1");
  f.net.RoadName1_Get(1, link2, name);
  EXPECT_EQ(name, "Avenida 4");
  EXPECT_GT(pct1, 0);
  EXPECT_LT(pct1, 1);
  ASSERT_EQ(f.calc.RouteList(f.Out("l"), 3, 2, 2, 3, 0, 0.5, 1, true, 1, d2, t2), 0);
  EXPECT_EQ(Read(f.dir.path() / "p.mid"), Read(f.dir.path() / "l.mid"));
  EXPECT_EQ(Read(f.dir.path() / "p.mif"), Read(f.dir.path() / "l.mif"));
  EXPECT_EQ(d3, d2);
  EXPECT_EQ(t3, t2);
}

// With an off-road speed the walk from each position to its snapped point is a piece of its
// own in concatenation mode 2, and both totals include it.
TEST(RouteListNet, OffRoadPiecesAtBothEnds) {
  Loaded f(test::GridGraph());
  ASSERT_EQ(f.calc.PositionListSet(1, kP1x, kP1y), 0);
  ASSERT_EQ(f.calc.PositionListSet(2, kP2x, kP2y), 0);
  const double speed = 4;  // km/h
  double d = 0, t = 0;
  ASSERT_EQ(f.calc.RouteList(f.Out("r"), 3, 3, 2, 2, speed, 0, 0, false, 0, d, t), 0);

  // The same stops as a location list give the network part alone.
  double dNet = 0, tNet = 0;
  ASSERT_EQ(f.calc.RouteList(f.Out("n"), 3, 2, 2, 1, 0, 0, 0, false, 0, dNet, tNet), 0);

  double off[2][2];  // [stop][time, distance]
  const double px[2] = {kP1x, kP2x}, py[2] = {kP1y, kP2y};
  for (int i = 0; i < 2; ++i) {
    int32_t link = 0;
    double pct = 0, sx = 0, sy = 0;
    ASSERT_EQ(f.calc.LocationListGet(i + 1, link, pct), 0);
    ASSERT_EQ(f.net.Location2Coordinate(link, pct, sx, sy), 0);
    const double dist = f.net.AirDistance(px[i], py[i], sx, sy);
    ASSERT_GT(dist, 0.005);
    off[i][0] = dist / speed * 60;
    off[i][1] = dist;
  }
  EXPECT_NEAR(t, tNet + off[0][0] + off[1][0], 1e-4);
  EXPECT_NEAR(d, dNet + off[0][1] + off[1][1], 1e-5);

  const std::vector<std::string> rows = TextLines(Read(f.dir.path() / "r.mid"));
  ASSERT_EQ(rows.size(), 3u);  // off-road, network, off-road
  const std::vector<std::string> first = CommaFields(rows[0]), last = CommaFields(rows[2]);
  ASSERT_EQ(first.size(), 5u);  // Time, TotalTime, Dist, TotalDist, Speed
  EXPECT_NEAR(std::stod(first[0]), off[0][0], 0.05 + 1e-9);
  EXPECT_NEAR(std::stod(first[2]), off[0][1], 0.0005 + 1e-9);
  EXPECT_EQ(std::stod(first[4]), 4);
  EXPECT_NEAR(std::stod(last[2]), off[1][1], 0.0005 + 1e-9);
  EXPECT_NEAR(std::stod(last[3]), d, 0.0005 + 1e-9);
  // The first piece starts at the position itself.
  const std::vector<std::string> mif = TextLines(Read(f.dir.path() / "r.mif"));
  auto data = std::find(mif.begin(), mif.end(), "Data");
  ASSERT_NE(data, mif.end());
  ASSERT_TRUE(data + 1 != mif.end());
  std::istringstream line(*(data + 1));
  std::string kind;
  double x = 0, y = 0;
  line >> kind >> x >> y;
  EXPECT_EQ(kind, "Line");
  EXPECT_NEAR(x, kP1x, 1e-5);
  EXPECT_NEAR(y, kP1y, 1e-5);
}

// A position that cannot be snapped to a road fails the call before anything is written, with
// or without off-road pieces: no leg from link 0, no walk to a point that is not on the network.
TEST(RouteListNet, UnsnappablePositionFailsTheList) {
  struct Case {
    double x, y;
    bool ignoreAll;  // every link excluded from snapping
  };
  for (const Case c : {Case{200, 100, false}, Case{kP2x, kP2y, true}})
    for (const double speed : {0.0, 4.0}) {
      Loaded f(test::GridGraph(), false);
      ASSERT_EQ(f.calc.PositionListSet(1, kP1x, kP1y), 0);
      ASSERT_EQ(f.calc.PositionListSet(2, c.x, c.y), 0);
      if (c.ignoreAll)
        for (int32_t l = 1; l <= f.net.FLinkCount; ++l) f.net.Coordinate2LocationIgnoreSet(l);
      double d = 7, t = 7;
      EXPECT_EQ(f.calc.RouteList(f.Out("r"), 3, 3, 2, 3, speed, 0, 1, false, 0, d, t), -40) << c.x << " " << speed;
      EXPECT_FALSE(std::filesystem::exists(f.dir.path() / "r.mid"));
      EXPECT_FALSE(std::filesystem::exists(f.dir.path() / "r.mif"));
      EXPECT_EQ(d, 7);
      EXPECT_EQ(t, 7);
    }
}

// A road of three links, all unnamed, bending twice. The first bend is sharper than the second.
TNetworkGraph BendingRoad() {
  TNetworkGraph g;
  g.AddNode(-99.00, 19.00);
  g.AddNode(-98.99, 19.00);
  g.AddNode(-98.983, 19.007);   // about 45 degrees off the first link
  g.AddNode(-98.978, 19.0155);  // about 15 degrees further
  g.AddLink(1, 2, -1, 1);
  g.AddLink(2, 3, -1, 1);
  g.AddLink(3, 4, -1, 1);
  return g;
}

// A turn ends a directions record only when it is sharper than the threshold; the record it
// ends carries the turn's angle.
TEST(RouteListNet, SharpTurnThresholdEndsRecords) {
  Loaded f(BendingRoad(), false);
  auto startNode = [&](int32_t link) { return f.net.FFromNode[static_cast<size_t>(link)]; };
  const int32_t g1 = f.net.Direction2(1, startNode(2), 2), g2 = f.net.Direction2(2, startNode(3), 3);
  ASSERT_GT(g1, 0);
  ASSERT_GT(g2, 0);
  auto sharpness = [](int32_t g) { return g <= 180 ? g : 360 - g; };
  const int32_t s1 = sharpness(g1), s2 = sharpness(g2);
  ASSERT_GT(s1, s2 + 5) << g1 << " " << g2;
  f.calc.LocationListSet(1, 1, 0.5);
  f.calc.LocationListSet(2, 3, 0.5);

  auto roadRecords = [&](int32_t threshold) {
    f.calc.SetSharpTurnDrivingDirections(threshold);
    double d = 0, t = 0;
    EXPECT_EQ(f.calc.RouteList(f.Out("r"), 3, 2, 2, 3, 0, 0, 0, false, 0, d, t), 0);
    std::vector<int32_t> turns;
    for (const std::string& row : TextLines(Read(f.dir.path() / "r.mid"))) turns.push_back(std::stoi(CommaFields(row).back()));
    return turns;
  };
  struct Case {
    int32_t threshold;
    std::vector<int32_t> turns;
  };
  for (const Case& c : {Case{0, {-3}}, Case{s1, {-3}}, Case{s1 - 1, {g1, -3}}, Case{s2 - 1, {g1, g2, -3}}})
    EXPECT_EQ(roadRecords(c.threshold), c.turns) << "threshold " << c.threshold;
}

}  // namespace
}  // namespace kvnet
