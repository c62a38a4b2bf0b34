/*
 * Returns the route to empty. ClearRouteResults replaces the result and its four companion arrays,
 * ClearTrip replaces the trip request and the route controls, and ResetRoute closes the result
 * windows first and then runs both. Each UI action goes through a named c.Step, and both clearing
 * paths end with UpdateRouteButtons.
 */
#include "app/route/RouteReset.h"

#include <QDate>

#include "app/core/RecordIO.h"
#include "app/route/RouteCalculation.h"
#include "app/vehicles/MyVehicles.h"

namespace RouteReset {

void ClearRouteResults(RouteContext& c) {
  RoutePlanning& r = c.route;
  c.Step("ClearResult", [&] {
    r.result = RouteResult{};
    // The default vehicle replaces the one a fresh RouteResult holds, and the date becomes today's
    // serial day number.
    r.result.Vehicle = MyVehicles::DefaultVehicle();
    const QDate today = QDate::currentDate();
    r.result.ResultDate = RecordIO::DateToSerial(today.year(), today.month(), today.day());
  });
  c.Step("ClearCompanions", [&] {
    // Each array keeps only its unused element 0, so UpperBound reports 0 entries.
    r.RouteSegments.assign(1, RouteSegment{});
    r.NomSections.assign(1, NomSection{});
    r.RouteAlerts.assign(1, RouteAlert{});
    r.SctClosurePoints.assign(1, LonLatPoint{});
  });
  c.Step("ShowClearedResults", [&] { c.ui.ShowClearedResults(); });
  RouteCalculation::UpdateRouteButtons(c);
}

int16_t ApplySelectedVehicleSpeed(RouteContext& c) {
  // With no selected vehicle, or one whose T(35) is 1, scroll stays 4 and truck routing stays off.
  // SpeedStep is 6 - scroll, so it is 2 in that case and 3 otherwise.
  int16_t scroll = 4;
  int16_t truck = 0;
  if (const VehicleProfile* v = RouteCalculation::SelectedVehicle(c); v && v->T[35] != 1) {
    scroll = 3;
    truck = 1;
  }
  c.route.trip.TruckRouting = truck;
  c.route.trip.SpeedStep = static_cast<int16_t>(6 - scroll);
  return scroll;
}

void ClearTrip(RouteContext& c) {
  c.route.NetworkReady = QStringLiteral("0");
  c.route.trip = TripRequest{};
  c.Step("OriginLabel", [&] { c.ui.ShowEndName(TripEnd::Origin, QStringLiteral("  Buscar origen"), false); });
  c.Step("FillStopsGrid", [&] { c.ui.FillStopsGrid(); });
  c.Step("DestinationLabel",
         [&] { c.ui.ShowEndName(TripEnd::Destination, QStringLiteral("  Buscar destino"), false); });
  // ShowTripOptions gets 4 unless the step below sets another value.
  int16_t scroll = 4;
  c.Step("SetSelectedVehicleSpeed", [&] { scroll = ApplySelectedVehicleSpeed(c); });
  c.Step("ShowTripOptions", [&] { c.ui.ShowTripOptions(c.route.trip, scroll); });
  c.Step("LeaveCloseRoadMode", [&] { c.ui.LeaveCloseRoadMode(); });
  RouteCalculation::UpdateRouteButtons(c);
}

void ResetRoute(RouteContext& c) {
  c.Step("UnloadResultWindows", [&] { c.ui.UnloadResultWindows(); });
  ClearRouteResults(c);
  ClearTrip(c);
  c.Step("FillLocationsGrid", [&] { c.ui.FillLocationsGrid(); });
  c.route.RouteDirty = 0;
}

}  // namespace RouteReset
