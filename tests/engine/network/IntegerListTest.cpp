/*
 * Exercises TIntegerList, a growable list of 32-bit integers. It checks how capacity steps as the
 * list grows, that writing past the end zero-fills the gap, and how IndexOf searches before and
 * after sorting. It also covers truncation through SetCapacity, Delete, and sorting.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "engine/network/TIntegerList.h"

namespace kvnet {
namespace {

TEST(IntegerListTest, GrowsByFourThenSixteenThenAQuarter) {
  TIntegerList list;
  std::vector<int32_t> capacities;
  for (int i = 0; i < 100; ++i) {
    list.Add(i);
    if (capacities.empty() || capacities.back() != list.Capacity()) capacities.push_back(list.Capacity());
  }
  // Traced from these numbers: capacity starts at 4, grows by 4 twice, then by 16 up to 76, then
  // by a quarter of itself rounded down (76 + 19 = 95, 95 + 23 = 118).
  EXPECT_EQ(capacities, (std::vector<int32_t>{4, 8, 12, 28, 44, 60, 76, 95, 118}));
}

TEST(IntegerListTest, PutBeyondTheEndZeroFillsAndRoundsCapacityUpToThirtyTwo) {
  TIntegerList list;
  list.Put(40, 7);
  // A count of 41 rounds up to the next multiple of 32, which is 64.
  EXPECT_EQ(list.Capacity(), 64);
  EXPECT_EQ(list.Count(), 41);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(list.Get(i), 0);
  EXPECT_EQ(list.Get(40), 7);
}

TEST(IntegerListTest, IndexOfScansUntilSortedThenSearches) {
  TIntegerList list;
  for (int v : {9, 4, 3, 1, 8, 3}) list.Add(v);
  EXPECT_EQ(list.IndexOf(3), 2);
  list.Sort();
  EXPECT_TRUE(list.Sorted());
  EXPECT_EQ(list.Get(0), 1);
  EXPECT_EQ(list.Get(5), 9);
  EXPECT_EQ(list.IndexOf(8), 4);
  EXPECT_EQ(list.IndexOf(5), -1);
  list.Add(0);
  EXPECT_FALSE(list.Sorted());
  // The appended 0 breaks the order, so IndexOf scans and finds it at the end.
  EXPECT_EQ(list.IndexOf(0), 6);
}

TEST(IntegerListTest, SetCapacityCutsAndDeleteShifts) {
  TIntegerList list;
  for (int v : {1, 2, 3, 4, 5}) list.Add(v);
  list.SetCapacity(3);
  EXPECT_EQ(list.Count(), 3);
  list.Delete(0);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Get(0), 2);
  EXPECT_EQ(list.Get(1), 3);
  list.SetCapacity(-1);
  EXPECT_EQ(list.Count(), 2);
}

TEST(IntegerListTest, SortHandlesManyEqualAndOrderedValues) {
  TIntegerList list;
  for (int i = 0; i < 5000; ++i) list.Add(i % 3 == 0 ? 7 : 5000 - i);
  list.Sort();
  for (int i = 1; i < list.Count(); ++i) ASSERT_LE(list.Get(i - 1), list.Get(i));
}

}  // namespace
}  // namespace kvnet
