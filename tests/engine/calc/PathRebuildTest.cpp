// Rebuilding a path from the labels must end on labels that never lead back to a start: a walk
// into an unsettled direction or round a cycle answers "no route" instead of crashing or looping.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/calc/TKVcalc.h"
#include "tests/engine/calc/TestNet.h"
#include "platform/process/AddressSpaceCap.h"

namespace kvnet {
namespace {

using test::Graph;
using Fixture = test::BoundCalc;

// Runs check in a child process with a time cap (and, without sanitizers, a memory cap), so a
// walk that loops or crashes fails the test instead of hanging it.
template <class Check>
[[noreturn]] void RunCapped(Check& check) {
  ::alarm(20);
  ProcessLimits::CapAddressSpace(rlim_t{1} << 30);
  std::_Exit(check() ? 0 : 3);
}

template <class Check>
void ExpectInChild(Check check) {
  EXPECT_EXIT(RunCapped(check), ::testing::ExitedWithCode(0), "");
}

// Every link of the built path joins the nodes listed beside it.
bool PathJoined(const TKVcalc& c, const TKVnetBase& net, int32_t count) {
  for (int32_t i = 1; i < count; ++i) {
    const int32_t l = std::abs(c.RouteGetLink(i));
    const int32_t a = c.RouteGetNode(i), b = c.RouteGetNode(i + 1);
    if (l < 1 || l > net.FLinkCount) return false;
    if (!((net.FFromNode[l] == a && net.FToNode[l] == b) || (net.FFromNode[l] == b && net.FToNode[l] == a))) return false;
  }
  return true;
}

// A search from a location leaves its start link's directions without a start mark: the walk from
// a node reaches them and must stop. Line: A-B-C-D; triangle: A-B, B-C, C-A, where the start
// link is settled later round the triangle and the predecessors form a cycle.
TEST(PathRebuild, RouteFindAfterSearchFromLocationInTurnMode) {
  Graph line;
  for (int i = 0; i < 4; ++i) line.AddNode(-99.0 + 0.01 * i, 19.0);
  line.AddLink(1, 2, 1, 1);
  line.AddLink(2, 3, 1, 1);
  line.AddLink(3, 4, 1, 1);
  Graph triangle;
  triangle.AddNode(-99.0, 19.0);
  triangle.AddNode(-98.99, 19.0);
  triangle.AddNode(-98.995, 19.01);
  triangle.AddLink(1, 2, 1, 1);
  triangle.AddLink(2, 3, 1, 1);
  triangle.AddLink(3, 1, 1, 1);
  struct Case {
    const Graph* g;
    int32_t target;
  };
  for (const Case& k : {Case{&line, 4}, Case{&line, 3}, Case{&triangle, 3}}) {
    SCOPED_TRACE("target " + std::to_string(k.target) + (k.g == &line ? " line" : " triangle"));
    ExpectInChild([&] {
      Fixture f(*k.g, true);
      f.calc.SetShortest();
      if (f.calc.SearchFromLocation(1, 0, 0.5, 0, 0, 0, 0) != 0) return false;
      return f.calc.RouteFind(f.N(k.target)) == -35 && f.calc.RouteGetLink(1) == 0;
    });
  }
}

// Loop and parallel links, turn mode: every location search and every reading after it either
// builds a joined path or answers "no route"; none crashes, loops or hands back half a path.
TEST(PathRebuild, LoopAndParallelLinksInTurnMode) {
  Graph g;
  g.AddNode(-99.0, 19.0);    // 1
  g.AddNode(-98.99, 19.0);   // 2
  g.AddNode(-98.98, 19.0);   // 3
  g.AddLink(1, 2, 1, 1);                // 1
  g.AddLink(2, 2, 0.5f, 0.5f);          // 2: loop at 2
  g.AddLink(2, 3, 1, 1);                // 3
  g.AddLink(2, 3, 1.5f, 1.5f);          // 4: parallel to 3
  g.AddLink(3, 3, 0.5f, 0.5f, true, false);  // 5: one-way loop at 3
  g.AddLink(1, 1, 0.7f, 0.7f);          // 6: loop at the dead end
  ExpectInChild([&] {
    Fixture f(g, true);
    f.calc.SetShortest();
    const int32_t links = f.net.FLinkCount;
    const double fractions[] = {0.2, 0.7};
    const int32_t approaches[] = {0, 512, 1024};
    for (int32_t l1 = 1; l1 <= links; ++l1)
      for (int32_t l2 = 1; l2 <= links; ++l2)
        for (double p1 : fractions)
          for (double p2 : fractions)
            for (int32_t a1 : approaches)
              for (int32_t a2 : approaches) {
                int32_t f1 = 0, f2 = 0, length = 0;
                float extra = 0;
                const float cost = f.calc.RouteDyn_Approach(l1, l2, p1, p2, a1, a2, f1, f2, length, extra);
                if (cost == -33.0f) {
                  if (length != 0) return false;
                } else if (cost < 0 || !PathJoined(f.calc, f.net, length)) {
                  return false;
                }
                for (int32_t l = 1; l <= links; ++l)
                  for (double x : fractions) {
                    const float c = f.calc.RouteFindDyn(l, x, f1, f2, length, extra);
                    if (c == -33.0f ? length != 0 : !PathJoined(f.calc, f.net, length)) return false;
                  }
                for (int32_t n = 1; n <= f.net.FNodeCount; ++n) {
                  const int32_t count = f.calc.RouteFind(n);
                  if (count != -35 && (count < 1 || !PathJoined(f.calc, f.net, count))) return false;
                }
              }
    for (int32_t l = 1; l <= links; ++l)
      for (double p : fractions) {
        if (f.calc.SearchFromLocation(l, 0, p, 0, 0, 0, 0) != 0) return false;
        for (int32_t t = 1; t <= links; ++t)
          for (double x : fractions) {
            int32_t f1 = 0, f2 = 0, length = 0;
            float extra = 0;
            const float c = f.calc.RouteFindDyn(t, x, f1, f2, length, extra);
            if (c == -33.0f ? length != 0 : !PathJoined(f.calc, f.net, length)) return false;
          }
      }
    return true;
  });
}

}  // namespace
}  // namespace kvnet
