#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/calc/TKVcalc.h"
#include "engine/network/TTurnRestrictions.h"
#include "tests/engine/calc/TestNet.h"

namespace kvnet {
namespace {

using test::Graph;

using Fixture = test::BoundCalc;

void ExpectCostNear(double got, double want) { EXPECT_NEAR(got, want, 1e-4 * std::max(1.0, want)); }

struct Mode {
  bool fastest;
  bool astar;
};

class RandomRoutes : public ::testing::TestWithParam<Mode> {};

// A* with the optimum weight and plain Dijkstra agree with a textbook Dijkstra, one-ways included,
// and report -33 between nodes that are not connected.
TEST_P(RandomRoutes, MatchReferenceDijkstra) {
  const Mode m = GetParam();
  for (uint32_t seed = 1; seed <= 3; ++seed) {
    Graph g = test::RandomGraph(seed, 14);
    Fixture f(g);
    m.fastest ? f.calc.SetFastest() : f.calc.SetShortest();
    ASSERT_EQ(f.calc.ExtraVarCreate(), 0);
    f.calc.SetAlpha(m.astar ? f.calc.OptimumAlpha() : 0.0f);
    std::mt19937 rng(seed);
    for (int q = 0; q < 40; ++q) {
      const int32_t a = 1 + static_cast<int32_t>(rng() % g.NodeCount());
      const int32_t b = 1 + static_cast<int32_t>(rng() % g.NodeCount());
      const auto ref = test::ReferenceDijkstra(g, a, m.fastest);
      const float got = f.calc.Route(f.N(a), f.N(b));
      if (a == b) {
        EXPECT_EQ(got, 0.0f);
      } else if (ref[static_cast<size_t>(b)] > 1e299) {
        EXPECT_EQ(got, -33.0f);
      } else {
        ExpectCostNear(got, ref[static_cast<size_t>(b)]);
        // The rebuilt path runs from the target back to the start and its links add up.
        const int32_t count = f.calc.RouteFind(f.N(b));
        ASSERT_GE(count, 2);
        EXPECT_EQ(f.calc.RouteGetNode(1), f.N(b));
        EXPECT_EQ(f.calc.RouteGetNode(count), f.N(a));
        double sum = 0;
        for (int32_t i = 1; i < count; ++i) sum += f.calc.LinkCost(std::abs(f.calc.RouteGetLink(i)));
        ExpectCostNear(sum, ref[static_cast<size_t>(b)]);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, RandomRoutes,
                         ::testing::Values(Mode{true, true}, Mode{true, false}, Mode{false, true}, Mode{false, false}));

Graph Line() {
  // 1 - 2 - 3, plus an isolated pair 4 - 5
  Graph g;
  for (int i = 0; i < 5; ++i) g.AddNode(-99.0 + 0.01 * i, 19.0);
  g.AddLink(1, 2, 1, 2);
  g.AddLink(2, 3, 1, 2, true, false);  // one-way 2 -> 3
  g.AddLink(4, 5, 1, 1);
  return g;
}

TEST(Route, ErrorsAndTrivialAnswers) {
  TKVcalc unbound;
  EXPECT_EQ(unbound.Route(1, 2), -10.0f);
  EXPECT_EQ(unbound.OptimumAlpha(), -10.0f);
  Fixture f(Line());
  f.calc.SetFastest();
  EXPECT_EQ(f.calc.Route(0, 1), -30.0f);
  EXPECT_EQ(f.calc.Route(1, 99), -30.0f);
  int events = 0;
  f.calc.OnRouteProgress = [&](void*, uint8_t) { ++events; };
  EXPECT_EQ(f.calc.Route(f.N(2), f.N(2)), 0.0f);
  EXPECT_EQ(events, 0);
  std::vector<int> seen;
  f.calc.OnRouteProgress = [&](void*, uint8_t p) { seen.push_back(p); };
  EXPECT_EQ(f.calc.Route(f.N(1), f.N(4)), -33.0f);
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen.front(), 0);
  EXPECT_EQ(seen.back(), 0);
  EXPECT_EQ(f.calc.Route(f.N(1), f.N(3)), 4.0f);
  EXPECT_EQ(f.calc.RouteFind(f.N(1)), 1);
  EXPECT_EQ(f.calc.RouteGetLink(1), 0);
  EXPECT_EQ(f.calc.Route(f.N(3), f.N(1)), -33.0f);  // against the one-way
}

// A route from a node to itself is the node alone, in both search modes, whatever an earlier
// search left in the labels: its path, cost and extra never come from that search.
TEST(Route, ToItselfAfterAnotherSearch) {
  struct Case {
    bool turn;
    int from, to, self;  // the earlier search, then the node routed to itself
  };
  for (const Case c : {Case{false, 1, 3, 3}, Case{true, 1, 3, 3}, Case{false, 1, 3, 2}, Case{true, 1, 3, 2},
                       Case{true, 2, 1, 1}}) {
    Fixture f(Line(), c.turn);
    f.calc.SetShortest();
    ASSERT_EQ(f.calc.ExtraVarCreate(), 0);
    ASSERT_GT(f.calc.Route(f.N(c.from), f.N(c.to)), 0.0f);
    EXPECT_EQ(f.calc.Route(f.N(c.self), f.N(c.self)), 0.0f);
    const std::string at = "turn " + std::to_string(c.turn) + " node " + std::to_string(c.self);
    EXPECT_EQ(f.calc.RouteFind(f.N(c.self)), 1) << at;
    EXPECT_EQ(f.calc.RouteGetNode(1), f.N(c.self)) << at;
    EXPECT_EQ(f.calc.RouteGetLink(1), 0) << at;
    EXPECT_EQ(f.calc.GetNodeCost(f.N(c.self)), 0.0f) << at;
    EXPECT_EQ(f.calc.GetNodeExtra(f.N(c.self)), 0.0f) << at;
  }
  // Nor does that node stay a start once a search from a location has run.
  Fixture f(Line(), true);
  f.calc.SetShortest();
  EXPECT_EQ(f.calc.Route(f.N(3), f.N(3)), 0.0f);
  ASSERT_EQ(f.calc.SearchFromLocation(1, 0, 0.5, 0, 0, 0, 0), 0);
  EXPECT_EQ(f.calc.GetNodeCost(f.N(3)), 1.5f);
}

TEST(Route, PathReadersAndLinkLabels) {
  Fixture f(Line());
  EXPECT_EQ(f.calc.RouteGetNode(1), -35);
  f.calc.SetShortest();
  ASSERT_EQ(f.calc.ExtraVarCreate(), 0);
  EXPECT_EQ(f.calc.Route(f.N(1), f.N(3)), 2.0f);
  ASSERT_EQ(f.calc.RouteFind(f.N(3)), 3);
  EXPECT_EQ(f.calc.RouteGetNode(0), -36);
  EXPECT_EQ(f.calc.RouteGetNode(4), -36);
  EXPECT_EQ(f.calc.RouteGetLink(1), 2);  // travelled along
  EXPECT_EQ(f.calc.RouteGetLink(2), 1);
  EXPECT_EQ(f.calc.GetNodeExtra(f.N(3)), 4.0f);  // minutes under shortest
  EXPECT_EQ(f.calc.GetLinkCost(2), 2.0f);
  EXPECT_EQ(f.calc.GetLinkCost(3), kUnreached);
  f.calc.ExtraVarDrop();
  EXPECT_EQ(f.calc.GetNodeExtra(f.N(3)), -39.0f);
}

// Two different nodes on the same spot: the progress has no distance to go by and stays quiet
// instead of dividing by zero.
TEST(Route, ProgressWithCoincidentNodes) {
  Graph g;
  g.AddNode(-99, 19);
  g.AddNode(-99, 19);
  g.AddLink(1, 2, 1, 1);
  Fixture f(g);
  f.calc.SetShortest();
  std::vector<int> seen;
  f.calc.OnRouteProgress = [&](void*, uint8_t p) { seen.push_back(p); };
  EXPECT_EQ(f.calc.Route(f.N(1), f.N(2)), 1.0f);
  EXPECT_EQ(seen, (std::vector<int>{0, 0}));
}

// Over link directions, without turn restrictions, the costs are those of the node search.
TEST(Route, TurnModeMatchesNodeMode) {
  Graph g = test::RandomGraph(11, 10);
  TKVnetBase net;
  net.SetTurnmode(true);
  TKVcalc calc;
  calc.BindNet(&net);
  const auto lg = test::LoadGraph(net, g);
  calc.SetFastest();
  ASSERT_EQ(calc.ExtraVarCreate(), 0);
  std::mt19937 rng(6);
  for (int q = 0; q < 30; ++q) {
    const int32_t a = 1 + static_cast<int32_t>(rng() % g.NodeCount());
    const int32_t b = 1 + static_cast<int32_t>(rng() % g.NodeCount());
    if (a == b) continue;
    const auto ref = test::ReferenceDijkstra(g, a, true);
    const float got = calc.Route(lg.NodeMap[static_cast<size_t>(a)], lg.NodeMap[static_cast<size_t>(b)]);
    if (ref[static_cast<size_t>(b)] > 1e299) {
      EXPECT_EQ(got, -33.0f);
      continue;
    }
    ExpectCostNear(got, ref[static_cast<size_t>(b)]);
    const int32_t count = calc.RouteFind(lg.NodeMap[static_cast<size_t>(b)]);
    ASSERT_GE(count, 2);
    EXPECT_EQ(calc.RouteGetNode(count), lg.NodeMap[static_cast<size_t>(a)]);
    double sum = 0;
    for (int32_t i = 1; i < count; ++i) sum += calc.LinkCost(std::abs(calc.RouteGetLink(i)));
    ExpectCostNear(sum, ref[static_cast<size_t>(b)]);
  }
}

// A forbidden turn sends the turn-mode search around it.
TEST(Route, TurnModeHonoursRestrictions) {
  // A -1- B -2- C, and the longer way A -3- D -4- C.
  Graph g;
  g.AddNode(-99, 19);
  g.AddNode(-99, 19.01);
  g.AddNode(-98.99, 19.01);
  g.AddNode(-98.99, 19);
  g.AddLink(1, 2, 1, 1);
  g.AddLink(2, 3, 1, 1);
  g.AddLink(1, 4, 1.1f, 1.1f);
  g.AddLink(4, 3, 1.1f, 1.1f);
  TKVnetBase net;
  net.SetTurnmode(true);
  TKVcalc calc;
  calc.BindNet(&net);
  const auto lg = test::LoadGraph(net, g);
  calc.SetShortest();
  EXPECT_EQ(calc.Route(lg.NodeMap[1], lg.NodeMap[3]), 2.0f);
  net.FTurnRestrictions = std::make_unique<TTurnRestrictions>(net.FLinkCount);
  net.FTurnRestrictions->AddPair(1, 2, -1);
  EXPECT_NEAR(calc.Route(lg.NodeMap[1], lg.NodeMap[3]), 2.2f, 1e-6);
}

TEST(Route, ParallelLinksReportTheCheaper) {
  Graph g;
  g.AddNode(-99, 19);
  g.AddNode(-99.01, 19);
  g.AddLink(1, 2, 4, 4);
  g.AddLink(1, 2, 3, 3);
  Fixture f(g);
  f.calc.SetShortest();
  EXPECT_EQ(f.calc.Route(f.N(1), f.N(2)), 3.0f);
  ASSERT_EQ(f.calc.RouteFind(f.N(2)), 2);
  EXPECT_EQ(f.calc.RouteGetLink(1), 2);
}

TEST(CostModel, WeightsAndAlpha) {
  Graph g;
  g.AddNode(-99, 19);
  g.AddNode(-99, 19 + 100.0 / 6378.138 * 180.0 / M_PI);  // 100 km north
  g.AddLink(1, 2, 120, 60);
  Fixture f(g);
  f.calc.SetAlpha(-1);
  EXPECT_EQ(f.calc.Alpha(), 0.0f);
  f.calc.SetExtraDist(-1);
  EXPECT_EQ(f.calc.ExtraDist(), -1.0f);
  EXPECT_EQ(f.calc.OptimumAlpha(), 0.0f);  // both weights 0
  f.calc.SetShortest();
  EXPECT_EQ(f.calc.OptimumAlpha(), 1.0f);
  f.calc.SetFastest();
  if (f.net.NodeAirDistanceKm(1, 2) > 0) {
    EXPECT_NEAR(f.calc.OptimumAlpha(), 0.6f, 1e-5);
  }
  // An all-zero cost runs as shortest distance.
  TKVcalc& c = f.calc;
  c.SetCostTime(0);
  c.SetCostDist(0);
  EXPECT_EQ(c.Route(f.N(1), f.N(2)), 120.0f);
  EXPECT_EQ(c.CostDist(), 1.0f);
}

TEST(CostModel, RouteArraysGrow) {
  Fixture f(Line());
  TKVcalc& c = f.calc;
  c.GrowRouteArrays();
  c.GrowRouteArrays();
  // 100 -> 120 -> 144; nothing to read directly, but a long path must fit.
  Graph g;
  for (int i = 0; i < 500; ++i) g.AddNode(-99 + 0.001 * i, 19);
  for (int i = 1; i < 500; ++i) g.AddLink(i, i + 1, 1, 1);
  Fixture h(g);
  h.calc.SetShortest();
  EXPECT_EQ(h.calc.Route(h.N(1), h.N(500)), 499.0f);
  EXPECT_EQ(h.calc.RouteFind(h.N(500)), 500);
  EXPECT_EQ(h.calc.RouteGetNode(500), h.N(1));
}

// Labels of an earlier, larger search never leak into a later one.
TEST(Route, SearchesStartFromCleanLabels) {
  Graph g = test::RandomGraph(9, 12);
  Fixture f(g);
  f.calc.SetFastest();
  f.calc.SetAlpha(f.calc.OptimumAlpha());
  ASSERT_EQ(f.calc.ExtraVarCreate(), 0);
  std::mt19937 rng(4);
  for (int q = 0; q < 60; ++q) {
    const int32_t a = 1 + static_cast<int32_t>(rng() % g.NodeCount());
    const int32_t b = 1 + static_cast<int32_t>(rng() % g.NodeCount());
    f.calc.Route(f.N(a), f.N(b));
    int32_t unsettledWithLabel = 0;
    for (int32_t v = 1; v <= g.NodeCount(); ++v) {
      const float c = f.calc.GetNodeCost(v);
      if (c != kUnreached && f.calc.RouteFind(v) == 0) ++unsettledWithLabel;
    }
    EXPECT_EQ(unsettledWithLabel, 0);
  }
}

// The search keeps its own copy of the links; closing or reopening a link, or changing the
// cost factors, between two searches must still change the route.
TEST(Route, SeesClosuresAndCostChangesBetweenSearches) {
  Graph g;
  g.AddNode(-99, 19);
  g.AddNode(-99.01, 19);
  g.AddNode(-99.005, 19.01);
  const int32_t direct = g.AddLink(1, 2, 10, 5);
  g.AddLink(1, 3, 4, 4);
  g.AddLink(3, 2, 4, 4);
  Fixture f(g);
  TKVcalc& c = f.calc;
  c.SetShortest();
  ASSERT_EQ(c.ExtraVarCreate(), 0);
  EXPECT_EQ(c.Route(f.N(1), f.N(2)), 8.0f);
  EXPECT_EQ(c.GetNodeExtra(f.N(2)), 8.0f);
  c.SetFastest();
  EXPECT_EQ(c.Route(f.N(1), f.N(2)), 5.0f);
  EXPECT_EQ(c.GetNodeExtra(f.N(2)), 10.0f);
  ASSERT_EQ(f.net.CloseLink(direct, 1536), 0);
  EXPECT_EQ(c.Route(f.N(1), f.N(2)), 8.0f);
  ASSERT_EQ(f.net.CloseLink(direct, 1024), 0);  // closed from node 1 onwards only
  EXPECT_EQ(c.Route(f.N(1), f.N(2)), 8.0f);
  EXPECT_EQ(c.Route(f.N(2), f.N(1)), 5.0f);
  ASSERT_EQ(f.net.CloseLink(direct, 0), 0);
  EXPECT_EQ(c.Route(f.N(1), f.N(2)), 5.0f);
  ASSERT_EQ(c.RouteFind(f.N(2)), 2);
  EXPECT_EQ(std::abs(c.RouteGetLink(1)), direct);
}

// The extra variable outlives a reload: a larger network loaded under the same component
// still gets extra labels for every node.
TEST(Route, ExtraLabelsFollowAReloadedNetwork) {
  Fixture f(Line());
  f.calc.SetShortest();
  ASSERT_EQ(f.calc.ExtraVarCreate(), 0);
  Graph g;
  for (int i = 0; i < 300; ++i) g.AddNode(-99 + 0.001 * i, 19);
  for (int i = 1; i < 300; ++i) g.AddLink(i, i + 1, 1, 2);
  f.lg = test::LoadGraph(f.net, g);
  EXPECT_EQ(f.calc.Route(f.N(1), f.N(300)), 299.0f);
  EXPECT_EQ(f.calc.GetNodeExtra(f.N(300)), 598.0f);
}

}  // namespace
}  // namespace kvnet
