/*
 * Tests the shared congruential generator: SetTspRandomState seeds it, TspRandom(n) advances it,
 * and TspRandomState reads it.
 */
#include "engine/tsp/TspRandom.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kvnet;

TEST(TspRandom, AdvancesTheCongruentialStateAndScales) {
  SetTspRandomState(1);
  // From state 1 the next state is 134775814, and (134775814 * 10) >> 32 is 0.
  EXPECT_EQ(TspRandom(10), 0);
  EXPECT_EQ(TspRandomState(), 134775814u);
  // Next state: 134775814 * 134775813 + 1 mod 2^32.
  const uint64_t next = (134775814ull * 134775813ull + 1) & 0xFFFFFFFFull;
  EXPECT_EQ(TspRandom(1000), static_cast<int32_t>((next * 1000) >> 32));
  EXPECT_EQ(TspRandomState(), next);
}

TEST(TspRandom, StaysInRangeAndRepeatsFromTheSameState) {
  SetTspRandomState(1);
  std::vector<int32_t> first;
  for (int i = 0; i < 500; ++i) {
    const int32_t v = TspRandom(7);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 7);
    first.push_back(v);
  }
  SetTspRandomState(1);
  for (int i = 0; i < 500; ++i) ASSERT_EQ(TspRandom(7), first[i]) << i;
  // A range of 0 or 1 still advances the state and gives 0.
  const uint64_t before = TspRandomState();
  // The state advances even for these ranges, so later draws do not depend on the range.
  EXPECT_EQ(TspRandom(0), 0);
  EXPECT_EQ(TspRandom(1), 0);
  EXPECT_NE(TspRandomState(), before);
}
