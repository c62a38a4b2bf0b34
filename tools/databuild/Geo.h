// Plain lon/lat geometry shared by the builder: great-circle lengths and a local plane.
#pragma once
#include <cmath>
#include <vector>

namespace databuild {

struct LonLat {
  double lon = 0;
  double lat = 0;
  bool operator==(const LonLat&) const = default;
};

inline constexpr double kEarthRadiusKm = 6371.0088;
inline constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

inline double HaversineKm(LonLat a, LonLat b) {
  const double dLat = (b.lat - a.lat) * kDegToRad, dLon = (b.lon - a.lon) * kDegToRad;
  const double s = std::sin(dLat / 2), t = std::sin(dLon / 2);
  const double h = s * s + std::cos(a.lat * kDegToRad) * std::cos(b.lat * kDegToRad) * t * t;
  return 2 * kEarthRadiusKm * std::asin(std::sqrt(std::min(1.0, h)));
}

inline double PolylineKm(const std::vector<LonLat>& pts) {
  double km = 0;
  for (size_t i = 1; i < pts.size(); ++i) km += HaversineKm(pts[i - 1], pts[i]);
  return km;
}

// Equirectangular plane scaled to kilometres at the country's middle latitude: good enough for
// neighbourhood tests between towns, and it keeps straight lines straight.
struct PlanePoint {
  double x = 0;
  double y = 0;
};
inline PlanePoint ToPlane(LonLat p) {
  constexpr double kKmPerDeg = kEarthRadiusKm * kDegToRad;
  static const double cosMid = std::cos(23.0 * kDegToRad);
  return {p.lon * kKmPerDeg * cosMid, p.lat * kKmPerDeg};
}

// Proper or touching intersection of segments ab and cd.
bool SegmentsIntersect(LonLat a, LonLat b, LonLat c, LonLat d);

}  // namespace databuild
