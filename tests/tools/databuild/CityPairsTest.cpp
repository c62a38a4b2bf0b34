// The bundled network's fastest routes between cities of more than 100,000 people keep to the
// bounds the README claims: the time within 0.75-1.5 times, the distance within 20 % of the
// public figures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tools/databuild/CityPairs.h"

TEST(CityPairs, BundledNetworkKeepsToTheBounds) {
  // The bundled folder: TRAMANTA_BUNDLED_DATA, else beside the test program as the build makes it.
  const char* env = std::getenv("TRAMANTA_BUNDLED_DATA");
  const std::filesystem::path bundled =
      env && *env ? std::filesystem::path(env) : std::filesystem::read_symlink("/proc/self/exe").parent_path() / "DataMex2";
  if (!std::filesystem::exists(bundled / "node.bin"))
    GTEST_SKIP() << "bundled data folder not built (no node.bin in " << bundled.string() << ")";
  using namespace citypairs;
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
