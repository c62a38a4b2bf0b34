// The stop-order matrix run on several threads gives what the sequential path gives: the same
// answer and order, extra, progress events in the same order, the same code for a stop request
// or an unreachable stop, and the same labels left for the label readers.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/calc/TKVcalc.h"
#include "tests/engine/calc/TestNet.h"

namespace kvnet {
namespace {

struct Outcome {
  float Result = 0;
  float Extra = 0;
  std::vector<int32_t> NewPos;
  std::vector<int> Events;
  std::vector<float> Labels;
  int64_t Settled = 0;
};

struct Kind {
  bool Locations;  // the location list (Tsp2Dyn) instead of the node list
  bool TurnMode;
  int Type;
  bool UTurns = false;  // U-turns allowed (turn mode)
};

// A random network with an island of two nodes and one link that no other stop can reach.
test::Graph WithIsland(uint32_t seed) {
  test::Graph g = test::RandomGraph(seed, 14, 0.12);
  const int32_t a = g.AddNode(-98.0, 19.0), b = g.AddNode(-98.0, 19.01);
  g.AddLink(a, b, 1.1f, 1.0f);
  return g;
}

// One stop-order call on stops drawn from seed; stopAt > 0 asks to stop at that event; stop
// number island (when not 0) lies on the island.
Outcome RunOnce(test::BoundCalc& f, const test::Graph& g, const Kind& s, uint32_t seed, int n, int stopAt,
                int island = 0) {
  std::mt19937 rng(seed);
  for (int i = 1; i <= n; ++i) {
    if (i == island) {
      EXPECT_EQ(s.Locations ? f.calc.LocationListSet(i, g.LinkCount(), 0.5) : f.calc.NodeListSet(i, f.N(g.NodeCount())), 0);
    } else if (s.Locations) {
      int32_t link;
      do link = 1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(g.LinkCount()));
      while (!f.net.CheckLink(link));
      EXPECT_EQ(f.calc.LocationListSet(i, link, (1 + rng() % 99) / 100.0), 0);
    } else {
      EXPECT_EQ(f.calc.NodeListSet(i, f.N(1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(g.NodeCount())))), 0);
    }
  }
  Outcome o;
  f.calc.OnTSPprogress = [&](void* sender, uint8_t p, bool& stop) {
    EXPECT_EQ(sender, &f.calc);
    o.Events.push_back(p);
    if (static_cast<int>(o.Events.size()) == stopAt) stop = true;
  };
  const int64_t before = f.calc.SettledCount();
  o.Result = s.Locations ? f.calc.Tsp2Dyn(n, s.Type, 0) : f.calc.Tsp2(n, s.Type, 0);
  o.Settled = f.calc.SettledCount() - before;
  f.calc.OnTSPprogress = nullptr;
  o.Extra = f.calc.TSP2extra();
  for (int i = 1; i <= n; ++i)
    o.NewPos.push_back(s.Locations ? f.calc.LocationListGetNewPos(i) : f.calc.NodeListGetNewPos(i));
  if (s.TurnMode) {
    for (int32_t l = 1; l <= f.net.FLinkCount; ++l) {
      o.Labels.push_back(f.calc.GetLinkCost(l));
      o.Labels.push_back(f.calc.GetLinkCost(-l));
    }
  } else {
    for (int32_t v = 1; v <= f.net.FNodeCount; ++v) {
      o.Labels.push_back(f.calc.GetNodeCost(v));
      o.Labels.push_back(f.calc.GetNodeExtra(v));
    }
  }
  return o;
}

void ExpectSame(const Outcome& a, const Outcome& b, const char* what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(a.Result, b.Result);
  EXPECT_EQ(a.Extra, b.Extra);
  EXPECT_EQ(a.NewPos, b.NewPos);
  EXPECT_EQ(a.Events, b.Events);
  EXPECT_EQ(a.Labels, b.Labels);
  // Workers may have searched past a row that failed or was stopped.
  if (a.Result >= 0) {
    EXPECT_EQ(a.Settled, b.Settled);
  }
}

class MatrixThreads : public ::testing::TestWithParam<Kind> {};

// Random networks with one-ways (so some stop sets cannot all be reached), several stop counts
// and thread counts; each calculator keeps its workers from one call to the next.
TEST_P(MatrixThreads, SameAsSequential) {
  const Kind s = GetParam();
  int answers = 0, unreachable = 0, uturnsMatter = 0;
  for (uint32_t net = 1; net <= 3; ++net) {
    const test::Graph g = WithIsland(100 + net);
    test::BoundCalc one(g, s.TurnMode);
    one.calc.SetThreads(1);
    one.calc.SetFastest();
    one.calc.SetUTurnAllowed(s.UTurns);
    ASSERT_EQ(one.calc.ExtraVarCreate(), 0);
    std::vector<Outcome> expected;
    auto island = [](int rep) { return rep % 3 == 2 ? 1 + rep % 4 : 0; };
    for (int rep = 0; rep < 6; ++rep)
      expected.push_back(RunOnce(one, g, s, net * 50 + rep, 4 + rep * 3 % 9, 0, island(rep)));
    for (const Outcome& o : expected) (o.Result == -38 ? unreachable : answers) += 1;
    if (s.UTurns) {
      // The same calls without U-turns: the setting must change something for the comparison
      // below to show that the workers take it.
      one.calc.SetUTurnAllowed(false);
      for (int rep = 0; rep < 6; ++rep) {
        const Outcome o = RunOnce(one, g, s, net * 50 + rep, 4 + rep * 3 % 9, 0, island(rep));
        if (o.Result != expected[static_cast<size_t>(rep)].Result || o.Labels != expected[static_cast<size_t>(rep)].Labels)
          ++uturnsMatter;
      }
    }
    for (int32_t threads : {2, 3, 4, 8}) {
      test::BoundCalc many(g, s.TurnMode);
      many.calc.SetThreads(threads);
      many.calc.SetFastest();
      many.calc.SetUTurnAllowed(s.UTurns);
      ASSERT_EQ(many.calc.ExtraVarCreate(), 0);
      for (int rep = 0; rep < 6; ++rep)
        ExpectSame(RunOnce(many, g, s, net * 50 + rep, 4 + rep * 3 % 9, 0, island(rep)), expected[static_cast<size_t>(rep)],
                   ("threads " + std::to_string(threads) + ", rep " + std::to_string(rep)).c_str());
    }
  }
  EXPECT_GT(answers, 0);
  EXPECT_GT(unreachable, 0);
  if (s.UTurns) {
    EXPECT_GT(uturnsMatter, 0);
  }
}

// A stop asked for at any event ends the call with -50 after the same events, and leaves the
// labels of the search it stopped.
TEST_P(MatrixThreads, StopAtAnyEvent) {
  const Kind s = GetParam();
  const test::Graph g = test::RandomGraph(7, 12, 0.0);
  test::BoundCalc one(g, s.TurnMode), many(g, s.TurnMode);
  one.calc.SetThreads(1);
  many.calc.SetThreads(4);
  one.calc.SetUTurnAllowed(s.UTurns);
  many.calc.SetUTurnAllowed(s.UTurns);
  const int n = 7;
  const Outcome all = RunOnce(one, g, s, 3, n, 0);
  ExpectSame(RunOnce(many, g, s, 3, n, 0), all, "no stop");
  ASSERT_GT(all.Events.size(), 4u);
  for (int stopAt = 1; stopAt <= static_cast<int>(all.Events.size()); stopAt += 2) {
    const Outcome a = RunOnce(one, g, s, 3, n, stopAt), b = RunOnce(many, g, s, 3, n, stopAt);
    ExpectSame(b, a, ("stop at event " + std::to_string(stopAt)).c_str());
  }
}

INSTANTIATE_TEST_SUITE_P(Lists, MatrixThreads,
                         ::testing::Values(Kind{false, false, 0}, Kind{false, false, 1}, Kind{false, false, 2},
                                           Kind{true, false, 0}, Kind{true, false, 1}, Kind{true, false, 2},
                                           Kind{false, true, 1}, Kind{true, true, 0}, Kind{false, true, 1, true},
                                           Kind{true, true, 0, true}),
                         [](const ::testing::TestParamInfo<Kind>& i) {
                           const Kind& k = i.param;
                           return std::string(k.Locations ? "Locations" : "Nodes") + (k.TurnMode ? "Turns" : "") +
                                  "Type" + std::to_string(k.Type) + (k.UTurns ? "UTurns" : "");
                         });

}  // namespace
}  // namespace kvnet
