#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/calc/TKVcalc.h"
#include "tests/engine/calc/TestNet.h"
#include "tests/support/TestEnv.h"

namespace kvnet {
namespace {

using test::Graph;

struct Fixture : test::BoundCalc {
  explicit Fixture(const Graph& g) : BoundCalc(g) {
    calc.SetFastest();
    EXPECT_EQ(calc.ExtraVarCreate(), 0);
  }
};

// A -> B -> C, then C -> D -> A closing a square.
Graph Square() {
  Graph g;
  g.AddNode(-99.0, 19.0);
  g.AddNode(-99.0, 19.01);
  g.AddNode(-98.99, 19.01);
  g.AddNode(-98.99, 19.0);
  g.AddLink(1, 2, 1.1f, 1.5f);
  g.AddLink(2, 3, 1.05f, 1.0f);
  g.AddLink(3, 4, 1.1f, 1.2f);
  g.AddLink(4, 1, 1.05f, 1.3f);
  return g;
}

std::string Read(const std::filesystem::path& p) { return tramanta::test::ReadFileBytes(p); }

// The route output as the program asks for it: location list, driving directions, 24-hour
// stamps, via records; written the same whatever the locale's decimal separator.
TEST(RouteList, DirectionsAsMifMidPair) {
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  Fixture f(Square());
  tramanta::test::TempDir dir;
  ASSERT_EQ(f.calc.LocationListSet(1, 1, 0.25), 0);
  ASSERT_EQ(f.calc.LocationListSet(2, 2, 0.5), 0);
  ASSERT_EQ(f.calc.ViaListSet(1, "Origen", 0), 0);
  ASSERT_EQ(f.calc.ViaListSet(2, "Dest \"X\"", 30), 0);
  double dist = -1, time = -1;
  const std::string base = (dir / "31501").string();
  ASSERT_EQ(f.calc.RouteList(base, 3, 2, 2, 3, 0, 0.75, 1, true, 0, dist, time), 0);
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_NEAR(time, 31.625, 1e-5);
  EXPECT_NEAR(dist, 1.35, 1e-5);
  const std::string mid = Read(dir / "31501.mid");
  EXPECT_EQ(mid,
            "1,\"Origen\",0,0,\"18:00\",0,0,0,-1\r\n"
            "0,\"\",1.6,1.6,\"18:00\",1.35,1.35,49.8,-2\r\n"
            "2,\"Dest \"\"X\"\"\",30,31.6,\"18:02\",0,1.35,0,-3\r\n");
  const std::string mif = Read(dir / "31501.mif");
  EXPECT_EQ(mif,
            "Version 300\r\n"
            "Delimiter \",\"\r\n"
            "Columns 9\r\n"
            "  ID Integer\r\n"
            "  Name Char(8)\r\n"
            "  Time Float\r\n"
            "  TotalTime Float\r\n"
            "  TimeStamp Char(8)\r\n"
            "  Dist Float\r\n"
            "  TotalDist Float\r\n"
            "  Speed Float\r\n"
            "  Turn Integer\r\n"
            "Data\r\n"
            "None\r\n"
            "Pline 3\r\n"
            "-99 19.0025\r\n"
            "-99 19.01\r\n"
            "-98.995 19.01\r\n"
            "None\r\n");
}

// A line break inside a name would end the MID record early and shift every later column:
// each one is written as a blank.
TEST(RouteList, LineBreaksInNamesBecomeBlanks) {
  struct Case {
    const char* name;
    const char* written;
  };
  for (const Case c : {Case{"Calle\r\nNorte", "\"Calle  Norte\""}, Case{"Calle\nNorte", "\"Calle Norte\""},
                       Case{"\rCalle\r", "\" Calle \""}}) {
    Fixture f(Square());
    tramanta::test::TempDir dir;
    f.calc.LocationListSet(1, 1, 0.25);
    f.calc.LocationListSet(2, 2, 0.5);
    f.calc.ViaListSet(1, c.name, 0);
    f.calc.ViaListSet(2, "B", 0);
    double d = 0, t = 0;
    ASSERT_EQ(f.calc.RouteList((dir / "r").string(), 3, 2, 2, 1, 0, 0, 0, true, 0, d, t), 0);
    const std::vector<std::string> rows = tramanta::test::TextLines(Read(dir / "r.mid"));
    ASSERT_EQ(rows.size(), 3u) << c.written;  // via, leg, via
    EXPECT_EQ(tramanta::test::CommaFields(rows[0])[1], c.written);
  }
}

// A long stop name gets a column wide enough for it (up to MapInfo's 254), not the low byte of its length.
TEST(RouteList, NameColumnHoldsLongNames) {
  Fixture f(Square());
  tramanta::test::TempDir dir;
  f.calc.LocationListSet(1, 1, 0.25);
  f.calc.LocationListSet(2, 2, 0.5);
  f.calc.ViaListSet(1, std::string(300, 'a'), 0);
  f.calc.ViaListSet(2, std::string(200, 'b'), 0);
  double d = 0, t = 0;
  ASSERT_EQ(f.calc.RouteList((dir / "r").string(), 3, 2, 2, 1, 0, 0, 0, true, 0, d, t), 0);
  EXPECT_NE(Read(dir / "r.mif").find("  Name Char(254)\r\n"), std::string::npos);
  f.calc.ViaListSet(1, "x", 0);
  ASSERT_EQ(f.calc.RouteList((dir / "r").string(), 3, 2, 2, 1, 0, 0, 0, true, 0, d, t), 0);
  EXPECT_NE(Read(dir / "r.mif").find("  Name Char(200)\r\n"), std::string::npos);
}

// A writer that cannot create its files ends the call with -40 and leaves nothing behind.
TEST(RouteList, WriterFailureIsReported) {
  Fixture f(Square());
  tramanta::test::TempDir dir;
  f.calc.LocationListSet(1, 1, 0.25);
  f.calc.LocationListSet(2, 2, 0.5);
  double d = 0, t = 0;
  EXPECT_EQ(f.calc.RouteList((dir / "missing" / "r").string(), 3, 2, 2, 3, 0, 0, 1, false, 0, d, t), -40);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// Entering a roundabout from one road, passing one exit and leaving at the next: one record for
// the road and the roundabout, ended by exit number 2 (362), then the road beyond it.
TEST(RouteList, RoundaboutExitInDirections) {
  Graph g;
  g.AddNode(-99.0, 19.0);     // 1 A
  g.AddNode(-98.99, 19.0);    // 2 R1
  g.AddNode(-98.985, 19.005); // 3 R2
  g.AddNode(-98.98, 19.0);    // 4 R3
  g.AddNode(-98.97, 19.0);    // 5 B
  g.AddNode(-98.985, 19.02);  // 6 C
  g.AddLink(1, 2, 1, 1);                           // 1: road A
  g.AddLink(2, 3, 0.1f, 0.2f, true, false);        // 2: roundabout
  g.AddLink(3, 4, 0.1f, 0.2f, true, false);        // 3: roundabout
  g.AddLink(4, 2, 0.1f, 0.2f, true, false);        // 4: roundabout
  g.AddLink(4, 5, 1, 1);                           // 5: road B
  g.AddLink(3, 6, 5, 5);                           // 6: an exit not taken
  Fixture f(g);
  for (int l : {2, 3, 4}) f.net.FRoundabout.Set(static_cast<size_t>(l));
  tramanta::test::TempDir dir;
  f.calc.LocationListSet(1, 1, 0.5);
  f.calc.LocationListSet(2, 5, 0.5);
  double d = 0, t = 0;
  ASSERT_EQ(f.calc.RouteList((dir / "r").string(), 3, 2, 2, 3, 0, 0, 0, false, 0, d, t), 0);
  EXPECT_EQ(Read(dir / "r.mid"),
            "0.9,0.9,0.7,0.7,46.7,362\r\n"
            "0.5,1.4,0.5,1.2,60,-3\r\n");
  // Links whose length does not count in the directions keep their minutes only.
  for (int l : {2, 3}) f.net.FAttributeBit12.Set(static_cast<size_t>(l));
  ASSERT_EQ(f.calc.RouteList((dir / "r").string(), 3, 2, 2, 3, 0, 0, 0, false, 0, d, t), 0);
  EXPECT_EQ(Read(dir / "r.mid"),
            "0.9,0.9,0.5,0.5,33.3,362\r\n"
            "0.5,1.4,0.5,1,60,-3\r\n");
  EXPECT_NEAR(d, 1.0, 1e-6);
}

// The clock text of the first record for start times around the day's edges.
TEST(RouteList, TimeStampTexts) {
  Fixture f(Square());
  tramanta::test::TempDir dir;
  f.calc.LocationListSet(1, 1, 0.25);
  f.calc.LocationListSet(2, 2, 0.5);
  f.calc.ViaListSet(1, "A", 0);
  f.calc.ViaListSet(2, "B", 0);
  struct Case {
    double start;  // days
    int format;
    const char* stamp;
  };
  const double minute = 1.0 / 1440;
  for (const Case& c : {Case{0.75, 1, "\"18:00\""}, Case{0.75, 2, "\"6:00 PM\""},
                        Case{(23 * 60 + 59.6) * minute, 1, "\"0:00\""}, Case{(12 * 60 + 30) * minute, 2, "\"12:30 PM\""},
                        Case{5 * minute, 2, "\"12:05 AM\""}, Case{(13 * 60 + 7) * minute, 2, "\"1:07 PM\""},
                        Case{2.5, 3, "\"2.5\""}}) {
    double d = 0, t = 0;
    ASSERT_EQ(f.calc.RouteList((dir / "r").string(), 3, 2, 2, 1, 0, c.start, c.format, true, 0, d, t), 0);
    const std::string mid = Read(dir / "r.mid");
    EXPECT_EQ(tramanta::test::CommaFields(mid.substr(0, mid.find('\r')))[4], c.stamp) << c.start << " " << c.format;
  }
}

// Values are rounded half to even; the speed comes from the unrounded values.
TEST(RouteList, RowRounding) {
  Graph g;
  g.AddNode(-99.0, 19.0);
  g.AddNode(-98.97, 19.0);
  g.AddLink(1, 2, 3.0625f, 2.25f);
  Fixture f(g);
  tramanta::test::TempDir dir;
  f.calc.NodeListSet(1, f.N(1));
  f.calc.NodeListSet(2, f.N(2));
  double d = 0, t = 0;
  ASSERT_EQ(f.calc.RouteList((dir / "r").string(), 3, 1, 2, 4, 0, 0, 0, false, 0, d, t), 0);
  EXPECT_EQ(Read(dir / "r.mid"), "1,2.2,2.2,3.062,3.062,81.7\r\n");
  EXPECT_EQ(t, 2.25);
  EXPECT_EQ(d, 3.0625);
}

// Two stops on one node: a record without geometry per leg, or nothing per link.
TEST(RouteList, RepeatedNodeStop) {
  Fixture f(Square());
  tramanta::test::TempDir dir;
  f.calc.NodeListSet(1, f.N(1));
  f.calc.NodeListSet(2, f.N(1));
  f.calc.NodeListSet(3, f.N(2));
  double d = 0, t = 0;
  ASSERT_EQ(f.calc.RouteList((dir / "r").string(), 3, 1, 3, 1, 0, 0, 0, false, 0, d, t), 0);
  EXPECT_EQ(Read(dir / "r.mid"), "0,0,0,0,0\r\n1.5,1.5,1.1,1.1,44\r\n");
  const std::string mif = Read(dir / "r.mif");
  EXPECT_NE(mif.find("Data\r\nNone\r\nLine "), std::string::npos) << mif;
  ASSERT_EQ(f.calc.RouteList((dir / "r").string(), 3, 1, 3, 4, 0, 0, 0, false, 0, d, t), 0);
  EXPECT_EQ(Read(dir / "r.mid"), "1,1.5,1.5,1.1,1.1,44\r\n");
}

// Time costs without extra labels: no distance or speed columns.
TEST(RouteList, TimeOnlyColumns) {
  test::BoundCalc f(Square());
  f.calc.SetFastest();
  tramanta::test::TempDir dir;
  f.calc.LocationListSet(1, 1, 0.5);
  f.calc.LocationListSet(2, 2, 0.5);
  double d = -1, t = -1;
  ASSERT_EQ(f.calc.RouteList((dir / "r").string(), 3, 2, 2, 1, 0, 0, 1, false, 0, d, t), 0);
  const std::string mif = Read(dir / "r.mif");
  EXPECT_NE(mif.find("Columns 3\r\n  Time Float\r\n  TotalTime Float\r\n  TimeStamp Char(8)\r\nData"), std::string::npos)
      << mif;
  EXPECT_EQ(Read(dir / "r.mid"), "1.2,1.2,\"0:00\"\r\n");
  EXPECT_NEAR(t, 1.25, 1e-6);
  EXPECT_EQ(d, 0);
}

TEST(RouteList, ArgumentChecks) {
  Fixture f(Square());
  double d = 7, t = 7;
  struct Bad {
    int tsp, list, num, concat, timefmt, road;
  };
  for (const Bad b : {Bad{3, 2, 2, 3, 4, 0}, Bad{5, 2, 2, 3, 1, 0}, Bad{9, 2, 2, 3, 1, 0}, Bad{3, 0, 2, 3, 1, 0},
                      Bad{3, 2, 2, 5, 1, 0}, Bad{3, 2, 2, 3, 1, -1}, Bad{3, 2, 2, 3, 1, 100}, Bad{3, 2, 5000, 3, 1, 0}})
    EXPECT_EQ(f.calc.RouteList("x", b.tsp, b.list, b.num, b.concat, 0, 0, b.timefmt, true, b.road, d, t), -30);
  EXPECT_EQ(f.calc.RouteList("x", 3, 2, 2, 3, -1, 0, 1, true, 0, d, t), -30);
  EXPECT_EQ(f.calc.RouteList("x", 3, 2, 2, 3, 0, 0, 1, true, 5, d, t), -49);
  f.calc.SetCostDist(0.5f);
  EXPECT_EQ(f.calc.RouteList("x", 3, 2, 2, 3, 0, 0, 1, true, 0, d, t), -56);
  f.calc.SetFastest();
  f.calc.LocationListSet(1, 1, 0.5);
  EXPECT_EQ(f.calc.RouteList("x", 3, 2, 4, 3, 0, 0, 1, true, 0, d, t), -55);  // entries 3, 4 empty
  EXPECT_EQ(d, 7);
  EXPECT_EQ(t, 7);
}

// A leg without a route after a written one: nothing stays on disk and both totals are 0.
TEST(RouteList, FailedLegLeavesNoFiles) {
  Graph g = Square();
  g.AddNode(-98.0, 19.0);
  g.AddNode(-98.0, 19.01);
  g.AddLink(5, 6, 1, 1);
  Fixture f(g);
  tramanta::test::TempDir dir;
  f.calc.LocationListSet(1, 1, 0.5);
  f.calc.LocationListSet(2, 3, 0.5);
  f.calc.LocationListSet(3, 5, 0.5);
  double d = 7, t = 7;
  EXPECT_EQ(f.calc.RouteList((dir / "r").string(), 3, 2, 3, 1, 0, 0, 1, false, 0, d, t), -38);
  EXPECT_EQ(d, 0);
  EXPECT_EQ(t, 0);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// A closed node route of three stops writes three legs and four via records, the first stop twice.
TEST(RouteList, ClosedNodeRoutePerLeg) {
  Fixture f(Square());
  tramanta::test::TempDir dir;
  auto n = [&](int v) { return f.lg.NodeMap[static_cast<size_t>(v)]; };
  f.calc.NodeListSet(1, n(1));
  f.calc.NodeListSet(2, n(2));
  f.calc.NodeListSet(3, n(3));
  f.calc.ViaListSet(1, "A", 0);
  f.calc.ViaListSet(2, "B", 0);
  f.calc.ViaListSet(3, "C", 0);
  double d = 0, t = 0;
  ASSERT_EQ(f.calc.RouteList((dir / "r").string(), 4, 1, 3, 1, 0, 0, 0, true, 0, d, t), 0);
  const std::string mid = Read(dir / "r.mid");
  EXPECT_EQ(mid,
            "1,\"A\",0,0,0,0,0\r\n"
            "0,\"\",1.5,1.5,1.1,1.1,44\r\n"
            "2,\"B\",0,1.5,0,1.1,0\r\n"
            "0,\"\",1,2.5,1.05,2.15,63\r\n"
            "3,\"C\",0,2.5,0,2.15,0\r\n"
            "0,\"\",2.5,5,2.15,4.3,51.6\r\n"
            "1,\"A\",0,5,0,4.3,0\r\n");
  EXPECT_NEAR(t, 5.0, 1e-5);
  EXPECT_NEAR(d, 4.3, 1e-5);
}

TEST(RouteList, OptimisedOrderIsReadBack) {
  Fixture f(Square());
  tramanta::test::TempDir dir;
  // Stops given out of order around the square; a closed tour visits them in ring order.
  f.calc.LocationListSet(1, 1, 0.5);
  f.calc.LocationListSet(2, 3, 0.5);
  f.calc.LocationListSet(3, 2, 0.5);
  f.calc.LocationListSet(4, 4, 0.5);
  double d = 0, t = 0;
  ASSERT_EQ(f.calc.RouteList((dir / "r").string(), 1, 2, 4, 1, 0, 0, 0, false, 0, d, t), 0);
  EXPECT_EQ(f.calc.LocationListGetNewPos(1), 1);
  EXPECT_EQ(f.calc.LocationListGetNewPos(2), 3);
  EXPECT_EQ(f.calc.LocationListGetNewPos(3), 2);
  EXPECT_EQ(f.calc.LocationListGetNewPos(4), 4);
  EXPECT_NEAR(t, 5.0, 1e-4);
}

}  // namespace
}  // namespace kvnet
