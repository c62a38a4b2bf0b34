// Bringing the route back to empty: the calculated result and the arrays beside it, the trip
// request with its route controls, or both ("Borrar Ruta"). None asks anything; callers repaint.
#pragma once
#include "app/route/RoutePlanning.h"

namespace RouteReset {

// Empties the result (default vehicle, today's date) and its companion arrays, each to its
// element 0, and shows zero results.
void ClearRouteResults(RouteContext& c);
// Empties the trip request, marks the engine for a new set-up, and puts the route controls back:
// the speed and truck routing follow the vehicle selected in the vehicles grid.
void ClearTrip(RouteContext& c);
// Closes the result windows, clears the result and the trip, refreshes the places grid; nothing
// is left unsaved.
void ResetRoute(RouteContext& c);

// The speed scroll bar's position for the selected vehicle (4 for a car or without one, 3 for any
// other), with the trip's truck routing and speed step set to match.
int16_t ApplySelectedVehicleSpeed(RouteContext& c);

}  // namespace RouteReset
