// The top of a route calculation: the vehicle and the trip fixed in the result, the engine set up
// when it must be, the route list run, and on success the summary, the results and the map; the
// quiet recalculation of the NOM-012 alternative-route search; the state of the route controls.
#pragma once
#include <cstdint>

#include "app/route/RoutePlanning.h"

namespace RouteCalculation {

// The vehicle whose index the vehicles grid's selected row holds, or nothing when it names none.
const VehicleProfile* SelectedVehicle(RouteContext& c);

// Shows or hides the route points' links, enables calculating once both ends are set (and moves
// the tutorial on), and enables the reports while a route is held.
void UpdateRouteButtons(RouteContext& c);

}  // namespace RouteCalculation
