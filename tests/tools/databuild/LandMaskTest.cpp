#include <gtest/gtest.h>

#include "tools/databuild/LandMask.h"

using namespace databuild;

namespace {
// A 10 × 10 island with a 2 × 2 lake in the middle.
const std::vector<Ring> kIsland = {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}};
const std::vector<Ring> kLake = {{{4, 4}, {6, 4}, {6, 6}, {4, 6}}};
}  // namespace

TEST(LandMask, PointsAndSegments) {
  const LandMask land(kIsland, kLake);
  struct Case {
    LonLat a, b;
    bool onLand;
  };
  for (const Case& c : {
           Case{{1, 1}, {9, 1}, true},     // along the south shore, inside
           Case{{1, 1}, {11, 1}, false},   // runs out to sea
           Case{{1, 1}, {9, 9}, false},    // crosses the lake
           Case{{1, 9}, {3, 1}, true},
           Case{{-1, 5}, {-2, 5}, false},  // all at sea
           Case{{4.5, 4.5}, {5, 5}, false},  // inside the lake
       })
    EXPECT_EQ(land.segmentOnLand(c.a, c.b), c.onLand) << c.a.lon << "," << c.a.lat << " " << c.b.lon << "," << c.b.lat;
}

TEST(LandMask, ConcaveCoastIsNotCrossed) {
  // A U-shaped bay: both tips on land, the straight line between them over water.
  const LandMask land({{{0, 0}, {10, 0}, {10, 10}, {8, 10}, {8, 2}, {2, 2}, {2, 10}, {0, 10}}}, {});
  EXPECT_TRUE(land.onLand({1, 9}));
  EXPECT_TRUE(land.onLand({9, 9}));
  EXPECT_FALSE(land.segmentOnLand({1, 9}, {9, 9}));
  EXPECT_TRUE(land.polylineOnLand({{1, 9}, {1, 1}, {9, 1}, {9, 9}}));
}

TEST(LandMask, MovesACoastalPointOntoLand) {
  const LandMask land(kIsland, {});
  LonLat p{10.01, 5};  // about a kilometre off the east coast
  ASSERT_TRUE(land.moveOnLand(p, 6));
  EXPECT_TRUE(land.onLand(p));
  EXPECT_LT(HaversineKm(p, {10.01, 5}), 6);
  LonLat far{20, 5};
  EXPECT_FALSE(land.moveOnLand(far, 6));
}
