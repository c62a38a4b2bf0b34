// The top of a route calculation: the vehicle and the trip fixed in the result, the engine set up
// when it must be, the route list run, and on success the summary, the results and the map; the
// quiet recalculation of the NOM-012 alternative-route search; the state of the route controls.
#pragma once
#include <cstdint>

#include "app/route/RoutePlanning.h"

namespace RouteCalculation {

// zoom 1: fit the map to the route afterwards (unless Config12 is off or routing follows the
// NOM-012 rules); any other value keeps the view. The outcome is the result's RouteCalculated.
// A route point at sea is refused with a message before anything else is done.
void CalculateRoute(RouteContext& c, uint8_t zoom);

// The alternative-route search's round: recalculates the trip, options and stop order already
// held in the result, without progress, message, lock or repaint.
void RecalculateRouteQuietly(RouteContext& c);

// Fits the map's view to the result's route line and ends.
void ZoomToRoute(RouteContext& c);

// Shows or hides the route points' links, enables calculating once both ends are set (and moves
// the tutorial on), and enables the reports while a route is held.
void UpdateRouteButtons(RouteContext& c);

// The vehicle whose index the vehicles grid's selected row holds, or nothing when it names none.
const VehicleProfile* SelectedVehicle(RouteContext& c);

// Fixes the selected vehicle, the trip, the options, the stop-order mode and the closure points
// of the request in the result (copies, never shared).
void CopyTripIntoResult(RouteContext& c);

// Everything a calculated route is given before it is shown, in this order: distance texts and
// loaded km, the route-list rows, the NOM-012 sections, the itinerary with its alert rows, the
// off-road legs, the toll prices, the recommended rests and fuel stops (as the preferences ask),
// title, date and counts, times, and the costs.
void ComputeRouteSummary(RouteContext& c);

}  // namespace RouteCalculation
