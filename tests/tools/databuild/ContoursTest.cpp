/*
 * Builds small elevation grids from a formula and checks what TraceContours returns: closed rings
 * round a peak, an open line across a slope, and nothing for a level the grid never reaches.
 */
#include <gtest/gtest.h>

#include "tools/databuild/Contours.h"

using namespace databuild;

TEST(Contours, AHillGivesOneClosedRingPerLevel) {
  ElevationGrid g;
  g.cols = g.rows = 9;
  g.lon0 = -100;
  g.lat0 = 20;
  g.step = 0.1;
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 9; ++c) g.z.push_back(static_cast<int16_t>(1000 - 100 * (std::abs(r - 4) + std::abs(c - 4))));
  // The peak is 1000 and the corners 200, so 2000 gives no line and only 700 and 900 give rings.
  const auto lines = TraceContours(g, {700, 900, 2000});
  ASSERT_EQ(lines.size(), 2u);
  for (const ContourLine& l : lines) {
    EXPECT_EQ(l.pts.front(), l.pts.back());
    EXPECT_GE(l.pts.size(), 5u);
  }
  EXPECT_EQ(lines[0].elevation, 700);
  EXPECT_GT(lines[0].pts.size(), lines[1].pts.size());
}

TEST(Contours, ASlopeGivesOneOpenLine) {
  ElevationGrid g;
  g.cols = 5;
  g.rows = 4;
  g.step = 1;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 5; ++c) g.z.push_back(static_cast<int16_t>(c * 100));
  const auto lines = TraceContours(g, {250});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].pts.size(), 4u);
  for (const LonLat& p : lines[0].pts) EXPECT_NEAR(p.lon, 2.495, 1e-9);
}
