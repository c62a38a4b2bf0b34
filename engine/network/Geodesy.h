// Spherical and planar primitives shared by the network and the searches. Angles in radians,
// longitudes before latitudes.
#pragma once
#include <cmath>
#include <cstdint>

#include "engine/network/KVTypes.h"

namespace kvnet {

inline constexpr double kEarthRadiusKm = 6378.13;
inline constexpr double kPi = 3.14159265358979323846264338327950288;
inline constexpr double kTwoPi = 6.283185307179586477;
inline constexpr double kDegToRad = kPi / 180;
inline constexpr double kRadToDeg = 180 / kPi;

inline double SafeArcSin(double v) { return std::asin(v >= 1 ? 1.0 : (v < -1 ? -1.0 : v)); }
inline double SafeArcCos(double v) { return std::acos(v >= 1 ? 1.0 : (v < -1 ? -1.0 : v)); }

inline double HaversineAngle(double lon1, double lat1, double lon2, double lat2) {
  const double a = std::sin((lat1 - lat2) / 2), b = std::sin((lon1 - lon2) / 2);
  return 2 * SafeArcSin(std::sqrt(a * a + std::cos(lat1) * std::cos(lat2) * b * b));
}
inline double HaversineAngle(const TFloatPoint& p, const TFloatPoint& q) {
  return HaversineAngle(p.X, p.Y, q.X, q.Y);
}

// a reduced into [0, 2*pi); -2*pi gives 2*pi as the truncating reduction does.
inline double NormalizeAngle(double a) {
  if (a >= 0) return a - std::trunc(a / kTwoPi) * kTwoPi;
  return a + std::trunc(1 - a / kTwoPi) * kTwoPi;
}

inline double InitialCourse(double lon1, double lat1, double lon2, double lat2) {
  return NormalizeAngle(std::atan2(std::sin(lon1 - lon2) * std::cos(lat2),
                                   std::cos(lat1) * std::sin(lat2) -
                                       std::sin(lat1) * std::cos(lat2) * std::cos(lon1 - lon2)));
}

double InitialCourseDeg(double lon1, double lat1, double lon2, double lat2);

inline TFloatPoint PointToRadians(const TFloatPoint& p) { return {p.X * kDegToRad, p.Y * kDegToRad}; }
inline double PlanarLength(const TFloatPoint& p, const TFloatPoint& q) {
  return std::sqrt((q.X - p.X) * (q.X - p.X) + (q.Y - p.Y) * (q.Y - p.Y));
}

// Angle counter-clockwise from the +X axis, degrees.
double BearingXY(double dx, double dy);
// Change of heading at P2, whole degrees 0..359 counter-clockwise: 0 straight, 90 left,
// 180 U-turn, 270 right. Arguments in degrees (LatLong) or coordinate units (XY).
int32_t TurnAngleXY(double x1, double y1, double x2, double y2, double x3, double y3);
int32_t TurnAngleLatLong(double x1, double y1, double x2, double y2, double x3, double y3);

}  // namespace kvnet
