// The route list run against recording fakes: the points snapped and entered in the location and
// via lists, the route list call with its arguments, the progress, the stops rewritten in the
// engine's order, the route output read back, and every way it fails.
#include "app/route/RouteListRun.h"

#include <gtest/gtest.h>

#include "app/route/RouteListRows.h"
#include "app/route/RouteOutput.h"
#include "tests/app/route/RouteTestSupport.h"

using namespace routetest;
using namespace platform::automation;
using kvnet::CalcMember;
using kvnet::NetMember;
using tramanta::test::WriteFileBytes;

namespace {

// A route output of two pieces around one stop, as the engine writes it.
const char* kMif =
    "Version 300\r\nDelimiter \",\"\r\nCoordSys Earth Projection 1, 104\r\nColumns 9\r\n  ID Integer\r\n"
    "  Name Char(30)\r\n  Time Float\r\n  TotalTime Float\r\n  TimeStamp Char(8)\r\n  Dist Float\r\n"
    "  TotalDist Float\r\n  Speed Float\r\n  Turn Integer\r\nData\r\n"
    "None\r\nPline 3\r\n-99.1 19.4\r\n-99 19.4\r\n-98.9 19.5\r\nNone\r\nLine -98.9 19.5 -98.8 19.6\r\nNone\r\n";
// The MID rows that go with kMif: the origin's via record, a road row of kind 0, the stop's via
// record, a road row of kind 9 and the destination's via record. The first test reads the second
// piece as a ferry and its load as 3, the stop's 5 loaded less 2 unloaded.
const char* kMid =
    "1,\"Origen\",0,0,\"0:00\",0,0,0,-1\r\n"
    "0,\"Uno||1||ET||-1||0||0||15||0\",10,10,\"0:00\",12.5,12.5,75,90\r\n"
    "2,\"Parada\",15,25,\"0:10\",0,12.5,0,0\r\n"
    "0,\"Dos||2||A||-1||9||0||||0\",20,45,\"0:25\",8,20.5,24,-2\r\n"
    "3,\"Destino\",0,45,\"0:45\",0,20.5,0,-3\r\n";

// Drives RouteListRun against a FakeEngine that records every call as text; the fields at the
// bottom steer what its handlers answer, so a test changes a field or replaces one handler and
// then runs.
class RouteListRunTest : public ::testing::Test {
 protected:
  // The origin and destination are the first and last vertices of kMif, and the stays 5 and 7 come
  // back as the R8 of their via-list calls.
  void SetUp() override {
    RouteResult& r = f.route().result;
    r.OriginPoint = {-99.1f, 19.4f};
    r.DestinationPoint = {-98.8f, 19.6f};
    r.OriginStayMinutes = 5;
    r.DestinationStayMinutes = 7;
    r.StopOrderMode = kStopOrderKept;
    Answer();
  }

  // Installs the default handlers; each failure case calls it again because an earlier case may
  // have replaced a handler with a failing one.
  void Answer() {
    // Each point snaps to the link numbered after its longitude's hundredths, halfway along.
    engine.On(NetMember::Coordinate2Location, [this](std::span<Variant> a, Variant& res) {
      const double lon = a[0].ToR8();
      // A longitude equal to offNetwork answers a nonzero code and fills no out-arguments, which
      // the run must treat as a failed snap.
      if (lon == offNetwork) {
        res = Variant(int32_t(-62));
        return;
      }
      // Out-arguments 2 and 3 carry link and fraction: -99.1 becomes link 9910, and the float
      // -98.9000015 times -100 rounds to 9890.
      a[2].Target() = Variant(static_cast<int32_t>(std::lround(-lon * 100)));
      a[3].Target() = Variant(fraction);
      res = Variant(int32_t(0));
    });
    // Both list setters succeed unless a case installs one that answers a nonzero code.
    for (CalcMember m : {CalcMember::LocationListSet, CalcMember::ViaListSet})
      engine.On(m, [](std::span<Variant>, Variant& res) { res = Variant(int32_t(0)); });
    // Writes the output pair under the path given as the first argument, then fills out-arguments
    // 10 and 11, which the first test reads back as TotalKm 20.5 and DrivingMinutes 45.
    engine.On(CalcMember::RouteList, [this](std::span<Variant> a, Variant& res) {
      if (writeOutput) {
        WriteFileBytes(a[0].ToBStr() + ".mif", kMif);
        WriteFileBytes(a[0].ToBStr() + ".mid", kMid);
      }
      a[10].Target() = Variant(20.5);
      a[11].Target() = Variant(45.0);
      res = Variant(routeListCode);
    });
  }

  // Appends to all six stop arrays together so they keep one length; the comment is the name with
  // a prefix, which the reorder test checks.
  void AddStop(float lon, float lat, double stay, double load, double unload, const std::string& name) {
    RouteResult& r = f.route().result;
    r.StopPoints.push_back({lon, lat});
    r.StopStayMinutes.push_back(stay);
    r.StopLoads.push_back(load);
    r.StopUnloads.push_back(unload);
    r.StopComments.push_back("comentario " + name);
    r.StopNames.push_back(name);
  }

  RouteFixture f;
  FakeEngine engine{f.route()};
  RouteContext c = f.Context();
  // The share along the link that every snap reports; the fractions test sets it to the link ends.
  double fraction = 0.5;
  double offNetwork = 1000;  // the longitude that does not snap
  // Returned by the route list; a nonzero value makes the run fail after the route list was
  // called.
  int32_t routeListCode = 0;
  // False leaves the route list reporting success without writing the MIF and MID.
  bool writeOutput = true;
};

}  // namespace

TEST_F(RouteListRunTest, ASnappedTripIsRoutedAndReadBack) {
  AddStop(-98.9f, 19.5f, 15, 5, 2, "Parada uno");
  // Second argument 0 shows progress and the failure message; the quiet test passes 1 and sees
  // neither.
  RouteListRun::RunRouteList(c, 0);
  const RouteResult& r = f.route().result;
  // The route list receives this path without an extension; the handler appends .mif and .mid to
  // it.
  const std::string out = (f.dataFolder() / "31501").string();
  // Each point is snapped, entered in the location list with its link and fraction, then in the
  // via list with a name for its role and its stay, so the stop goes in as Parada, not its own
  // name. Coordinates are floats widened to double, hence -99.0999984741211. The third I4 of the
  // route list is the number of points entered.
  EXPECT_EQ(engine.sequence,
            (std::vector<std::string>{
                "KVnet.Coordinate2Location R8 -99.0999984741211 R8 19.3999996185303 I4 0 R8 0 I4 0 R8 0 R8 0 R8 0",
                "KVcalc.LocationListSet I4 1 I4 9910 R8 0.5",
                "KVcalc.ViaListSet I4 1 BSTR \"Origen\" R8 5",
                "KVnet.Coordinate2Location R8 -98.9000015258789 R8 19.5 I4 0 R8 0 I4 0 R8 0 R8 0 R8 0",
                "KVcalc.LocationListSet I4 2 I4 9890 R8 0.5",
                "KVcalc.ViaListSet I4 2 BSTR \"Parada\" R8 15",
                "KVnet.Coordinate2Location R8 -98.8000030517578 R8 19.6000003814697 I4 0 R8 0 I4 0 R8 0 R8 0 R8 0",
                "KVcalc.LocationListSet I4 3 I4 9880 R8 0.5",
                "KVcalc.ViaListSet I4 3 BSTR \"Destino\" R8 7",
                "KVcalc.RouteList BSTR \"" + out + "\" I4 3 I4 2 I4 3 I4 3 R8 4 DATE 0 I4 1 BOOL -1 I4 1 R8 0 R8 0",
            }));
  // Five steps out of 5, only the first carrying text, each followed by one DoEvents.
  EXPECT_EQ(f.ui.Matching("ShowProgress"),
            (std::vector<std::string>{"ShowProgress 0 5 1 Calculando ruta...", "ShowProgress 0 5 2 ",
                                      "ShowProgress 0 5 3 ", "ShowProgress 0 5 4 ", "ShowProgress 0 5 5 "}));
  EXPECT_EQ(f.ui.Count("DoEvents"), 5u);
  EXPECT_FALSE(f.ui.Called("HideProgress"));  // the caller hides the panel
  EXPECT_TRUE(f.app.boxes->messages.empty());

  // -1 marks a calculated route; every failure leaves 0.
  EXPECT_EQ(r.RouteCalculated, -1);
  EXPECT_EQ(r.TotalKm, 20.5);
  EXPECT_EQ(r.DrivingMinutes, 45);
  ASSERT_EQ(r.RoutePieces.size(), 2u);
  // Piece 0 is kMif's Pline of three vertices, piece 1 its Line of two.
  EXPECT_EQ(r.RoutePieces[0].Lons, (std::vector<float>{-99.1f, -99.0f, -98.9f}));
  EXPECT_EQ(r.RoutePieces[1].Lats, (std::vector<float>{19.5f, 19.6f}));
  // Piece 1 follows the stop: its load is 5 loaded less 2 unloaded, and its road row has kind 9.
  EXPECT_EQ(r.RoutePieces[1].Load, 3);
  EXPECT_TRUE(r.RoutePieces[1].IsFerry);
  // The MIF and its item stream are gone; the MID stays for the route-list rows.
  EXPECT_FALSE(std::filesystem::exists(f.dataFolder() / RouteListRows::kRouteMif));
  EXPECT_FALSE(std::filesystem::exists(f.dataFolder() / RouteOutput::kRouteStream));
  EXPECT_TRUE(std::filesystem::exists(f.dataFolder() / RouteListRows::kRouteMid));
}

TEST_F(RouteListRunTest, FractionsAtTheLinkEndsMoveInside) {
  // 0 and 1 are moved 0.0001 inside the link; 0.25 passes unchanged.
  for (auto [given, sent] : {std::pair{0.0, "0.0001"}, std::pair{1.0, "0.9999"}, std::pair{0.25, "0.25"}}) {
    // Cleared on each pass so Matching sees only this run's location entry for the origin.
    engine.sequence.clear();
    fraction = given;
    RouteListRun::RunRouteList(c, 1);
    EXPECT_EQ(engine.Matching("KVcalc.LocationListSet I4 1"),
              std::vector<std::string>{"KVcalc.LocationListSet I4 1 I4 9910 R8 " + std::string(sent)});
  }
}

// Every case starts from the same trip and must end with RouteCalculated 0, exactly one failure
// message and HideProgress as the last UI call.
TEST_F(RouteListRunTest, EveryFailureLeavesNoRoute) {
  const RouteResult trip = f.route().result;
  struct Case {
    const char* what;
    std::function<void()> arrange;
    bool routeListCalled;
  };
  // The third field tells whether the failure comes before the route list is called or from the
  // route list itself.
  const Case cases[] = {
      {"a stop off the network", [&] { AddStop(1000, 40, 0, 0, 0, "Lejos"); }, false},
      {"the origin off the network", [&] { f.route().result.OriginPoint.Lon = 1000; }, false},
      // The engine keeps the previous route's entry when it refuses one (a stay that is not a number).
      {"a stay the engine refuses",
       [&] { engine.On(CalcMember::ViaListSet, [](std::span<Variant>, Variant& res) { res = Variant(int32_t(-30)); }); },
       false},
      {"a location the engine refuses",
       [&] {
         engine.On(CalcMember::LocationListSet, [](std::span<Variant>, Variant& res) { res = Variant(int32_t(-30)); });
       },
       false},
      {"a leg without a route", [&] { routeListCode = -38; }, true},
      {"no network loaded", [&] { routeListCode = -10; }, true},
      {"a route list that raises",
       [&] { engine.On(CalcMember::RouteList, [](std::span<Variant>, Variant&) { throw std::runtime_error("x"); }); },
       true},
      // Success reported without the route output is not a route of one empty piece.
      {"no route output", [&] { writeOutput = false; }, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    f.route().result = trip;
    routeListCode = 0;
    writeOutput = true;
    // Reinstalls the default handlers before arrange, so a case's override wins and does not leak
    // into the next case.
    Answer();
    k.arrange();
    engine.sequence.clear();
    f.ui.calls.clear();
    f.app.boxes->messages.clear();
    // Taken after arrange, so it already holds the added stop or the moved origin.
    const RouteResult before = f.route().result;
    RouteListRun::RunRouteList(c, 0);
    EXPECT_EQ(f.route().result.RouteCalculated, 0);
    EXPECT_EQ(!engine.Matching("KVcalc.RouteList").empty(), k.routeListCalled);
    ASSERT_EQ(f.app.boxes->messages.size(), 1u);
    EXPECT_EQ(f.app.boxes->messages[0].title, "Mensaje");
    EXPECT_EQ(f.app.boxes->messages[0].text.toStdString(), RouteListRun::kFailureMessage);
    EXPECT_EQ(f.ui.calls.back(), "HideProgress");
    // A failure before the route list leaves the result as it was apart from RouteCalculated.
    if (!k.routeListCalled) {
      RouteResult expected = before;
      expected.RouteCalculated = 0;
      EXPECT_EQ(f.route().result, expected);
    }
    // An earlier case's route list may have left the MID; removing it makes each case start
    // without one.
    std::filesystem::remove(f.dataFolder() / RouteListRows::kRouteMid);
  }
}

// With 1 as second argument, a failed route list makes no UI call at all and shows no message.
TEST_F(RouteListRunTest, AQuietRunThatFailsShowsNothing) {
  routeListCode = -38;
  RouteListRun::RunRouteList(c, 1);
  EXPECT_EQ(f.route().result.RouteCalculated, 0);
  EXPECT_TRUE(f.ui.calls.empty());
  EXPECT_TRUE(f.app.boxes->messages.empty());
}

// With kStopOrderOptimised the run asks the engine for each stop's new position and rewrites the
// stop arrays of both result and trip request before any output is read.
TEST_F(RouteListRunTest, AnOptimisedOrderRewritesTheStopsOfResultAndRequest) {
  AddStop(-98.91f, 19.5f, 11, 1, 0, "uno");
  AddStop(-98.92f, 19.5f, 22, 2, 0, "dos");
  AddStop(-98.93f, 19.5f, 33, 3, 0, "tres");
  f.route().result.StopOrderMode = kStopOrderOptimised;
  writeOutput = false;  // the order is rewritten before the output is read
  // The engine drives the stops as 3, 1, 2: route position i + 1 holds list position w.
  engine.On(CalcMember::LocationListGetNewPos, [](std::span<Variant> a, Variant& r) {
    const int32_t pos = a[0].ToI4();
    // Route positions 2, 3 and 4 map to list positions 4, 2 and 3; list position w is stop w - 1,
    // so the first stop after the origin becomes tres.
    r = Variant(int32_t(pos == 2 ? 4 : pos == 3 ? 2 : pos == 4 ? 3 : pos));
  });
  RouteListRun::RunRouteList(c, 0);
  ASSERT_EQ(engine.Matching("KVcalc.RouteList").size(), 1u);
  // In this mode the first I4 of the route list is 0, and five points are entered.
  EXPECT_NE(engine.Matching("KVcalc.RouteList")[0].find("\" I4 0 I4 2 I4 5 I4 3 "), std::string::npos);
  // Only positions 2 to 4 are asked for: the origin at 1 and the destination at 5 keep their
  // places.
  EXPECT_EQ(engine.Matching("KVcalc.LocationListGetNewPos"),
            (std::vector<std::string>{"KVcalc.LocationListGetNewPos I4 2", "KVcalc.LocationListGetNewPos I4 3",
                                      "KVcalc.LocationListGetNewPos I4 4"}));
  const RouteResult& r = f.route().result;
  // Element 0 stays the empty slot; every parallel array moves together, stays and loads included.
  EXPECT_EQ(r.StopNames, (std::vector<std::string>{"", "tres", "uno", "dos"}));
  EXPECT_EQ(r.StopStayMinutes, (std::vector<double>{0, 33, 11, 22}));
  EXPECT_EQ(r.StopLoads, (std::vector<double>{0, 3, 1, 2}));
  EXPECT_EQ(r.StopComments[1], "comentario tres");
  EXPECT_EQ(r.StopPoints[1].Lon, -98.93f);
  // The trip request gets the same order, and the stops grid is refilled.
  const TripRequest& t = f.route().trip;
  EXPECT_EQ(t.StopNames, r.StopNames);
  EXPECT_EQ(t.StopPoints, r.StopPoints);
  EXPECT_EQ(t.StopUnloads, r.StopUnloads);
  EXPECT_TRUE(f.ui.Called("FillStopsGrid"));
}

// ReorderStops takes one list position per stop, each from 2 to stop count + 1; a duplicate, the
// origin's 1, a position past the last stop, a wrong length or a negative value is refused.
TEST(RouteListRun, PositionsThatAreNotAnOrderOfTheStopsChangeNothing) {
  RouteResult r;
  r.StopPoints = {{}, {1, 1}, {2, 2}};
  r.StopStayMinutes = {0, 1, 2};
  r.StopLoads = {0, 1, 2};
  r.StopUnloads = {0, 1, 2};
  r.StopComments = {"", "a", "b"};
  r.StopNames = {"", "a", "b"};
  const RouteResult before = r;
  for (const std::vector<int32_t>& p : {std::vector<int32_t>{2, 2}, {1, 2}, {2, 4}, {3}, {-10, 2}})
    EXPECT_FALSE(RouteListRun::ReorderStops(r, p));
  // Refused orders change nothing.
  EXPECT_EQ(r, before);
  // Positions 3 and 2 put stop 2 (b) first and stop 1 (a) second.
  EXPECT_TRUE(RouteListRun::ReorderStops(r, {3, 2}));
  EXPECT_EQ(r.StopNames, (std::vector<std::string>{"", "b", "a"}));
}
