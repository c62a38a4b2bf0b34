/*
 * Tests the shape-point reader TCoord3Read and the TKVnetBase calls built on it. Shape points are
 * the bends between a link's two end nodes. Both the cached and the on-demand reader are run,
 * plain and scrambled, and must agree point for point. The TKVnetBase tests also remove or damage
 * coord3.bin to check the fall-backs.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include <filesystem>

#include "engine/network/TCoord3Read.h"
#include "engine/network/TKVnetBase.h"
#include "tests/engine/network/NetFixtures.h"
#include "tests/support/TestEnv.h"

namespace kvnet {
namespace {

using tramanta::test::TempDir;

// Link 3 runs from node 2 back to node 1, so its polyline starts at x 0.03.
TNetworkGraph ShapeGraph() {
  TNetworkGraph g;
  g.AddNode(0, 0);
  g.AddNode(0.03, 0);
  const TFloatPoint one[1] = {{0.01, 0.01}};
  const TFloatPoint three[3] = {{0.005, 0.001}, {0.01, 0.002}, {0.02, 0.003}};
  g.AddLink(1, 2, -1, 1, one);
  g.AddLink(1, 2, -1, 1);  // straight
  g.AddLink(2, 1, -1, 1, three);
  return g;
}

TEST(ShapePointsTest, CachedAndOnDemandReadTheSamePointsPlainAndScrambled) {
  for (int32_t key : {0, 31337}) {
    TempDir dir;
    TNetWriteOptions o;
    o.EncryptionKey = key;
    ASSERT_EQ(WriteNetwork(ShapeGraph(), dir.path().string(), o), 0);
    // Each reader takes the key the files were written with.
    TCoord3Read cached(key), onDemand(key);
    cached.Open(test::Folder(dir.path()), true);
    onDemand.Open(test::Folder(dir.path()), false);
    ASSERT_EQ(cached.IsOpen(), 1);
    ASSERT_EQ(onDemand.IsOpen(), 1);
    EXPECT_EQ(cached.LinkCount(), 3u);
    const int counts[] = {1, 0, 3};
    for (int32_t l = 1; l <= 3; ++l) {
      EXPECT_EQ(cached.PointCount(l), counts[l - 1]);
      EXPECT_EQ(onDemand.PointCount(l), counts[l - 1]);
      TSegments a, b;
      ASSERT_EQ(cached.GetPoints(l, a), 0);
      ASSERT_EQ(onDemand.GetPoints(l, b), 0);
      // Shape points fill indexes 1 to count; LastIndex leaves room for the two end nodes.
      ASSERT_EQ(a.LastIndex, counts[l - 1] + 1);
      ASSERT_EQ(b.LastIndex, a.LastIndex);
      for (int i = 1; i < a.LastIndex; ++i) {
        EXPECT_EQ(a.Points[i].X, b.Points[i].X);
        EXPECT_EQ(a.Points[i].Y, b.Points[i].Y);
      }
    }
    double x = 0, y = 0;
    // Point numbers are 1-based: link 3's third point is at x 0.02, while 4 and 0 fall outside.
    EXPECT_EQ(onDemand.GetPoint(3, 3, x, y), 0);
    EXPECT_EQ(x, 0.02);
    EXPECT_EQ(onDemand.GetPoint(3, 4, x, y), -30);
    EXPECT_EQ(cached.GetPoint(3, 0, x, y), -30);
    EXPECT_EQ(onDemand.EndPoint(1, false, x, y), 0);
    EXPECT_EQ(x, 0.01);  // one point: first and last are the same
    // A straight link has no shape points to return, giving -1.
    EXPECT_EQ(onDemand.EndPoint(2, true, x, y), -1);
    // false asks for the last shape point and true for the first, so link 3 gives 0.02.
    EXPECT_EQ(cached.EndPoint(3, false, x, y), 0);
    EXPECT_EQ(x, 0.02);
    TSegments none;
    // Link 4 does not exist in a three-link file.
    EXPECT_EQ(cached.GetPoints(4, none), -46);
    EXPECT_EQ(onDemand.EndPoint(4, true, x, y), -10);
  }
}

TEST(ShapePointsTest, LinkPolylineRunsFromNodeToNodeAndFallsBackToAStraightLine) {
  TempDir dir;
  TKVnetBase net;
  ASSERT_EQ(test::WriteAndLoad(ShapeGraph(), dir.path(), net), 0);
  TSegments s;
  ASSERT_EQ(net.LinkPolyline(3, s), 0);
  // Three shape points plus two nodes take indexes 0 to 4, running from node 2 at 0.03 to node 1
  // at 0.0.
  ASSERT_EQ(s.LastIndex, 4);
  EXPECT_EQ(s.Points[0].X, 0.03);
  EXPECT_EQ(s.Points[4].X, 0.0);
  ASSERT_EQ(net.LinkPolyline(2, s), 0);
  // A straight link holds only its two nodes.
  EXPECT_EQ(s.LastIndex, 1);
  EXPECT_EQ(net.LinkPolyline(0, s), -30);
  EXPECT_EQ(net.LinkPolyline(-1, s), -30);
  net.NWUnLoad();
  std::filesystem::remove(dir / "coord3.bin");
  ASSERT_EQ(net.NWLoad(), 0);
  // Without the shape file the call reports -46, yet still fills the straight line between the
  // nodes.
  ASSERT_EQ(net.LinkPolyline(3, s), -46);
  EXPECT_EQ(s.LastIndex, 1);
  EXPECT_EQ(s.Points[0].X, 0.03);
  EXPECT_EQ(s.Points[1].X, 0.0);
}

TEST(ShapePointsTest, DamagedOffsetsNeverReadOutsideTheFile) {
  TempDir dir;
  ASSERT_EQ(WriteNetwork(ShapeGraph(), dir.path().string()), 0);
  std::string bytes = tramanta::test::ReadFileBytes(dir / "coord3.bin");
  const uint32_t bad[3] = {12, 0xFFFFFFF0u, 8};  // second runs past the end, third backwards
  std::memcpy(bytes.data(), bad, 12);
  tramanta::test::WriteFileBytes(dir / "coord3.bin", bytes);
  for (bool cached : {false, true}) {
    TCoord3Read r(0);
    r.Open(test::Folder(dir.path()), cached);
    ASSERT_EQ(r.IsOpen(), 1);
    TSegments s;
    // In both modes a bad offset yields the points up to the end of the file, or none, instead of
    // a read outside it.
    EXPECT_EQ(r.GetPoints(1, s), 0);
    EXPECT_EQ(s.LastIndex, 5);  // the points up to the end of the file
    EXPECT_EQ(r.GetPoints(2, s), 0);
    EXPECT_EQ(s.LastIndex, 1);  // starts beyond the end: none
    EXPECT_EQ(r.GetPoints(3, s), 0);
    EXPECT_EQ(s.LastIndex, 5);
  }
}

TEST(ShapePointsTest, Location2CoordinateWalksTheLine) {
  TempDir dir;
  TNetworkGraph g;
  g.AddNode(0, 0);
  g.AddNode(0, 0.02);
  const TFloatPoint mid{0.0, 0.01};
  // One shape point halfway, so the link is two equal segments of 0.01.
  const int32_t l = g.AddLink(1, 2, -1, 1, {&mid, 1});
  TKVnetBase net;
  ASSERT_EQ(test::WriteAndLoad(g, dir.path(), net), 0);
  double x = 9, y = 9;
  // A quarter of the way is half of the first segment, so y is 0.005.
  ASSERT_EQ(net.Location2Coordinate(l, 0.25, x, y), 0);
  EXPECT_NEAR(y, 0.005, 1e-6);
  ASSERT_EQ(net.Location2Coordinate(l, 1, x, y), 0);
  EXPECT_EQ(y, 0.02);
  // Positions outside 0 to 1 are refused.
  EXPECT_EQ(net.Location2Coordinate(l, 1.01, x, y), -30);
  EXPECT_EQ(net.Location2Coordinate(l, -0.01, x, y), -30);
  net.NWUnLoad();
  std::filesystem::remove(dir / "coord3.bin");
  ASSERT_EQ(net.NWLoad(), 0);
  // The start node is known without shape points, but an inner position needs them.
  EXPECT_EQ(net.Location2Coordinate(l, 0, x, y), 0);
  EXPECT_EQ(y, 0.0);
  EXPECT_EQ(net.Location2Coordinate(l, 0.5, x, y), -46);
}

}  // namespace
}  // namespace kvnet
