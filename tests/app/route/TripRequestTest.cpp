// The trip request's route points placed, moved, deleted and hit on the map, the state of the
// route controls, and the clearing of the result and of the trip.
#include <gtest/gtest.h>

#include <QDate>

#include "app/core/CoreSettings.h"
#include "app/core/RecordIO.h"
#include "app/route/RouteCalculation.h"
#include "app/route/RoutePoints.h"
#include "app/route/RouteReset.h"
#include "app/vehicles/MyVehicles.h"
#include "tests/app/route/RouteTestSupport.h"

using namespace routetest;

namespace {

// Builds the described point that the Trip and RoutePoints calls take; an empty name is how a
// point the map could not describe is given, and SetStop refuses it.
DescribedPoint Point(const std::string& name, float lon, float lat) { return {name, lon, lat}; }

// A request of three stops whose values all differ.
TripRequest ThreeStops() {
  // Stop k is placed at longitude -99 - k and latitude 19 + k, so stop 2 sits at (-101, 21) with a
  // stay of 20 minutes, load 2, unload 1 and "comentario 2"; no two stops share a value, so a
  // shift after a move or delete shows up.
  TripRequest t;
  for (int k = 1; k <= 3; ++k) Trip::SetStop(t, Point("Parada " + std::to_string(k), -99.0f - k, 19.0f + k), kPlacePoint);
  for (size_t k = 1; k <= 3; ++k) {
    t.StopStayMinutes[k] = 10.0 * k;
    t.StopLoads[k] = 1.0 * k;
    t.StopUnloads[k] = 0.5 * k;
    t.StopComments[k] = "comentario " + std::to_string(k);
  }
  return t;
}

// Gathers one stop's values from the parallel per-stop arrays, so that a whole stop is compared in
// one EXPECT_EQ; the defaulted == compares field by field.
struct Stop {
  LonLatPoint point;
  double stay, load, unload;
  std::string comment, name;
  bool operator==(const Stop&) const = default;
};

// Reads slot k of each per-stop array; k must be below the arrays' common size.
Stop StopOf(const TripRequest& t, size_t k) {
  return {t.StopPoints[k], t.StopStayMinutes[k], t.StopLoads[k], t.StopUnloads[k], t.StopComments[k], t.StopNames[k]};
}

// Every per-stop array must keep the same length: the number of stops plus the unused slot 0.
void ExpectSharedBounds(const TripRequest& t, size_t size) {
  EXPECT_EQ(t.StopPoints.size(), size);
  EXPECT_EQ(t.StopStayMinutes.size(), size);
  EXPECT_EQ(t.StopLoads.size(), size);
  EXPECT_EQ(t.StopUnloads.size(), size);
  EXPECT_EQ(t.StopComments.size(), size);
  EXPECT_EQ(t.StopNames.size(), size);
}

}  // namespace

TEST(TripRequest, StopsAreAppendedMovedAndDeleted) {
  TripRequest t;
  ASSERT_TRUE(Trip::SetStop(t, Point("Querétaro", -100.4f, 20.6f), kPlacePoint));
  // One stop gives arrays of size 2, because slot 0 is never used and stops count from 1.
  ExpectSharedBounds(t, 2);
  EXPECT_EQ(Trip::StopCount(t), 1);
  // A newly placed stop starts with no stay, load or unload and an empty comment.
  EXPECT_EQ(StopOf(t, 1), (Stop{{-100.4f, 20.6f}, 0, 0, 0, "", "Querétaro"}));

  t = ThreeStops();
  const TripRequest before = t;
  // A stop number in place of kPlacePoint moves that stop: its point and name are replaced, while
  // the stay, load, unload and comment it had (20, 2, 1, "comentario 2") stay.
  ASSERT_TRUE(Trip::SetStop(t, Point("León", -101.7f, 21.1f), 2));
  EXPECT_EQ(StopOf(t, 2), (Stop{{-101.7f, 21.1f}, 20, 2, 1, "comentario 2", "León"}));
  EXPECT_EQ(StopOf(t, 1), StopOf(before, 1));
  EXPECT_EQ(StopOf(t, 3), StopOf(before, 3));

  // Moving a stop that does not exist, or to a point without a description, changes nothing.
  t = before;
  EXPECT_FALSE(Trip::SetStop(t, Point("León", -101.7f, 21.1f), 4));
  EXPECT_FALSE(Trip::SetStop(t, Point("", 0, 21.1f), kPlacePoint));
  EXPECT_EQ(t, before);

  // Deleting stop 2 of 3 shifts stop 3 down into slot 2 and shrinks every array from 4 to 3.
  ASSERT_TRUE(Trip::DeleteStop(t, 2));
  ExpectSharedBounds(t, 3);
  EXPECT_EQ(StopOf(t, 1), StopOf(before, 1));
  EXPECT_EQ(StopOf(t, 2), StopOf(before, 3));

  TripRequest one;
  Trip::SetStop(one, Point("Puebla", -98.2f, 19.0f), kPlacePoint);
  // Deleting the only stop leaves just the unused slot 0.
  ASSERT_TRUE(Trip::DeleteStop(one, 1));
  ExpectSharedBounds(one, 1);
}

// A stop number outside 1 to n removes nothing (and never the unused element 0).
TEST(TripRequest, DeletingAStopThatIsNotThereChangesNothing) {
  RouteFixture f;
  RouteContext c = f.Context();
  f.route().trip = ThreeStops();
  const TripRequest before = f.route().trip;
  // 0 is the unused slot, -1 is negative, and 4 and 1000 lie past the third and last stop.
  for (int32_t k : {0, -1, 4, 1000}) {
    RoutePoints::DeleteStop(c, k);
    EXPECT_EQ(f.route().trip, before) << k;
  }
  // A refused delete does not refill the stops grid; the one real delete below refills it exactly
  // once.
  EXPECT_FALSE(f.ui.Called("FillStopsGrid"));

  RoutePoints::DeleteStop(c, 3);
  EXPECT_EQ(Trip::StopCount(f.route().trip), 2);
  EXPECT_EQ(f.ui.Count("FillStopsGrid"), 1u);
}

TEST(TripRequest, PlacingAnEndResetsItsValuesAndMovingKeepsThem) {
  RouteFixture f;
  RouteContext c = f.Context();
  // With SwitchTabs at 1, placing the origin ends by selecting tab 0, the last call expected
  // below.
  f.app->core.prefs[CoreSettings::SwitchTabs] = 1;
  TripRequest& t = f.route().trip;
  f.ui.points = {Point("Tijuana, Baja California", -117.0f, 32.5f)};
  RoutePoints::SetOrigin(c, 1000, 2000, kPlacePoint);
  EXPECT_EQ(t.OriginLon, -117.0f);
  EXPECT_EQ(t.OriginLat, 32.5f);
  EXPECT_EQ(t.OriginName, "Tijuana, Baja California");
  // The screen position goes to DescribePoint first; the name is then shown in black with two
  // leading spaces, before the info panel and the route buttons are refreshed.
  EXPECT_EQ(f.ui.calls, (std::vector<std::string>{"DescribePoint 1000 2000",
                                                  "OriginName [  Tijuana, Baja California] black", "PaintInfo",
                                                  "ShowRouteButtons", "SelectTab 0"}));
  EXPECT_TRUE(f.ui.buttons.originSet);
  EXPECT_FALSE(f.ui.buttons.destinationSet);
  // Only the origin is set, so calculating stays disabled until the destination is set too.
  EXPECT_FALSE(f.ui.buttons.canCalculate);

  t.OriginStayMinutes = 30;
  t.OriginLoad = 5;
  t.OriginUnload = 1;
  t.OriginComment = "andén";
  f.ui.points = {Point("Tecate", -116.6f, 32.6f)};
  // kMovePoint replaces the position and name but keeps the stay, load, unload and comment set
  // just above.
  RoutePoints::SetOrigin(c, 1, 2, kMovePoint);
  EXPECT_EQ(t.OriginLon, -116.6f);
  EXPECT_EQ(t.OriginName, "Tecate");
  EXPECT_EQ(t.OriginStayMinutes, 30);
  EXPECT_EQ(t.OriginComment, "andén");

  f.ui.points = {Point("Rosarito", -117.1f, 32.3f)};
  // Placing anew with kPlacePoint resets the stay, load and unload to 0 and the comment to empty.
  RoutePoints::SetOrigin(c, 1, 2, kPlacePoint);
  EXPECT_EQ(t.OriginStayMinutes, 0);
  EXPECT_EQ(t.OriginLoad, 0);
  EXPECT_EQ(t.OriginUnload, 0);
  EXPECT_EQ(t.OriginComment, "");

  // A point the map cannot describe changes nothing and repaints nothing.
  const TripRequest before = t;
  f.ui.calls.clear();
  RoutePoints::SetDestination(c, 5, 5, kPlacePoint);
  EXPECT_EQ(t, before);
  EXPECT_EQ(f.ui.calls, std::vector<std::string>{"DescribePoint 5 5"});

  // Without Config5 the tabs stay; both ends set enable calculating and move the tutorial on.
  f.app->core.prefs[CoreSettings::SwitchTabs] = 0;
  // The hook raises WizardStep on each ShowWizard; after the single call here the step reads 6,
  // and from there the later SetStop shows no wizard.
  f.app->core.WizardStep = 3;
  f.ui.onShowWizard = [&] { ++f.app->core.WizardStep; };
  f.ui.points = {Point("Cancún", -86.8f, 21.2f)};
  RoutePoints::SetDestination(c, 7, 8, kPlacePoint);
  EXPECT_EQ(t.DestinationName, "Cancún");
  EXPECT_FALSE(f.ui.Called("SelectTab"));
  EXPECT_TRUE(f.ui.buttons.canCalculate);
  EXPECT_EQ(f.ui.Count("ShowWizard"), 1u);
  EXPECT_EQ(f.app->core.WizardStep, 6);
  RoutePoints::SetStop(c, 9, 9, kPlacePoint);  // no description: nothing
  f.ui.points = {Point("Mérida", -89.6f, 21.0f)};
  RoutePoints::SetStop(c, 9, 9, kPlacePoint);
  EXPECT_EQ(Trip::StopCount(t), 1);
  EXPECT_EQ(f.ui.Count("ShowWizard"), 1u);  // past step 5 it is not shown again
  // A placed stop refills the stops grid once.
  EXPECT_EQ(f.ui.Count("FillStopsGrid"), 1u);
}

TEST(TripRequest, HitTestTakesTheFirstPointWithinTheRadius) {
  MapView::ViewTransform v;
  TripRequest t;
  t.OriginLon = -99.0f;
  t.OriginLat = 19.0f;
  // ox and oy are the origin's position in map units under the default view.
  const int32_t ox = MapView::LonToMapX(v, t.OriginLon), oy = MapView::LatToMapY(v, t.OriginLat);

  // 99 units to the right is within the hit radius, while 100 below (further down) is not; on a
  // hit, x and y are moved onto the point itself.
  int32_t x = ox + 99, y = oy;
  EXPECT_EQ(Trip::HitTestRoutePoint(t, v, x, y), kHitOrigin);
  EXPECT_EQ(x, ox);  // moved onto the origin
  EXPECT_EQ(y, oy);
  x = ox;
  y = oy + 100;
  EXPECT_EQ(Trip::HitTestRoutePoint(t, v, x, y), kHitNone);
  EXPECT_EQ(y, oy + 100);

  // A stop nearer than the destination still loses to it.
  t.OriginLon = 0;
  t.DestinationLon = -99.0f;
  t.DestinationLat = 19.0f;
  Trip::SetStop(t, Point("Cerca", -99.0001f, 19.0f), kPlacePoint);
  x = ox - 50;
  y = oy;
  EXPECT_EQ(Trip::HitTestRoutePoint(t, v, x, y), kHitDestination);
  // With the destination unset as well, the stop is hit and its number 1 is returned.
  t.DestinationLon = 0;
  x = ox - 50;
  EXPECT_EQ(Trip::HitTestRoutePoint(t, v, x, y), 1);

  // An unset end is never hit, even at the map position of longitude 0.
  TripRequest empty;
  x = MapView::LonToMapX(v, 0);
  y = MapView::LatToMapY(v, 0);
  EXPECT_EQ(Trip::HitTestRoutePoint(empty, v, x, y), kHitNone);
}

TEST(RouteReset, ClearingTheResultLeavesTheDefaultVehicleAndToday) {
  RouteFixture f;
  RouteContext c = f.Context();
  RoutePlanning& r = f.route();
  // Every part of the result gets a non-default value, so the comparison below catches any field
  // that is left uncleared.
  r.result.RouteCalculated = -1;
  r.result.TotalKm = 12;
  r.result.Options[4] = 3;
  r.result.StopPoints = {{}, {-99, 19}};
  r.result.RoutePieces = {RoutePiece{{1, 2}, {3, 4}, 5, true}};
  r.RouteSegments.resize(7);
  r.NomSections.resize(3);
  r.RouteAlerts.resize(4);
  r.SctClosurePoints = {{}, {-99, 19}};
  RouteReset::ClearRouteResults(c);

  // After clearing, the result equals a default one except for the default vehicle and today's
  // date as a serial.
  RouteResult expected;
  expected.Vehicle = MyVehicles::DefaultVehicle();
  const QDate today = QDate::currentDate();
  expected.ResultDate = RecordIO::DateToSerial(today.year(), today.month(), today.day());
  EXPECT_EQ(r.result, expected);
  // The side lists keep one element each, the unused slot 0, as the trip's arrays do.
  EXPECT_EQ(r.RouteSegments.size(), 1u);
  EXPECT_EQ(r.NomSections.size(), 1u);
  EXPECT_EQ(r.RouteAlerts.size(), 1u);
  EXPECT_EQ(r.SctClosurePoints, std::vector<LonLatPoint>(1));
  EXPECT_EQ(f.ui.calls, (std::vector<std::string>{"ShowClearedResults", "ShowRouteButtons"}));
  EXPECT_EQ(f.ui.buttons.routeHeld, false);
}

TEST(RouteReset, ClearingTheTripFollowsTheSelectedVehicle) {
  RouteFixture f;
  RouteContext c = f.Context();
  VehicleProfile car, truck;
  // The two profiles differ only in T[35]. The selection indexes f.app->vehicles: "1" is the car,
  // "2" the truck, and an empty, out-of-range or non-numeric selection falls back to the car's
  // values.
  car.T[35] = 1;
  truck.T[35] = 3;
  f.app->vehicles = {MyVehicles::DefaultVehicle(), car, truck};
  struct Case {
    const char* selected;
    int16_t scroll, speedStep, truckRouting;
  };
  const Case cases[] = {
      {"1", 4, 2, 0},   // a car
      {"2", 3, 3, 1},   // a truck
      {"", 4, 2, 0},    // an empty grid
      {"7", 4, 2, 0},   // not a vehicle of the list
      {"x", 4, 2, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.selected);
    f.ui.calls.clear();
    f.ui.selectedVehicle = k.selected;
    // The trip and the network flag are refilled on each pass, because ClearTrip changes them.
    f.route().trip = ThreeStops();
    f.route().trip.AvoidTolls = 1;
    f.route().trip.ClosurePoints = {{}, {-99, 19}};
    f.route().NetworkReady = QStringLiteral("1");
    RouteReset::ClearTrip(c);

    // Stops, AvoidTolls and the closure points all go; only SpeedStep and TruckRouting follow the
    // vehicle.
    TripRequest expected;
    expected.SpeedStep = k.speedStep;
    expected.TruckRouting = k.truckRouting;
    EXPECT_EQ(f.route().trip, expected);
    EXPECT_EQ(f.route().NetworkReady, QStringLiteral("0"));
    // Both ends are shown grey with their search captions, and the option panel's scroll position
    // and truck flag follow the vehicle.
    EXPECT_EQ(f.ui.calls, (std::vector<std::string>{
                              "OriginName [  Buscar origen] grey", "FillStopsGrid",
                              "DestinationName [  Buscar destino] grey",
                              "ShowTripOptions scroll " + std::to_string(k.scroll) + " truck " +
                                  std::to_string(k.truckRouting),
                              "LeaveCloseRoadMode", "ShowRouteButtons"}));
    EXPECT_FALSE(f.ui.buttons.canCalculate);
  }
}

TEST(RouteReset, ResettingClosesTheResultWindowsAndLeavesNothingUnsaved) {
  RouteFixture f;
  RouteContext c = f.Context();
  f.route().RouteDirty = 1;
  f.route().result.RouteCalculated = -1;
  f.route().trip = ThreeStops();
  // The result windows are unloaded first and the locations grid is filled last; in between the
  // result is cleared, the unsaved flag drops to 0 and the stops are removed.
  RouteReset::ResetRoute(c);
  EXPECT_EQ(f.ui.calls.front(), "UnloadResultWindows");
  EXPECT_EQ(f.ui.calls.back(), "FillLocationsGrid");
  EXPECT_TRUE(f.ui.Called("ShowClearedResults"));
  EXPECT_EQ(f.route().RouteDirty, 0);
  EXPECT_EQ(f.route().result.RouteCalculated, 0);
  EXPECT_EQ(Trip::StopCount(f.route().trip), 0);
  EXPECT_FALSE(f.ui.Called("PaintMap"));  // the caller repaints
}
