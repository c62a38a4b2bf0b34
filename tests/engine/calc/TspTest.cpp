/*
 * Checks the calculator's stop-ordering members Tsp2, Tsp2Dyn and Tsp against an exhaustive
 * search. Each optimality test picks stops on a seeded random grid graph and builds a cost matrix
 * between them, either from the reference Dijkstra or from the calculator's own route searches. It
 * averages the two directions of each pair and requires the calculator's tour to match BruteForce
 * over that matrix within 0.1 percent. Further tests compare node and turn mode, check result
 * codes for small and unreachable cases, and stop an optimisation from the progress handler.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "engine/calc/TKVcalc.h"
#include "tests/engine/calc/TestNet.h"

namespace kvnet {
namespace {

using Fixture = test::BoundCalc;

// Symmetrised leg costs between the stops, as the optimisation sees them.
double TourCost(const std::vector<std::vector<double>>& d, const std::vector<int>& order, bool closed) {
  // Adds the legs in visiting order, plus the leg back for a closed tour: order {1, 3, 2} closed
  // costs d[1][3] + d[3][2] + d[2][1].
  double s = 0;
  for (size_t i = 0; i + 1 < order.size(); ++i) s += d[order[i]][order[i + 1]];
  if (closed) s += d[order.back()][order.front()];
  return s;
}

// Stop 1 is always first, and for type 0 stop n is always last; mid is built ascending, so
// next_permutation walks every ordering of the rest. Type 1 is scored closed and every other type
// open, so n = 4 tries 2 orders for type 0 and 6 for types 1 and 2.
double BruteForce(const std::vector<std::vector<double>>& d, int n, int type) {
  std::vector<int> mid;
  for (int i = 2; i <= n; ++i)
    if (!(type == 0 && i == n)) mid.push_back(i);
  double best = 1e300;
  do {
    std::vector<int> order{1};
    order.insert(order.end(), mid.begin(), mid.end());
    if (type == 0) order.push_back(n);
    best = std::min(best, TourCost(d, order, type == 1));
  } while (std::next_permutation(mid.begin(), mid.end()));
  return best;
}

struct Case {
  int type;
  int n;
};

class TspVsBruteForce : public ::testing::TestWithParam<Case> {};

// For up to seven stops the heuristic tour is never worse than the optimum: the multi-start
// 2-opt/or-opt search reaches it on these sizes. Type 0 keeps both ends.
TEST_P(TspVsBruteForce, NodeListTours) {
  const Case k = GetParam();
  test::Graph g = test::RandomGraph(17, 12, 0.0);
  Fixture f(g);
  f.calc.SetFastest();
  ASSERT_EQ(f.calc.ExtraVarCreate(), 0);
  // The seed depends on the case, so each case draws its own stops.
  std::mt19937 rng(static_cast<uint32_t>(k.type * 31 + k.n));
  for (int rep = 0; rep < 4; ++rep) {
    std::vector<int32_t> stops;
    while (static_cast<int>(stops.size()) < k.n) {
      const int32_t s = 1 + static_cast<int32_t>(rng() % g.NodeCount());
      if (std::find(stops.begin(), stops.end(), s) == stops.end()) stops.push_back(s);
    }
    std::vector<std::vector<double>> d(k.n + 1, std::vector<double>(k.n + 1, 0));
    for (int i = 1; i <= k.n; ++i) {
      // By time, to match SetFastest.
      const auto ref = test::ReferenceDijkstra(g, stops[i - 1], true);
      for (int j = 1; j <= k.n; ++j) d[i][j] = ref[static_cast<size_t>(stops[j - 1])];
    }
    for (int i = 1; i <= k.n; ++i)
      for (int j = i + 1; j <= k.n; ++j) d[i][j] = d[j][i] = (d[i][j] + d[j][i]) / 2;
    for (int i = 1; i <= k.n; ++i)
      ASSERT_EQ(f.calc.NodeListSet(i, f.lg.NodeMap[static_cast<size_t>(stops[i - 1])]), 0);
    const float got = f.calc.Tsp2(k.n, k.type, 0);
    ASSERT_GT(got, 0);
    std::vector<int> order;
    // The values read back must be a permutation of 1..n that NodeListGetOldPos inverts; they are
    // then scored as the visiting sequence.
    for (int i = 1; i <= k.n; ++i) order.push_back(f.calc.NodeListGetNewPos(i));
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> ident(k.n);
    std::iota(ident.begin(), ident.end(), 1);
    ASSERT_EQ(sorted, ident);
    for (int i = 1; i <= k.n; ++i) EXPECT_EQ(f.calc.NodeListGetOldPos(order[i - 1]), i);
    EXPECT_EQ(order.front(), 1);
    if (k.type == 0) {
      EXPECT_EQ(order.back(), k.n);
    }
    if (k.type == 1) {
      // A closed tour can run either way; this pins which direction is returned.
      EXPECT_LT(order[1], order.back());
    }
    const double tour = TourCost(d, order, k.type == 1);
    const double best = BruteForce(d, k.n, k.type);
    // Both the rescored tour and the returned float must lie within 0.1 percent of the optimum.
    EXPECT_NEAR(tour, best, 1e-3 * best);
    EXPECT_NEAR(got, best, 1e-3 * best);
  }
}

// At seven stops BruteForce tries 120 orders for type 0 and 720 for types 1 and 2.
INSTANTIATE_TEST_SUITE_P(Types, TspVsBruteForce,
                         ::testing::Values(Case{0, 4}, Case{0, 6}, Case{0, 7}, Case{1, 3}, Case{1, 5}, Case{1, 7},
                                           Case{2, 4}, Case{2, 7}));

// Over the location list the matrix comes from one-to-many location searches; the tour matches
// the brute-force optimum over the location-to-location costs.
TEST(Tsp, LocationListTourIsOptimal) {
  test::Graph g = test::RandomGraph(23, 12, 0.0);
  Fixture f(g);
  f.calc.SetShortest();
  ASSERT_EQ(f.calc.ExtraVarCreate(), 0);
  std::mt19937 rng(8);
  for (const int type : {0, 1, 2}) {
    const int n = 6;
    std::vector<TLocation> locs;
    for (int i = 1; i <= n; ++i) {
      // The same rng runs across the three types, so each type gets its own locations.
      const TLocation l{1 + static_cast<int32_t>(rng() % g.LinkCount()), 0.3};
      locs.push_back(l);
      ASSERT_EQ(f.calc.LocationListSet(i, l.Link, l.Percent), 0);
    }
    std::vector<std::vector<double>> d(n + 1, std::vector<double>(n + 1, 0));
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) {
        float e = 0;
        // e is an output the test does not read.
        d[i][j] = i == j ? 0 : f.calc.RouteDynRecords(locs[i - 1], locs[j - 1], e);
      }
    for (int i = 1; i <= n; ++i)
      for (int j = i + 1; j <= n; ++j) d[i][j] = d[j][i] = (d[i][j] + d[j][i]) / 2;
    const float got = f.calc.Tsp2Dyn(n, type, 0);
    ASSERT_GT(got, 0);
    std::vector<int> order;
    for (int i = 1; i <= n; ++i) order.push_back(f.calc.LocationListGetNewPos(i));
    const double best = BruteForce(d, n, type);
    EXPECT_NEAR(TourCost(d, order, type == 1), best, 1e-3 * best) << "type " << type;
  }
}

// The older member reorders the node list itself; its tours are optimal on these sizes too.
TEST(Tsp, OlderMemberRewritesTheList) {
  // Here NodeListGet(k) must return the stop now at position k, which is the one
  // NodeListGetOldPos(k) names.
  test::Graph g = test::RandomGraph(29, 10, 0.0);
  Fixture f(g);
  f.calc.SetFastest();
  ASSERT_EQ(f.calc.ExtraVarCreate(), 0);
  std::mt19937 rng(3);
  for (const int type : {0, 1, 2}) {
    const int n = 6;
    std::vector<int32_t> nodes;
    while (static_cast<int>(nodes.size()) < n) {
      const int32_t v = 1 + static_cast<int32_t>(rng() % g.NodeCount());
      if (std::find(nodes.begin(), nodes.end(), v) == nodes.end()) nodes.push_back(v);
    }
    std::vector<std::vector<double>> d(n + 1, std::vector<double>(n + 1, 0));
    for (int i = 1; i <= n; ++i) {
      f.calc.NodeListSet(i, nodes[i - 1]);
      f.calc.Route(nodes[i - 1], nodes[i - 1]);
    }
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) d[i][j] = i == j ? 0 : f.calc.Route(nodes[i - 1], nodes[j - 1]);
    for (int i = 1; i <= n; ++i)
      for (int j = i + 1; j <= n; ++j) d[i][j] = d[j][i] = (d[i][j] + d[j][i]) / 2;
    const float got = f.calc.Tsp(n, type);
    ASSERT_GT(got, 0);
    std::vector<int> order;
    for (int k = 1; k <= n; ++k) {
      const int o = f.calc.NodeListGetOldPos(k);
      order.push_back(o);
      EXPECT_EQ(f.calc.NodeListGet(k), nodes[o - 1]);
      EXPECT_EQ(f.calc.NodeListGetNewPos(o), k);
    }
    EXPECT_EQ(order.front(), 1);
    if (type == 0) {
      EXPECT_EQ(order.back(), n);
    }
    const double best = BruteForce(d, n, type);
    EXPECT_NEAR(TourCost(d, order, type == 1), best, 1e-3 * best) << "type " << type;
    EXPECT_GT(f.calc.TSPextra(), 0);
    // Tsp left the list reordered, so the original order is restored before the next type.
    for (int i = 1; i <= n; ++i) f.calc.NodeListSet(i, nodes[i - 1]);
  }
}

// The one-to-many searches over link directions build the same matrices as over nodes when no
// turn is restricted, so the tours come out the same.
TEST(Tsp, TurnModeMatchesNodeMode) {
  // One-way links are present here; both networks get the same locations and nodes, and only the
  // returned costs are compared.
  test::Graph g = test::RandomGraph(31, 10, 0.1);
  TKVnetBase nodeNet, turnNet;
  turnNet.SetTurnmode(true);
  TKVcalc a, b;
  a.BindNet(&nodeNet);
  b.BindNet(&turnNet);
  const auto la = test::LoadGraph(nodeNet, g);
  const auto lb = test::LoadGraph(turnNet, g);
  for (TKVcalc* c : {&a, &b}) {
    c->SetFastest();
    ASSERT_EQ(c->ExtraVarCreate(), 0);
  }
  std::mt19937 rng(12);
  for (int i = 1; i <= 6; ++i) {
    const int32_t link = 1 + static_cast<int32_t>(rng() % g.LinkCount());
    const int32_t node = 1 + static_cast<int32_t>(rng() % g.NodeCount());
    a.LocationListSet(i, link, 0.4);
    b.LocationListSet(i, link, 0.4);
    a.NodeListSet(i, la.NodeMap[static_cast<size_t>(node)]);
    b.NodeListSet(i, lb.NodeMap[static_cast<size_t>(node)]);
  }
  for (const int type : {0, 1}) {
    const float dynA = a.Tsp2Dyn(6, type, 0), dynB = b.Tsp2Dyn(6, type, 0);
    EXPECT_NEAR(dynA, dynB, 1e-3 * std::fabs(dynA)) << "type " << type;
    const float nodeA = a.Tsp2(6, type, 0), nodeB = b.Tsp2(6, type, 0);
    EXPECT_NEAR(nodeA, nodeB, 1e-3 * std::fabs(nodeA)) << "type " << type;
  }
}

TEST(Tsp, SmallCasesAndErrors) {
  // Two separate pairs, 1-2 and 3-4, each joined by one 1 km link.
  test::Graph g;
  for (int i = 0; i < 4; ++i) g.AddNode(-99 + 0.01 * i, 19);
  g.AddLink(1, 2, 1, 1);
  g.AddLink(3, 4, 1, 1);
  Fixture f(g);
  f.calc.SetShortest();
  ASSERT_EQ(f.calc.ExtraVarCreate(), 0);
  auto n = [&](int v) { return f.lg.NodeMap[static_cast<size_t>(v)]; };
  EXPECT_EQ(f.calc.Tsp2(1, 0, 0), -30.0f);
  f.calc.NodeListSet(1, n(1));
  f.calc.NodeListSet(2, n(2));
  // An open tour from n(1) to n(2) costs 1; a closed one goes there and back for 2, which
  // TSP2extra then reports.
  EXPECT_EQ(f.calc.Tsp2(2, 0, 0), 1.0f);
  EXPECT_EQ(f.calc.Tsp2(2, 7, 0), 2.0f);  // unknown type: closed tour
  EXPECT_EQ(f.calc.TSP2extra(), 2.0f);
  f.calc.NodeListSet(2, n(3));
  // No path joins stops 1 and 3: type 0 gives -33 and type 1 gives -38.
  EXPECT_EQ(f.calc.Tsp2(2, 0, 0), -33.0f);
  EXPECT_EQ(f.calc.Tsp2(2, 1, 0), -38.0f);
  f.calc.NodeListSet(3, n(2));
  f.calc.NodeListSet(4, n(4));
  EXPECT_EQ(f.calc.Tsp2(4, 1, 0), -38.0f);
  int events = 0;
  // The handler asks to stop on its first call, so the result is -50 after exactly one event.
  f.calc.OnTSPprogress = [&](void*, uint8_t, bool& stop) {
    ++events;
    stop = true;
  };
  EXPECT_EQ(f.calc.Tsp2(4, 1, 0), -50.0f);
  EXPECT_EQ(events, 1);
}

}  // namespace
}  // namespace kvnet
