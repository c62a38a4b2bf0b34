/*
 * Tests TTurnRestrictions, a table of costs for link sequences. Add stores or replaces a
 * sequence's cost, and a cost of 0 deletes it. TurnCost answers only for two-link pairs. The table
 * exports and imports as text, binary and pair files. The deletion test relies on two restrictions
 * sharing a bucket, so removing one must keep the other reachable.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/network/TTurnRestrictions.h"
#include "tests/support/TestEnv.h"

namespace kvnet {
namespace {

TEST(TurnRestrictionsTest, AddReplacesAndLooksUpPairsOnly) {
  TTurnRestrictions t(70000);
  // Adding the same sequence again replaces its cost instead of adding a second entry.
  t.Add(2.5f, {5, 7});
  t.Add(4.0f, {5, 7});
  EXPECT_EQ(t.Count(), 1);
  EXPECT_EQ(t.TurnCost(5, 7), 4.0f);
  EXPECT_EQ(t.TurnCost(7, 5), 0.0f);
  // A sequence that repeats the same link is not stored.
  t.Add(3.0f, {5, 5});
  EXPECT_EQ(t.Count(), 1);
  t.Add(1.0f, {3, 5, 8});
  EXPECT_EQ(t.TurnCost(5, 8), 0.0f);  // only two-link sequences cost anything
  // AddPair stores a negative cost as given.
  t.AddPair(1, 2, -1.0f);
  EXPECT_EQ(t.TurnCost(1, 2), -1.0f);
}

TEST(TurnRestrictionsTest, DeletingClearsTheFlagOnlyWhenNothingElseEndsThere) {
  TTurnRestrictions t(70000);
  t.Add(1.0f, {5, 7});
  t.Add(2.0f, {9, 65010});  // same bucket as link 7
  // Cost 0 removes 5 then 7, and the other pair in the same bucket stays findable.
  t.Add(0.0f, {5, 7});
  EXPECT_EQ(t.TurnCost(5, 7), 0.0f);
  EXPECT_EQ(t.TurnCost(9, 65010), 2.0f);
  t.Add(1.0f, {5, 7});
  t.Add(1.5f, {6, 7});
  // Removing 5 then 7 keeps 6 then 7, which ends at the same link.
  t.Add(0.0f, {5, 7});
  EXPECT_EQ(t.TurnCost(6, 7), 1.5f);
  t.Add(0.0f, {4, 4, 4});  // no match: nothing happens
  t.Reset();
  EXPECT_EQ(t.Count(), 0);
  EXPECT_EQ(t.TurnCost(6, 7), 0.0f);
}

TEST(TurnRestrictionsTest, ExportsAndImports) {
  tramanta::test::TempDir dir;
  TTurnRestrictions t(100);
  t.Add(1.5f, {12, 34});
  t.Add(2.25f, {3, 5, 7});
  // Text export writes a header line, then one CRLF-ended line per record with the cost to three
  // decimals; here the three-link record comes first.
  t.ExportText((dir / "t.txt").string());
  EXPECT_EQ(tramanta::test::ReadFileBytes(dir / "t.txt"),
            "// KV Net Turn Restriction File, Version 2.33+\r\n6 3 5 7    2.250\r\n1 12 34    1.500\r\n");
  ASSERT_EQ(t.ExportBinary((dir / "t.bin").string()), 0);
  ASSERT_EQ(t.ExportPairs((dir / "t.pairs").string()), 0);
  // The pair file holds only the two-link record, in 12 bytes.
  EXPECT_EQ(tramanta::test::ReadFileBytes(dir / "t.pairs").size(), 12u);
  TTurnRestrictions u(100);
  ASSERT_EQ(u.ImportBinary((dir / "t.bin").string()), 0);
  EXPECT_EQ(u.Count(), 2);
  EXPECT_EQ(u.TurnCost(12, 34), 1.5f);
  u.Add(9.0f, {1, 2});
  // Passing true clears the table first, so the hand-added 1 then 2 cost is gone while the
  // imported pair remains.
  ASSERT_EQ(u.ImportPairs(true, (dir / "t.pairs").string()), 0);
  EXPECT_EQ(u.TurnCost(1, 2), 0.0f);
  EXPECT_EQ(u.TurnCost(12, 34), 1.5f);
  EXPECT_EQ(u.ImportBinary((dir / "missing").string()), -32);
  // A record count the file cannot hold stops the import with the records read so far.
  std::string bad = tramanta::test::ReadFileBytes(dir / "t.bin");
  const int32_t huge = 0x7FFFFFFF;
  // Offset 4 of the binary file holds the record count.
  std::memcpy(bad.data() + 4, &huge, 4);
  tramanta::test::WriteFileBytes(dir / "bad.bin", bad);
  TTurnRestrictions v(100);
  EXPECT_EQ(v.ImportBinary((dir / "bad.bin").string()), -32);
  EXPECT_THROW(t.ExportText((dir / "no" / "such.txt").string()), std::ios_base::failure);
}

}  // namespace
}  // namespace kvnet
