/*
 * Resolves a map point in twips against the map's objects in a fixed priority: saved place, road
 * closure, route point, towns by level (the smaller levels only above a scale), then the nearest
 * road. The first hit decides. Hovering returns a tooltip and marker and snaps (x, y) onto the
 * object found. Point info returns either an edit action or a balloon, and DescribePoint returns a
 * name with a position. Both fall back to reverse geocoding for the place text. The map menu
 * cascade tests every layer, and a later hit overrides an earlier one.
 */
#include "app/map/interaction/MapHitCascades.h"

#include "app/core/TextHelpers.h"
#include "app/map/Contours.h"
#include "app/map/RenderingCities.h"
#include "app/map/interaction/RouteMarkers.h"
#include "app/map/ReverseGeocoding.h"
#include "app/route/RoadClosures.h"

namespace MapHitCascades {

using MapView::LatToMapY;
using MapView::LonToMapX;
using MapView::MapXToLon;
using MapView::MapYToLat;
using platform::gdi::RGB;

namespace {

// The scales above which the smaller towns are looked for.
constexpr double kLevel3Scale = 2055;
// Hover looks for level-4 towns from the scale of zoom band 6 and the info balloon only from band
// 7; level 3 starts at band 3.
constexpr double kHoverLevel4Scale = 11450;
constexpr double kInfoLevel4Scale = 20290;

struct City {
  bool found = false;
  std::string name, state;
};

// A town of level 1 to 4 within the hit radius; on a hit (x, y) moves onto it.
City FindCity(World& w, int level, int32_t& x, int32_t& y) {
  City c;
  // Levels 1 to 4 search layers 31051 to 31054; a non-negative index counts as a hit.
  c.found = RenderingCities::FindNearestCity(w.map, 31050 + level, x, y, c.name, c.state) >= 0;
  return c;
}

struct Road {
  bool found = false;
  RenderingRoads::RoadHit hit;
  float footLon = 0, footLat = 0;
};

Road FindRoad(World& w, int32_t x, int32_t y) {
  Road r;
  r.hit = RenderingRoads::FindNearestRoad(w.map, static_cast<float>(MapXToLon(w.map.view, x)),
                                          static_cast<float>(MapYToLat(w.map.view, y)), r.footLon, r.footLat);
  // A hit is recognised by a non-zero foot longitude.
  r.found = r.footLon != 0;
  return r;
}

bool InUrbanArea(World& w, int32_t x, int32_t y) {
  return !ReverseGeocoding::FindUrbanArea(w.map, static_cast<float>(MapXToLon(w.map.view, x)),
                                          static_cast<float>(MapYToLat(w.map.view, y)))
              .empty();
}

int32_t HitPlace(World& w, int32_t x, int32_t y) {
  return MyLocations::HitTestLocation(w.places, w.map.view, w.showPlaces, x, y);
}

const MyLocations::SavedLocation* Place(World& w, int32_t p) {
  // Valid indices run from 1 to Count(), so 0 and the miss value both give nullptr.
  if (p < 1 || p > w.places.Count()) return nullptr;
  return &w.places.SavedLocations[static_cast<size_t>(p)];
}

std::string Tooltip(const std::string& text) {
  // Trimming drops the leading spaces callers add, and the text is then padded with exactly one
  // space on each side.
  const std::string t = TextHelpers::Trim(text);
  return " " + t + " ";
}

Hover Shown(const std::string& text, int32_t fill, int32_t size, int32_t left, int32_t top) {
  Hover h;
  h.tooltip = Tooltip(text);
  h.marker = {true, fill, size, left, top};
  return h;
}

int16_t Elevation(World& w, float lon, float lat) {
  // An injected elevation source, when set, replaces the contour lookup.
  return w.elevationAt ? w.elevationAt(lon, lat) : Contours::ElevationAt(w.map, lon, lat);
}

PointInfo Balloon(float lon, float lat, std::string title, std::string text) {
  PointInfo i;
  i.kind = PointInfo::Kind::Balloon;
  i.lon = lon;
  i.lat = lat;
  i.title = std::move(title);
  i.text = std::move(text);
  return i;
}

}  // namespace

std::string CapitalRule(std::string text) {
  static const std::string from = "CDMX, CDMX";
  // Each pair is collapsed, e.g. "CDMX, CDMX" becomes "CDMX". The search resumes past the inserted
  // text.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 4)) text.replace(at, from.size(), "CDMX");
  return text;
}

std::string ElevationText(int16_t metres) {
  // An unknown elevation is left out rather than shown as 0 metres.
  if (metres < 0) return {};
  return "Elevaci\u00f3n " + std::to_string(metres) + " mtrs";
}

std::string RoadLabel(const RenderingRoads::RoadHit& hit, bool insideUrbanArea) {
  // A named road shows its name. An unnamed road reads as an avenue in a town's urban area, and
  // otherwise as a track (class 5) or a highway.
  if (!hit.Name.empty()) return hit.Name;
  if (insideUrbanArea) return "Av. en " + hit.Place;
  return (hit.RoadClass == 5 ? "Camino en " : "Carretera en ") + hit.Place;
}

int32_t RoutePointUnder(const TripRequest& t, const MapView::ViewTransform& v, int32_t& x, int32_t& y) {
  // Near a route point's own position that point comes first, so that a press on the position the
  // hover moved the pointer to finds the same point again.
  if (const int32_t r = Trip::HitTestRoutePoint(t, v, x, y); r != kHitNone) return r;
  return RouteMarkers::MarkerAt(t, v, x, y);
}

Hover HoverMapObject(World& w, int32_t& x, int32_t& y, bool lockPositions) {
  const MapView::ViewTransform& v = w.map.view;
  // The pointer snaps onto the place. The 170-twip marker starts 80 twips up and left of it, and
  // the place is draggable only while positions are unlocked.
  if (const int32_t p = HitPlace(w, x, y); const MyLocations::SavedLocation* place = Place(w, p)) {
    const int32_t px = LonToMapX(v, place->Lon), py = LatToMapY(v, place->Lat);
    Hover h = Shown("   " + place->Name, MyLocations::PlaceColour(place->Color), 170, px - 80, py - 80);
    h.manualDrag = !lockPositions;
    x = px;
    y = py;
    return h;
  }
  if (const int32_t c = RoadClosures::FindClosurePointNear(w.trip, v, x, y); c >= 0) {
    const LonLatPoint& cp = w.trip.ClosurePoints[static_cast<size_t>(c)];
    const int32_t cx = LonToMapX(v, cp.Lon), cy = LatToMapY(v, cp.Lat);
    x = cx;
    y = cy;
    return Shown("   Haga click-derecho para re-abrir la carretera", RGB(0, 255, 0), 195, cx - 100, cy - 100);
  }
  if (const int32_t r = RoutePointUnder(w.trip, v, x, y); r != kHitNone) {
    const std::string text = r == kHitOrigin        ? "   Origen de la ruta"
                             : r == kHitDestination ? "   Destino de la ruta"
                                                    : "   Parada # " + std::to_string(r) + " en la ruta";
    // (x, y) are where RoutePointUnder left them.
    Hover h = Shown(text, RGB(255, 0, 0), 170, x - 100, y - 60);
    h.manualDrag = true;
    return h;
  }
  struct Level {
    int level;
    bool on;
    int32_t fill, size, dx, dy;
  };
  const double scale = v.Scale;
  // The first town found wins, so larger towns outrank smaller ones, and markers shrink from 195
  // to 140 by level. At scale 5000, for example, levels 1 to 3 are searched but not 4.
  const Level levels[] = {{1, true, RGB(255, 255, 255), 195, 100, 80},
                          {2, true, RGB(255, 255, 255), 170, 90, 70},
                          {3, scale > kLevel3Scale, RGB(255, 255, 255), 140, 60, 70},
                          {4, scale > kHoverLevel4Scale, RGB(220, 220, 220), 140, 65, 70}};
  for (const Level& l : levels) {
    if (!l.on) continue;
    if (const City c = FindCity(w, l.level, x, y); c.found)
      return Shown("   " + c.name + ", " + c.state, l.fill, l.size, x - l.dx, y - l.dy);
  }
  // A road gets a tooltip but no marker, and the pointer snaps to the foot on the road.
  if (const Road r = FindRoad(w, x, y); r.found) {
    Hover h;
    h.tooltip = Tooltip("   " + RoadLabel(r.hit, InUrbanArea(w, x, y)));
    x = LonToMapX(v, r.footLon);
    y = LatToMapY(v, r.footLat);
    return h;
  }
  return {};
}

Hover HoverClosedRoad(World& w, int32_t& x, int32_t& y) {
  const MapView::ViewTransform& v = w.map.view;
  if (const int32_t c = RoadClosures::FindClosurePointNear(w.trip, v, x, y); c >= 0) {
    const LonLatPoint& cp = w.trip.ClosurePoints[static_cast<size_t>(c)];
    x = LonToMapX(v, cp.Lon);
    y = LatToMapY(v, cp.Lat);
    return Shown("   Haga click para re-abrir la carretera", RGB(0, 255, 0), 200, x - 100, y - 100);
  }
  // In close-road mode an unnamed road is labelled as if outside any urban area.
  if (const Road r = FindRoad(w, x, y); r.found) {
    x = LonToMapX(v, r.footLon);
    y = LatToMapY(v, r.footLat);
    return Shown("   " + RoadLabel(r.hit, false), RGB(255, 0, 0), 200, x - 100, y - 100);
  }
  return {};
}

PointInfo ShowPointInfo(World& w, int32_t x, int32_t y) {
  const MapView::ViewTransform& v = w.map.view;
  if (const int32_t p = HitPlace(w, x, y); p >= 0) {
    PointInfo i;
    i.kind = PointInfo::Kind::EditPlace;
    i.place = p;
    return i;
  }
  if (const int32_t c = RoadClosures::FindClosurePointNear(w.trip, v, x, y); c >= 0) {
    const LonLatPoint& cp = w.trip.ClosurePoints[static_cast<size_t>(c)];
    PointInfo i;
    i.kind = PointInfo::Kind::ReopenClosure;
    i.closureX = LonToMapX(v, cp.Lon);
    i.closureY = LatToMapY(v, cp.Lat);
    return i;
  }
  if (const int32_t r = RoutePointUnder(w.trip, v, x, y); r != kHitNone) {
    PointInfo i;
    i.kind = PointInfo::Kind::EditRoutePoint;
    // Origin maps to 1, destination to 3 and a stop to 2. Only a positive hit is kept as the stop
    // number.
    i.stopKind = r == kHitOrigin ? 1 : r == kHitDestination ? 3 : 2;
    i.stopIndex = r > 0 ? r : 0;
    return i;
  }
  const double scale = v.Scale;
  // Level-4 towns need the higher info scale here, not the hover scale.
  const std::pair<int, bool> levels[] = {{1, true}, {2, true}, {3, scale > kLevel3Scale}, {4, scale > kInfoLevel4Scale}};
  for (const auto& [level, on] : levels) {
    if (!on) continue;
    if (const City c = FindCity(w, level, x, y); c.found) {
      // FindCity has moved x and y onto the town, so the balloon and its elevation belong to the
      // town's position.
      const float lon = static_cast<float>(MapXToLon(v, x)), lat = static_cast<float>(MapYToLat(v, y));
      std::string title = c.name + ", " + c.state;
      if (level == 1) title = CapitalRule(title);
      return Balloon(lon, lat, title, ElevationText(Elevation(w, lon, lat)));
    }
  }
  if (const Road r = FindRoad(w, x, y); r.found) {
    std::string title = RoadLabel(r.hit, InUrbanArea(w, x, y));
    // The road number, when present, is appended as "(Mex-n)". The balloon sits at the road's foot
    // with the place as its text.
    if (!r.hit.Number.empty()) title += "   (Mex-" + r.hit.Number + ")";
    return Balloon(r.footLon, r.footLat, title, r.hit.Place);
  }
  const float lon = static_cast<float>(MapXToLon(v, x)), lat = static_cast<float>(MapYToLat(v, y));
  const std::string d = ReverseGeocoding::DescribePlace(w.map, lon, lat);
  // With no place text the balloon says so and shows no elevation.
  if (d.empty()) return Balloon(lon, lat, "Sin informaci\u00f3n", "");
  return Balloon(lon, lat, d, ElevationText(Elevation(w, lon, lat)));
}

DescribedPoint DescribePoint(World& w, int32_t x, int32_t y) {
  const MapView::ViewTransform& v = w.map.view;
  if (const MyLocations::SavedLocation* place = Place(w, HitPlace(w, x, y))) return {place->Name, place->Lon, place->Lat};
  // Every level is searched here, whatever the scale.
  for (int level = 1; level <= 4; ++level) {
    if (const City c = FindCity(w, level, x, y); c.found) {
      std::string name = c.name + ", " + c.state;
      if (level == 1) name = CapitalRule(name);
      return {name, static_cast<float>(MapXToLon(v, x)), static_cast<float>(MapYToLat(v, y))};
    }
  }
  // Inside a town's urban area the place text names the point even with a road near.
  if (const Road r = FindRoad(w, x, y); r.found && !InUrbanArea(w, x, y)) {
    // Unlike RoadLabel, a named road also carries its place in brackets.
    const std::string name = !r.hit.Name.empty()   ? r.hit.Name + " (" + r.hit.Place + ")"
                             : r.hit.RoadClass == 5 ? "Camino en " + r.hit.Place
                                                    : "Carretera en " + r.hit.Place;
    return {name, r.footLon, r.footLat};
  }
  const float lon = static_cast<float>(MapXToLon(v, x)), lat = static_cast<float>(MapYToLat(v, y));
  std::string name = ReverseGeocoding::DescribePlace(w.map, lon, lat);
  if (name.empty()) name = "Sin informaci\u00f3n";
  return {name, lon, lat};
}

MapMenu OpenMapMenu(World& w, int32_t& x, int32_t& y) {
  // Later tests override earlier ones: a place outranks a closure, which outranks a route point.
  MapMenu m;
  // RoutePointUnder may move (x, y), and the closure and place tests then run at the moved point.
  if (RoutePointUnder(w.trip, w.map.view, x, y) != kHitNone) m.item4 = "5   Editar parada";
  if (RoadClosures::FindClosurePointNear(w.trip, w.map.view, x, y) != -1) m.item4 = "5   Abrir carretera";
  if (HitPlace(w, x, y) >= 0) {
    m.item4 = "5   Editar punto";
    // Over a place, the menu's fourth item is disabled.
    m.item3Enabled = false;
  }
  return m;
}

}  // namespace MapHitCascades
