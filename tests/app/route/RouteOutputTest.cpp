// The route output read back into the route line: the MIF rewritten as an item stream, the
// pieces with their vertices, the load on board from the stops' via records and the ferry flag
// from the road rows, from route outputs written by the test.
#include "app/route/RouteOutput.h"

#include <gtest/gtest.h>

#include "app/route/RouteListRows.h"
#include "tests/support/TestEnv.h"

using namespace RouteOutput;
using tramanta::test::ReadFileBytes;
using tramanta::test::TempDir;
using tramanta::test::WriteFileBytes;

namespace {

const std::string kHeader =
    "Version 300\r\nDelimiter \",\"\r\nCoordSys Earth Projection 1, 104\r\nColumns 9\r\n  ID Integer\r\n"
    "  Name Char(40)\r\n  Time Float\r\n  TotalTime Float\r\n  TimeStamp Char(8)\r\n  Dist Float\r\n"
    "  TotalDist Float\r\n  Speed Float\r\n  Turn Integer\r\nData\r\n";

std::string Via(int id, const char* name, int turn = 0) {
  return std::to_string(id) + ",\"" + name + "\",0,0,\"0:00\",0,0,0," + std::to_string(turn) + "\r\n";
}

std::string Road(const std::string& name, int kind) {
  return "0,\"" + name + "||1||ET||-1||" + std::to_string(kind) + "||0||15||0\",1,1,\"0:00\",1,1,60,90\r\n";
}

std::string Pline(int n, double lon0) {
  std::string s = "Pline " + std::to_string(n) + "\r\n";
  for (int i = 0; i < n; ++i) s += std::to_string(lon0 + 0.01 * i) + " 19.5\r\n";
  return s;
}

class RouteOutputTest : public ::testing::Test {
 protected:
  // Writes the pair, converts and reads it back.
  bool Read(const std::string& mifObjects, const std::string& mid) {
    WriteFileBytes(dir / RouteListRows::kRouteMif, kHeader + mifObjects);
    WriteFileBytes(dir / RouteListRows::kRouteMid, mid);
    if (!ConvertRouteMif(dir.path())) return false;
    return LoadRouteGeometry(dir.path(), r);
  }
  void Stops(std::vector<std::pair<double, double>> loadUnload) {
    r.StopLoads = {0};
    r.StopUnloads = {0};
    for (auto [l, u] : loadUnload) {
      r.StopLoads.push_back(l);
      r.StopUnloads.push_back(u);
    }
    r.StopPoints.resize(r.StopLoads.size());
  }
  std::vector<double> Loads() const {
    std::vector<double> v;
    for (const RoutePiece& p : r.RoutePieces) v.push_back(p.Load);
    return v;
  }
  std::vector<bool> Ferries() const {
    std::vector<bool> v;
    for (const RoutePiece& p : r.RoutePieces) v.push_back(p.IsFerry);
    return v;
  }

  TempDir dir;
  RouteResult r;
};

}  // namespace

TEST_F(RouteOutputTest, TheMifBecomesAnItemStreamAndGoes) {
  WriteFileBytes(dir / RouteListRows::kRouteMif, "Pline 2\r\n-99.5 19.25\r\nNone\r\n");
  ASSERT_TRUE(ConvertRouteMif(dir.path()));
  EXPECT_FALSE(std::filesystem::exists(dir / RouteListRows::kRouteMif));
  EXPECT_EQ(ReadFileBytes(dir / kRouteStream), "Pline, 2\n-99.5, 19.25\nNone\n");

  // Without a MIF nothing is written.
  std::filesystem::remove(dir / kRouteStream);
  EXPECT_FALSE(ConvertRouteMif(dir.path()));
  EXPECT_FALSE(std::filesystem::exists(dir / kRouteStream));
}

TEST_F(RouteOutputTest, PiecesCarryTheirVerticesAndTheLoadOnBoard) {
  r.OriginLoad = 10;
  r.OriginUnload = 1;
  Stops({{5, 2}});
  ASSERT_TRUE(Read("None\r\nLine -99.1 19.4 -99 19.45\r\n" + Pline(23, -99) + "None\r\n" + Pline(3, -98.78) +
                       "None\r\n",
                   Via(1, "Origen", -1) + Road("A", 0) + Road("B", 0) + Via(2, "Parada") + Road("C", 0) +
                       Via(3, "Destino", -3)));
  ASSERT_EQ(r.RoutePieces.size(), 3u);
  EXPECT_EQ(r.RoutePieces[0].Lons, (std::vector<float>{-99.1f, -99.0f}));
  EXPECT_EQ(r.RoutePieces[0].Lats, (std::vector<float>{19.4f, 19.45f}));
  EXPECT_EQ(r.RoutePieces[1].Lons.size(), 23u);
  EXPECT_EQ(r.RoutePieces[1].Lats.size(), 23u);
  EXPECT_EQ(r.RoutePieces[1].Lons[22], static_cast<float>(-99 + 0.01 * 22));
  EXPECT_EQ(Loads(), (std::vector<double>{9, 9, 12}));  // the stop raised it by 3
  // The stream is gone; the MID stays for the route-list rows.
  EXPECT_FALSE(std::filesystem::exists(dir / kRouteStream));
  EXPECT_TRUE(std::filesystem::exists(dir / RouteListRows::kRouteMid));
}

TEST_F(RouteOutputTest, ATripWithoutStopsCarriesTheOriginsLoadThroughout) {
  r.OriginLoad = 4;
  r.OriginUnload = 6;
  Stops({});
  ASSERT_TRUE(Read(Pline(2, -99) + Pline(2, -98.9) + "None\r\n",
                   Via(1, "Origen", -1) + Road("A", 0) + Road("B", 0) + Via(2, "Destino", -3)));
  EXPECT_EQ(Loads(), (std::vector<double>{-2, -2}));
}

TEST_F(RouteOutputTest, FerriesAreFlaggedFromTheSegmentKind) {
  ASSERT_TRUE(Read(Pline(2, -110) + Pline(2, -109) + Pline(2, -108) + Pline(2, -107),
                   Via(1, "Origen", -1) + Road("Carretera", 0) + Road("Transbordador", 9) + Road("Caseta", 8) +
                       "0,\"Corta||1||ET||-1\",1,1,\"0:00\",1,1,60,90\r\n"));
  EXPECT_EQ(Ferries(), (std::vector<bool>{false, true, false, false}));
}

// Two stops at one place put two via records between two pieces; each adds its load and the
// following pieces keep their own road rows.
TEST_F(RouteOutputTest, StopsAtOnePlaceKeepLoadsAndFerriesAligned) {
  r.OriginLoad = 1;
  Stops({{2, 0}, {4, 0}, {8, 0}});
  ASSERT_TRUE(Read(Pline(2, -110) + Pline(2, -109) + Pline(2, -108) + Pline(2, -107),
                   Via(1, "Origen", -1) + Road("A", 0) + Via(2, "Parada") + Via(3, "Parada") + Road("Ferry", 9) +
                       Road("B", 0) + Via(4, "Parada") + Road("C", 0) + Via(5, "Destino", -3)));
  EXPECT_EQ(Loads(), (std::vector<double>{1, 7, 7, 15}));
  EXPECT_EQ(Ferries(), (std::vector<bool>{false, true, false, false}));
}

TEST_F(RouteOutputTest, AnOutputWithoutObjectsLeavesOneEmptyPiece) {
  r.RoutePieces = {RoutePiece{{1}, {2}, 3, true}, RoutePiece{}};
  ASSERT_TRUE(Read("None\r\nNone\r\n", Via(1, "Origen", -1) + Via(2, "Destino", -3)));
  EXPECT_EQ(r.RoutePieces, std::vector<RoutePiece>(1));
}

TEST_F(RouteOutputTest, AShortMidEndsThePieces) {
  ASSERT_TRUE(Read(Pline(2, -99) + Pline(2, -98) + Pline(2, -97), Via(1, "Origen", -1) + Road("A", 0)));
  EXPECT_EQ(r.RoutePieces.size(), 1u);
  EXPECT_EQ(r.RoutePieces[0].Lons.size(), 2u);

  // Without the MID (or the stream) nothing is read back.
  WriteFileBytes(dir / RouteListRows::kRouteMif, kHeader + Pline(2, -99));
  ASSERT_TRUE(ConvertRouteMif(dir.path()));
  std::filesystem::remove(dir / RouteListRows::kRouteMid);
  EXPECT_FALSE(LoadRouteGeometry(dir.path(), r));
  EXPECT_FALSE(std::filesystem::exists(dir / kRouteStream));
  EXPECT_EQ(r.RoutePieces, std::vector<RoutePiece>(1));
}

// A vertex count the stream cannot hold sizes nothing from it; the walk ends there.
TEST_F(RouteOutputTest, AVertexCountIsBoundedByTheStream) {
  const std::string mid = Via(1, "Origen", -1) + Road("A", 0) + Road("B", 0) + Road("C", 0);
  ASSERT_TRUE(Read(Pline(2, -99) + "Pline 5000000\r\n-98 19\r\n-97 19\r\n", mid));
  ASSERT_EQ(r.RoutePieces.size(), 2u);
  EXPECT_EQ(r.RoutePieces[1].Lons, (std::vector<float>{-98, -97}));  // what the stream held
  EXPECT_EQ(r.RoutePieces[1].Lats, (std::vector<float>{19, 19}));
  EXPECT_LT(r.RoutePieces[1].Lons.capacity(), 1000u);

  // A count no route output can hold, or one that is not a count, ends the walk.
  for (const char* bad : {"Pline 2000000000\r\n-98 19\r\n", "Pline -5\r\n-98 19\r\n", "Pline x\r\n",
                          "Pline 2.5\r\n"}) {
    ASSERT_TRUE(Read(Pline(2, -99) + bad + Pline(2, -96), mid)) << bad;
    EXPECT_EQ(r.RoutePieces.size(), 1u) << bad;
  }
}
