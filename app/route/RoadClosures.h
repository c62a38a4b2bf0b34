// Closed road sections: each is one point on the road, kept in the trip request; at every engine
// set-up the link nearest to each point is closed in both directions. The same closing serves the
// NOM-012 alternative-route search and the avoided ferries.
#pragma once
#include <cstdint>

#include "app/map/ViewTransform.h"
#include "app/route/RoutePlanning.h"

namespace RoadClosures {

// The engine's code for a link that may be left from neither of its ends.
inline constexpr int16_t kCloseBothWays = 512 + 1024;

// The index of the first closure point of the trip lying less than the hit radius from map point
// (x, y), or -1.
int32_t FindClosurePointNear(const TripRequest& t, const MapView::ViewTransform& v, int32_t x, int32_t y);

// In close-road mode, a click at map point (x, y): removes the closure under it, or closes the
// road under it (beeping when there is none). The engine is set up again at the next calculation.
void ToggleClosedSection(RouteContext& c, float x, float y);

// Closes in the engine the links of the result's closure points, or of the alternative-route
// search's points; a point removed by the user (longitude 0) is passed over.
void ApplyTripClosures(RouteContext& c);
void ApplySctClosures(RouteContext& c);

// Closes the link nearest to a position; nothing when the network cannot snap it.
void CloseLinkAtPoint(RouteContext& c, double lon, double lat);

}  // namespace RoadClosures
