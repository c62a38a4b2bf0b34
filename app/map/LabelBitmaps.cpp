/*
 * Claims screen space for labels and offers small plane and sphere geometry helpers. Each Reserve
 * function first converts twip corners to pixels by flooring, then samples a fixed set of points
 * in the occupancy bitmaps. If any sampled pixel holds the claim value it returns true and draws
 * nothing; otherwise it paints the area with that value and returns false. Only sampled pixels are
 * tested, so a small claimed area lying between the sample points is not detected.
 */
#include "app/map/LabelBitmaps.h"

#include <cmath>

namespace MapView {

namespace {

constexpr int32_t kTaken = 255;

// Floor rather than truncation keeps negative positions consistent: at 15 twips a pixel, 150 gives
// 10 and -1 gives -1, not 0.
int Px(int32_t twips, int32_t perPixel) { return static_cast<int>(std::floor(double(twips) / perPixel)); }
int Half(double v) { return static_cast<int>(std::nearbyint(v)); }

// Only a pixel of the claim colour is taken. A position off the bitmap reads as -1, which is not
// that colour, so it counts as free: a label reaching past the picture's edge may still be drawn.
bool Taken(PictureBox& b, int x, int y) {
  int32_t c = b.PixelAt(x, y);
  return c == -1 ? false : c == kTaken;
}

}  // namespace

bool ReserveLabelBox(MapState& s, int32_t x1t, int32_t y1t, int32_t x2t, int32_t y2t) {
  PictureBox& m3 = *s.Map3;
  int x1 = Px(x1t, s.TwipsPerPixelX), y1 = Px(y1t, s.TwipsPerPixelY);
  int x2 = Px(x2t, s.TwipsPerPixelX), y2 = Px(y2t, s.TwipsPerPixelY);
  double dx = x2 - x1;
  int ym = Half((y1 + y2) / 2.0);
  // Thirteen samples: the four corners, seven points along the middle row (both ends, the fifths
  // and the centre), and the centres of the top and bottom edges.
  const int pts[13][2] = {{x1, y1},
                          {x2, y1},
                          {x2, y2},
                          {x1, y2},
                          {x1, ym},
                          {Half(x1 + 0.2 * dx), ym},
                          {Half(x1 + 0.4 * dx), ym},
                          {Half(x1 + 0.6 * dx), ym},
                          {Half(x1 + 0.8 * dx), ym},
                          {x2, ym},
                          {Half(x1 + 0.5 * dx), ym},
                          {Half(x1 + 0.5 * dx), y1},
                          {Half(x1 + 0.5 * dx), y2}};
  for (const auto& p : pts)
    if (Taken(m3, p[0], p[1])) return true;
  m3.DrawWidth = 5;
  m3.BoxFilled(x1, y1, x2, y2, kTaken);
  return false;
}

bool ReserveLabelLine(MapState& s, int32_t x1t, int32_t y1t, int32_t x2t, int32_t y2t) {
  PictureBox& m3 = *s.Map3;
  int x1 = Px(x1t, s.TwipsPerPixelX), y1 = Px(y1t, s.TwipsPerPixelY);
  int x2 = Px(x2t, s.TwipsPerPixelX), y2 = Px(y2t, s.TwipsPerPixelY);
  // Six evenly spaced samples from one end to the other, both ends included.
  for (double f : {0.0, 0.2, 0.4, 0.6, 0.8, 1.0})
    if (Taken(m3, Half(x1 + f * (x2 - x1)), Half(y1 + f * (y2 - y1)))) return true;
  // The claim is drawn 55 pixels wide, so labels placed near this line also test as taken.
  m3.DrawWidth = 55;
  m3.DrawStyle = platform::gdi::DrawSolid;
  m3.Line(x1, y1, x2, y2, kTaken);
  return false;
}

bool ReserveShieldAndLabel(MapState& s, int32_t sx1t, int32_t sy1t, int32_t sx2t, int32_t sy2t, int32_t lx1t,
                           int32_t ly1t, int32_t lx2t, int32_t ly2t) {
  PictureBox& m3 = *s.Map3;
  PictureBox& m4 = *s.Map4;
  int sx1 = Px(sx1t, s.TwipsPerPixelX), sy1 = Px(sy1t, s.TwipsPerPixelY);
  int sx2 = Px(sx2t, s.TwipsPerPixelX), sy2 = Px(sy2t, s.TwipsPerPixelY);
  int lx1 = Px(lx1t, s.TwipsPerPixelX), ly1 = Px(ly1t, s.TwipsPerPixelY);
  int lx2 = Px(lx2t, s.TwipsPerPixelX), ly2 = Px(ly2t, s.TwipsPerPixelY);
  int lcx = Half((lx1 + lx2) / 2.0), lcy = Half((ly1 + ly2) / 2.0);
  int smx = Half((sx1 + sx2) / 2.0);
  // The label is checked in Map3 at its corners and centre, and the shield in Map4 at its corners
  // and the centres of its top and bottom edges; both are claimed only when every sample is free.
  bool taken = Taken(m3, lx1, ly1) || Taken(m3, lx2, ly1) || Taken(m3, lx2, ly2) || Taken(m3, lx1, ly2) ||
               Taken(m3, lcx, lcy) || Taken(m4, sx1, sy1) || Taken(m4, sx2, sy1) || Taken(m4, sx2, sy2) ||
               Taken(m4, sx1, sy2) || Taken(m4, smx, sy1) || Taken(m4, smx, sy2);
  if (taken) return true;
  m3.DrawWidth = 5;
  m3.BoxFilled(lx1, ly1, lx2, ly2, kTaken);
  m4.BoxFilled(sx1, sy1, sx2, sy2, kTaken);
  return false;
}

bool SegmentsIntersect(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
  // Zero for parallel or collinear segments, which are reported as not intersecting. sp is the
  // position along the first segment and w along the second, 0 at the start and 1 at the end;
  // touching endpoints count.
  float d = (y2 - y1) * (x4 - x3) - (x2 - x1) * (y4 - y3);
  if (d == 0) return false;
  float w = ((y2 - y1) * (x1 - x3) + (x2 - x1) * (y3 - y1)) / d;
  float sp = ((y4 - y3) * (x3 - x1) + (x4 - x3) * (y1 - y3)) / (-d);
  return 0 <= w && w <= 1 && 0 <= sp && sp <= 1;
}

int CountCrossings(double px, double py, double qx, double qy, const std::vector<float>& lon,
                   const std::vector<float>& lat) {
  // Half-open rule: each vertex is taken to lie on one fixed side of the query line, so a
  // boundary passing through a vertex on the segment is counted once and a touch not at all.
  double ux = qx - px, uy = qy - py;
  auto side = [&](double x, double y) { return ux * (y - py) - uy * (x - px) >= 0; };
  int count = 0;
  // Mismatched vectors use only the shorter length.
  size_t n = std::min(lon.size(), lat.size());
  for (size_t k = 0; k + 1 < n; ++k) {
    double ax = lon[k], ay = lat[k], bx = lon[k + 1], by = lat[k + 1];
    if (side(ax, ay) == side(bx, by)) continue;
    // The segment's line separates (or touches) the two ends of the query segment.
    double vx = bx - ax, vy = by - ay;
    double cp = vx * (py - ay) - vy * (px - ax);
    double cq = vx * (qy - ay) - vy * (qx - ax);
    if ((cp > 0 && cq > 0) || (cp < 0 && cq < 0)) continue;
    ++count;
  }
  return count;
}

int16_t SlopeAngleDegrees(double x1, double y1, double x2, double y2) {
  // The angle runs from the second point to the first. A vertical run gives 89 upward, -90
  // downward, and 0 when the points coincide.
  double dy = y1 - y2, dx = x1 - x2;
  if (dx == 0) {
    if (dy > 0) return 89;
    if (dy < 0) return -90;
    return 0;
  }
  return static_cast<int16_t>(std::floor(std::atan(dy / dx) * 180 / 3.1416));
}

float PlanarDistance(float x1, float y1, float x2, float y2) {
  return std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2));
}

float DistanceToSegment(float px, float py, float x1, float y1, float x2, float y2, float& fx, float& fy) {
  float dx = x2 - x1, dy = y2 - y1;
  if (dx == 0 && dy == 0) {
    fx = x1;
    fy = y1;
  } else {
    // t is the projection of the point onto the segment, clamped to an end. For point (1, 1) and
    // segment (0, 0)-(2, 0), t = 2 / 4 = 0.5, the foot is (1, 0) and the distance is 1.
    float t = (dy * (py - y1) + dx * (px - x1)) / (dy * dy + dx * dx);
    if (t < 0) {
      fx = x1;
      fy = y1;
    } else if (t > 1) {
      fx = x2;
      fy = y2;
    } else {
      fx = x1 + dx * t;
      fy = y1 + dy * t;
    }
  }
  float d = PlanarDistance(px, py, fx, fy);
  // A non-finite result from NaN or infinite input becomes 1e6, so it loses any nearest-distance
  // comparison.
  return std::isfinite(d) ? d : 1000000.0f;
}

double ArcTan2(double y, double x) {
  constexpr double pi = 3.14159265358979;
  auto sign = [](double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); };
  if (x > 0) return std::atan(y / x);
  // For x < 0 the result is moved into the second or third quadrant by the sign of y; x = 0 gives
  // ±pi/2, or 0 at the origin.
  if (x < 0) return sign(y) * (pi - std::atan(std::fabs(y / x)));
  return y != 0 ? sign(y) * pi / 2 : 0;
}

float GreatCircleKm(float lon1, float lat1, float lon2, float lat2) {
  const double f = kRadiansPerDegree;
  double la1 = lat1 * f, la2 = lat2 * f, dLat = (double(lat2) - lat1) * f, dLon = (double(lon2) - lon1) * f;
  double a = std::sin(dLat / 2) * std::sin(dLat / 2) + std::cos(la1) * std::cos(la2) * std::sin(dLon / 2) * std::sin(dLon / 2);
  // Haversine term: rounding can push it slightly outside 0 to 1, which would make a square root
  // undefined.
  if (a < 0) a = 0;
  if (a > 1) a = 1;
  double d = 2 * ArcTan2(std::sqrt(a), std::sqrt(1 - a)) * kEarthRadiusKm;
  return std::isfinite(d) ? static_cast<float>(d) : 0.0f;
}

}  // namespace MapView
