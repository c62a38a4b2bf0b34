/*
 * Checks the priority queues: popping an empty queue only zeroes the marker field (FromNode or
 * Link), equal keys leave in heap order rather than insertion order, and pushing past capacity
 * grows the queue without losing records.
 */
#include "engine/calc/PQ.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace kvnet {
namespace {

TPQItem Rec(int node, float key) {
  TPQItem r;
  r.FromNode = 1;
  r.Node = node;
  r.Key = key;
  return r;
}

TEST(PQ, EmptyPopMarksOnlyTheMarkerWord) {
  TPQ q;
  TPQItem o = Rec(7, 2.0f);
  // The queue is empty, so Pop writes only FromNode = 0 and Node keeps 7.
  q.Pop(o);
  EXPECT_EQ(o.FromNode, 0);
  EXPECT_EQ(o.Node, 7);
  TPQturn t;
  TPQturnItem u;
  u.PrevLink = 5;
  u.Link = 9;
  t.Pop(u);
  EXPECT_EQ(u.Link, 0);
  EXPECT_EQ(u.PrevLink, 5);
}

TEST(PQ, EqualKeysComeOutInHeapOrder) {
  TPQ q;
  q.Push(Rec(1, 5));
  q.Push(Rec(2, 3));
  q.Push(Rec(3, 3));
  q.Push(Rec(4, 1));
  std::vector<int> got;
  for (int i = 0; i < 4; ++i) {
    TPQItem o;
    q.Pop(o);
    got.push_back(o.Node);
  }
  EXPECT_EQ(got, (std::vector<int>{4, 3, 2, 1}));

  q.Push(Rec(1, 3));
  q.Push(Rec(2, 3));
  q.Push(Rec(3, 3));
  got.clear();
  for (int i = 0; i < 3; ++i) {
    TPQItem o;
    q.Pop(o);
    got.push_back(o.Node);
  }
  EXPECT_EQ(got, (std::vector<int>{1, 3, 2}));
}

TEST(PQ, GrowsKeepingRecordsAndClearEmpties) {
  TPQ q;
  EXPECT_EQ(q.Capacity(), 12000);
  std::mt19937 rng(3);
  std::vector<float> keys;
  for (int i = 0; i < 12001; ++i) {
    float k = static_cast<float>(rng() % 100000);
    keys.push_back(k);
    q.Push(Rec(i + 1, k));
  }
  // One push past the initial 12000 grows the capacity to 14400.
  EXPECT_EQ(q.Capacity(), 14400);
  std::sort(keys.begin(), keys.end());
  for (float k : keys) {
    TPQItem o;
    q.Pop(o);
    // Rec sets FromNode to 1, so a nonzero marker means a real record came out, in ascending key
    // order.
    ASSERT_NE(o.FromNode, 0);
    ASSERT_EQ(o.Key, k);
  }
  TPQItem o;
  q.Pop(o);
  EXPECT_EQ(o.FromNode, 0);
  q.Push(Rec(1, 1));
  q.Clear();
  o = Rec(9, 9);
  q.Pop(o);
  EXPECT_EQ(o.FromNode, 0);
}

}  // namespace
}  // namespace kvnet
