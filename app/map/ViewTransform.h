// The map view: longitude/latitude to map twips and back, zoom steps, centring, the country
// view and the route view. Map twips have their origin at the view's top-left corner, x east,
// y south. Nothing here repaints; callers repaint afterwards.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace MapView {

struct ViewTransform {
  double Scale = 414762;  // twips per degree, both axes
  double OffsetX = 41126247;
  double OffsetY = 8061702;
};

// The size of the visible map in twips.
struct MapSize {
  double Width = 0;
  double Height = 0;
  // The strip along the top that the window's toolbar covers; a view fitted to a route keeps
  // the route clear of it.
  double TopCover = 0;
};

inline constexpr std::array<int32_t, 12> ZoomBandThresholds{0,     655,   1160,  2055,  3645,   6465,
                                                            11450, 20290, 35945, 63680, 112810, 199855};

// The largest band k with Scale > T(k), or -1 when Scale <= 0.
int ZoomBand(double scale);

// Banker's rounding to a 32-bit integer; 0 when the value does not fit.
int32_t CLng(double v);

int32_t LonToMapX(const ViewTransform& v, double lon);
int32_t LatToMapY(const ViewTransform& v, double lat);
double MapXToLon(const ViewTransform& v, double x);
double MapYToLat(const ViewTransform& v, double y);

void ZoomInSteps(ViewTransform& v, int16_t n, const MapSize& map);
void ZoomOutSteps(ViewTransform& v, int16_t n, const MapSize& map);
void ZoomInAtPoint(ViewTransform& v, int16_t n, const MapSize& map, int32_t x, int32_t y);
void ZoomOutAtPoint(ViewTransform& v, int16_t n, const MapSize& map, int32_t x, int32_t y);
void CenterMapAt(ViewTransform& v, float lon, float lat, double scale, const MapSize& map);
void ZoomToCountry(ViewTransform& v, const MapSize& map);

// One polyline of the calculated route.
struct RoutePolyline {
  std::span<const float> Lon;
  std::span<const float> Lat;
};
// Fits the view to the route line and its end points, with room for the route markers drawn
// above and beside their points and below the toolbar's strip; false (view unchanged) when there
// is no route to fit.
bool ZoomToRoute(ViewTransform& v, const MapSize& map, std::span<const RoutePolyline> pieces, double originLon,
                 double originLat, double destLon, double destLat);

}  // namespace MapView
