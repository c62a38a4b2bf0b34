/*
 * Plane tests on raw lon/lat degrees: Densified splits long polyline segments with evenly spaced
 * points, and SegmentsIntersect tells whether two segments meet from cross-product signs, with a
 * bounding-box check when points are collinear.
 */
#include "tools/databuild/Geo.h"

#include <algorithm>

namespace databuild {

namespace {
// Twice the signed area of triangle o, a, b: its sign tells which side of line oa the point b lies
// on, and it is zero when the three are collinear.
double Cross(LonLat o, LonLat a, LonLat b) {
  return (a.lon - o.lon) * (b.lat - o.lat) - (a.lat - o.lat) * (b.lon - o.lon);
}
bool OnSegment(LonLat a, LonLat b, LonLat p) {
  return std::min(a.lon, b.lon) <= p.lon && p.lon <= std::max(a.lon, b.lon) &&
         std::min(a.lat, b.lat) <= p.lat && p.lat <= std::max(a.lat, b.lat);
}
int Sign(double v) { return (v > 0) - (v < 0); }
}  // namespace

std::vector<LonLat> Densified(const std::vector<LonLat>& pts, double maxStep) {
  std::vector<LonLat> out;
  out.reserve(pts.size());
  for (size_t i = 0; i < pts.size(); ++i) {
    if (i > 0) {
      const LonLat a = pts[i - 1], b = pts[i];
      // The number of pieces needed so that none exceeds maxStep: a segment 0.25 degrees long with
      // maxStep 0.1 gives k = 3, adding points at t = 1/3 and 2/3; a k of 1 or less adds none.
      const int k = static_cast<int>(std::ceil(std::hypot(b.lon - a.lon, b.lat - a.lat) / maxStep));
      for (int s = 1; s < k; ++s) {
        const double t = static_cast<double>(s) / k;
        out.push_back({a.lon + (b.lon - a.lon) * t, a.lat + (b.lat - a.lat) * t});
      }
    }
    out.push_back(pts[i]);
  }
  return out;
}

bool SegmentsIntersect(LonLat a, LonLat b, LonLat c, LonLat d) {
  const int d1 = Sign(Cross(c, d, a)), d2 = Sign(Cross(c, d, b));
  const int d3 = Sign(Cross(a, b, c)), d4 = Sign(Cross(a, b, d));
  // Each segment's ends lie strictly on opposite sides of the other's line, so they properly
  // cross.
  if (d1 * d2 < 0 && d3 * d4 < 0) return true;
  // A zero sign means collinear: the point touches only if it lies within the other segment's
  // bounding box.
  if (d1 == 0 && OnSegment(c, d, a)) return true;
  if (d2 == 0 && OnSegment(c, d, b)) return true;
  if (d3 == 0 && OnSegment(a, b, c)) return true;
  if (d4 == 0 && OnSegment(a, b, d)) return true;
  return false;
}

}  // namespace databuild
