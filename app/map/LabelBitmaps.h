// Label collision: labels claim their screen space in two occupancy bitmaps (a pixel of value 255
// is taken), so labels drawn earlier in a paint win. Plus the small geometry helpers shared by
// drawers, hit tests and distance computations.
#pragma once
#include <cstdint>

#include "app/map/MapState.h"

namespace MapView {

// Each returns true when the space is taken (nothing claimed), false when it was free and is now
// claimed. Positions are map twips.
bool ReserveLabelBox(MapState& s, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
bool ReserveLabelLine(MapState& s, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
bool ReserveShieldAndLabel(MapState& s, int32_t sx1, int32_t sy1, int32_t sx2, int32_t sy2, int32_t lx1, int32_t ly1,
                           int32_t lx2, int32_t ly2);

bool SegmentsIntersect(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
// Crossings of the segment (px, py)-(qx, qy) with a polyline's consecutive segments, a vertex
// lying on the segment counted once when the boundary passes through it and not at all when it
// only touches.
int CountCrossings(double px, double py, double qx, double qy, const std::vector<float>& lon,
                   const std::vector<float>& lat);
int16_t SlopeAngleDegrees(double x1, double y1, double x2, double y2);
float PlanarDistance(float x1, float y1, float x2, float y2);
float DistanceToSegment(float px, float py, float x1, float y1, float x2, float y2, float& fx, float& fy);
// The sphere distances are measured on, and its kilometres in a degree of latitude (a bound for
// a quick look before measuring).
inline constexpr double kEarthRadiusKm = 6378.138;
inline constexpr double kRadiansPerDegree = 3.14159265358979 / 180;
inline constexpr double kKmPerDegree = kEarthRadiusKm * kRadiansPerDegree;
float GreatCircleKm(float lon1, float lat1, float lon2, float lat2);
double ArcTan2(double y, double x);

}  // namespace MapView
