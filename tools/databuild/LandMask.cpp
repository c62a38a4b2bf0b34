/*
 * Point and segment tests against ring polygons, and the land-minus-lakes checks built on them.
 * The constructor files each ring edge under the latitude bands and grid cells it spans. contains
 * scans only the band of the point's latitude, and crossesBoundary scans only the cells near the
 * segment. The polyline and moveOnLand checks chain these per segment or per candidate point.
 */
#include "tools/databuild/LandMask.h"

#include <algorithm>
#include <cmath>

namespace databuild {

PolygonMask::PolygonMask(const std::vector<Ring>& rings) {
  for (const Ring& r : rings) {
    // Rings of fewer than three points enclose nothing; the modulo supplies the closing edge from
    // the last point back to the first, and zero-length edges are dropped.
    if (r.size() < 3) continue;
    for (size_t i = 0; i < r.size(); ++i) {
      const LonLat a = r[i], b = r[(i + 1) % r.size()];
      if (a == b) continue;
      const auto id = static_cast<unsigned>(edges_.size());
      edges_.push_back({a, b});
      // An edge is listed in every band its latitudes span: one from 19.02 to 19.13 falls in bands
      // 380 to 382. A band therefore holds every edge that can cross a horizontal line through it.
      const long long b0 = static_cast<long long>(std::floor(std::min(a.lat, b.lat) / kBand));
      const long long b1 = static_cast<long long>(std::floor(std::max(a.lat, b.lat) / kBand));
      for (long long k = b0; k <= b1; ++k) bands_[k].push_back(id);
      const long long x0 = static_cast<long long>(std::floor(std::min(a.lon, b.lon) / kCell));
      const long long x1 = static_cast<long long>(std::floor(std::max(a.lon, b.lon) / kCell));
      const long long y0 = static_cast<long long>(std::floor(std::min(a.lat, b.lat) / kCell));
      const long long y1 = static_cast<long long>(std::floor(std::max(a.lat, b.lat) / kCell));
      for (long long x = x0; x <= x1; ++x)
        for (long long y = y0; y <= y1; ++y) cells_[CellKey(x, y)].push_back(id);
    }
  }
}

bool PolygonMask::contains(LonLat p) const {
  auto it = bands_.find(static_cast<long long>(std::floor(p.lat / kBand)));
  if (it == bands_.end()) return false;
  bool inside = false;
  for (unsigned id : it->second) {
    const Edge& e = edges_[id];
    // Half-open test: an edge counts only when p's latitude lies between its ends, taking one end
    // but not the other. A vertex shared by two edges thus counts once, and horizontal edges, with
    // equal latitudes, never reach the division.
    if ((e.a.lat > p.lat) != (e.b.lat > p.lat)) {
      const double x = e.a.lon + (p.lat - e.a.lat) * (e.b.lon - e.a.lon) / (e.b.lat - e.a.lat);
      // The ray runs toward growing longitude: each crossing east of p flips the even-odd state.
      if (x > p.lon) inside = !inside;
    }
  }
  return inside;
}

bool PolygonMask::crossesBoundary(LonLat a, LonLat b) const {
  // Walk the cells along the segment in small steps; long segments stay cheap this way.
  const double len = std::hypot(b.lon - a.lon, b.lat - a.lat);
  // Samples every half cell: a 0.35-degree segment takes 7 steps, or 8 samples.
  const int steps = std::max(1, static_cast<int>(std::ceil(len / (kCell / 2))));
  long long lastKey = -1;
  std::vector<long long> seen;
  for (int s = 0; s <= steps; ++s) {
    const double t = static_cast<double>(s) / steps;
    const double lon = a.lon + (b.lon - a.lon) * t, lat = a.lat + (b.lat - a.lat) * t;
    const long long cx = static_cast<long long>(std::floor(lon / kCell));
    const long long cy = static_cast<long long>(std::floor(lat / kCell));
    // The 3 by 3 block around each sample also covers cells the segment passes between samples;
    // seen keeps a cell from being tested twice.
    for (long long dx = -1; dx <= 1; ++dx)
      for (long long dy = -1; dy <= 1; ++dy) {
        const long long key = CellKey(cx + dx, cy + dy);
        if (key == lastKey || std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
        seen.push_back(key);
        lastKey = key;
        auto it = cells_.find(key);
        if (it == cells_.end()) continue;
        for (unsigned id : it->second)
          if (SegmentsIntersect(a, b, edges_[id].a, edges_[id].b)) return true;
      }
  }
  return false;
}

bool PolygonMask::containsPolyline(const std::vector<LonLat>& pts) const {
  if (pts.empty()) return false;
  if (pts.size() == 1) return contains(pts[0]);
  for (size_t i = 1; i < pts.size(); ++i)
    if (!containsSegment(pts[i - 1], pts[i])) return false;
  return true;
}

bool LandMask::polylineOnLand(const std::vector<LonLat>& pts) const {
  if (pts.empty()) return false;
  if (pts.size() == 1) return onLand(pts[0]);
  for (size_t i = 1; i < pts.size(); ++i)
    if (!segmentOnLand(pts[i - 1], pts[i])) return false;
  return true;
}

bool LandMask::moveOnLand(LonLat& p, double maxKm) const {
  if (onLand(p)) return true;
  const double kmPerDegLat = kEarthRadiusKm * kDegToRad;
  const double kmPerDegLon = kmPerDegLat * std::cos(p.lat * kDegToRad);
  // Rings every 0.25 km out to maxKm, 32 directions each, turned into degrees with longitude
  // scaled by the cosine of latitude; with maxKm under 0.25 no point is tried.
  for (double r = 0.25; r <= maxKm; r += 0.25) {
    for (int k = 0; k < 32; ++k) {
      const double ang = k * (2 * 3.14159265358979323846 / 32);
      const LonLat q{p.lon + r * std::cos(ang) / kmPerDegLon, p.lat + r * std::sin(ang) / kmPerDegLat};
      // A little further in, so the node is not on the coastline itself.
      const LonLat q2{p.lon + (r + 0.2) * std::cos(ang) / kmPerDegLon,
                      p.lat + (r + 0.2) * std::sin(ang) / kmPerDegLat};
      // The candidate, a point 0.2 km farther out and the step between them must all be on land; p
      // changes only on success.
      if (onLand(q) && onLand(q2) && segmentOnLand(q, q2)) {
        p = q2;
        return true;
      }
    }
  }
  return false;
}

}  // namespace databuild
