/*
 * Converts between longitude/latitude and map twips through one linear transform per axis (x =
 * lon·Scale + OffsetX, y = −lat·Scale + OffsetY) and changes that transform. Every zoom is a
 * series of factor-1.1 steps that keep one map point fixed. The country view and the route view
 * search for their scale by stepping until a coverage test flips, then take one extra step
 * outwards. Map-to-degree results are rounded to six decimals, and degree-to-map results are
 * rounded to 32-bit integers through CLng.
 */
#include "app/map/ViewTransform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace MapView {

int ZoomBand(double scale) {
  int band = -1;
  // The thresholds ascend, so the last match is the largest band; e.g. scale 2000 exceeds 0, 655
  // and 1160 but not 2055, giving band 2, and scale 0 exceeds none, giving -1.
  for (int k = 0; k < 12; ++k)
    if (scale > ZoomBandThresholds[static_cast<size_t>(k)]) band = k;
  return band;
}

int32_t CLng(double v) {
  if (!std::isfinite(v)) return 0;
  // Under the default rounding mode nearbyint rounds halves to even: 2.5 gives 2 and 3.5 gives 4.
  double r = std::nearbyint(v);
  if (r < std::numeric_limits<int32_t>::min() || r > std::numeric_limits<int32_t>::max()) return 0;
  return static_cast<int32_t>(r);
}

static double Round6(double v) {
  if (!std::isfinite(v)) return 0;
  return std::nearbyint(v * 1e6) / 1e6;
}

int32_t LonToMapX(const ViewTransform& v, double lon) { return CLng(lon * v.Scale + v.OffsetX); }
int32_t LatToMapY(const ViewTransform& v, double lat) { return CLng(-lat * v.Scale + v.OffsetY); }
// A zero scale returns 0 instead of dividing by zero.
double MapXToLon(const ViewTransform& v, double x) { return v.Scale == 0 ? 0 : Round6((x - v.OffsetX) / v.Scale); }
double MapYToLat(const ViewTransform& v, double y) { return v.Scale == 0 ? 0 : Round6(-(y - v.OffsetY) / v.Scale); }

// One step of factor f keeping the map point (px, py) in place.
static void StepAbout(ViewTransform& v, double f, double px, double py) {
  v.Scale *= f;
  // The new offset is px − (px − O)·f, so the longitude under px is unchanged; e.g. f = 1.1, px =
  // 1000, O = 0 gives O = −100, and (1000 + 100)/(1.1·S) = 1000/S as before.
  v.OffsetX -= (px - v.OffsetX) * f - (px - v.OffsetX);
  v.OffsetY -= (py - v.OffsetY) * f - (py - v.OffsetY);
}

static void ZoomIn(ViewTransform& v, int16_t n, double px, double py) {
  for (int i = 1; i <= n; ++i) {
    // The limit is tested before each step, so this path never takes Scale above 6,000,000.
    if (v.Scale * 1.1 > 6'000'000) return;  // the step is undone and the rest dropped
    StepAbout(v, 1.1, px, py);
  }
}

static void ZoomOut(ViewTransform& v, int16_t n, double px, double py) {
  // The floor is tested once, so a call that starts at 30 or above takes all n steps and may end
  // below 30 (31 with n = 3 gives about 23.3).
  if (v.Scale < 30) return;
  for (int i = 1; i <= n; ++i) StepAbout(v, 1 / 1.1, px, py);
}

void ZoomInSteps(ViewTransform& v, int16_t n, const MapSize& m) { ZoomIn(v, n, m.Width / 2, m.Height / 2); }
void ZoomOutSteps(ViewTransform& v, int16_t n, const MapSize& m) { ZoomOut(v, n, m.Width / 2, m.Height / 2); }
// The map size is not used here; the zoom pivots on the given point.
void ZoomInAtPoint(ViewTransform& v, int16_t n, const MapSize&, int32_t x, int32_t y) { ZoomIn(v, n, x, y); }
void ZoomOutAtPoint(ViewTransform& v, int16_t n, const MapSize&, int32_t x, int32_t y) { ZoomOut(v, n, x, y); }

void CenterMapAt(ViewTransform& v, float lon, float lat, double scale, const MapSize& m) {
  v.Scale = scale;
  // This puts (lon, lat) exactly at the middle: lon·scale + Width/2 − lon·scale = Width/2.
  v.OffsetX = m.Width / 2 - double(lon) * scale;
  v.OffsetY = m.Height / 2 + double(lat) * scale;
}

void ZoomToCountry(ViewTransform& v, const MapSize& m) {
  CenterMapAt(v, -101.98663f, 23.08368f, 50, m);
  // The scale grows 2% per step until the view no longer contains the box, and the 32000 cap
  // bounds the loop.
  for (int i = 0; i < 32000; ++i) {
    StepAbout(v, 1.02, m.Width / 2, m.Height / 2);
    bool covers = MapXToLon(v, 0) <= -117.2374 && MapXToLon(v, m.Width) >= -86.73585 &&
                  MapYToLat(v, m.Height) <= 12.36729 && MapYToLat(v, 0) >= 33.80007;
    if (!covers) break;
  }
  // The break comes one step after the last covering scale, so dividing by 1.04 ends about 1.9%
  // below that scale (1.02/1.04 ≈ 0.981), which leaves a margin around the box.
  StepAbout(v, 1 / 1.04, m.Width / 2, m.Height / 2);
}

bool ZoomToRoute(ViewTransform& v, const MapSize& m, std::span<const RoutePolyline> pieces, double originLon,
                 double originLat, double destLon, double destLat) {
  if (pieces.empty()) return false;
  double minLon = 1000, maxLon = -1000, minLat = 1000, maxLat = -1000;
  auto widen = [&](double lon, double lat) {
    minLon = std::min(minLon, lon);
    maxLon = std::max(maxLon, lon);
    minLat = std::min(minLat, lat);
    maxLat = std::max(maxLat, lat);
  };
  for (const auto& p : pieces) {
    // A malformed piece returns false before the view is touched.
    if (p.Lon.empty() || p.Lat.size() < p.Lon.size()) return false;
    for (size_t k = 0; k < p.Lon.size(); ++k) widen(p.Lon[k], p.Lat[k]);
  }
  widen(originLon, originLat);
  widen(destLon, destLat);
  // The route goes into the map less the toolbar's strip and the room its markers take: a pin
  // stands about 480 twips above its point and spreads about 210 either side.
  constexpr double kMarkerAbove = 500, kMarkerBeside = 250, kMarkerBelow = 100;
  double left = kMarkerBeside, right = m.Width - kMarkerBeside;
  double top = std::max(0.0, m.TopCover) + kMarkerAbove, bottom = m.Height - kMarkerBelow;
  // When the margins leave no room, the whole map is used instead.
  if (right <= left || bottom <= top) left = 0, right = m.Width, top = 0, bottom = m.Height;
  const double cx = (left + right) / 2, cy = (top + bottom) / 2;
  v.Scale = 10'000'000;
  v.OffsetX = cx - double(float((minLon + maxLon) / 2)) * v.Scale;
  v.OffsetY = cy + double(float((minLat + maxLat) / 2)) * v.Scale;
  // Starting at a very large scale and shrinking by 1.1 stops at the first scale whose inner
  // rectangle strictly contains the box; e.g. 1° of longitude in a 10,000-twip width needs a scale
  // below 10,000, which is about 73 steps.
  for (int i = 0; i < 10000; ++i) {
    StepAbout(v, 1 / 1.1, cx, cy);
    if (MapXToLon(v, left) < minLon && MapXToLon(v, right) > maxLon && MapYToLat(v, bottom) < minLat &&
        MapYToLat(v, top) > maxLat)
      break;
  }
  // One more step out keeps the route off the rectangle's edges.
  StepAbout(v, 1 / 1.1, cx, cy);
  return true;
}

}  // namespace MapView
