/*
 * Checks the TKVnetBase network component, first unloaded and then with GridGraph written to a
 * temporary folder and loaded. It covers defaults, which setter values are ignored, directory
 * trimming and error texts. It also checks the notifications a bound calculator gets, link and
 * node validity, closures and their effect on adjacency, the node index by X, and the node layer
 * export. Queries on an unloaded component return -10.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <cstring>
#include <map>

#include "engine/network/TKVnetBase.h"
#include "tests/engine/network/NetFixtures.h"
#include "tests/support/TestEnv.h"

namespace kvnet {
namespace {

TEST(NetworkComponentTest, NewComponentHasItsDefaults) {
  TKVnetBase net;
  EXPECT_EQ(net.LinkMax(), -10);
  EXPECT_EQ(net.NodeMax(), -10);
  EXPECT_FALSE(net.NWLoaded());
  EXPECT_EQ(net.CoordinateWindow(), 20.0);
  EXPECT_EQ(net.FEpsg, 4326);
  EXPECT_EQ(net.Mode(), 1);
  EXPECT_EQ(net.Coord(), LatLong);
  // Speeds for modes 1 to 4 and all 32 classes start at 1.
  for (int m = 1; m <= 4; ++m)
    for (int c = 0; c < 32; ++c) EXPECT_EQ(net.FSpeed[m][c], 1.0f);
  // Without a loaded network, node and link queries answer -10.
  EXPECT_EQ(net.NodeCoordX(1), -10.0);
  EXPECT_EQ(net.GetLinkDist(1), -10.0f);
  EXPECT_EQ(net.Valency(1), -10);
  EXPECT_EQ(net.GetOpenStatus(1), -10);
}

TEST(NetworkComponentTest, SettersIgnoreValuesOutOfRange) {
  TKVnetBase net;
  // 16 is not taken as a coordinate system, so LatLong stays; XYm then sets a coordinate unit of
  // 0.001 km.
  net.SetCoord(16);
  EXPECT_EQ(net.Coord(), LatLong);
  net.SetCoord(XYm);
  EXPECT_EQ(net.Coord(), XYm);
  EXPECT_FLOAT_EQ(net.FCoordUnitKm, 0.001f);
  // Modes 0 and 5 are ignored; 3 is taken.
  net.SetMode(0);
  net.SetMode(5);
  EXPECT_EQ(net.Mode(), 1);
  net.SetMode(3);
  EXPECT_EQ(net.Mode(), 3);
  net.SetUnits(Miles);
  EXPECT_FLOAT_EQ(net.FOutputUnitKm, 1.609344f);
  net.SetUnits(2);
  EXPECT_EQ(net.Units(), Miles);
  // Asking for no GIS format leaves MIF, and zero links per cell leaves 50.
  net.SetGISFormat(kGisFormatNone);
  EXPECT_EQ(net.GISFormat(), kGisFormatMIF);
  net.SetSpatialIndexLinksPerCell(0);
  EXPECT_EQ(net.SpatialIndexLinksPerCell(), 50);
}

TEST(NetworkComponentTest, DirectoryIsTrimmedAndEndsInOneSeparator) {
  struct Case {
    const char* put;
    const char* expected;
  } cases[] = {{"  /data/red \t", "/data/red/"}, {"/data/red/", "/data/red/"}, {"", ""}, {"   ", ""}};
  for (const Case& c : cases) {
    TKVnetBase net;
    net.SetDirectory(c.put);
    EXPECT_EQ(net.Directory(), c.expected) << c.put;
  }
}

TEST(NetworkComponentTest, ErrorTexts) {
  EXPECT_EQ(TKVnetBase::ErrorMsg(0), "No error");
  EXPECT_EQ(TKVnetBase::ErrorMsg(-31), "Could not load network: wrong path, file not found etc.");
  EXPECT_EQ(TKVnetBase::ErrorMsg(-62), "Coordinate not within valid window");
  // Codes without a text of their own, such as -99 and -43, share the fallback text.
  EXPECT_EQ(TKVnetBase::ErrorMsg(-99), "Not defined");
  EXPECT_EQ(TKVnetBase::ErrorMsg(-43), "Not defined");
}

// Counts each notification the network sends to an attached calculator, so the test can tell which
// actions send which.
struct RecordingCalc : TBoundCalc {
  int resized = 0, reset = 0, destroyed = 0, signs = 0;
  void AllocateSearchArrays() override { ++resized; }
  void DropMaxLinkCost() override { ++reset; }
  void NetworkDestroyed() override { ++destroyed; }
  void AdjacencyChanged() override { ++signs; }
};

TEST(NetworkComponentTest, BoundCalculatorsHearOfLoadsUnitChangesAndDestruction) {
  tramanta::test::TempDir dir;
  RecordingCalc calc;
  {
    TKVnetBase net;
    net.AttachCalc(&calc);
    // One load sends one search-array allocation, one cost drop and one adjacency change.
    ASSERT_EQ(test::WriteAndLoad(test::GridGraph(), dir.path(), net), 0);
    EXPECT_EQ(calc.resized, 1);
    EXPECT_EQ(calc.reset, 1);
    EXPECT_EQ(calc.signs, 1);
    net.SetCoord(LatLong);
    EXPECT_EQ(calc.reset, 2);
    net.SetUnits(Miles);  // units do not reset the costs
    EXPECT_EQ(calc.reset, 2);
    // Loading attributes drops the costs and changes adjacency, while a closure only changes
    // adjacency.
    ASSERT_EQ(net.AttributeLoad(true), 0);
    EXPECT_EQ(calc.reset, 3);
    EXPECT_EQ(calc.signs, 2);
    ASSERT_EQ(net.CloseLink(1, 1536), 0);
    EXPECT_EQ(calc.signs, 3);
    EXPECT_EQ(calc.reset, 3);  // closing a link leaves the costs alone
    net.NWUnLoad();
    // Unloading allocates nothing; leaving the block destroys the network, which tells the
    // calculator exactly once.
    EXPECT_EQ(calc.resized, 1);
  }
  EXPECT_EQ(calc.destroyed, 1);
}

TEST(NetworkComponentTest, KeyAndTurnModeChangeOnlyWhileUnloaded) {
  tramanta::test::TempDir dir;
  TKVnetBase net;
  ASSERT_EQ(test::WriteAndLoad(test::GridGraph(), dir.path(), net), 0);
  net.SetEncryptionKey(77);
  net.SetTurnmode(true);
  // While a network is loaded the key and turn mode setters are ignored; after NWUnLoad the key is
  // taken.
  EXPECT_EQ(net.EncryptionKey(), 0);
  EXPECT_FALSE(net.Turnmode());
  net.NWUnLoad();
  net.SetEncryptionKey(77);
  EXPECT_EQ(net.EncryptionKey(), 77);
}

TEST(NetworkComponentTest, CoordinateWindowWidensTheNetworkBox) {
  tramanta::test::TempDir dir;
  TKVnetBase net;
  TNetWriteOptions o;
  o.WriteSpatialIndex = false;
  ASSERT_EQ(test::WriteAndLoad(test::GridGraph(), dir.path(), net, o), 0);
  // Box: x -99.10 .. -99.07, y 19.40 .. 19.42 (the bend is not a node).
  EXPECT_TRUE(net.InCoordinateWindow(-99.10 - 0.2 * 0.03 + 1e-9, 19.41));
  EXPECT_FALSE(net.InCoordinateWindow(-99.10 - 0.2 * 0.03 - 1e-6, 19.41));
  // Window 0 is the bare box with its edges included; a negative window accepts any point.
  net.SetCoordinateWindow(0);
  EXPECT_TRUE(net.InCoordinateWindow(-99.10, 19.40));
  EXPECT_TRUE(net.InCoordinateWindow(net.FMaxX, net.FMaxY));
  EXPECT_FALSE(net.InCoordinateWindow(-99.1000001, 19.41));
  net.SetCoordinateWindow(-1);
  EXPECT_TRUE(net.InCoordinateWindow(50, 80));
}

TEST(NetworkComponentTest, CheckLinkRejectsZeroPastTheEndAndZeroLength) {
  tramanta::test::TempDir dir;
  TNetworkGraph g = test::GridGraph();
  // A link added with length 0 loads, but CheckLink rejects it and its length query returns -30.
  const int32_t zero = g.AddLink(1, 2, 0.0f, 1);
  TKVnetBase net;
  ASSERT_EQ(test::WriteAndLoad(g, dir.path(), net), 0);
  EXPECT_FALSE(net.CheckLink(0));
  EXPECT_TRUE(net.CheckLink(1));
  EXPECT_FALSE(net.CheckLink(zero));
  EXPECT_FALSE(net.CheckLink(net.LinkMax() + 1));
  EXPECT_EQ(net.GetLinkDist(zero), -30.0f);
  EXPECT_FALSE(net.CheckNode(0));
  EXPECT_TRUE(net.CheckNode(net.NodeMax()));
  EXPECT_FALSE(net.CheckNode(net.NodeMax() + 1));
}

TEST(NetworkComponentTest, OpenStatusFollowsClosures) {
  tramanta::test::TempDir dir;
  TKVnetBase net;
  ASSERT_EQ(test::WriteAndLoad(test::GridGraph(), dir.path(), net), 0);
  struct Case {
    int16_t code;
    int32_t status;
  } cases[] = {{512, 512}, {1024, 1024}, {1536, 1536}, {0, 0}};
  for (const Case& c : cases) {
    ASSERT_EQ(net.CloseLink(4, c.code), 0);
    EXPECT_EQ(net.GetOpenStatus(4), c.status);
  }
  EXPECT_EQ(net.CloseLink(4, 256), -30);
  EXPECT_EQ(net.GetOpenStatus(4), 0);
  EXPECT_EQ(net.GetOpenStatus(0), -30);
}

TEST(NetworkComponentTest, AdjacentLinkRespectsTheFarEndsSign) {
  tramanta::test::TempDir dir;
  TKVnetBase net;
  ASSERT_EQ(test::WriteAndLoad(test::GridGraph(), dir.path(), net), 0);
  const int32_t from = net.FFromNode[1], to = net.FToNode[1];
  int level = 0;
  for (int s = 1; s <= net.Valency(to); ++s)
    if (std::abs(net.FAdjacency[s][to]) == 1) level = s;
  ASSERT_GT(level, 0);
  EXPECT_EQ(net.AdjacentLink(static_cast<uint8_t>(level), to), 1);
  // Closed along its direction: it cannot be left at the from-node toward `to`.
  ASSERT_EQ(net.CloseLink(1, 1024), 0);
  EXPECT_EQ(net.AdjacentLink(static_cast<uint8_t>(level), to), 0);
  // A level above the node's valency gives 0.
  EXPECT_EQ(net.AdjacentLink(static_cast<uint8_t>(net.Valency(from) + 1), from), 0);
}

TEST(NetworkComponentTest, NodeIndexOrdersNodesByX) {
  tramanta::test::TempDir dir;
  TKVnetBase net;
  // Building the index needs a loaded network; without one it returns -10.
  EXPECT_EQ(net.NodeIndexCreate(), -10);
  ASSERT_EQ(test::WriteAndLoad(test::GridGraph(), dir.path(), net), 0);
  ASSERT_EQ(net.NodeIndexCreate(), 0);
  EXPECT_TRUE(net.NodeIndexExist());
  // FNodeIndex is 1-based and lists node numbers in nondecreasing X.
  for (int i = 2; i <= net.NodeMax(); ++i)
    EXPECT_LE(net.FNodeX[net.FNodeIndex[i - 1]], net.FNodeX[net.FNodeIndex[i]]);
  net.NodeIndexDrop();
  EXPECT_FALSE(net.NodeIndexExist());
}

}  // namespace
}  // namespace kvnet

namespace kvnet {
namespace {

TEST(NetworkComponentTest, NodeLayerWritesEveryNodeAndStopsOnRequest) {
  tramanta::test::TempDir dir;
  TKVnetBase net;
  EXPECT_EQ(net.NodeCreate(), -10);
  ASSERT_EQ(test::WriteAndLoad(test::GridGraph(), dir.path(), net), 0);
  std::vector<int> seen;
  net.FOnAnalyzeProgress = [&](void*, uint8_t p, bool&) { seen.push_back(p); };
  ASSERT_EQ(net.NodeCreate(), 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "node.mif"));
  const std::string mid = tramanta::test::ReadFileBytes(dir / "node.mid");
  EXPECT_EQ(std::count(mid.begin(), mid.end(), '\n'), net.NodeMax());
  // Progress runs from 0 to 100, then a final 0 reports the end.
  EXPECT_EQ(seen.front(), 0);
  EXPECT_EQ(seen[seen.size() - 2], 100);
  EXPECT_EQ(seen.back(), 0);
  // Setting the stop flag once progress reaches 50 aborts the export with -50.
  net.FOnAnalyzeProgress = [](void*, uint8_t p, bool& stop) { stop = p >= 50; };
  EXPECT_EQ(net.NodeCreate(), -50);
}

}  // namespace
}  // namespace kvnet
