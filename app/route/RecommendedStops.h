// What completes an itinerary after it is built: the straight legs between the trip's ends and
// the route line (driven at 75 km/h), the recommended rest stops after each rest interval of
// driving and fuel stops after each three quarters of a tank, and the points of those stops on the
// route line.
#pragma once
#include <vector>

#include "app/route/RouteRecords.h"

namespace RecommendedStops {

inline constexpr double kOffRoadKmh = 75;
inline constexpr double kUsableTankShare = 0.75;
inline constexpr const char* kFuelStopText = "Parada en gasolinera recomendada";
inline constexpr const char* kRestStopText = "Parada de descanso recomendada";

// Adds the leg from the origin to the route line to every item after the origin, and the leg from
// the line to the destination to the last item; adds both to the route's distances. Returns the
// minutes of driving they take. A route line without vertices adds nothing.
double AddOffRoadLegs(RouteResult& r);

// A rest stop at every multiple of the vehicle's rest interval T(23) (hours of driving, stays and
// ferries left out); the items after it are later by the rest length T(24).
void InsertRestStops(RouteResult& r);

// A fuel stop at every multiple of the range (tank T(4) × 0.75 × km per litre T(3)); the items after
// it are later by the refuelling minutes T(5).
void InsertFuelStops(RouteResult& r);

// Every recommended stop placed on the route line by its distance.
void PlaceRecommendedStops(RouteResult& r);

// The middle of the segment of the route line that holds the distance from its start, ferry
// pieces left out; the end of the line for a distance beyond it, (0, 0) for a line without segments.
LonLatPoint PointAtDistance(const std::vector<RoutePiece>& pieces, double km);

}  // namespace RecommendedStops
