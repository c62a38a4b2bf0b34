// Whether the trip's route points lie on land (ReverseGeocoding::IsOnLand): a point far out at sea
// would be joined to the nearest road by a straight leg over open water, costed as if driven.
#pragma once
#include <QString>

#include "app/map/MapState.h"
#include "app/route/TripRequest.h"

namespace RouteLand {

// The message for the first of the trip's points (origin, stops in order, destination) that
// lies at sea; empty when every point set is on land.
QString PointAtSeaMessage(const MapView::MapState& map, const TripRequest& trip);

}  // namespace RouteLand
