// The bundled network's fastest routes between cities of more than 100,000 people keep to the
// bounds the README claims: the time within 0.75-1.5 times, the distance within 20 % of the
// public figures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tools/databuild/CityPairs.h"

TEST(CityPairs, BundledNetworkKeepsToTheBounds) {
  using namespace citypairs;
  const std::filesystem::path bundled = BundledFolder();
  if (!std::filesystem::exists(bundled / "node.bin"))
    GTEST_SKIP() << "bundled data folder not built (no node.bin in " << bundled.string() << ")";
  std::string error;
  const std::vector<Routed> table = RouteAll(bundled, error);
  ASSERT_EQ(table.size(), Pairs().size()) << error;
  for (const Routed& r : table) {
    SCOPED_TRACE(std::string(r.pair.a.name) + " - " + r.pair.b.name);
    ASSERT_TRUE(r.routed);
    EXPECT_GE(r.HoursRatio(), kTimeLow) << r.hours << " h";
    EXPECT_LE(r.HoursRatio(), kTimeHigh) << r.hours << " h";
    EXPECT_NEAR(r.KmRatio(), 1.0, kDistanceBand) << r.km << " km";
    EXPECT_TRUE(r.Inside());
  }
}

// The tool exits with 2 on a pair outside: each bound, at its edge and just past it.
TEST(CityPairs, TheBoundsTellAPairInsideFromOneOutside) {
  using namespace citypairs;
  const Pair pair{{"A", 0, 0}, {"B", 1, 1}, 200, 2.0};
  struct Case {
    bool routed;
    double km, hours;
    bool inside;
  } cases[] = {
      {true, 200, 2.0, true},   {true, 240, 3.0, true},   {true, 160, 1.5, true},
      {true, 241, 2.0, false},  {true, 159, 2.0, false},  // distance past 20 %
      {true, 200, 3.01, false}, {true, 200, 1.49, false},  // time past 1.5 or below 0.75 times
      {false, 200, 2.0, false},                             // no route
  };
  for (const Case& c : cases) {
    Routed r;
    r.pair = pair;
    r.routed = c.routed;
    r.km = c.km;
    r.hours = c.hours;
    EXPECT_EQ(r.Inside(), c.inside) << c.km << " km, " << c.hours << " h";
  }
}
