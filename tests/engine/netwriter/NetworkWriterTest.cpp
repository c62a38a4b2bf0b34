/*
 * Checks the files WriteNetwork produces from a TNetworkGraph. It covers node renumbering,
 * node.bin with its 256-byte header and per-node link lists, and link.bin. It also covers the grid
 * in spatialindex.bin, the refusal of unlinked nodes and dangling links, and link lengths measured
 * on the sphere. Every value is read straight from the bytes with At.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <utility>

#include "engine/netwriter/NetworkGraph.h"
#include "engine/network/TKVnetBase.h"
#include "tests/support/TestEnv.h"

namespace kvnet {
namespace {

using tramanta::test::ReadFileBytes;
using tramanta::test::TempDir;

// Reads a T at any byte offset; memcpy avoids an unaligned access.
template <typename T>
T At(const std::string& bytes, size_t offset) {
  T v;
  std::memcpy(&v, bytes.data() + offset, sizeof v);
  return v;
}

TEST(NetworkWriterTest, NodesAreRenumberedByDescendingValencyKeepingTheirOrderOtherwise) {
  TNetworkGraph g;
  for (int i = 0; i < 5; ++i) g.AddNode(i, 0);
  // By descending valency, node 3 becomes 1, node 2 stays 2 and node 1 becomes 3, while the tied
  // nodes 4 and 5 keep their order. Entry 0 of the result is unused.
  g.AddLink(1, 2, 1, 0);
  g.AddLink(2, 3, 1, 0);
  g.AddLink(3, 4, 1, 0);
  g.AddLink(3, 5, 1, 0);
  // valencies: 1, 2, 3, 1, 1
  EXPECT_EQ(NetworkNodeNumbers(g), (std::vector<int32_t>{0, 3, 2, 1, 4, 5}));
}

TEST(NetworkWriterTest, NodeFileGroupsEntriesByLevel) {
  TempDir dir;
  TNetworkGraph g;
  for (int i = 0; i < 3; ++i) g.AddNode(i, 0);
  g.AddLink(1, 2, 1, 0);
  g.AddLink(2, 3, 1, 0);
  TNetWriteOptions o;
  o.Coordsys = "CoordSys Earth";
  ASSERT_EQ(WriteNetwork(g, dir.path().string(), o), 0);
  const std::string node = ReadFileBytes(dir / "node.bin");
  // A fixed word sits at offset 0, and byte 4 gives the length of the coordinate-system text that
  // follows.
  EXPECT_EQ(At<uint32_t>(node, 0), 20202020u);
  EXPECT_EQ(node[4], 14);
  EXPECT_EQ(node.substr(5, 14), "CoordSys Earth");
  EXPECT_EQ(At<int32_t>(node, 244), 2);  // levels
  EXPECT_EQ(At<int32_t>(node, 248), 1);  // nodes with valency >= 2
  EXPECT_EQ(At<int32_t>(node, 252), 3);  // nodes with valency >= 1
  // Node 1 (graph node 2) lists links 1 and 2; then nodes 2 and 3 one link each.
  const int32_t expected[] = {1, 2, 1, 2};
  // Link lists start at byte 256, in the new node order.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(At<int32_t>(node, 256 + 4 * i), expected[i]);
  EXPECT_EQ(node.size(), 256u + 16);
  const std::string link = ReadFileBytes(dir / "link.bin");
  EXPECT_EQ(At<int32_t>(link, 0), 2);  // link 1: graph nodes 1 -> 2 = network 2 -> 1
  EXPECT_EQ(At<int32_t>(link, 4), 1);
}

TEST(NetworkWriterTest, SpatialIndexListsALinkInEveryCellItCrosses) {
  TempDir dir;
  TNetworkGraph g;
  g.AddNode(0, 0);
  g.AddNode(10, 10);
  const TFloatPoint corner{10, 0};
  g.AddLink(1, 2, 1, 0);           // diagonal
  g.AddLink(1, 2, 1, 0, {&corner, 1});  // along the bottom, then up the right side
  TNetWriteOptions o;
  // With cells 2.5 wide, the 0 to 10 box needs 5 columns, because 10 itself falls into a fifth
  // cell.
  o.CellSize = 2.5;
  ASSERT_EQ(WriteNetwork(g, dir.path().string(), o), 0);
  const std::string s = ReadFileBytes(dir / "spatialindex.bin");
  // nX and nY sit at offsets 48 and 52. From 56 come nX*nY running totals, then the entries
  // themselves.
  const int32_t nX = At<int32_t>(s, 48), nY = At<int32_t>(s, 52);
  ASSERT_EQ(nX, 5);
  ASSERT_EQ(nY, 5);
  std::vector<std::vector<int32_t>> cells(static_cast<size_t>(nX * nY));
  size_t entry = 56 + 4 * static_cast<size_t>(nX * nY);
  int32_t prev = 0;
  for (int k = 0; k < nX * nY; ++k) {
    const int32_t total = At<int32_t>(s, 56 + 4 * static_cast<size_t>(k));
    // Cell k holds the entries between the previous running total and its own.
    for (int32_t e = prev; e < total; ++e, entry += 4) cells[k].push_back(At<int32_t>(s, entry));
    prev = total;
  }
  auto has = [&](int c, int r, int32_t v) {
    // Cells are stored column by column, so column c, row r is at c*nY + r.
    const auto& cell = cells[static_cast<size_t>(c * nY + r)];
    return std::find(cell.begin(), cell.end(), v) != cell.end();
  };
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(has(i, i, 1)) << i;        // the diagonal
    EXPECT_TRUE(has(i, 0, 2)) << i;        // bottom row
    EXPECT_TRUE(has(4, i, 2)) << i;        // right column
  }
  // Cells a link never crosses must not list it.
  EXPECT_FALSE(has(0, 4, 1));
  EXPECT_FALSE(has(1, 3, 2));
  // Nodes come after the links of their cell, numbered above the link count.
  const auto& corner00 = cells[0];
  ASSERT_FALSE(corner00.empty());
  EXPECT_GT(corner00.back(), 2);
  for (size_t i = 1; i < corner00.size(); ++i) {
    if (corner00[i - 1] > 2) {
      EXPECT_GT(corner00[i], 2);
    }
  }
}

TEST(NetworkWriterTest, LinksMustEndAtNodesAndEveryNodeHaveALink) {
  TempDir dir;
  TNetworkGraph g;
  g.AddNode(0, 0);
  g.AddLink(1, 2, 1, 0);
  // The link ends at node 2, which does not exist.
  EXPECT_EQ(WriteNetwork(g, dir.path().string()), -30);
  // The node without links first or in the middle (last below); one link joins the other two.
  for (const auto& [from, to] : {std::pair{2, 3}, std::pair{1, 3}}) {
    TNetworkGraph three;
    for (int x = 0; x < 3; ++x) three.AddNode(x, 0);
    three.AddLink(from, to, 1, 0);
    EXPECT_EQ(WriteNetwork(three, dir.path().string()), -30) << from << "-" << to;
  }
  TNetworkGraph lone;
  lone.AddNode(0, 0);
  lone.AddNode(1, 0);
  lone.AddNode(2, 0);
  lone.AddLink(1, 2, 1, 0);
  // Node 3 has no link, and the write fails before node.bin appears.
  EXPECT_EQ(WriteNetwork(lone, dir.path().string()), -30);
  EXPECT_FALSE(std::filesystem::exists(dir / "node.bin"));
  lone.AddLink(2, 3, 1, 0);
  EXPECT_EQ(WriteNetwork(lone, dir.path().string()), 0);
  // A folder that does not exist gives -32.
  EXPECT_EQ(WriteNetwork(TNetworkGraph(), (dir / "missing" / "folder").string()), -32);
}

TEST(NetworkWriterTest, MeasuresLinksOnTheSphereWhenAsked) {
  TempDir dir;
  TNetworkGraph g;
  g.AddNode(0, 0);
  g.AddNode(0, 1);
  // Cost -1 asks the writer to measure the link's length.
  g.AddLink(1, 2, -1, 0);
  ASSERT_EQ(WriteNetwork(g, dir.path().string()), 0);
  // One degree of latitude on a sphere of radius 6378.13 km is about 111.32 km.
  EXPECT_NEAR(At<float>(ReadFileBytes(dir / "dist.bin"), 0), 6378.13 * 3.14159265358979 / 180, 1e-3);
}

}  // namespace
}  // namespace kvnet
