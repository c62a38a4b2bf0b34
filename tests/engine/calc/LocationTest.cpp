#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <utility>

#include "engine/calc/TKVcalc.h"
#include "tests/engine/calc/TestNet.h"

namespace kvnet {
namespace {

using test::Graph;

using Fixture = test::BoundCalc;

// Splits a link at a fraction: the first half keeps the link's number, the second is new.
int32_t Split(Graph& g, int32_t link, double p) {
  test::GraphLink& k = g.Links[static_cast<size_t>(link)];
  const int32_t a = k.From, b = k.To;
  const int32_t m = g.AddNode(g.X[static_cast<size_t>(a)] + p * (g.X[static_cast<size_t>(b)] - g.X[static_cast<size_t>(a)]),
                              g.Y[static_cast<size_t>(a)] + p * (g.Y[static_cast<size_t>(b)] - g.Y[static_cast<size_t>(a)]));
  const test::GraphLink old = k;
  k.To = m;
  k.Km = static_cast<float>(old.Km * p);
  k.Minutes = static_cast<float>(old.Minutes * p);
  g.AddLink(m, b, static_cast<float>(old.Km * (1 - p)), static_cast<float>(old.Minutes * (1 - p)), old.Along,
            old.Against);
  return m;
}

// Splits one link at two fractions; the nodes at the first and the second. The second fraction
// lies on the first piece, which keeps the link's number, or on the new last link.
std::pair<int32_t, int32_t> SplitTwice(Graph& g, int32_t link, double p1, double p2) {
  const int32_t m1 = Split(g, link, p1);
  return {m1, p2 < p1 ? Split(g, link, p2 / p1) : Split(g, g.LinkCount(), (p2 - p1) / (1 - p1))};
}

// A location-to-location route costs what the node-to-node route costs on a copy of the network
// where both links are split at the locations, also when both locations are on one link.
class SplitNetwork : public ::testing::TestWithParam<bool> {};

TEST_P(SplitNetwork, RouteDynEqualsNodeRoute) {
  const bool turnMode = GetParam();
  for (const bool fastest : {true, false}) {
    Graph g = test::RandomGraph(5, 12, 0.2);
    Fixture f(g, turnMode);
    fastest ? f.calc.SetFastest() : f.calc.SetShortest();
    ASSERT_EQ(f.calc.ExtraVarCreate(), 0);
    f.calc.SetAlpha(f.calc.OptimumAlpha());
    std::mt19937 rng(fastest ? 1 : 2);
    std::uniform_real_distribution<double> frac(0.05, 0.95);
    int routed = 0, sameLink = 0;
    for (int q = 0; q < 90; ++q) {
      const int32_t l1 = 1 + static_cast<int32_t>(rng() % g.LinkCount());
      // The last third: both locations on one link, which the search answers without a split.
      const int32_t l2 = q >= 60 ? l1 : 1 + static_cast<int32_t>(rng() % g.LinkCount());
      if (q < 60 && l1 == l2) continue;
      const double p1 = frac(rng), p2 = frac(rng);
      Graph s = g;
      int32_t m1, m2;
      if (l1 == l2) {
        std::tie(m1, m2) = SplitTwice(s, l1, p1, p2);
      } else {
        m1 = Split(s, l1, p1);
        m2 = Split(s, l2, p2);
      }
      const auto ref = test::ReferenceDijkstra(s, m1, fastest);
      int32_t f1 = -1, f2 = -1, rl = -1;
      float extra = 0;
      const float got = f.calc.RouteDyn(l1, l2, p1, p2, f1, f2, rl, extra);
      const double want = ref[static_cast<size_t>(m2)];
      if (want > 1e299) {
        EXPECT_EQ(got, -33.0f);
        continue;
      }
      ++routed;
      EXPECT_NEAR(got, want, 1e-3 * std::max(1.0, want)) << "links " << l1 << " " << l2;
      // The location reader gives the same answer after the search.
      EXPECT_NEAR(f.calc.GetLinkCostDyn(l2, p2), got, 1e-3 * std::max(1.0f, got))
          << "links " << l1 << " " << l2 << " at " << p1 << " " << p2;
      if (rl == 0) {
        // Along the one link: no path, both flags 0.
        EXPECT_EQ(l1, l2);
        EXPECT_EQ(f1, 0);
        EXPECT_EQ(f2, 0);
        ++sameLink;
        continue;
      }
      // The reported path runs from the arrival end of the target link to the leaving end of the start link.
      ASSERT_GE(rl, 1);
      const int32_t arrive = f2 == 0 ? f.net.FFromNode[static_cast<size_t>(l2)] : f.net.FToNode[static_cast<size_t>(l2)];
      const int32_t leave = f1 == 0 ? f.net.FFromNode[static_cast<size_t>(l1)] : f.net.FToNode[static_cast<size_t>(l1)];
      EXPECT_EQ(f.calc.RouteGetNode(1), arrive);
      EXPECT_EQ(f.calc.RouteGetNode(rl), leave);
    }
    EXPECT_GT(routed, 40);
    EXPECT_GT(sameLink, 10);
  }
}

INSTANTIATE_TEST_SUITE_P(NodeAndTurnMode, SplitNetwork, ::testing::Values(false, true));

Graph TwoLinks(bool oneWay) {
  // 1 -> 2 -> 3 with link 1 one-way when asked, and a way back 3 -> 1.
  Graph g;
  g.AddNode(-99, 19);
  g.AddNode(-99, 19.01);
  g.AddNode(-98.99, 19.01);
  g.AddLink(1, 2, 1, 1, true, !oneWay);
  g.AddLink(2, 3, 1, 1);
  g.AddLink(3, 1, 1.5, 1.5);
  return g;
}

TEST(RouteDyn, SameLinkCases) {
  Fixture f(TwoLinks(false));
  f.calc.SetShortest();
  int32_t f1, f2, rl;
  float e;
  EXPECT_NEAR(f.calc.RouteDyn(1, 1, 0.2, 0.7, f1, f2, rl, e), 0.5f, 1e-6);
  EXPECT_EQ(f1, 0);
  EXPECT_EQ(f2, 0);
  EXPECT_EQ(rl, 0);
  EXPECT_EQ(f.calc.RouteDyn(1, 1, 0.5, 0.5, f1, f2, rl, e), 0.0f);

  Fixture g(TwoLinks(true));
  g.calc.SetShortest();
  // Backwards on a one-way: around through the to-node, arriving from the from-node.
  EXPECT_NEAR(g.calc.RouteDyn(1, 1, 0.7, 0.2, f1, f2, rl, e), 0.3f + 1 + 1.5f + 0.2f, 1e-5);
  EXPECT_EQ(f1, 1);
  EXPECT_EQ(f2, 0);
}

TEST(RouteDyn, ArgumentsAndApproach) {
  Fixture f(TwoLinks(false));
  f.calc.SetShortest();
  int32_t f1, f2, rl;
  float e;
  EXPECT_EQ(f.calc.RouteDyn_Approach(1, 2, 0.5, 0.5, 7, 0, f1, f2, rl, e), -30.0f);
  EXPECT_EQ(f.calc.RouteDyn(1, 2, 0, 0.5, f1, f2, rl, e), -30.0f);
  EXPECT_EQ(f.calc.RouteDyn(1, 2, 0.5, 1, f1, f2, rl, e), -30.0f);
  EXPECT_EQ(f.calc.RouteDyn(1, 9, 0.5, 0.5, f1, f2, rl, e), -30.0f);
  // Arriving at link 2 travelling along it: from its from-node, whatever is nearer.
  f.calc.RouteDyn_Approach(3, 2, 0.5, 0.9, 0, 512, f1, f2, rl, e);
  EXPECT_EQ(f2, 0);
  f.calc.RouteDyn_Approach(3, 2, 0.5, 0.1, 0, 1024, f1, f2, rl, e);
  EXPECT_EQ(f2, 1);
  TKVcalc unbound;
  EXPECT_EQ(unbound.RouteDyn(1, 2, 0.5, 0.5, f1, f2, rl, e), -10.0f);
  EXPECT_EQ(f.calc.GetLinkCostDyn(1, 0), -30.0f);
}

}  // namespace
}  // namespace kvnet
