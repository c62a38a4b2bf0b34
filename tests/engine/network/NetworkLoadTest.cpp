/*
 * Writes the grid network and checks what NWLoad builds from its files. Nodes are renumbered by
 * descending valency, with each link listed once at each end, and scrambled files read the same as
 * plain ones. Missing, wrong-version or inconsistent files are refused with -31 or -15. Further
 * tests cover the Coordsys length limit, load progress with and without a spatial index, reloading
 * over a loaded network, stored closures, loop links and unloading.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>

#include "engine/network/Scrambler.h"
#include "engine/network/TKVnetBase.h"
#include "tests/engine/network/NetFixtures.h"
#include "tests/support/TestEnv.h"

namespace kvnet {
namespace {

namespace fs = std::filesystem;
using tramanta::test::TempDir;

TEST(NetworkLoadTest, RoundTripKeepsGraphUnderValencyNumbering) {
  TempDir dir;
  const TNetworkGraph g = test::GridGraph();
  TKVnetBase net;
  ASSERT_EQ(test::WriteAndLoad(g, dir.path(), net), 0);
  ASSERT_EQ(net.NodeMax(), g.NodeCount());
  ASSERT_EQ(net.LinkMax(), g.LinkCount());
  // Maps each graph node number, from 1, to its number in the loaded network.
  const std::vector<int32_t> number = NetworkNodeNumbers(g);
  for (int32_t n = 1; n <= g.NodeCount(); ++n) {
    EXPECT_EQ(net.NodeCoordX(number[n]), g.NodeX(n));
    EXPECT_EQ(net.NodeCoordY(number[n]), g.NodeY(n));
  }
  for (int32_t l = 1; l <= g.LinkCount(); ++l) {
    EXPECT_EQ(net.FFromNode[l], number[g.From(l)]);
    EXPECT_EQ(net.FToNode[l], number[g.To(l)]);
    EXPECT_GT(net.FLinkDist[l], 0.5f);  // ~1 km links
    EXPECT_EQ(net.FLinkTime[l], net.FLinkDist[l]);
  }
  // Descending valency; every link listed, positive, at both of its ends.
  for (int32_t n = 2; n <= net.NodeMax(); ++n) EXPECT_GE(net.Valency(n - 1), net.Valency(n));
  // In the 4 x 3 grid the two inner nodes have four links and the corners two, so node 1 has
  // valency 4 and the last node 2.
  EXPECT_EQ(net.Valency(1), 4);
  EXPECT_EQ(net.Valency(net.NodeMax()), 2);
  for (int32_t l = 1; l <= net.LinkMax(); ++l)
    for (int32_t end : {net.FFromNode[l], net.FToNode[l]}) {
      int found = 0;
      // Counting matches, rather than testing for any, means a link listed twice at one end gives
      // 2 and fails.
      for (int32_t s = 1; s <= net.Valency(end); ++s) found += net.FAdjacency[s][end] == l;
      EXPECT_EQ(found, 1) << "link " << l;
    }
  EXPECT_EQ(net.FValencyCount[net.FLevels + 1], 0);
}

TEST(NetworkLoadTest, ScrambledFilesGiveTheSameArraysAsPlainOnes) {
  TempDir plainDir, keyedDir;
  const TNetworkGraph g = test::GridGraph();
  TKVnetBase plain, keyed;
  TNetWriteOptions o;
  ASSERT_EQ(test::WriteAndLoad(g, plainDir.path(), plain, o), 0);
  o.EncryptionKey = 0x5A17;
  ASSERT_EQ(test::WriteAndLoad(g, keyedDir.path(), keyed, o), 0);
  // The key changes the bytes on disk, yet both loads build identical arrays.
  EXPECT_NE(tramanta::test::ReadFileBytes(plainDir / "link.bin"),
            tramanta::test::ReadFileBytes(keyedDir / "link.bin"));
  EXPECT_EQ(plain.FAdjacency, keyed.FAdjacency);
  EXPECT_EQ(plain.FFromNode, keyed.FFromNode);
  EXPECT_EQ(plain.FToNode, keyed.FToNode);
  EXPECT_EQ(plain.FNodeX, keyed.FNodeX);
  EXPECT_EQ(plain.FNodeY, keyed.FNodeY);
  EXPECT_EQ(plain.FLinkDist, keyed.FLinkDist);
  // The wrong key reads other numbers, which the loader refuses rather than using.
  TKVnetBase wrong;
  wrong.SetEncryptionKey(1);
  wrong.SetDirectory(keyedDir.path().string());
  // Another key decodes other numbers, which fail the load's checks, so NWLoad returns -31.
  EXPECT_EQ(wrong.NWLoad(), -31);
  EXPECT_FALSE(wrong.NWLoaded());
}

TEST(NetworkLoadTest, MissingRequiredFileOrWrongVersion) {
  TempDir dir;
  TKVnetBase net;
  ASSERT_EQ(test::WriteAndLoad(test::GridGraph(), dir.path(), net), 0);
  fs::rename(dir / "coord.bin", dir / "coord.bak");
  // A failed reload keeps nothing of the earlier load, and LinkMax falls back to -10.
  EXPECT_EQ(net.NWLoad(), -31);
  EXPECT_FALSE(net.NWLoaded());
  EXPECT_EQ(net.LinkMax(), -10);
  fs::rename(dir / "coord.bak", dir / "coord.bin");
  std::string node = tramanta::test::ReadFileBytes(dir / "node.bin");
  const uint32_t wrong = 20202021;
  // Another number in node.bin's first word makes the load return -15.
  std::memcpy(node.data(), &wrong, 4);
  tramanta::test::WriteFileBytes(dir / "node.bin", node);
  EXPECT_EQ(net.NWLoad(), -15);
  EXPECT_FALSE(net.NWLoaded());
}

// Rewrites a file scrambled from its first byte (link.bin, coord.bin, dist.bin) through its plain
// words.
void PatchPlainWords(const fs::path& file, int32_t key, const std::function<void(std::vector<uint32_t>&)>& edit) {
  std::string bytes = tramanta::test::ReadFileBytes(file);
  // Only whole words are edited; bytes past the last multiple of four are written back unchanged.
  std::vector<uint32_t> words(bytes.size() / 4);
  std::memcpy(words.data(), bytes.data(), words.size() * 4);
  T32EnCoder(key).DecodeWords(words.data(), words.size());
  edit(words);
  // This second DecodeWords call turns the edited plain words back into the file's scrambled form,
  // which relies on decoding with the same key being its own inverse.
  T32EnCoder(key).DecodeWords(words.data(), words.size());
  std::memcpy(bytes.data(), words.data(), words.size() * 4);
  tramanta::test::WriteFileBytes(file, bytes);
}

uint32_t FloatWord(float f) {
  uint32_t w;
  std::memcpy(&w, &f, 4);
  return w;
}

void SetDouble(std::vector<uint32_t>& words, size_t at, double v) {
  uint64_t b;
  std::memcpy(&b, &v, 8);
  // The low 32 bits go into the first word and the high 32 bits into the next.
  words[at] = static_cast<uint32_t>(b);
  words[at + 1] = static_cast<uint32_t>(b >> 32);
}

// Files that are consistent in size but not in content: a search would leave its arrays or never
// end on them, so the load refuses them as it refuses a wrong index.
TEST(NetworkLoadTest, InconsistentContentIsRefused) {
  // Every edit keeps the file's size, yet the load must return -31 with either key.
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    const char* file;
    std::function<void(std::vector<uint32_t>&)> edit;
  } cases[] = {
      // Link 1 runs from the first grid node, link 3 from the third: node adjacency no longer matches.
      {"two link words swapped", "link.bin", [](auto& w) { std::swap(w[0], w[4]); }},
      {"negative length", "dist.bin", [](auto& w) { w[2] = FloatWord(-1.0f); }},
      {"length not a number", "dist.bin", [&](auto& w) { w[2] = FloatWord(nan); }},
      {"infinite length", "dist.bin", [&](auto& w) { w[0] = FloatWord(inf); }},
      {"length beyond any road", "dist.bin", [](auto& w) { w[5] = FloatWord(1e30f); }},
      {"node X not a number", "coord.bin", [](auto& w) { SetDouble(w, 4, std::nan("")); }},
      {"node Y infinite", "coord.bin", [](auto& w) { SetDouble(w, 6, -HUGE_VAL); }},
  };
  for (int32_t key : {0, 606}) {
    for (const Case& c : cases) {
      TempDir dir;
      TNetWriteOptions o;
      o.EncryptionKey = key;
      TKVnetBase net;
      ASSERT_EQ(test::WriteAndLoad(test::GridGraph(), dir.path(), net, o), 0) << c.what;
      PatchPlainWords(dir / c.file, key, c.edit);
      EXPECT_EQ(net.NWLoad(), -31) << c.what << ", key " << key;
      EXPECT_FALSE(net.NWLoaded()) << c.what;
    }
  }
  // A zero length is stored for a link no search may use, and loads.
  TempDir dir;
  TKVnetBase net;
  ASSERT_EQ(test::WriteAndLoad(test::GridGraph(), dir.path(), net), 0);
  // Word 2 of dist.bin is link 3's length; set to 0, the network still loads but CheckLink rejects
  // link 3.
  PatchPlainWords(dir / "dist.bin", 0, [](auto& w) { w[2] = FloatWord(0.0f); });
  ASSERT_EQ(net.NWLoad(), 0);
  EXPECT_FALSE(net.CheckLink(3));
}

TEST(NetworkLoadTest, CoordsysTextKeepsAtMost239Bytes) {
  TempDir dir;
  TKVnetBase net;
  TNetWriteOptions o;
  o.Coordsys = "CoordSys Earth Projection 1, 104";
  ASSERT_EQ(test::WriteAndLoad(test::GridGraph(), dir.path(), net, o), 0);
  EXPECT_EQ(net.Coordsys(), o.Coordsys);
  std::string node = tramanta::test::ReadFileBytes(dir / "node.bin");
  // Byte 4 is the text's length and the text follows from byte 5; a claimed 255 is cut to 239,
  // which are bytes 5 to 243.
  node[4] = static_cast<char>(255);
  for (int i = 5; i < 244; ++i) node[i] = static_cast<char>('a' + i % 26);
  tramanta::test::WriteFileBytes(dir / "node.bin", node);
  ASSERT_EQ(net.NWLoad(), 0);
  EXPECT_EQ(net.Coordsys().size(), 239u);
  EXPECT_EQ(net.Coordsys()[0], static_cast<char>('a' + 5 % 26));
}

TEST(NetworkLoadTest, ProgressWithoutSpatialIndexEndsAt47ThenZero) {
  TempDir dir;
  TKVnetBase net;
  std::vector<int> seen;
  net.FOnNWLoadProgress = [&](void*, uint8_t p) { seen.push_back(p); };
  TNetWriteOptions o;
  o.WriteSpatialIndex = false;
  ASSERT_EQ(test::WriteAndLoad(test::GridGraph(), dir.path(), net, o), 0);
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen.front(), 0);
  // Without an index, the last report before the final 0 is 47, and the reports in between
  // strictly rise.
  EXPECT_EQ(seen[seen.size() - 2], 47);
  EXPECT_EQ(seen.back(), 0);
  for (size_t i = 1; i + 1 < seen.size(); ++i) {
    EXPECT_NE(seen[i], seen[i - 1]);
    EXPECT_GE(seen[i], seen[i - 1]);
  }
  int32_t link = 0;
  double pct = 0, dist = 0, x = 0, y = 0;
  int32_t side = 0;
  // Without a spatial index, Coordinate2Location returns -44.
  EXPECT_EQ(net.Coordinate2Location(-99.08, 19.41, link, pct, side, dist, x, y), -44);
}

TEST(NetworkLoadTest, ProgressWithSpatialIndexRunsToItsLastColumn) {
  TempDir dir;
  TKVnetBase net;
  std::vector<int> seen;
  net.FOnNWLoadProgress = [&](void*, uint8_t p) { seen.push_back(p); };
  ASSERT_EQ(test::WriteAndLoad(test::GridGraph(), dir.path(), net), 0);
  const int nX = net.SpatialGrid.Columns;
  // The index carries progress past 47 in steps of 53 / nX per column, and the last report falls
  // one step short of 100: with 4 columns, 100 - 13.25 = 86.75 rounds to 87.
  EXPECT_EQ(seen[seen.size() - 2], static_cast<int>(std::nearbyint(100 - 53.0 / nX)));
  EXPECT_EQ(seen.back(), 0);
}

TEST(NetworkLoadTest, SpatialIndexBoxReplacesTheNodeBox) {
  TempDir dir;
  TKVnetBase net;
  TNetworkGraph g = test::GridGraph();
  // A shape point outside the node box widens the grid's box.
  const TFloatPoint far{-99.2, 19.5};
  g.AddLink(1, 2, -1, 1, {&far, 1});
  ASSERT_EQ(test::WriteAndLoad(g, dir.path(), net), 0);
  EXPECT_TRUE(net.SpatialGrid.Present);
  // The index's box replaces the node box, so the far shape point moves FMinX and FMaxY past the
  // nodes' -99.10 and 19.42.
  EXPECT_DOUBLE_EQ(net.FMinX, -99.2);
  EXPECT_DOUBLE_EQ(net.FMaxY, 19.5);
}

TEST(NetworkLoadTest, SecondLoadUnloadsFirstAndKeepsRoundaboutFlags) {
  TempDir dir;
  TNetworkGraph g = test::GridGraph();
  TKVnetBase net;
  ASSERT_EQ(test::WriteAndLoad(g, dir.path(), net), 0);
  net.FRoundabout.Set(3);
  ASSERT_EQ(net.CloseLink(2, 1536), 0);
  const auto adjacency = net.FAdjacency;
  ASSERT_EQ(net.NWLoad(), 0);
  // The roundabout flag survives the reload while the closure does not, and the adjacency copy
  // taken with link 2 closed differs from the reloaded one.
  EXPECT_TRUE(net.FRoundabout.Get(3));
  EXPECT_EQ(net.GetOpenStatus(2), 0);
  EXPECT_NE(net.FAdjacency, adjacency);
  EXPECT_EQ(net.LinkMax(), g.LinkCount());
}

TEST(NetworkLoadTest, StoredClosuresKeepTheirSigns) {
  TempDir dir;
  TNetworkGraph g = test::GridGraph();
  g.SetStoredClosure(5, 512);
  g.SetStoredClosure(6, 1536);
  TKVnetBase net;
  ASSERT_EQ(test::WriteAndLoad(g, dir.path(), net), 0);
  // Closures stored with the graph read back with the same codes; link 7 has none and reports 0.
  EXPECT_EQ(net.GetOpenStatus(5), 512);
  EXPECT_EQ(net.GetOpenStatus(6), 1536);
  EXPECT_EQ(net.GetOpenStatus(7), 0);
}

TEST(NetworkLoadTest, LoopLinkIsListedTwiceAtItsNode) {
  TempDir dir;
  TNetworkGraph g;
  g.AddNode(0, 0);
  g.AddNode(0.01, 0);
  g.AddLink(1, 2, 1.0f, 1);
  const TFloatPoint ring[2] = {{0.02, 0.01}, {0.02, -0.01}};
  g.AddLink(2, 2, 2.0f, 1, ring);
  TKVnetBase net;
  ASSERT_EQ(test::WriteAndLoad(g, dir.path(), net), 0);
  EXPECT_EQ(net.Valency(1), 3);
  // The loop on graph node 2 gives it valency 3, making it loaded node 1, and the loop fills
  // levels 2 and 3, once for each of its ends.
  EXPECT_EQ(net.FAdjacency[2][1], 2);
  EXPECT_EQ(net.FAdjacency[3][1], 2);
}

TEST(NetworkLoadTest, UnloadEmptiesArraysButKeepsSettings) {
  TempDir dir;
  TKVnetBase net;
  ASSERT_EQ(test::WriteAndLoad(test::GridGraph(), dir.path(), net), 0);
  net.SetSpeed(3, 80);
  // Unloading empties the arrays and the spatial grid but keeps FLevels and the speed table,
  // including class 3's speed under mode 1.
  net.NWUnLoad();
  EXPECT_FALSE(net.NWLoaded());
  EXPECT_TRUE(net.FFromNode.empty());
  EXPECT_TRUE(net.FAdjacency.empty());
  EXPECT_FALSE(net.SpatialGrid.Present);
  EXPECT_EQ(net.FSpeed[1][3], 80.0f);
  EXPECT_GT(net.FLevels, 0);
}

}  // namespace
}  // namespace kvnet
