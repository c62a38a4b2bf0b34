// What lies under a map point, asked three ways: the hover (marker, tooltip, the remembered
// point moved onto the object), the point information (an editor to open or a balloon) and the
// naming of a new route point. Each walks the finders in its own order and stops at the first
// hit; all are functions of the map, the trip and the saved places, with no window.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "app/map/MapState.h"
#include "app/map/RenderingRoads.h"
#include "app/places/MyLocations.h"
#include "app/route/TripRequest.h"

namespace MapHitCascades {

// What the cascades look at.
struct World {
  MapView::MapState& map;
  const TripRequest& trip;
  const MyLocations::PlacesList& places;
  bool showPlaces = true;  // "Mostrar Puntos": hidden places are never hit
  // Metres at a point, -1 when unknown; empty: the contour file of the map.
  std::function<int16_t(float lon, float lat)> elevationAt;
};

// The hover marker: a circle in map twips.
struct Marker {
  bool shown = false;
  int32_t fill = 0;
  int32_t size = 0;
  int32_t left = 0;
  int32_t top = 0;
  bool operator==(const Marker&) const = default;
};

struct Hover {
  std::string tooltip;      // as the map shows it: one blank, the trimmed text, one blank; empty: none
  Marker marker;
  bool manualDrag = false;  // the object under the pointer can be dragged
};

// The route point under (x, y): one within the hit radius, else the one whose drawn marker lies
// there (the topmost); kHitNone when none. On a hit (x, y) moves onto the route point.
int32_t RoutePointUnder(const TripRequest& t, const MapView::ViewTransform& v, int32_t& x, int32_t& y);

// Normal operation; moves (x, y) onto the object found. lockPositions: "Bloquear Posiciones".
Hover HoverMapObject(World& w, int32_t& x, int32_t& y, bool lockPositions);
// Close-road mode: a closure point or a road.
Hover HoverClosedRoad(World& w, int32_t& x, int32_t& y);

// What the point information does at a point.
struct PointInfo {
  enum class Kind { EditPlace, ReopenClosure, EditRoutePoint, Balloon };
  Kind kind = Kind::Balloon;
  int32_t place = -1;                     // EditPlace: the place's number
  int32_t closureX = 0, closureY = 0;     // ReopenClosure: the closure point on the map
  int16_t stopKind = 0;                   // EditRoutePoint: 1 origin, 2 stop, 3 destination
  int32_t stopIndex = 0;                  //   the stop number for a stop, else 0
  float lon = 0, lat = 0;                 // Balloon
  std::string title, text;
};
PointInfo ShowPointInfo(World& w, int32_t x, int32_t y);

// The name and exact position of a new or moved route point at (x, y).
DescribedPoint DescribePoint(World& w, int32_t x, int32_t y);

// The map context menu as it opens at the remembered point (which may move onto a route point):
// the caption of item "5" and whether "4   Marcar Punto" can be chosen.
struct MapMenu {
  std::string item4 = "5   Informaci\u00f3n";
  bool item3Enabled = true;
};
MapMenu OpenMapMenu(World& w, int32_t& x, int32_t& y);

// "CDMX, CDMX" becomes "CDMX" wherever it occurs.
std::string CapitalRule(std::string text);
// The elevation line of a balloon; empty when the elevation is unknown (negative).
std::string ElevationText(int16_t metres);
// The label of a road: its name, else by the place text ("Av. en " inside an urban area when
// urban is asked, "Camino en " for minor roads, "Carretera en " for others).
std::string RoadLabel(const RenderingRoads::RoadHit& hit, bool insideUrbanArea);

}  // namespace MapHitCascades
