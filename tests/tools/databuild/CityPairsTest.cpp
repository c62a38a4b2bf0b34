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
