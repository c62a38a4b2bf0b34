/*
 * Tests NearestNeighbourTour and ImproveTour, which both fill a successor array S indexed 1..m,
 * where S[x] is the stop after x. IsCycle checks that S forms one closed cycle. Order turns S into
 * a positional order read from stop 1, so that ClosedCost and the brute-force OptimalClosed can
 * price the result.
 */
#include "engine/tsp/ImproveTour.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/tsp/TspTestSupport.h"

using namespace kvnet;
using namespace tsptest;

namespace {

// S is one cycle through all of 1..m.
bool IsCycle(const std::vector<int32_t>& S, int32_t m) {
  std::vector<bool> seen(m + 1, false);
  int32_t x = 1;
  // Takes exactly m steps from stop 1. A repeated or out-of-range stop fails at once, and ending
  // anywhere but 1 means S is not one cycle. For example, S = {0,2,3,1} with m = 3 runs 1, 2, 3
  // and back to 1.
  for (int32_t k = 0; k < m; ++k) {
    if (x < 1 || x > m || seen[x]) return false;
    seen[x] = true;
    x = S[x];
  }
  return x == 1;
}

std::vector<int32_t> Order(const std::vector<int32_t>& S, int32_t m) {
  std::vector<int32_t> o(m + 1);
  SuccessorsToOrder(S.data(), m, o.data());
  return o;
}

}  // namespace

TEST(NearestNeighbourTour, EqualCostsGoToTheLowestStop) {
  TspMatrix c(4);
  for (int32_t i = 1; i <= 4; ++i)
    for (int32_t j = 1; j <= 4; ++j) c(i, j) = i == j ? TspDiagonal : 2.0f;
  std::vector<int32_t> S(5);
  EXPECT_FLOAT_EQ(NearestNeighbourTour(c, 4, 3, S.data()), 8.0f);
  // All costs tie at 2, so each step takes the lowest unvisited stop: from 3 to 1, then 2, then 4
  // and back to 3. Four edges of 2 give 8.
  EXPECT_EQ(S, (std::vector<int32_t>{0, 2, 4, 1, 3}));  // 3 -> 1 -> 2 -> 4 -> 3
}

// From a dummy stop whose only open ways lead to stops already visited, the
// tour still goes on to a stop not yet visited.
TEST(NearestNeighbourTour, ForbiddenRowStillLeadsToAnUnvisitedStop) {
  const int32_t m = 5;
  TspMatrix c = Euclidean(m, 2);
  // Stop m becomes a dummy that is open only to and from stop 1. The diagonal is restored
  // afterwards because this loop overwrote c(m, m).
  for (int32_t i = 1; i <= m; ++i) c(i, m) = c(m, i) = TspForbidden;
  c(m, m) = TspDiagonal;
  c(1, m) = c(m, 1) = TspOpen;
  for (int32_t s = 1; s <= m; ++s) {
    std::vector<int32_t> S(m + 1);
    NearestNeighbourTour(c, m, s, S.data());
    EXPECT_TRUE(IsCycle(S, m)) << "start " << s;
  }
}

TEST(ImproveTour, OptimalUpToFourStopsAndCloseUpToSeven) {
  for (int32_t m = 2; m <= 7; ++m)
    for (uint32_t seed = 1; seed <= 30; ++seed) {
      const TspMatrix c = Euclidean(m, seed);
      std::vector<int32_t> S(m + 1);
      const float cost = ImproveTour(c, m, S.data());
      ASSERT_TRUE(IsCycle(S, m));
      const std::vector<int32_t> o = Order(S, m);
      ASSERT_EQ(o[1], 1);
      ASSERT_NEAR(cost, ClosedCost(c, o.data(), m), 1e-2);
      const double opt = OptimalClosed(c, m);
      if (m <= 4) {
        ASSERT_NEAR(cost, opt, opt * 1e-5) << "m " << m << " seed " << seed;
      } else {
        ASSERT_LE(cost, opt * 1.10) << "m " << m << " seed " << seed;
      }
    }
}

// Stops on one spot cost 0 between them: moves that gain nothing are not made,
// so the improvement ends.
TEST(ImproveTour, ZeroCostsEnd) {
  const int32_t m = 7;
  TspMatrix c(m);
  // Only the diagonal is set. The expected total of 0 relies on the value the constructor leaves
  // in every other entry.
  for (int32_t i = 1; i <= m; ++i) c(i, i) = TspDiagonal;
  std::vector<int32_t> S(m + 1);
  EXPECT_FLOAT_EQ(ImproveTour(c, m, S.data()), 0.0f);
  EXPECT_TRUE(IsCycle(S, m));
}

TEST(ImproveTour, AvoidsTheDummysForbiddenEntries) {
  for (int32_t n = 3; n <= 6; ++n)
    for (uint32_t seed = 1; seed <= 20; ++seed) {
      const int32_t m = n + 1;
      const TspMatrix e = Euclidean(n, seed);
      TspMatrix c(m);
      for (int32_t i = 1; i <= n; ++i)
        for (int32_t j = 1; j <= n; ++j) c(i, j) = e(i, j);
      for (int32_t i = 1; i <= m; ++i) c(i, m) = c(m, i) = TspForbidden;
      c(m, m) = TspDiagonal;
      // The dummy m is open only to stops 1 and n, so its two neighbours in the cycle must be 1
      // and n, in either direction. The last two asserts check this from both sides.
      c(1, m) = c(m, 1) = c(n, m) = c(m, n) = TspOpen;
      std::vector<int32_t> S(m + 1);
      const float cost = ImproveTour(c, m, S.data());
      ASSERT_TRUE(IsCycle(S, m));
      ASSERT_LT(cost, 1e37f) << "n " << n << " seed " << seed;
      ASSERT_TRUE(S[m] == 1 || S[m] == n);
      ASSERT_TRUE(S[1] == m || S[n] == m);
    }
}
