// Whether the trip's route points lie on land: a point far out at sea would be joined to the
// nearest road by a straight leg over open water, costed as if driven.
#pragma once
#include <QString>

#include "app/map/MapState.h"
#include "app/route/TripRequest.h"

namespace RouteLand {

// How far off the land layer's coast a point still counts as on land (a pier, a beach, an islet
// the layer leaves out), in km.
inline constexpr double kCoastToleranceKm = 5;

// True when (lon, lat) lies inside a polygon of the map's land layer or within the tolerance of
// its coast; also true when the layer is empty (nothing to tell land from sea by).
bool IsOnLand(const MapView::MapState& map, float lon, float lat);

// The message for the first of the trip's points (origin, stops in order, destination) that
// lies at sea; empty when every point set is on land.
QString PointAtSeaMessage(const MapView::MapState& map, const TripRequest& trip);

}  // namespace RouteLand
