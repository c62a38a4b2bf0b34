#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/calc/TKVcalc.h"
#include "tests/engine/calc/TestNet.h"

namespace kvnet {
namespace {

struct Fixture {
  TKVnetBase net;
  TKVcalc calc;
  test::LoadedGraph lg;
  Fixture() {
    test::Graph g;
    for (int i = 0; i < 6; ++i) g.AddNode(-99 + 0.01 * i, 19);
    for (int i = 1; i < 6; ++i) g.AddLink(i, i + 1, 1, 1);
    calc.BindNet(&net);
    lg = test::LoadGraph(net, g);
  }
};

TEST(LocationList, GrowthAndChecks) {
  TKVcalc unbound;
  EXPECT_EQ(unbound.LocationListSet(1, 1, 0.5), -10);
  EXPECT_EQ(unbound.LocationListLimit(), 3000);
  Fixture f;
  TKVcalc& c = f.calc;
  EXPECT_EQ(c.LocationListSet(3001, 1, 0.5), 0);
  EXPECT_EQ(c.LocationListLimit(), 3100);
  EXPECT_EQ(c.LocationListSet(5000, 1, 0.5), 0);
  EXPECT_EQ(c.LocationListLimit(), 5000);
  for (double bad : {0.0, 1.0, std::numeric_limits<double>::quiet_NaN()}) EXPECT_EQ(c.LocationListSet(1, 1, bad), -30);
  EXPECT_EQ(c.LocationListSet(1, 1, 0.00001), 0);
  EXPECT_EQ(c.LocationListSet(0, 1, 0.5), -30);
  EXPECT_EQ(c.LocationListSet(1, 99, 0.5), -30);
  int32_t link = 0;
  double p = 0;
  EXPECT_EQ(c.LocationListGet(1, link, p), 0);
  EXPECT_EQ(link, 1);
  EXPECT_EQ(p, 0.00001);
  EXPECT_EQ(c.LocationListGetNewPos(0), -30);
  EXPECT_EQ(c.LocationListGetNewPos(5001), -30);
}

TEST(ViaList, GrowthAndChecks) {
  Fixture f;
  TKVcalc& c = f.calc;
  EXPECT_EQ(c.ViaListLimit(), 0);
  EXPECT_EQ(c.ViaListSet(1, "Origen", 0), 0);
  EXPECT_EQ(c.ViaListLimit(), 100);
  EXPECT_EQ(c.ViaListSet(1, "x", -1), -30);
  EXPECT_EQ(c.ViaListSet(1, "x", std::numeric_limits<double>::quiet_NaN()), -30);
  c.ViaListClear();
  EXPECT_EQ(c.ViaListLimit(), 100);
}

TEST(Steps, IgnoreNonPositive) {
  TKVcalc c;
  c.StepsAdd(5);
  c.StepsAdd(2);
  c.StepsAdd(5);
  c.StepsAdd(0);
  ASSERT_EQ(c.Steps().Count(), 2);
  EXPECT_EQ(c.Steps().Get(0), 2);
}

TEST(SearchFromNode, StopModesAndLimit) {
  Fixture f;
  TKVcalc& c = f.calc;
  c.SetShortest();
  auto n = [&](int v) { return f.lg.NodeMap[static_cast<size_t>(v)]; };
  // Only the start marked: -388 runs over the whole reachable network.
  c.MarkedNodes().ClearAll();
  c.MarkedNodes().Set(static_cast<size_t>(n(1)));
  EXPECT_EQ(c.SearchFromNode(n(1), -388, 0, 0, 0, 0), 0);
  EXPECT_EQ(c.GetNodeCost(n(6)), 5.0f);
  // Count 2 of three marked nodes: the two nearest are settled, the far one is not.
  c.MarkedNodes().ClearAll();
  for (int v : {3, 4, 6}) c.MarkedNodes().Set(static_cast<size_t>(n(v)));
  EXPECT_EQ(c.SearchFromNode(n(1), -391, 0, 0, 0, 2), 0);
  EXPECT_EQ(c.GetNodeCost(n(4)), 3.0f);
  EXPECT_EQ(c.GetNodeCost(n(6)), kUnreached);
  // A cost limit leaves everything beyond it unreached.
  EXPECT_EQ(c.SearchFromNode(n(1), 0, 2.5f, 0, 0, 0), 0);
  EXPECT_EQ(c.GetNodeCost(n(3)), 2.0f);
  EXPECT_EQ(c.GetNodeCost(n(4)), kUnreached);
}

// The stop-order search from a location ends once the marked locations are found, also for
// link numbers far apart, and every location found has its cost.
TEST(SearchFromLocation, StopsOnceMarkedLinksAreFound) {
  test::Graph g;
  for (int i = 0; i <= 300; ++i) g.AddNode(-99 + 0.001 * i, 19);
  for (int i = 1; i <= 300; ++i) g.AddLink(i, i + 1, 1, 1);
  test::BoundCalc f(g);
  TKVcalc& c = f.calc;
  c.SetShortest();
  auto& marks = c.LocationMarks();
  marks.assign(static_cast<size_t>(f.net.FLinkCount) + 1, 0);
  for (int l : {100, 40, 170}) marks[static_cast<size_t>(l)] = 1;
  ASSERT_EQ(c.SearchFromLocation(100, -392, 0.5, 0, 0, 30, 3), 0);
  EXPECT_FLOAT_EQ(c.GetLocationCost(40, 0.5), 60.0f);
  EXPECT_FLOAT_EQ(c.GetLocationCost(170, 0.5), 70.0f);
  // Well past the farthest marked link nothing was settled.
  EXPECT_EQ(c.GetNodeCost(f.N(250)), kUnreached);
  EXPECT_EQ(c.GetNodeCost(f.N(1)), kUnreached);
}

// With a zero weight the keys carry no air distance, yet the node nearest the target is known.
TEST(Route, BestNodeWithAndWithoutWeight) {
  Fixture f;
  TKVcalc& c = f.calc;
  c.SetFastest();
  auto n = [&](int v) { return f.lg.NodeMap[static_cast<size_t>(v)]; };
  for (float alpha : {0.0f, c.OptimumAlpha()}) {
    c.SetAlpha(alpha);
    EXPECT_EQ(c.Route(n(1), n(6)), 5.0f);
    EXPECT_EQ(c.BestNode(), n(6));
    // A later search without the heuristic keeps the answer.
    c.SearchFromNode(n(2), 0, 0, 0, 0, 0);
    EXPECT_EQ(c.BestNode(), n(6));
  }
}

}  // namespace
}  // namespace kvnet
