// Placing, moving and deleting the trip's route points from the map, the searches and the stops
// grid: the trip request changes, then the markers, the route controls and the stops grid follow.
#pragma once
#include <cstdint>

#include "app/route/RoutePlanning.h"

namespace RoutePoints {

// Places (kPlacePoint) or moves (kMovePoint) the origin at map point (x, y), named by the map.
void SetOrigin(RouteContext& c, int32_t x, int32_t y, int32_t mode);
void SetDestination(RouteContext& c, int32_t x, int32_t y, int32_t mode);
// Appends a stop (kPlacePoint) or moves stop `mode` to map point (x, y).
void SetStop(RouteContext& c, int32_t x, int32_t y, int32_t mode);
// Removes stop k (1 to n) and refills the stops grid; any other k changes nothing. The caller
// repaints.
void DeleteStop(RouteContext& c, int32_t k);

}  // namespace RoutePoints
