#include <gtest/gtest.h>

#include <cmath>

#include "tools/databuild/CountryLand.h"

using namespace databuild;

namespace {

// Two states side by side, (0,0)-(2,2) and (2,0)-(4,2). The land outline draws their coasts
// 0.01 further out and goes on east of x = 4 into a neighbouring country up to x = 6.
const std::vector<std::vector<Ring>> kStates = {{{{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}},
                                                {{{2, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 0}}}};
const Ring kMainland = {{-0.01, -0.01}, {6, -0.01}, {6, 2.01}, {-0.01, 2.01}, {-0.01, -0.01}};
// Two islands far off, so that the mainland does not touch the edges of the box around the land.
const std::vector<Ring> kLand = {kMainland, {{-3, -3}, {-2, -3}, {-2, -2}, {-3, -3}}, {{9, 5}, {10, 5}, {10, 6}, {9, 5}}};

bool AllOnLine(const std::vector<std::vector<LonLat>>& lines, double lon) {
  for (const auto& line : lines)
    for (const LonLat& p : line)
      if (std::fabs(p.lon - lon) > 1e-9) return false;
  return !lines.empty();
}

}  // namespace

TEST(CountryLand, CountryFromItsStatesNeighboursFromTheRestOfTheLand) {
  const CountryLand cl = BuildCountryLand(kStates, kLand);
  ASSERT_EQ(cl.country.size(), 1u);  // one outline: the states joined
  const PolygonMask country(cl.country), neighbours(cl.neighbours);
  struct Case {
    LonLat p;
    bool inCountry, inNeighbours;
  };
  for (const Case& c : {
           Case{{1, 1}, true, false},
           Case{{2, 1}, true, false},        // on the line between the states
           Case{{5, 1}, false, true},        // the neighbouring country
           Case{{3.97, 1}, true, true},      // the neighbours reach a little under the country
           Case{{3.5, 1}, true, false},
           Case{{1, 2.005}, false, false},   // the coast drawn differently is no neighbouring land
           Case{{5, 2.005}, false, true},    // the neighbour's own coast stays
           Case{{7, 1}, false, false},       // sea
       }) {
    EXPECT_EQ(country.contains(c.p), c.inCountry) << c.p.lon << "," << c.p.lat;
    EXPECT_EQ(neighbours.contains(c.p), c.inNeighbours) << c.p.lon << "," << c.p.lat;
  }
  // Country rings are stored closed.
  EXPECT_EQ(cl.country[0].front(), cl.country[0].back());
}

TEST(CountryLand, BordersBetweenStatesAndAlongTheNeighbourButNotTheCoast) {
  const CountryLand cl = BuildCountryLand(kStates, kLand);
  EXPECT_TRUE(AllOnLine(cl.stateBorders, 2));    // the shared side, once
  EXPECT_TRUE(AllOnLine(cl.nationalBorder, 4));  // the side on the neighbour's land
  double stateLength = 0;
  for (const auto& line : cl.stateBorders) stateLength += std::fabs(line.back().lat - line.front().lat);
  EXPECT_DOUBLE_EQ(stateLength, 2);
}

TEST(CountryLand, NeighboursCutAtTheMapBoxGoOnPastIt) {
  // Here the land outline stops at the box edge x = 6: the neighbour's land reaches past it.
  const CountryLand cl = BuildCountryLand(kStates, {kMainland});
  double east = -1e9;
  for (const Ring& r : cl.neighbours)
    for (const LonLat& p : r) east = std::max(east, p.lon);
  EXPECT_GT(east, 6);
}
