// Plain lon/lat geometry shared by the builder: great-circle lengths and a local plane.
#pragma once
#include <cmath>
#include <vector>

#include "engine/network/Geodesy.h"

namespace databuild {

struct LonLat {
  double lon = 0;
  double lat = 0;
  bool operator==(const LonLat&) const = default;
};

// The engine's sphere and great-circle formula, so that the lengths written into the network
// agree with those the engine computes from the same points.
inline constexpr double kEarthRadiusKm = kvnet::kEarthRadiusKm;
inline constexpr double kDegToRad = kvnet::kDegToRad;

inline double HaversineKm(LonLat a, LonLat b) {
  return kEarthRadiusKm * kvnet::HaversineAngle(a.lon * kDegToRad, a.lat * kDegToRad, b.lon * kDegToRad, b.lat * kDegToRad);
}

inline double PolylineKm(const std::vector<LonLat>& pts) {
  double km = 0;
  for (size_t i = 1; i < pts.size(); ++i) km += HaversineKm(pts[i - 1], pts[i]);
  return km;
}

// The points of a polyline with points added on every segment longer than maxStep degrees, so
// that no two consecutive points are farther apart.
std::vector<LonLat> Densified(const std::vector<LonLat>& pts, double maxStep);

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
