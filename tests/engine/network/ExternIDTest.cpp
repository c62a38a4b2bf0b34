/*
 * Tests the external ID index, which pairs each link, numbered from 1 in input order, with an ID
 * read one per line. ExternIDimport sorts the IDs and writes index.bin; ExternIDopen reads it,
 * with or without a cache; ExternIDfindIndex and ExternIDfindID then look up in either direction.
 * Before an open, findIndex returns -19 and findID empty text; after it, an absent ID gives 0.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "engine/network/TExternID.h"
#include "engine/network/TKVnetBase.h"
#include "tests/support/TestEnv.h"

namespace kvnet {
namespace {

using tramanta::test::ReadFileBytes;
using tramanta::test::TempDir;
using tramanta::test::WriteFileBytes;

TEST(ExternIDTest, NumericIDsSortByValue) {
  TempDir dir;
  TKVnetBase net;
  net.SetDirectory(dir.path().string());
  WriteFileBytes(dir / "ids.txt", "17\r\n5\r\n9\r\n");
  EXPECT_EQ(net.ExternIDfindIndex("9"), -19);
  EXPECT_EQ(net.ExternIDfindID(1), "");
  ASSERT_EQ(net.ExternIDimport((dir / "ids.txt").string()), 0);
  const std::string index = ReadFileBytes(dir / "index.bin");
  // After one leading int32 word, each of the three IDs has a pair of int32s: a permutation entry
  // and the ID of that link. For 17, 5 and 9 the pairs are (1, 17), (2, 5), (0, 9): entry i is the
  // 0-based slot of the i-th smallest ID, so 1, 2, 0 lists 5, 9, 17.
  ASSERT_EQ(index.size(), 4u + 3 * 8);
  int32_t words[7];
  std::memcpy(words, index.data(), sizeof words);
  // The leading word is 0 here, where every ID is a number.
  EXPECT_EQ(words[0], 0);
  EXPECT_EQ(std::vector<int32_t>(words + 1, words + 7), (std::vector<int32_t>{1, 17, 2, 5, 0, 9}));
  // Both open modes must agree: 0 for an ID not present or not a number, and empty text for link
  // 4, past the three IDs.
  for (bool cache : {true, false}) {
    ASSERT_EQ(net.ExternIDopen(cache), 0);
    EXPECT_EQ(net.ExternIDfindIndex("9"), 3);
    EXPECT_EQ(net.ExternIDfindIndex("8"), 0);
    EXPECT_EQ(net.ExternIDfindIndex("x"), 0);
    EXPECT_EQ(net.ExternIDfindID(1), "17");
    EXPECT_EQ(net.ExternIDfindID(4), "");
  }
}

TEST(ExternIDTest, NegativeIDsOrderNumerically) {
  TempDir dir;
  TKVnetBase net;
  net.SetDirectory(dir.path().string());
  WriteFileBytes(dir / "ids.txt", "-2\n10\n-15\n0\n");
  ASSERT_EQ(net.ExternIDimport((dir / "ids.txt").string()), 0);
  ASSERT_EQ(net.ExternIDopen(true), 0);
  // Numeric IDs sort by value, so -15 comes before -2.
  for (auto [id, link] : std::vector<std::pair<const char*, int>>{{"-15", 3}, {"-2", 1}, {"0", 4}, {"10", 2}})
    EXPECT_EQ(net.ExternIDfindIndex(id), link) << id;
}

TEST(ExternIDTest, OneTextLineMakesAllIDsText) {
  TempDir dir;
  TKVnetBase net;
  net.SetDirectory(dir.path().string());
  // "MEX-57" is not a number, so every ID is stored as text, with a width of 6, the longest; "7 "
  // is found with its trailing blank.
  WriteFileBytes(dir / "ids.txt", "12\nMEX-57\n7 \n");
  ASSERT_EQ(net.ExternIDimport((dir / "ids.txt").string()), 0);
  ASSERT_EQ(net.ExternIDopen(false), 0);
  EXPECT_EQ(net.FExternID->W(), 6);
  EXPECT_EQ(net.ExternIDfindIndex("MEX-57"), 2);
  EXPECT_EQ(net.ExternIDfindIndex("12"), 1);
  EXPECT_EQ(net.ExternIDfindIndex("7 "), 3);
  EXPECT_EQ(net.ExternIDfindID(3), "7");  // blanks trimmed on the way out
  ASSERT_EQ(net.ExternIDopen(false), 0);  // opening again reads the same index
  EXPECT_EQ(net.FExternID->LastPosition(), 2);
  // A missing source gives -40, and a fresh net cannot open and returns -32.
  EXPECT_EQ(net.ExternIDimport((dir / "missing.txt").string()), -40);
  EXPECT_EQ(TKVnetBase().ExternIDopen(true), -32);
}

TEST(ExternIDTest, LargeInputsMergeRunsInAPrivateFolderThatIsRemoved) {
  TempDir dir;
  TKVnetBase net;
  net.SetDirectory(dir.path().string());
  std::string text;
  const int n = 250000;
  // Link i gets (i * 7919) % 300007 - 150000, so link 1 is 7919 - 150000 = -142081. The 250000 IDs
  // are sorted as three runs merged in a temporary folder, which must be gone after the import.
  for (int i = 1; i <= n; ++i) text += std::to_string((i * 7919) % 300007 - 150000) + "\n";
  WriteFileBytes(dir / "ids.txt", text);
  ASSERT_EQ(net.ExternIDimport((dir / "ids.txt").string()), 0);
  EXPECT_EQ(net.FExternID->LastRunCount(), 3);
  EXPECT_FALSE(net.FExternID->LastTempFolder().empty());
  EXPECT_FALSE(std::filesystem::exists(net.FExternID->LastTempFolder()));
  ASSERT_EQ(net.ExternIDopen(true), 0);
  for (int i : {1, 2, 77777, 100000, 100001, 250000})
    EXPECT_EQ(net.ExternIDfindIndex(std::to_string((i * 7919) % 300007 - 150000)), i);
  // The permutation lists the IDs in ascending order.
  const std::string index = ReadFileBytes(dir / "index.bin");
  int32_t prev = INT32_MIN;
  // Entry i gives p, and the ID is the second word of pair p; these values must never decrease.
  for (int i = 0; i < n; ++i) {
    int32_t p, id;
    std::memcpy(&p, index.data() + 4 + static_cast<size_t>(i) * 8, 4);
    std::memcpy(&id, index.data() + 4 + static_cast<size_t>(p) * 8 + 4, 4);
    ASSERT_GE(id, prev);
    prev = id;
  }
}

}  // namespace
}  // namespace kvnet
