/*
 * Keeps the trip's closed-road points and closes them in the routing engine. A click in close-road
 * mode either blanks the closure point within the hit radius or snaps the click to the nearest
 * road and appends that foot point. Every click marks the network as not ready, so the next
 * calculation sets the engine up again and closes each remaining point's link through
 * CloseLinkAtPoint. Points are numbered from 1, and slot 0 is left empty.
 */
#include "app/route/RoadClosures.h"

#include "app/map/LabelBitmaps.h"
#include "app/map/RenderingRoads.h"

namespace RoadClosures {
namespace {

void ApplyClosures(RouteContext& c, const std::vector<LonLatPoint>& points, const char* name) {
  // Points run from index 1 to UpperBound, and slot 0 is never read.
  const int32_t n = UpperBound(points);
  if (n == 0) return;
  c.Step(name, [&] {
    for (int32_t i = 1; i <= n; ++i) {
      c.ui.ShowProgress(0, n, i, QStringLiteral("Cargando información..."));
      const LonLatPoint& p = points[static_cast<size_t>(i)];
      // A zero longitude marks a removed point; it is skipped, and the numbers of the others stay
      // the same.
      if (p.Lon != 0) CloseLinkAtPoint(c, p.Lon, p.Lat);
    }
  });
}

}  // namespace

int32_t FindClosurePointNear(const TripRequest& t, const MapView::ViewTransform& v, int32_t x, int32_t y) {
  for (int32_t i = 1; i <= UpperBound(t.ClosurePoints); ++i) {
    const LonLatPoint& p = t.ClosurePoints[static_cast<size_t>(i)];
    if (p.Lon == 0) continue;
    const float d = MapView::PlanarDistance(static_cast<float>(x), static_cast<float>(y),
                                            static_cast<float>(MapView::LonToMapX(v, p.Lon)),
                                            static_cast<float>(MapView::LatToMapY(v, p.Lat)));
    // Distances are in map twips; the lowest-numbered point within the radius wins.
    if (d < kHitRadiusTwips) return i;
  }
  return -1;
}

void ToggleClosedSection(RouteContext& c, float x, float y) {
  // Set before either branch, so adding and removing a closure both force the engine to be set up
  // again.
  c.route.NetworkReady = QStringLiteral("0");
  const MapView::ViewTransform& v = c.map.view;
  std::vector<LonLatPoint>& points = c.route.trip.ClosurePoints;
  const int32_t i = FindClosurePointNear(c.route.trip, v, MapView::CLng(x), MapView::CLng(y));
  if (i != -1) {
    points[static_cast<size_t>(i)] = LonLatPoint{};  // stays in place so the others keep their numbers
    c.Step("PaintInfo", [&] { c.ui.PaintInfo(); });
    c.Step("LeaveCloseRoadMode", [&] { c.ui.LeaveCloseRoadMode(); });
    return;
  }
  float footLon = 0, footLat = 0;
  c.Step("FindNearestRoad", [&] {
    RenderingRoads::FindNearestRoad(c.map, static_cast<float>(MapView::MapXToLon(v, x)),
                                    static_cast<float>(MapView::MapYToLat(v, y)), footLon, footLat);
  });
  if (footLon == 0) {
    c.Step("Beep", [&] { c.ui.Beep(); });
    return;
  }
  // The foot point on the road, moved onto the map's twip grid.
  const int32_t fx = MapView::LonToMapX(v, footLon), fy = MapView::LatToMapY(v, footLat);
  // The first closure gets a blank slot 0 in front of it, so it lands at index 1 like the loops
  // expect.
  if (points.empty()) points.resize(1);
  // Storing the point converted back from the twip grid keeps it where FindClosurePointNear will
  // compute it for later clicks.
  points.push_back({static_cast<float>(MapView::MapXToLon(v, fx)), static_cast<float>(MapView::MapYToLat(v, fy))});
  c.Step("LeaveCloseRoadMode", [&] { c.ui.LeaveCloseRoadMode(); });
  c.Step("PaintInfo", [&] { c.ui.PaintInfo(); });
}

void ApplyTripClosures(RouteContext& c) { ApplyClosures(c, c.route.result.ClosurePoints, "ApplyTripClosures"); }

void ApplySctClosures(RouteContext& c) { ApplyClosures(c, c.route.SctClosurePoints, "ApplySctClosures"); }

void CloseLinkAtPoint(RouteContext& c, double lon, double lat) {
  int32_t link = 0;
  double fraction = 0;
  c.Step("Coordinate2LocationSimple", [&] { c.route.KVnet.Coordinate2LocationSimple(lon, lat, link, fraction); });
  // An unsnapped point leaves link 0, which the engine refuses: nothing is closed.
  c.Step("CloseLink", [&] { c.route.KVnet.CloseLink(link, kCloseBothWays); });
}

}  // namespace RoadClosures
