// A route list whose legs are searched on several threads gives what the sequential path
// gives: the same answer, totals and written files, route and stop-order progress events in the
// same order, the same leg without a route, and the same labels, path and nearest node left
// for the readers; and it did run on more than one thread.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/calc/TKVcalc.h"
#include "engine/netwriter/NetworkGraph.h"
#include "tests/engine/calc/TestNet.h"
#include "tests/engine/network/NetFixtures.h"
#include "tests/support/TestEnv.h"

namespace kvnet {
namespace {

struct Outcome {
  int32_t Code = 0;
  double Dist = 0, Time = 0;
  std::string Mif, Mid;
  std::vector<int> RouteEvents, TspEvents;
  std::vector<float> Labels;
  std::vector<int32_t> Path, NewPos;
  int32_t Best = 0;
  int64_t Settled = 0;
  int32_t Lanes = 0;
};

struct Case {
  const char* Name;
  int List;        // 1 the node list, 2 the location list, 3 positions joined by off-road pieces
  bool TurnMode, UTurn;
  int TspMode;      // 0 optimised, open; 3 and 4 the list's order, open and closed
  int Concat;       // records per leg, per link or driving directions
  int Repeat;       // when not 0: this stop repeats the one before (same node, or same link)
  int Island;       // when not 0: this stop lies where no other can reach
  bool ApproachVia;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.Name; }

// A random network with an island of two nodes and one link.
test::Graph WithIsland(uint32_t seed) {
  test::Graph g = test::RandomGraph(seed, 12, 0.12);
  const int32_t a = g.AddNode(-98.0, 19.0), b = g.AddNode(-98.0, 19.01);
  g.AddLink(a, b, 1.1f, 1.0f);
  return g;
}

// The graph written to files and loaded, for the position list's snapping: its links (both ways)
// and the nodes they join (the files hold no node without a link), costs from the links' lengths
// and four speed classes.
struct WrittenCalc {
  tramanta::test::TempDir dir;
  TKVnetBase net;
  TKVcalc calc;
  explicit WrittenCalc(const test::Graph& g) {
    TNetworkGraph w;
    std::vector<int32_t> written(static_cast<size_t>(g.NodeCount()) + 1, 0);
    auto node = [&](int32_t v) {
      int32_t& n = written[static_cast<size_t>(v)];
      if (n == 0) n = w.AddNode(g.X[static_cast<size_t>(v)], g.Y[static_cast<size_t>(v)]);
      return n;
    };
    for (int32_t l = 1; l <= g.LinkCount(); ++l) {
      const test::GraphLink& k = g.Links[static_cast<size_t>(l)];
      w.AddLink(node(k.From), node(k.To), k.Km, static_cast<uint16_t>(1 + l % 4));
    }
    EXPECT_EQ(test::WriteAndLoad(w, dir.path() / "net", net), 0);
    const float speeds[4] = {110, 80, 50, 30};
    for (int16_t s = 1; s <= 4; ++s) net.SetSpeed(s, speeds[s - 1]);
    EXPECT_EQ(net.AttributeLoad(true), 0);
    calc.BindNet(&net);
  }
  int32_t N(int32_t graphNode) const { return graphNode; }
};

template <class Fixture>
Outcome RunOnce(Fixture& f, const test::Graph& g, const Case& c, uint32_t seed, int n) {
  std::mt19937 rng(seed);
  for (int i = 1; i <= n; ++i) {
    if (c.List == 3) {
      // Some 100 to 450 m from a node, off the road.
      const size_t v = 1 + rng() % static_cast<size_t>(g.NodeCount() - 2);
      const double dx = (static_cast<double>(rng() % 7) - 3) * 0.001;
      const double dy = (rng() % 2 ? 1.0 : -1.0) * static_cast<double>(1 + rng() % 3) * 0.001;
      EXPECT_EQ(f.calc.PositionListSet(i, g.X[v] + dx, g.Y[v] + dy), 0);
    } else if (c.List == 2) {
      int32_t link;
      double p = (1 + rng() % 99) / 100.0;
      do link = 1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(g.LinkCount() - 1));
      while (!f.net.CheckLink(link));
      if (i == c.Island) link = g.LinkCount();
      if (i == c.Repeat) {
        double prev;
        f.calc.LocationListGet(i - 1, link, prev);
        p = prev > 0.5 ? prev - 0.3 : prev + 0.3;
      }
      EXPECT_EQ(f.calc.LocationListSet(i, link, p), 0);
    } else {
      int32_t node = f.N(1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(g.NodeCount() - 2)));
      if (i == c.Island) node = f.N(g.NodeCount());
      if (i == c.Repeat) node = f.calc.NodeListGet(i - 1);
      EXPECT_EQ(f.calc.NodeListSet(i, node), 0);
    }
    f.calc.ViaListSet(i, "Parada " + std::to_string(i), i % 3 == 0 ? 15 : 0);
  }
  f.calc.SetApproach(c.ApproachVia ? 512 : 0, 0, c.ApproachVia);
  Outcome o;
  f.calc.OnRouteProgress = [&](void* sender, uint8_t p) {
    EXPECT_EQ(sender, &f.calc);
    o.RouteEvents.push_back(p);
  };
  f.calc.OnTSPprogress = [&](void* sender, uint8_t p, bool&) {
    EXPECT_EQ(sender, &f.calc);
    o.TspEvents.push_back(1000 + p);
  };
  tramanta::test::TempDir dir;
  const int64_t before = f.calc.SettledCount();
  o.Code = f.calc.RouteList((dir / "r").string(), c.TspMode, c.List, n, c.Concat, c.List == 3 ? 20 : 0, 0.25, 1, true,
                            0, o.Dist, o.Time);
  o.Settled = f.calc.SettledCount() - before;
  o.Lanes = f.calc.LastListLanes();
  f.calc.OnRouteProgress = nullptr;
  f.calc.OnTSPprogress = nullptr;
  if (std::filesystem::exists(dir / "r.mif")) o.Mif = tramanta::test::ReadFileBytes(dir / "r.mif");
  if (std::filesystem::exists(dir / "r.mid")) o.Mid = tramanta::test::ReadFileBytes(dir / "r.mid");
  for (int i = 1; i <= n; ++i)
    o.NewPos.push_back(c.List == 1 ? f.calc.NodeListGetNewPos(i) : f.calc.LocationListGetNewPos(i));
  if (c.TurnMode) {
    for (int32_t l = 1; l <= f.net.FLinkCount; ++l) {
      o.Labels.push_back(f.calc.GetLinkCost(l));
      o.Labels.push_back(f.calc.GetLinkCost(-l));
      o.Labels.push_back(f.calc.GetLinkExtra(l));
    }
  } else {
    for (int32_t v = 1; v <= f.net.FNodeCount; ++v) {
      o.Labels.push_back(f.calc.GetNodeCost(v));
      o.Labels.push_back(f.calc.GetNodeExtra(v));
    }
  }
  for (int32_t i = 1;; ++i) {
    const int32_t node = f.calc.RouteGetNode(i);
    o.Path.push_back(node);
    if (node < 0) break;
    o.Path.push_back(f.calc.RouteGetLink(i));
  }
  o.Best = f.calc.BestNode();
  return o;
}

void ExpectSame(const Outcome& a, const Outcome& b, const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(a.Code, b.Code);
  EXPECT_EQ(a.Dist, b.Dist);
  EXPECT_EQ(a.Time, b.Time);
  EXPECT_EQ(a.Mif, b.Mif);
  EXPECT_EQ(a.Mid, b.Mid);
  EXPECT_EQ(a.RouteEvents, b.RouteEvents);
  EXPECT_EQ(a.TspEvents, b.TspEvents);
  EXPECT_EQ(a.NewPos, b.NewPos);
  EXPECT_EQ(a.Labels, b.Labels);
  EXPECT_EQ(a.Path, b.Path);
  EXPECT_EQ(a.Best, b.Best);
  // Workers may have searched legs after one without a route.
  if (a.Code == 0) {
    EXPECT_EQ(a.Settled, b.Settled);
  }
}

class LegThreads : public ::testing::TestWithParam<Case> {};

// Each calculator keeps its workers from one call to the next; the thread counts include more
// threads than legs and lists both optimised and in their own order.
template <class Fixture>
void SameAsSequential(const Case& c) {
  int routed = 0, withLegs = 0;
  for (uint32_t net = 1; net <= 3; ++net) {
    const test::Graph g = WithIsland(200 + net);
    // The legs use the workers a stop-order matrix left: one runs first, on both calculators.
    auto prepare = [&](Fixture& f, int32_t threads) {
      f.calc.SetThreads(threads);
      f.calc.SetFastest();
      f.calc.SetUTurnAllowed(c.UTurn);
      ASSERT_EQ(f.calc.ExtraVarCreate(), 0);
      for (int32_t i = 1; i <= 8; ++i) f.calc.NodeListSet(i, f.N(i * 5));
      f.calc.Tsp2(8, 1, 0);
    };
    auto make = [&] {
      if constexpr (std::is_same_v<Fixture, WrittenCalc>)
        return std::make_unique<Fixture>(g);
      else
        return std::make_unique<Fixture>(g, c.TurnMode);
    };
    auto one = make();
    prepare(*one, 1);
    std::vector<Outcome> expected;
    for (int rep = 0; rep < 4; ++rep) expected.push_back(RunOnce(*one, g, c, net * 40 + rep, 5 + rep * 2));
    for (const Outcome& o : expected) {
      routed += o.Code == 0;
      withLegs += o.Lanes > 0;
      EXPECT_LE(o.Lanes, 1);
    }
    for (int32_t threads : {2, 3, 4, 8}) {
      auto many = make();
      prepare(*many, threads);
      for (int rep = 0; rep < 4; ++rep) {
        const std::string what =
            "threads " + std::to_string(threads) + ", network " + std::to_string(net) + ", rep " + std::to_string(rep);
        const Outcome o = RunOnce(*many, g, c, net * 40 + rep, 5 + rep * 2);
        const Outcome& e = expected[static_cast<size_t>(rep)];
        ExpectSame(o, e, what);
        // A list refused before its legs (no stop order) used no lane; an approach carried from
        // leg to leg ties every leg to the one before: one lane.
        if (e.Lanes == 0)
          EXPECT_EQ(o.Lanes, 0) << what;
        else if (c.ApproachVia)
          EXPECT_EQ(o.Lanes, 1) << what;
        else
          EXPECT_GT(o.Lanes, 1) << what;
      }
    }
  }
  // Each case means to show what it names: a route, or the leg without one.
  if (c.Island == 0)
    EXPECT_GT(routed, 0);
  else
    EXPECT_EQ(routed, 0);
  EXPECT_GT(withLegs, 0);
}

TEST_P(LegThreads, SameAsSequential) {
  const Case c = GetParam();
  if (c.List == 3)
    SameAsSequential<WrittenCalc>(c);
  else
    SameAsSequential<test::BoundCalc>(c);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, LegThreads,
    ::testing::Values(Case{"NodesOptimised", 1, false, false, 0, 3, 0, 0, false},
                      Case{"NodesInOrderPerLink", 1, false, false, 3, 4, 0, 0, false},
                      Case{"NodesRepeatedLast", 1, false, false, 3, 2, 5, 0, false},
                      Case{"NodesRepeatedInside", 1, false, false, 4, 3, 3, 0, false},
                      Case{"NodesIslandInside", 1, false, false, 3, 3, 0, 3, false},
                      Case{"NodesIslandLast", 1, false, false, 3, 1, 0, 5, false},
                      Case{"LocationsOptimised", 2, false, false, 0, 3, 0, 0, false},
                      Case{"LocationsClosedPerLeg", 2, false, false, 4, 1, 0, 0, false},
                      Case{"LocationsSameLinkLast", 2, false, false, 3, 3, 5, 0, false},
                      Case{"LocationsSameLinkInside", 2, false, false, 3, 4, 2, 0, false},
                      Case{"LocationsIslandInside", 2, false, false, 3, 3, 0, 4, false},
                      Case{"LocationsApproachCarried", 2, false, false, 3, 3, 0, 0, true},
                      Case{"TurnNodes", 1, true, false, 3, 3, 0, 0, false},
                      Case{"TurnNodesUTurn", 1, true, true, 4, 4, 0, 0, false},
                      Case{"TurnLocations", 2, true, false, 0, 3, 0, 0, false},
                      Case{"TurnLocationsUTurn", 2, true, true, 3, 3, 4, 0, false},
                      Case{"TurnLocationsIslandInside", 2, true, true, 3, 1, 0, 3, false},
                      Case{"PositionsOffRoad", 3, false, false, 3, 3, 0, 0, false}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.Name); });

}  // namespace
}  // namespace kvnet
