/*
 * Turns headings into whole-degree turn angles. Planar bearings come from atan per quadrant, and
 * spherical initial courses come from the spherical law of cosines. The difference between the
 * outgoing and incoming heading is reduced to 0..359.
 */
#include "engine/network/Geodesy.h"

namespace kvnet {

namespace {
// Rounds, then wraps: -90.4 gives -90, then 270.
int32_t ReduceDegrees(double a) {
  int64_t r = static_cast<int64_t>(std::nearbyint(a));
  while (r < 0) r += 360;
  while (r > 359) r -= 360;
  return static_cast<int32_t>(r);
}
}  // namespace

double InitialCourseDeg(double lon1, double lat1, double lon2, double lat2) {
  // When cos(lat1) is below 1e-30 the division below has no usable value, so a fixed 270 (positive
  // latitude) or 90 is returned.
  if (std::cos(lat1) < 1e-30) return lat1 > 0 ? 270.0 : 90.0;
  const double d = HaversineAngle(lon1, lat1, lon2, lat2);
  const double c =
      SafeArcCos((std::sin(lat2) - std::sin(lat1) * std::cos(d)) / (std::sin(d) * std::cos(lat1)));
  // The sign of sin(lon2 - lon1) picks the side: due east on the equator gives c = 90 and a course
  // of 270, due west gives 90.
  if (std::sin(lon2 - lon1) < 0) return c * kRadToDeg;
  return (kTwoPi - c) * kRadToDeg;
}

double BearingXY(double dx, double dy) {
  // dx = -1, dy = -1 falls to the last branch: atan(1) = 45, plus 180 gives 225.
  if (dy == 0) return dx >= 0 ? 0.0 : 180.0;
  if (dy > 0) {
    if (dx == 0) return 90.0;
    const double a = std::atan(dy / dx) * kRadToDeg;
    return dx > 0 ? a : a + 180;
  }
  if (dx == 0) return 270.0;
  const double a = std::atan(dy / dx) * kRadToDeg;
  return dx > 0 ? a + 360 : a + 180;
}

int32_t TurnAngleXY(double x1, double y1, double x2, double y2, double x3, double y3) {
  // Heading east (0) then north (90) gives 90, a left turn.
  return ReduceDegrees(BearingXY(x3 - x2, y3 - y2) - BearingXY(x2 - x1, y2 - y1));
}

int32_t TurnAngleLatLong(double x1, double y1, double x2, double y2, double x3, double y3) {
  const double a = InitialCourseDeg(x2 * kDegToRad, y2 * kDegToRad, x3 * kDegToRad, y3 * kDegToRad);
  const double b = InitialCourseDeg(x1 * kDegToRad, y1 * kDegToRad, x2 * kDegToRad, y2 * kDegToRad);
  const double d = a - b;
  // Coincident points leave no heading: the arithmetic fails and the angle is 0.
  if (!std::isfinite(d)) return 0;
  return ReduceDegrees(d);
}

}  // namespace kvnet
