// The route-list rows as the program reads them: the road attribute text, and the segments with
// their points and the load on board, from MID files written by the test.
#include "app/route/RouteListRows.h"

#include <gtest/gtest.h>

#include "tests/support/TestEnv.h"

using namespace RouteListRows;
using tramanta::test::TempDir;
using tramanta::test::WriteFileBytes;

namespace {

// Builds an eight-field road attribute text like the engine's, with every field free, including
// the number, so each can be checked on its own.
std::string Road(const std::string& name, int category, const std::string& nom, int booth, int kind, int number,
                 const std::string& route, const std::string& section) {
  return name + "||" + std::to_string(category) + "||" + nom + "||" + std::to_string(booth) + "||" +
         std::to_string(kind) + "||" + std::to_string(number) + "||" + route + "||" + section;
}

// Builds one MID row with a time of 1.5, a running time of 3, "0:01", the given distance, a
// running distance of 9.5 and a speed of 60. std::to_string writes the distance with six decimals,
// so 2.625 appears as "2.625000".
std::string Row(int id, const std::string& name, double km, int turn) {
  return std::to_string(id) + ",\"" + name + "\",1.5,3,\"0:01\"," + std::to_string(km) + ",9.5,60," +
         std::to_string(turn) + "\r\n";
}

// A trip of one stop: origin load 10, unload 1; the stop loads 2 and unloads 5.
RouteResult Trip() {
  RouteResult r;
  r.OriginPoint = {-99.0f, 19.0f};
  r.DestinationPoint = {-98.0f, 20.0f};
  r.OriginLoad = 10;
  r.OriginUnload = 1;
  // The destination's load and unload show in no segment: the final segment keeps the 6 that was
  // on board after the stop.
  r.DestinationLoad = 4;
  r.DestinationUnload = 6;
  r.StopPoints = {{}, {-98.5f, 19.5f}};
  r.StopStayMinutes = {0, 15};
  r.StopLoads = {0, 2};
  r.StopUnloads = {0, 5};
  r.StopComments = {"", ""};
  r.StopNames = {"", "Parada"};
  // Road rows take these pieces in order: segment 1 spans the first and last vertex of piece 0,
  // and segment 3 spans piece 1.
  r.RoutePieces = {RoutePiece{{-99.0f, -98.8f, -98.5f}, {19.0f, 19.2f, 19.5f}, 9, false},
                   RoutePiece{{-98.5f, -98.0f}, {19.5f, 20.0f}, 6, false}};
  return r;
}

}  // namespace

TEST(RouteListRows, RoadAttributeTextSplitsIntoItsEightFields) {
  struct Case {
    const char* text;
    bool ok;
    std::string road, nom, route, section;
    int16_t category, kind;
    int32_t booth, number;
  };
  const Case cases[] = {
      {"Origen", true, "", "", "", "0", 0, 0, -1, 0},
      {"Méx 15||1||ET||-1||0||0||15D", true, "", "", "", "0", 0, 0, -1, 0},  // 7 fields: defaults
      {"Méx 15||1||ET||-1||0||0||15D||RPD-3", true, "Méx 15", "ET", "15D", "RPD-3", 1, 0, -1, 0},
      {"Caseta||2||A||417||8||12||57||0||extra", true, "Caseta", "A", "57", "0", 2, 8, 417, 12},
      {"Ferry||6||N.C.||-1||9||0||||0", true, "Ferry", "N.C.", "", "0", 6, 9, -1, 0},
      {"Halves||2.5||A||3.5||0||0||1||0", true, "Halves", "A", "1", "0", 2, 0, 4, 0},  // to even
      {"Mal||x||A||-1||0||0||1||0", false, "", "", "", "", 0, 0, 0, 0},
      {"Mal||1||A||||0||0||1||0", false, "", "", "", "", 0, 0, 0, 0},  // an empty booth number is not a number
      {"Mal||70000||A||-1||0||0||1||0", false, "", "", "", "", 0, 0, 0, 0},  // beyond a 16-bit category
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // An empty optional means a numeric field could not be read or was out of range. A text with
    // fewer than eight fields is still accepted, and every field then keeps its default.
    auto a = SplitRoadAttributeText(c.text);
    ASSERT_EQ(a.has_value(), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(a->RoadName, c.road);
    EXPECT_EQ(a->NomClass, c.nom);
    EXPECT_EQ(a->RouteNumber, c.route);
    EXPECT_EQ(a->SectionId, c.section);
    EXPECT_EQ(a->Category, c.category);
    EXPECT_EQ(a->KindCode, c.kind);
    EXPECT_EQ(a->TollBoothNumber, c.booth);
    EXPECT_EQ(a->Number, c.number);
  }
}

TEST(RouteListRows, SegmentsFollowTheRowsWithPointsAndLoad) {
  TempDir dir;
  // The rows are: origin, a road, a stop (ID 2), a second road, and the destination (ID 3).
  WriteFileBytes(dir / kRouteMid, Row(1, "Origen", 0, -1) +
                                      Row(0, Road("Calle 1", 5, "C", -1, 0, 7, "-", "0"), 2.625, 90) +
                                      Row(2, "Parada", 0, 0) +
                                      Row(0, Road("Avenida 4", 4, "B", 12, 8, 0, "57", "RPD-1"), 1.06, -2) +
                                      Row(3, "Destino", 0, -3));
  std::vector<RouteSegment> segs;
  ReadRouteSegments(dir.path(), Trip(), segs);
  ASSERT_EQ(segs.size(), 5u);

  // The end rows get fixed names and category texts: "1" for the origin, "2" for a stop and "3"
  // for the destination. They take their coordinates from the trip's points.
  EXPECT_EQ(segs[0].Name, "Inicio de ruta");
  EXPECT_EQ(segs[0].CategoryText, "1");
  EXPECT_EQ(segs[0].Load, 0);
  EXPECT_EQ(segs[0].StartLon, -99.0f);
  EXPECT_EQ(segs[0].EndLat, 19.0f);
  EXPECT_EQ(segs[0].SectionId, "0");
  EXPECT_EQ(segs[0].TollBoothNumber, -1);

  EXPECT_EQ(segs[1].Name, "Calle 1");
  EXPECT_EQ(segs[1].CategoryText, "5");
  EXPECT_EQ(segs[1].NomClass, "C");
  EXPECT_EQ(segs[1].NumberText, "7");
  EXPECT_EQ(segs[1].Load, 9);  // origin load 10 - unload 1
  EXPECT_DOUBLE_EQ(segs[1].Km, 2.625);
  EXPECT_EQ(segs[1].StartLon, -99.0f);  // first and last vertex of piece 0
  EXPECT_EQ(segs[1].EndLon, -98.5f);
  EXPECT_EQ(segs[1].EndLat, 19.5f);

  EXPECT_EQ(segs[2].Name, "Parada en ruta");
  EXPECT_EQ(segs[2].CategoryText, "2");
  EXPECT_EQ(segs[2].StartLon, -98.5f);
  // The stop's own segment still shows the load from before the stop; only the road after it shows
  // the new value.
  EXPECT_EQ(segs[2].Load, 9);

  EXPECT_EQ(segs[3].Name, "Avenida 4");
  EXPECT_EQ(segs[3].Load, 6);  // the stop lowered it by 3
  EXPECT_EQ(segs[3].TollBoothNumber, 12);
  EXPECT_EQ(segs[3].KindCodeText, "8");
  EXPECT_EQ(segs[3].RouteNumber, "57");
  EXPECT_EQ(segs[3].SectionId, "RPD-1");
  EXPECT_EQ(segs[3].StartLon, -98.5f);  // piece 1
  EXPECT_EQ(segs[3].EndLat, 20.0f);

  EXPECT_EQ(segs[4].Name, "Fin de ruta");
  EXPECT_EQ(segs[4].CategoryText, "3");
  EXPECT_EQ(segs[4].StartLon, -98.0f);
  EXPECT_EQ(segs[4].Load, 6);
}

TEST(RouteListRows, AnEndRowTakesNoPieceWhateverItsId) {
  TempDir dir;
  // The destination row has ID 0, like a road, but turn -3; it is still read as the end and takes
  // no route piece.
  WriteFileBytes(dir / kRouteMid, Row(1, "Origen", 0, -1) + Row(0, Road("A", 1, "ET", -1, 0, 0, "1", "0"), 5, 0) +
                                      Row(0, "Destino", 0, -3));
  RouteResult r = Trip();
  // Without stops, the single road row takes piece 0 and its load of 9.
  r.StopPoints = {{}};
  std::vector<RouteSegment> segs;
  ReadRouteSegments(dir.path(), r, segs);
  ASSERT_EQ(segs.size(), 3u);
  EXPECT_EQ(segs[1].Load, 9);
  EXPECT_EQ(segs[2].Name, "Fin de ruta");
  EXPECT_EQ(segs[2].StartLon, -98.0f);
}

TEST(RouteListRows, ReadingStopsAtTheFirstRowThatCannotBeRead) {
  TempDir dir;
  // The vector starts with five entries, which shows that reading replaces its contents; with no
  // file at all it ends with one default segment.
  std::vector<RouteSegment> segs{5};
  ReadRouteSegments(dir.path(), Trip(), segs);  // no file
  ASSERT_EQ(segs.size(), 1u);
  EXPECT_EQ(segs[0], RouteSegment{});

  struct Case {
    const char* what;
    std::string bad;
  };
  const Case cases[] = {
      {"an ID that is not a number", "x,\"Calle\",1,1,\"0:00\",1,1,1,0\r\n"},
      {"a numeric attribute that is not a number", Row(0, "A||z||B||-1||0||0||1||0", 1, 0)},
      {"a short last row", "0,\"Calle\",1,1\r\n"},
  };
  for (const Case& c : cases) {
    // The unreadable row sits between two good ones. Reading keeps only the origin's segment and
    // drops everything from the bad row on, the destination included.
    WriteFileBytes(dir / kRouteMid, Row(1, "Origen", 0, -1) + c.bad + Row(3, "Destino", 0, -3));
    ReadRouteSegments(dir.path(), Trip(), segs);
    EXPECT_EQ(segs.size(), 1u) << c.what;
    EXPECT_EQ(segs[0].Name, "Inicio de ruta") << c.what;
  }
}

TEST(RouteListRows, AtMostTheRowCapIsRead) {
  TempDir dir;
  std::string mid;
  // A stop row with "\n" line endings only; it is repeated until it passes the cap by two rows.
  const std::string row = "2,\"\",0,0,\"\",0,0,0,0\n";
  mid.reserve(row.size() * (kMaxSegmentRows + 2));
  for (int32_t i = 0; i < kMaxSegmentRows + 2; ++i) mid += row;
  WriteFileBytes(dir / kRouteMid, mid);
  std::vector<RouteSegment> segs;
  ReadRouteSegments(dir.path(), Trip(), segs);
  // Reading stops at exactly kMaxSegmentRows segments and ignores the rows beyond the cap.
  EXPECT_EQ(segs.size(), static_cast<size_t>(kMaxSegmentRows));
}
