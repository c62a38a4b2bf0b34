/*
 * Edits the route points of a trip in place: it sets an end, appends or moves a stop, deletes a
 * stop, and finds the point under a map position. Stops live in six parallel arrays numbered 1 to
 * StopCount, with element 0 unused. Every change in size goes through ForEachStopArray so that the
 * arrays stay aligned.
 */
#include "app/route/TripRequest.h"

#include "app/map/LabelBitmaps.h"

namespace Trip {

bool SetEnd(TripRequest& t, TripEnd end, const DescribedPoint& p, int32_t mode) {
  // A longitude of 0 means no point, and the check comes before any field is written.
  if (p.Lon == 0 || (mode != kPlacePoint && mode != kMovePoint)) return false;
  const bool origin = end == TripEnd::Origin;
  (origin ? t.OriginLon : t.DestinationLon) = p.Lon;
  (origin ? t.OriginLat : t.DestinationLat) = p.Lat;
  (origin ? t.OriginName : t.DestinationName) = p.Name;
  // Placing starts the end afresh. Moving keeps its stay, loads and comment.
  if (mode == kPlacePoint) {
    (origin ? t.OriginStayMinutes : t.DestinationStayMinutes) = 0;
    (origin ? t.OriginLoad : t.DestinationLoad) = 0;
    (origin ? t.OriginUnload : t.DestinationUnload) = 0;
    (origin ? t.OriginComment : t.DestinationComment).clear();
  }
  return true;
}

int32_t StopCount(const TripRequest& t) { return UpperBound(t.StopPoints); }

bool SetStop(TripRequest& t, const DescribedPoint& p, int32_t mode) {
  if (p.Lon == 0) return false;
  if (mode == kPlacePoint) {
    // The six arrays share their bounds; a list never dimensioned gets its element 0 first.
    const size_t n = static_cast<size_t>(StopCount(t)) + 2;
    ForEachStopArray(t, [n](auto& v) { v.resize(n); });
    t.StopPoints[n - 1] = {p.Lon, p.Lat};
    t.StopNames[n - 1] = p.Name;
    return true;
  }
  // In move mode the mode value is itself the stop number.
  if (mode < 1 || mode > StopCount(t)) return false;
  t.StopPoints[static_cast<size_t>(mode)] = {p.Lon, p.Lat};
  t.StopNames[static_cast<size_t>(mode)] = p.Name;
  return true;
}

namespace {

// A trip read from a file may carry arrays of other lengths; each loses its element k if it has one.
template <class T>
void EraseAt(std::vector<T>& v, int32_t k) {
  // k is already at least 1 here. An array too short to have element k is left as it is.
  if (static_cast<size_t>(k) < v.size()) v.erase(v.begin() + k);
}

}  // namespace

bool DeleteStop(TripRequest& t, int32_t k) {
  if (k < 1 || k > StopCount(t)) return false;
  // All six arrays shift down together, so the stop that was k + 1 becomes k.
  ForEachStopArray(t, [k](auto& v) { EraseAt(v, k); });
  return true;
}

int32_t HitTestRoutePoint(const TripRequest& t, const MapView::ViewTransform& v, int32_t& x, int32_t& y) {
  // An unset point, one with longitude 0, never hits. Only a distance strictly below the radius
  // counts, and x and y are overwritten only on a hit.
  auto hit = [&](float lon, float lat) {
    if (lon == 0) return false;
    const int32_t px = MapView::LonToMapX(v, lon), py = MapView::LatToMapY(v, lat);
    if (MapView::PlanarDistance(static_cast<float>(x), static_cast<float>(y), static_cast<float>(px),
                                static_cast<float>(py)) >= kHitRadiusTwips)
      return false;
    x = px;
    y = py;
    return true;
  };
  // Where points overlap, the origin wins over the destination, and the destination wins over
  // stops, which are tried in number order.
  if (hit(t.OriginLon, t.OriginLat)) return kHitOrigin;
  if (hit(t.DestinationLon, t.DestinationLat)) return kHitDestination;
  for (int32_t k = 1; k <= StopCount(t); ++k) {
    const LonLatPoint& p = t.StopPoints[static_cast<size_t>(k)];
    if (hit(p.Lon, p.Lat)) return k;
  }
  return kHitNone;
}

}  // namespace Trip
