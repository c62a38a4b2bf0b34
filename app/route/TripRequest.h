// The trip the user is preparing: origin, stops and destination with their stays, loads and
// comments, the route options and the closed road sections; and the operations that place, move,
// delete and find its route points. One exists for the whole run; a calculation copies it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/map/ViewTransform.h"
#include "app/route/RouteRecords.h"

struct TripRequest {
  float OriginLon = 0;  // 0 while no origin is set
  float OriginLat = 0;
  double OriginStayMinutes = 0;
  double OriginLoad = 0;
  double OriginUnload = 0;
  std::string OriginComment;
  std::string OriginName;
  // Stops 1 to n at the same index of each array; element 0 carries no stop.
  std::vector<LonLatPoint> StopPoints{1};
  std::vector<double> StopStayMinutes{0.0};
  std::vector<double> StopLoads{0.0};
  std::vector<double> StopUnloads{0.0};
  std::vector<std::string> StopComments{1};
  std::vector<std::string> StopNames{1};
  float DestinationLon = 0;  // 0 while no destination is set
  float DestinationLat = 0;
  double DestinationStayMinutes = 0;
  double DestinationLoad = 0;
  double DestinationUnload = 0;
  std::string DestinationComment;
  std::string DestinationName;
  int16_t AvoidTolls = 0;
  int16_t AvoidFerries = 0;
  int16_t TruckRouting = 0;
  int16_t NomOptimisation = 0;
  int16_t SpeedStep = 3;  // 1 fastest to 5 slowest
  int16_t OptimiseStopOrder = 0;
  std::vector<LonLatPoint> ClosurePoints{1};  // a removed closure stays as (0, 0)

  bool operator==(const TripRequest&) const = default;
};

// A map point as the route point naming describes it; Lon 0 when it cannot be described.
struct DescribedPoint {
  std::string Name;
  float Lon = 0;
  float Lat = 0;
};

// The two ends of the trip.
enum class TripEnd { Origin, Destination };

// Mode of the placing operations: place (or append) a point, or move one.
inline constexpr int32_t kPlacePoint = -1;
inline constexpr int32_t kMovePoint = 1;

// Results of HitTestRoutePoint besides a stop number.
inline constexpr int32_t kHitOrigin = 0;
inline constexpr int32_t kHitDestination = -2;
inline constexpr int32_t kHitNone = -1;

// The hit radius of route points and closures, map twips.
inline constexpr float kHitRadiusTwips = 100;

namespace Trip {

// Calls f on each of the six stop arrays of a trip request or of a result, in their order.
template <class Holder, class F>
void ForEachStopArray(Holder& h, F&& f) {
  f(h.StopPoints);
  f(h.StopStayMinutes);
  f(h.StopLoads);
  f(h.StopUnloads);
  f(h.StopComments);
  f(h.StopNames);
}

// Copies the six stop arrays from one holder into another (a request into a result or back).
template <class From, class To>
void CopyStops(const From& from, To& to) {
  to.StopPoints = from.StopPoints;
  to.StopStayMinutes = from.StopStayMinutes;
  to.StopLoads = from.StopLoads;
  to.StopUnloads = from.StopUnloads;
  to.StopComments = from.StopComments;
  to.StopNames = from.StopNames;
}

// Places (kPlacePoint: stay, loads and comment cleared) or moves (kMovePoint: only position and
// name) an end of the trip. False, and nothing changed, when the point has no longitude; another
// mode changes nothing either.
bool SetEnd(TripRequest& t, TripEnd end, const DescribedPoint& p, int32_t mode);

// Appends a stop (kPlacePoint) or moves stop `mode` (position and name only). False, and nothing
// changed, when the point has no longitude or names no stop.
bool SetStop(TripRequest& t, const DescribedPoint& p, int32_t mode);

// Removes stop k and renumbers the following ones. False, and nothing changed, when k is not a
// stop number 1 to n.
bool DeleteStop(TripRequest& t, int32_t k);

int32_t StopCount(const TripRequest& t);

// The route point within the hit radius of map point (x, y), the origin first, then the
// destination, then stops 1 to n: kHitOrigin, kHitDestination, a stop number or kHitNone. On a
// hit (x, y) is moved onto the route point.
int32_t HitTestRoutePoint(const TripRequest& t, const MapView::ViewTransform& v, int32_t& x, int32_t& y);

}  // namespace Trip
