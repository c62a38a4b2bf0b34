/*
 * Checks three lists: a step list that keeps ascending values without duplicates and grows past
 * its capacity, a cost list whose Sort orders records by Cost, and a text list that reports its
 * longest text.
 */
#include "engine/calc/Lists.h"

#include <gtest/gtest.h>

namespace kvnet {
namespace {

TEST(StepList, KeepsAscendingUniqueValues) {
  TStepList s;
  s.Add(5);
  s.Add(2);
  s.Add(5);
  ASSERT_EQ(s.Count(), 2);
  EXPECT_EQ(s.Get(0), 2);
  EXPECT_EQ(s.Get(1), 5);
  // Reading past Count gives 0.
  EXPECT_EQ(s.Get(2), 0);
  for (int i = 0; i < 9; ++i) s.Add(10 + i);
  EXPECT_EQ(s.Count(), 11);
  EXPECT_EQ(s.Capacity(), 20);
  s.Clear();
  EXPECT_EQ(s.Count(), 0);
}

TEST(POIcostList, SortsByCost) {
  TPOIcostList l;
  l.Add({0, 3, 0});
  l.Add({1, 1, 0});
  l.Add({2, 2, 0});
  l.Sort();
  EXPECT_EQ(l.Get(0).Cost, 1);
  EXPECT_EQ(l.Get(1).Cost, 2);
  EXPECT_EQ(l.Get(2).Cost, 3);
}

TEST(POIList, TracksLongestText) {
  TPOIList l;
  EXPECT_EQ(l.Add({1, 0.5, "ab"}), 0);
  EXPECT_EQ(l.Add({1, 0.5, "abcde"}), 1);
  EXPECT_EQ(l.LongestText(), 5);
  EXPECT_EQ(l.Capacity(), 4);
}

}  // namespace
}  // namespace kvnet
