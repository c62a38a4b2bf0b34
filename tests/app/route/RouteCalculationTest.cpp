// The route calculation driver on recording fakes: what it fixes in the result, when it sets the
// engine up and closes roads and ferries, what it shows on success and failure, the view fit,
// the NOM-012 hand-over and the quiet recalculation.
#include "app/route/RouteCalculation.h"

#include <gtest/gtest.h>

#include "app/core/CoreSettings.h"
#include "app/map/LabelBitmaps.h"
#include "app/route/RouteListRun.h"
#include "app/route/RouteRecordFile.h"
#include "app/vehicles/MyVehicles.h"
#include "tests/app/route/RouteTestSupport.h"

using namespace routetest;
using namespace platform::automation;
using kvnet::CalcMember;
using kvnet::NetMember;
using tramanta::test::WriteFileBytes;

namespace {

// The polyline of the route list's only road row, drawn from the origin at (-99.1, 19.4) through
// (-99, 19.4) to the destination at (-98.9, 19.5); it gives the single route piece that the
// success test expects.
const char* kMif = "Version 300\r\nData\r\nNone\r\nPline 3\r\n-99.1 19.4\r\n-99 19.4\r\n-98.9 19.5\r\nNone\r\n";
const char* kMid =
    "1,\"Origen\",0,0,\"0:00\",0,0,0,-1\r\n"
    "0,\"Uno||1||ET||-1||0||0||15||0\",10,10,\"0:00\",12.5,12.5,75,90\r\n"
    "2,\"Destino\",0,10,\"0:10\",0,12.5,0,-3\r\n";

class RouteCalculationTest : public ::testing::Test {
 protected:
  // The answers go to the fixture's engine before the trip is filled in. Because snaps is read by
  // reference, a test can set it to false later and make every following snap fail.
  void SetUp() override { Answer(engine, snaps); Trip(f); }

  // The engine's answers: every point snaps (while snaps holds) and the route list is the one above.
  static void Answer(FakeEngine& engine, const bool& snaps) {
    engine.On(NetMember::Identifier, [](std::span<Variant>, Variant& r) { r = Variant(int32_t(77)); });
    // While snaps is false this returns without setting the link, the offset or the result, and
    // the calculation then ends with RouteCalculated 0, as the failure and quiet-recalculation
    // tests show.
    engine.On(NetMember::Coordinate2Location, [&snaps](std::span<Variant> a, Variant& r) {
      if (!snaps) return;
      a[2].Target() = Variant(static_cast<int32_t>(std::lround(-a[0].ToR8() * 10)));
      a[3].Target() = Variant(0.5);
      r = Variant(int32_t(0));
    });
    // The closures snap through this answer: the link is minus a thousand times the longitude, so
    // -99.05 gives 99050 and -98.95 gives 98950, the numbers the CloseLink checks expect.
    engine.On(NetMember::Coordinate2LocationSimple, [](std::span<Variant> a, Variant& r) {
      a[2].Target() = Variant(static_cast<int32_t>(std::lround(-a[0].ToR8() * 1000)));
      a[3].Target() = Variant(0.5);
      r = Variant(int32_t(0));
    });
    // Argument 0 is a file path without extension; the MIF and MID above are written next to it.
    // Outputs 10 and 11 are set to 12.5 and 10.0, and r.TotalKm of 12.5 comes from them.
    engine.On(CalcMember::RouteList, [](std::span<Variant> a, Variant& r) {
      WriteFileBytes(a[0].ToBStr() + ".mif", kMif);
      WriteFileBytes(a[0].ToBStr() + ".mid", kMid);
      a[10].Target() = Variant(12.5);
      a[11].Target() = Variant(10.0);
      r = Variant(int32_t(0));
    });
  }

  // Mexico City to Pachuca in a truck.
  static void Trip(RouteFixture& f) {
    TripRequest& t = f.route().trip;
    t.OriginLon = -99.1f;
    t.OriginLat = 19.4f;
    t.OriginName = "Ciudad de México";
    // The origin load of 8 is carried through to the load of the only route piece.
    t.OriginLoad = 8;
    t.DestinationLon = -98.9f;
    t.DestinationLat = 19.5f;
    t.DestinationName = "Pachuca";
    t.SpeedStep = 2;
    f.app->map->map = {12000, 9000};
    f.app->core.WizardStep = 9;  // the tutorial is done
    VehicleProfile truck;
    truck.name = "Torton";
    truck.T[35] = 3;
    // Index 0 is the default car and index 1 the "Torton" truck; a selected vehicle of "1" picks
    // the truck, and "5" or an empty selection falls back to index 0.
    f.app->vehicles = {MyVehicles::DefaultVehicle(), truck};
  }

  // Counts the NWUnLoad calls, which is the test's measure of an engine set-up: a run that sets
  // the engine up shows 2, and a run that reuses a ready engine shows 0.
  size_t Setups() const { return engine.Matching("KVnet.NWUnLoad").size(); }

  RouteFixture f;
  FakeEngine engine{f.route()};
  RouteContext c = f.Context();
  bool snaps = true;
};

}  // namespace

TEST_F(RouteCalculationTest, ASuccessfulCalculationHoldsAndShowsTheRoute) {
  // A SwitchTabs preference of 1 is what brings "SelectTab 1" among the final UI calls.
  f.app->core.prefs[CoreSettings::SwitchTabs] = 1;
  // At wizard step 6 a successful route moves the wizard on to step 7.
  f.app->core.WizardStep = 6;
  f.ui.selectedVehicle = "1";
  TripRequest& t = f.route().trip;
  t.AvoidTolls = 1;
  t.TruckRouting = 1;
  t.OptimiseStopOrder = 1;
  t.ClosurePoints = {{}, {-99.05f, 19.4f}};
  RouteCalculation::CalculateRoute(c, 1);

  const RouteResult& r = f.route().result;
  // -1 marks a held, calculated route; a failure leaves 0.
  EXPECT_EQ(r.RouteCalculated, -1);
  EXPECT_EQ(r.Vehicle.name, "Torton");
  EXPECT_EQ(r.OriginName, "Ciudad de México");
  EXPECT_EQ(r.OriginLoad, 8);
  EXPECT_EQ(r.DestinationPoint, (LonLatPoint{-98.9f, 19.5f}));
  EXPECT_EQ(r.Options[OptAvoidTolls], 1);
  EXPECT_EQ(r.Options[OptTruckRouting], 1);
  EXPECT_EQ(r.Options[OptSpeedStep], 2);
  EXPECT_EQ(r.Options[OptOptimiseStopOrder], 1);
  EXPECT_EQ(r.StopOrderMode, kStopOrderOptimised);
  EXPECT_EQ(r.ClosurePoints, t.ClosurePoints);
  EXPECT_EQ(r.TotalKm, 12.5);
  ASSERT_EQ(r.RoutePieces.size(), 1u);
  EXPECT_EQ(r.RoutePieces[0].Load, 8);
  // One segment per route-list row: origin, road and destination.
  ASSERT_EQ(f.route().RouteSegments.size(), 3u);  // the route-list rows
  EXPECT_EQ(f.route().RouteSegments[1].Name, "Uno");

  EXPECT_EQ(f.app->core.counters.Routes, 1);
  EXPECT_EQ(f.route().RouteDirty, 1);
  EXPECT_EQ(f.app->core.WizardStep, 7);
  EXPECT_EQ(f.route().NetworkReady, QStringLiteral("1"));  // the fakes answer 0 to every load
  EXPECT_EQ(Setups(), 2u);
  // The closure was applied after the set-up, before the route list.
  const auto& seq = engine.sequence;
  // Returns the index of the first recorded call that starts with the prefix, or seq.size() when
  // there is none, so a missing call can never pass an EXPECT_LT as the earlier one.
  auto at = [&](const std::string& prefix) {
    for (size_t i = 0; i < seq.size(); ++i)
      if (seq[i].compare(0, prefix.size(), prefix) == 0) return i;
    return seq.size();
  };
  EXPECT_LT(at("KVcalc.ExtraVarCreate"), at("KVnet.CloseLink"));
  // -99.05 snapped by the Simple answer gives link 99050.
  EXPECT_EQ(engine.Matching("KVnet.CloseLink"), std::vector<std::string>{"KVnet.CloseLink I4 99050 I2 1536"});
  // The trailing space keeps Coordinate2LocationSimple from matching the prefix, so this finds the
  // route's own snapping of its points.
  EXPECT_LT(at("KVnet.CloseLink"), at("KVnet.Coordinate2Location "));
  EXPECT_NE(engine.Matching("KVcalc.RouteList")[0].find("\" I4 0 I4 2 I4 2 "), std::string::npos);

  const std::vector<std::string> head = {"UnloadResultWindows", "LockMainWindow",
                                         "ShowProgress 0 100 0 Calculando ruta...", "DoEvents",
                                         "LeaveCloseRoadMode", "ShowClearedResults"};
  // The first six UI calls: lock, progress, and the close-road mode left before the old results
  // are cleared.
  EXPECT_EQ(std::vector<std::string>(f.ui.calls.begin(), f.ui.calls.begin() + 6), head);
  EXPECT_EQ(std::vector<std::string>(f.ui.calls.end() - 7, f.ui.calls.end()),
            (std::vector<std::string>{"ShowRouteResults", "SelectTab 1", "ShowRouteButtons", "PaintMap",
                                      "HideProgress", "UnlockMainWindow", "ShowWizard"}));
  EXPECT_EQ(f.ui.buttons.routeHeld, true);
  EXPECT_TRUE(f.app.boxes->messages.empty());
}

// Place names may each be as long as a saved text (an Excel import gives them): the title and
// the itinerary built from them are cut where they are built, so the calculated route saves and
// opens again.
TEST_F(RouteCalculationTest, LongPlaceNamesLeaveARouteThatSavesAndOpensAgain) {
  TripRequest& t = f.route().trip;
  // Each name is 16,400 bytes, so the title (origin, "  -  ", destination) is longer than a saved
  // text and must be cut to kMaxTextBytes.
  t.OriginName = std::string(16'400, 'o');
  t.DestinationName = std::string(16'400, 'd');
  RouteCalculation::CalculateRoute(c, 1);
  const RouteResult& r = f.route().result;
  ASSERT_EQ(r.RouteCalculated, -1);
  EXPECT_EQ(r.Title.size(), RecordIO::kMaxTextBytes);
  // The separator sits right after the full origin name, so the cut falls inside the destination.
  EXPECT_EQ(r.Title.substr(16'400, 5), "  -  ");
  ASSERT_GE(r.Itinerary.size(), 3u);
  EXPECT_EQ(r.Itinerary[1].Instruction, "Origen en " + t.OriginName);
  EXPECT_EQ(r.Itinerary.back().Instruction, "Destino en " + t.DestinationName);
  // A name that fills a saved text on its own: "Origen en " and it are cut to the limit.
  t.OriginName = std::string(RecordIO::kMaxTextBytes, 'o');
  RouteCalculation::CalculateRoute(c, 1);
  ASSERT_EQ(r.RouteCalculated, -1);
  EXPECT_EQ(r.Itinerary[1].Instruction.size(), RecordIO::kMaxTextBytes);
  EXPECT_EQ(r.Itinerary[1].Instruction.substr(0, 10), "Origen en ");
  // Writing and reading the result back must neither throw nor lose anything, including the cut
  // texts.
  RecordIO::Writer w;
  ASSERT_NO_THROW(RouteRecordFile::WriteRouteResult(w, r));
  RecordIO::Reader back(w.bytes());
  EXPECT_EQ(RouteRecordFile::ReadRouteResult(back), r);
}

TEST_F(RouteCalculationTest, AReadyEngineIsNotSetUpAgain) {
  f.route().trip.ClosurePoints = {{}, {-99.05f, 19.4f}};
  f.route().trip.AvoidFerries = 1;
  // With ferries avoided, this record is closed as a ferry: the middle of its first segment,
  // (-110.3 + -109.0) / 2 = -109.65, snaps to link 109650.
  f.app->map->roads.records[9] = {MapFiles::RoadRecord{{-110.3f, -109.0f}, {24.2f, 25.8f}, 0, "", "", "", true}};
  RouteCalculation::CalculateRoute(c, 0);
  EXPECT_EQ(Setups(), 2u);
  // The user's closure, then the ferry at the middle of its first segment.
  EXPECT_EQ(engine.Matching("KVnet.CloseLink"),
            (std::vector<std::string>{"KVnet.CloseLink I4 99050 I2 1536", "KVnet.CloseLink I4 109650 I2 1536"}));
  EXPECT_TRUE(f.ui.Called("ShowProgress 0 1 1 Cargando información..."));
  EXPECT_TRUE(f.ui.Called("ShowProgress 0 100 0 Cerrando ferrys..."));

  // A network marked ready skips the set-up: no NWUnLoad and no CloseLink calls, yet the route is
  // still calculated and counted.
  f.route().NetworkReady = QStringLiteral("1");
  engine.sequence.clear();
  f.ui.calls.clear();
  RouteCalculation::CalculateRoute(c, 0);
  EXPECT_EQ(f.route().result.RouteCalculated, -1);
  EXPECT_EQ(Setups(), 0u);
  EXPECT_TRUE(engine.Matching("KVnet.CloseLink").empty());
  EXPECT_FALSE(f.ui.Called("ShowProgress 0 1 1 Cargando"));
  EXPECT_EQ(f.app->core.counters.Routes, 2);
}

TEST_F(RouteCalculationTest, AFailedCalculationClearsTheResultAndUnlocks) {
  // From here on no point snaps, so the route list cannot be calculated.
  snaps = false;
  f.route().RouteDirty = 1;
  RouteCalculation::CalculateRoute(c, 1);
  EXPECT_EQ(f.route().result.RouteCalculated, 0);
  EXPECT_EQ(f.route().result.OriginName, "");  // cleared again
  EXPECT_EQ(f.route().RouteDirty, 0);
  ASSERT_EQ(f.app.boxes->messages.size(), 1u);
  EXPECT_EQ(f.app.boxes->messages[0].text.toStdString(), RouteListRun::kFailureMessage);
  // The run ends with the results cleared, the map repainted, the window unlocked and the progress
  // hidden; the route buttons are no longer held.
  EXPECT_EQ(std::vector<std::string>(f.ui.calls.end() - 5, f.ui.calls.end()),
            (std::vector<std::string>{"ShowClearedResults", "ShowRouteButtons", "PaintMap", "UnlockMainWindow",
                                      "HideProgress"}));
  EXPECT_EQ(f.ui.buttons.routeHeld, false);
  EXPECT_FALSE(f.ui.Called("ShowRouteResults"));
}

TEST_F(RouteCalculationTest, TheViewIsFittedOnlyWhenAskedAndAllowed) {
  struct Case {
    const char* what;
    uint8_t zoom;
    int16_t fitPreference;
    int16_t nom;
    bool fitted;
  };
  const Case cases[] = {
      {"calculate button", 1, 1, 0, true},
      {"dragged point", 0, 1, 0, false},
      {"Config12 off", 1, 0, 0, false},
      {"routing by NOM-012", 1, 1, 1, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // The view is reset for each case so that a fit from an earlier case cannot count as a fit
    // here. The test detects a fit only as a change of Scale from the default.
    f.app->map->view = MapView::ViewTransform{};
    f.app->core.prefs[CoreSettings::FitRoute] = k.fitPreference;
    f.route().trip.NomOptimisation = k.nom;
    RouteCalculation::CalculateRoute(c, k.zoom);
    EXPECT_EQ(f.app->map->view.Scale != MapView::ViewTransform{}.Scale, k.fitted);
  }
}

TEST_F(RouteCalculationTest, RoutingByNomHandsOverToTheAlertSearch) {
  f.route().trip.NomOptimisation = 1;
  // Each run lists the SCT rows and removes NC ones once; the optimise button is clicked only when
  // at least 2 rows are left.
  for (int32_t rows : {1, 2}) {
    f.ui.calls.clear();
    f.ui.sctRows = rows;
    RouteCalculation::CalculateRoute(c, 1);
    EXPECT_EQ(f.ui.Matching("PopulateSCTList").size(), 1u);
    EXPECT_EQ(f.ui.Matching("SCTRemoveNC").size(), 1u);
    EXPECT_EQ(f.ui.Called("BtnOptimize_Click"), rows >= 2) << rows;
  }

  // A search that ends without a route leaves none.
  f.ui.calls.clear();
  // This hook stands for an optimise search that finishes without a route; the driver must then
  // clear the result and the dirty flag and end with HideProgress.
  f.ui.onOptimize = [&] { f.route().result.RouteCalculated = 0; };
  RouteCalculation::CalculateRoute(c, 1);
  EXPECT_EQ(f.route().result.OriginName, "");
  EXPECT_EQ(f.route().RouteDirty, 0);
  EXPECT_EQ(f.ui.calls.back(), "HideProgress");
}

TEST_F(RouteCalculationTest, TheVehicleAndStopOrderFollowTheRequest) {
  struct Case {
    const char* selected;
    int16_t optimise;
    std::string vehicle;
    uint8_t mode;
  };
  const Case cases[] = {{"1", 0, "Torton", kStopOrderKept}, {"5", 1, "Auto particular", kStopOrderOptimised},
                        {"", 0, "Auto particular", kStopOrderKept}};
  for (const Case& k : cases) {
    f.ui.selectedVehicle = k.selected;
    f.route().trip.OptimiseStopOrder = k.optimise;
    // The trip is copied into the result first, then calculated. The cases run in order on one
    // fixture, so each one overwrites the result of the one before.
    RouteCalculation::CopyTripIntoResult(c);
    RouteCalculation::CalculateRoute(c, 0);
    EXPECT_EQ(f.route().result.Vehicle.name, k.vehicle) << k.selected;
    EXPECT_EQ(f.route().result.StopOrderMode, k.mode) << k.selected;
  }
  // The arrays are copies: a later change of the request leaves the result alone.
  Trip::SetStop(f.route().trip, {"Tula", -99.3f, 20.0f}, kPlacePoint);
  EXPECT_EQ(f.route().result.StopPoints.size(), 1u);
}

TEST_F(RouteCalculationTest, AQuietRecalculationKeepsTheHeldTrip) {
  RouteCalculation::CalculateRoute(c, 0);
  // Element 0 is unused and the zeroed point counts as removed, so only -98.95 is closed, as link
  // 98950.
  f.route().SctClosurePoints = {{}, {-98.95f, 19.45f}, {0, 0}};
  f.route().trip.OriginLon = -100;  // the request changed since: not recalculated
  // Marking the network as not ready forces a full set-up in the quiet run, hence two NWUnLoad
  // calls.
  f.route().NetworkReady = QStringLiteral("0");
  f.ui.calls.clear();
  engine.sequence.clear();
  f.app.boxes->messages.clear();
  RouteCalculation::RecalculateRouteQuietly(c);
  EXPECT_EQ(f.route().result.RouteCalculated, -1);
  EXPECT_EQ(f.route().result.OriginPoint.Lon, -99.1f);
  EXPECT_EQ(Setups(), 2u);
  EXPECT_EQ(engine.Matching("KVnet.CloseLink"), std::vector<std::string>{"KVnet.CloseLink I4 98950 I2 1536"});
  EXPECT_FALSE(f.ui.Called("LockMainWindow"));
  EXPECT_FALSE(f.ui.Called("PaintMap"));
  // No stage progress appears, which shows the quiet run draws nothing while it sets up.
  EXPECT_FALSE(f.ui.Called("ShowProgress 0 4"));

  snaps = false;
  RouteCalculation::RecalculateRouteQuietly(c);
  EXPECT_EQ(f.route().result.RouteCalculated, 0);
  EXPECT_TRUE(f.app.boxes->messages.empty());
}

TEST_F(RouteCalculationTest, ARoutePointAtSeaIsRefusedBeforeAnythingIsCalculated) {
  // The land outline: a square from -100 to -98 degrees and 19 to 20.5 (its ring closed).
  MapFiles::ShapeRecord land;
  land.Lon = {-100, -98, -98, -100, -100};
  land.Lat = {19, 19, 20.5f, 20.5f, 19};
  // Kilometres per degree of longitude at latitude 19.5. The offsets below place points 2 and 20
  // km east of the coast at -98: 2 km off the coast is still accepted, 20 km is refused.
  const float degreeKm = MapView::GreatCircleKm(-98, 19.5f, -97, 19.5f);
  const float justOff = -98 + 2 / degreeKm, farOff = -98 + 20 / degreeKm;  // 2 and 20 km east of the coast
  const std::string atSea = " est\u00e1 fuera de tierra firme (en el mar o fuera del pa\u00eds). "
                            "Elija un punto en tierra para calcular la ruta.";
  struct Case {
    const char* what;
    LonLatPoint origin, stop, destination;  // a stop of longitude 0: none
    std::string message;                    // empty: calculated
  } cases[] = {
      {"all on land", {-99.1f, 19.4f}, {}, {-98.9f, 19.5f}, ""},
      {"a destination on land by the coast", {-99.1f, 19.4f}, {}, {-98 - 0.5f / degreeKm, 19.5f}, ""},
      {"a destination just off the coast", {-99.1f, 19.4f}, {}, {justOff, 19.5f}, ""},
      {"a destination far out at sea", {-99.1f, 19.4f}, {}, {-110, 15}, "El destino" + atSea},
      {"a destination 20 km off the coast", {-99.1f, 19.4f}, {}, {farOff, 19.5f}, "El destino" + atSea},
      {"an origin at sea", {-97, 19.5f}, {}, {-98.9f, 19.5f}, "El origen" + atSea},
      {"a stop at sea", {-99.1f, 19.4f}, {-99, 18}, {-98.9f, 19.5f}, "La parada 1" + atSea},
      // At the origin's latitude this destination's longitude lies on land.
      {"a destination at sea due north of the land", {-99.1f, 19.4f}, {}, {-99, 22}, "El destino" + atSea},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // A fresh fixture for each case keeps messages, counters, UI calls and engine calls from
    // carrying over between cases.
    RouteFixture g;
    FakeEngine e{g.route()};
    // The answers read the test's own snaps flag, which stays true here, so only the land check
    // can refuse a point.
    Answer(e, snaps);
    Trip(g);
    g.app->map->base.l31064 = {land};
    TripRequest& t = g.route().trip;
    t.OriginLon = k.origin.Lon;
    t.OriginLat = k.origin.Lat;
    t.DestinationLon = k.destination.Lon;
    t.DestinationLat = k.destination.Lat;
    // Element 0 of the stops is unused, so a stop lives at index 1 and its message names "La
    // parada 1".
    if (k.stop.Lon != 0) t.StopPoints = {{}, k.stop};
    RouteContext ctx = g.Context();
    RouteCalculation::CalculateRoute(ctx, 0);
    if (k.message.empty()) {
      EXPECT_TRUE(g.app.boxes->messages.empty());
      EXPECT_FALSE(e.Matching("KVcalc.RouteList").empty());
      EXPECT_EQ(g.app->core.counters.Routes, 1);
      continue;
    }
    ASSERT_EQ(g.app.boxes->messages.size(), 1u);
    EXPECT_EQ(g.app.boxes->messages[0].text, QString::fromStdString(k.message));
    EXPECT_EQ(g.app.boxes->messages[0].title, QStringLiteral("Mensaje"));
    EXPECT_TRUE(e.Matching("KVcalc").empty());  // the engine is not even set up
    EXPECT_TRUE(g.ui.calls.empty());            // no lock, no progress, nothing cleared
    EXPECT_EQ(g.route().result.RouteCalculated, 0);
    EXPECT_EQ(g.app->core.counters.Routes, 0);
  }
}

TEST_F(RouteCalculationTest, WithoutALandLayerEveryPointIsTaken) {
  // The destination is far out at sea, but no land layer is loaded, so the point is not checked
  // against land and the route is calculated.
  f.route().trip.DestinationLon = -110;
  f.route().trip.DestinationLat = 15;
  RouteCalculation::CalculateRoute(c, 0);
  EXPECT_TRUE(f.app.boxes->messages.empty());
  EXPECT_EQ(f.route().result.RouteCalculated, -1);
}
