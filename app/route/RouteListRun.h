// Turning the trip held in the result into a route: each point snapped to the network and entered
// in the engine's location and via lists, the multi-stop route list run into the route output of
// the data folder, the stops rewritten in the order the engine chose, and the output read back.
#pragma once
#include <cstdint>
#include <vector>

#include "app/route/RoutePlanning.h"

namespace RouteListRun {

// Shown, unless quiet, for every failure: a point off the network, a leg without a route, a
// network that did not load, a missing route output.
inline constexpr const char* kFailureMessage =
    "Imposible calcular la ruta.\r\n"
    "\r\n"
    "Posibles causas:\r\n"
    "\r\n"
    "-Tramos carreteros que haya cerrado.\r\n"
    "-Carreteras restringidas para camiones.\r\n"
    "-Ferry que haya cerrado.\r\n"
    "-Restricciones de ruta.\r\n"
    "\r\n"
    "Revise su configuraci\u00f3n de ruta en la pesta\u00f1a RUTA.";

// Via names of the route points.
inline constexpr const char* kViaOrigin = "Origen";
inline constexpr const char* kViaStop = "Parada";
inline constexpr const char* kViaDestination = "Destino";

// quiet 0: progress and, on failure, the message; any other value: silent. The outcome is the
// result's RouteCalculated: -1 when a route is held, 0 when none.
void RunRouteList(RouteContext& c, uint8_t quiet);

// The six stop arrays of the result rewritten in the order the engine drove them:
// newPositions[i - 1] is the list position (2 to n + 1) that the point now driven as stop i had
// when the lists were filled. False, and nothing changed, when the positions are not an order of
// the stops.
bool ReorderStops(RouteResult& r, const std::vector<int32_t>& newPositions);

}  // namespace RouteListRun
