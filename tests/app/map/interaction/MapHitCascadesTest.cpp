// The hover, point-information and route-point-naming cascades over a scene written by the test:
// towns of the four levels, roads, an urban area, a state, saved places, route and closure points,
// all placed in twips from the middle of the map.
#include <gtest/gtest.h>

#include "app/map/interaction/MapHitCascades.h"
#include "tests/app/map/MapFixture.h"

using namespace maptest;
using namespace MapHitCascades;

namespace {

// Builds a MapState at one scale and places objects at offsets (dx, dy) in twips from map point
// (3000, 2250), the middle the tests aim at. Converting through the view puts each object on an
// exact map point at any scale, up to float rounding. That rounding is why positions are checked
// within 1 twip.
struct Scene {
  explicit Scene(double scale) : s(MakeState(scale)) {}

  float Lon(int32_t dx) const { return static_cast<float>(MapXToLon(s->view, 3000 + dx)); }
  float Lat(int32_t dy) const { return static_cast<float>(MapYToLat(s->view, 2250 + dy)); }

  // The colour is decimal text, with "255" as the default. The key is the upper-cased name.
  void Place(int32_t dx, int32_t dy, const std::string& name, const std::string& colour = "255") {
    MyLocations::SavedLocation p;
    p.Lon = Lon(dx);
    p.Lat = Lat(dy);
    p.Name = name;
    p.Key = MyLocations::UpperCase(name);
    p.Color = colour;
    places.SavedLocations.push_back(p);
  }
  void Origin(int32_t dx, int32_t dy) {
    trip.OriginLon = Lon(dx);
    trip.OriginLat = Lat(dy);
  }
  // Grows every per-stop list together, so each stays as long as StopPoints.
  void Stop(int32_t dx, int32_t dy) {
    trip.StopPoints.push_back({Lon(dx), Lat(dy)});
    trip.StopStayMinutes.push_back(0);
    trip.StopLoads.push_back(0);
    trip.StopUnloads.push_back(0);
    trip.StopComments.emplace_back();
    trip.StopNames.emplace_back();
  }
  void Closure(int32_t dx, int32_t dy) { trip.ClosurePoints.push_back({Lon(dx), Lat(dy)}); }
  // Levels 1, 2 and 3 pick their own layer, and any other level goes to the level 4 layer. Only
  // the level 3 and 4 layers get tile lists. They are rebuilt after each push so they cover every
  // record.
  void Town(int level, int32_t dx, int32_t dy, const std::string& name, const std::string& state) {
    MapFiles::CityRecord c{Lon(dx), Lat(dy), name, state};
    auto& c3 = s->cities;
    std::vector<MapFiles::CityRecord>& layer =
        level == 1 ? c3.c31051 : level == 2 ? c3.c31052 : level == 3 ? c3.c31053 : c3.c31054;
    layer.push_back(c);
    c3.t31153 = AllTiles(s->grid, c3.c31053.size());
    c3.t31154 = AllTiles(s->grid, c3.c31054.size());
  }
  // A straight east-west road through dy, across the whole map.
  void RoadAt(int roadClass, int32_t dy, const std::string& number, const std::string& name) {
    // The road class indexes both the records and their tile lists. The tile list is rebuilt after
    // the push to cover the new road.
    auto& recs = s->roads.records[static_cast<size_t>(roadClass)];
    recs.push_back(Road({Lon(-3000), Lon(3000)}, {Lat(dy), Lat(dy)}, number, name));
    s->roads.tiles[static_cast<size_t>(roadClass)] = AllTiles(s->grid, recs.size());
  }
  // A closed rectangle: five vertices, with the first repeated at the end.
  static MapFiles::NamedShapeRecord Box(float lon0, float lat0, float lon1, float lat1, const std::string& name) {
    MapFiles::NamedShapeRecord r;
    r.Lon = {lon0, lon1, lon1, lon0, lon0};
    r.Lat = {lat0, lat0, lat1, lat1, lat0};
    r.Name = name;
    r.loaded = true;
    return r;
  }
  void Urban(int32_t dx0, int32_t dy0, int32_t dx1, int32_t dy1, const std::string& name) {
    s->base.l31056.push_back(Box(Lon(dx0), Lat(dy0), Lon(dx1), Lat(dy1), name));
    s->base.t31156 = AllTiles(s->grid, s->base.l31056.size());
  }
  // The state covers the western half of the map; the eastern half is sea.
  void State(const std::string& name) {
    // Lat(2250) is the bottom edge and Lat(-2250) the top, so the box covers map x 0 to 3000 over
    // the full height.
    s->base.l31065.push_back(Box(Lon(-3000), Lat(2250), Lon(0), Lat(-2250), name));
    s->base.t31165 = AllTiles(s->grid, s->base.l31065.size());
  }

  World Of(bool showPlaces = true) {
    // The elevation lambda captures this, so it returns the scene's elevation at the time of the
    // call. The Scene must outlive the World.
    World w{*s, trip, places, showPlaces, [this](float, float) { return elevation; }};
    return w;
  }

  std::unique_ptr<MapState> s;
  TripRequest trip;
  MyLocations::PlacesList places;
  // -1 stands for no elevation, for which ElevationText gives an empty line.
  int16_t elevation = -1;
};

}  // namespace

TEST(MapHover, PlaceBeatsRoutePointAndHiddenPlacesLetTheRoutePointThrough) {
  Scene sc(30000);
  sc.Place(-1000, 0, "Bodega Norte", "65280");
  sc.Origin(-1000, 0);
  // 40 twips east and 30 south of the place and the origin, which share map point (2000, 2250).
  int32_t x = 3000 - 1000 + 40, y = 2250 + 30;
  World w = sc.Of();
  Hover h = HoverMapObject(w, x, y, false);
  EXPECT_EQ(h.tooltip, " Bodega Norte ");
  // The place's marker is 170 across, with its corner 80 twips up and left of the place.
  EXPECT_EQ(h.marker, (Marker{true, platform::gdi::RGB(0, 255, 0), 170, 2000 - 80, 2250 - 80}));
  EXPECT_TRUE(h.manualDrag);
  EXPECT_EQ(x, 2000);  // moved onto the place
  EXPECT_EQ(y, 2250);

  // Locked positions: the place is named but cannot be dragged, so a drag on it pans.
  x = 2040, y = 2280;
  // The hover still names the place, but with locked positions it gives no manual drag, so a press
  // there pans.
  EXPECT_FALSE(HoverMapObject(w, x, y, true).manualDrag);

  World hidden = sc.Of(false);
  x = 2040, y = 2280;
  // With places hidden the origin wins instead, and its marker sits 100 left and 60 up.
  h = HoverMapObject(hidden, x, y, false);
  EXPECT_EQ(h.tooltip, " Origen de la ruta ");
  EXPECT_EQ(h.marker, (Marker{true, platform::gdi::RGB(255, 0, 0), 170, 2000 - 100, 2250 - 60}));
  EXPECT_TRUE(h.manualDrag);
}

// A route marker is reached wherever it is drawn, not only at its point: the pin's head stands
// about 325 twips above the point, and a marker drawn later (a stop over the origin) is found first.
TEST(MapHover, ARoutePointIsReachedAnywhereOnItsMarker) {
  Scene sc(30000);
  sc.Origin(-1000, 0);  // map point (2000, 2250); its pin spans x 1850..2150, y 1775..2285
  struct Case {
    const char* what;
    int32_t x, y;
    int32_t expected;
    int32_t atX, atY;  // where the remembered point moves on a hit
  } cases[] = {
      {"the pin's head", 2000, 1925, kHitOrigin, 2000, 2250},
      {"the head's left edge", 1880, 1925, kHitOrigin, 2000, 2250},
      {"near the point itself", 2050, 2280, kHitOrigin, 2000, 2250},
      {"the picture's corner, off the pin", 1855, 1780, kHitNone, 1855, 1780},
      {"just right of the head", 2170, 1925, kHitNone, 2170, 1925},
  };
  // For every case, the hover, RoutePointUnder and the menu must agree on whether the origin is
  // hit.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    int32_t x = k.x, y = k.y;
    World w = sc.Of();
    const Hover h = HoverMapObject(w, x, y, false);
    EXPECT_EQ(h.manualDrag, k.expected != kHitNone);
    EXPECT_EQ(h.tooltip, k.expected == kHitNone ? "" : " Origen de la ruta ");
    EXPECT_EQ(x, k.atX);
    EXPECT_EQ(y, k.atY);
    // Resets the point before each call, because a hit moves x and y onto the route point.
    x = k.x, y = k.y;
    EXPECT_EQ(RoutePointUnder(sc.trip, sc.s->view, x, y), k.expected);
    x = k.x, y = k.y;
    EXPECT_EQ(OpenMapMenu(w, x, y).item4, k.expected == kHitNone ? "5   Informaci\u00f3n" : "5   Editar parada");
  }
  // Stop 1's callout, standing 250 twips above the origin, covers the origin's head.
  sc.Stop(-1000, -250);
  int32_t x = 2000, y = 1880;
  EXPECT_EQ(RoutePointUnder(sc.trip, sc.s->view, x, y), 1);
  EXPECT_EQ(y, 2000);
  World w = sc.Of();
  const PointInfo info = ShowPointInfo(w, 2000, 1880);
  EXPECT_EQ(info.kind, PointInfo::Kind::EditRoutePoint);
  EXPECT_EQ(info.stopIndex, 1);
}

TEST(MapHover, TableOfObjectsAndScales) {
  using platform::gdi::RGB;
  struct Case {
    const char* what;
    double scale;
    std::function<void(Scene&)> setup;
    std::string tooltip;
    Marker marker;
    // 0 means the point moved onto the object, and 40 means it stayed at the pointer.
    int32_t movedY;  // where the remembered point ends, twips from the middle (pointer at dy 40)
  };
  // The cases bracket each scale threshold. A level 3 town is hit above 2055, and a level 4 town
  // above 11450. At 2055 the road under the town answers instead.
  const Case cases[] = {
      {"closure", 30000, [](Scene& s) { s.Closure(0, 0); }, " Haga click-derecho para re-abrir la carretera ",
       {true, RGB(0, 255, 0), 195, 2900, 2150}, 0},
      {"stop", 30000,
       [](Scene& s) {
         s.Stop(2000, 0);
         s.Stop(0, 0);
       },
       " Parada # 2 en la ruta ", {true, RGB(255, 0, 0), 170, 2900, 2190}, 0},
      {"level 1 town", 30000, [](Scene& s) { s.Town(1, 0, 0, "Tepic", "Nayarit"); }, " Tepic, Nayarit ",
       {true, RGB(255, 255, 255), 195, 2900, 2170}, 0},
      {"level 2 town", 30000, [](Scene& s) { s.Town(2, 0, 0, "Compostela", "Nayarit"); }, " Compostela, Nayarit ",
       {true, RGB(255, 255, 255), 170, 2910, 2180}, 0},
      {"level 3 town at 2055: the road under it", 2055,
       [](Scene& s) {
         s.Town(3, 0, 0, "Jala", "Nayarit");
         s.RoadAt(1, 0, "", "Autopista");
       },
       " Autopista ", {}, 0},
      {"level 3 town above 2055", 2056, [](Scene& s) { s.Town(3, 0, 0, "Jala", "Nayarit"); }, " Jala, Nayarit ",
       {true, RGB(255, 255, 255), 140, 2940, 2180}, 0},
      {"level 4 town at 11450: nothing", 11450, [](Scene& s) { s.Town(4, 0, 0, "Ixtlan", "Nayarit"); }, "", {}, 40},
      {"level 4 town above 11450", 11451, [](Scene& s) { s.Town(4, 0, 0, "Ixtlan", "Nayarit"); }, " Ixtlan, Nayarit ",
       {true, RGB(220, 220, 220), 140, 2935, 2180}, 0},
      {"minor road outside towns", 30000,
       [](Scene& s) {
         s.RoadAt(5, 0, "", "");
         s.State("Nayarit");
       },
       " Camino en Nayarit ", {}, 0},
      {"minor road in an urban area", 30000,
       [](Scene& s) {
         s.RoadAt(5, 0, "", "");
         s.State("Nayarit");
         s.Urban(-500, -500, 500, 500, "Tepic");
       },
       " Av. en Tepic, Nayarit ", {}, 0},
      {"numbered road", 30000, [](Scene& s) { s.RoadAt(1, 0, "15", ""); }, " Carretera 15 ", {}, 0},
      {"sea", 30000, [](Scene&) {}, "", {}, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh Scene per case, so objects from one case never reach the next.
    Scene sc(c.scale);
    c.setup(sc);
    World w = sc.Of();
    int32_t x = 3000, y = 2250 + 40;
    const Hover h = HoverMapObject(w, x, y, false);
    EXPECT_EQ(h.tooltip, c.tooltip);
    EXPECT_EQ(h.marker, c.marker);
    // Checked within 1 twip because a road moves the point onto its foot point, which is computed.
    EXPECT_NEAR(y, 2250 + c.movedY, 1);  // a road moves the point onto its foot point
  }
}

TEST(MapHover, CloseRoadModeOffersClosuresAndRoadsOnly) {
  Scene sc(30000);
  sc.Town(1, 0, 0, "Tepic", "Nayarit");
  sc.RoadAt(5, 0, "", "");
  sc.State("Nayarit");
  sc.Urban(-500, -500, 500, 500, "Tepic");
  World w = sc.Of();
  int32_t x = 3000, y = 2290;
  Hover h = HoverClosedRoad(w, x, y);
  // No urban-area test here, and the town is not looked for.
  EXPECT_EQ(h.tooltip, " Camino en Tepic, Nayarit ");
  EXPECT_EQ(h.marker, (Marker{true, platform::gdi::RGB(255, 0, 0), 200, 2900, 2150}));
  EXPECT_EQ(y, 2250);

  // The World built above still sees this closure, so it refers to the scene's trip rather than a
  // copy.
  sc.Closure(0, 0);
  x = 3030, y = 2290;
  h = HoverClosedRoad(w, x, y);
  EXPECT_EQ(h.tooltip, " Haga click para re-abrir la carretera ");
  EXPECT_EQ(h.marker, (Marker{true, platform::gdi::RGB(0, 255, 0), 200, 2900, 2150}));

  Scene sea(30000);
  World ws = sea.Of();
  x = 3000, y = 2290;
  // Sea gives no tooltip and leaves y where the pointer was.
  EXPECT_EQ(HoverClosedRoad(ws, x, y).tooltip, "");
  EXPECT_EQ(y, 2290);
}

TEST(MapPointInfo, EditorsFirstThenTownsRoadsAndPlaces) {
  Scene sc(30000);
  sc.Place(-2000, 0, "Bodega");
  sc.Closure(-1000, 0);
  sc.Stop(1000, 0);
  sc.Stop(2000, 0);
  World w = sc.Of();
  // The place is at map x 1000, the closure at 2000, and the stops at 4000 and 5000. Each pointer
  // sits 30 twips east of one of them.
  PointInfo i = ShowPointInfo(w, 1000 + 30, 2250);
  EXPECT_EQ(i.kind, PointInfo::Kind::EditPlace);
  // Index 1 for the only saved place.
  EXPECT_EQ(i.place, 1);
  i = ShowPointInfo(w, 2000 + 30, 2250);
  EXPECT_EQ(i.kind, PointInfo::Kind::ReopenClosure);
  EXPECT_EQ(i.closureX, 2000);
  i = ShowPointInfo(w, 5000 + 30, 2250);
  EXPECT_EQ(i.kind, PointInfo::Kind::EditRoutePoint);
  // The pointer near map x 5000 finds the second stop added.
  EXPECT_EQ(i.stopKind, 2);
  EXPECT_EQ(i.stopIndex, 2);
}

TEST(MapPointInfo, BalloonsByTable) {
  struct Case {
    const char* what;
    double scale;
    std::function<void(Scene&)> setup;
    int16_t elevation;
    std::string title, text;
    // 0 means the balloon stands on the hit object, and 40 means it stands at the pointer.
    int32_t balloonDy;  // the balloon's place, twips from the middle (pointer at dy 40)
  };
  // A capital's "CDMX, CDMX" is shortened by CapitalRule. An elevation of -1 leaves the text
  // empty, while 0 is still written out.
  const Case cases[] = {
      {"capital", 30000, [](Scene& s) { s.Town(1, -300, 0, "CDMX", "CDMX"); }, 2240, "CDMX", "Elevaci\u00f3n 2240 mtrs", 0},
      {"town without elevation: no elevation line", 30000, [](Scene& s) { s.Town(2, -300, 0, "CDMX", "CDMX"); }, -1,
       "CDMX, CDMX", "", 0},
      {"town at sea level", 30000, [](Scene& s) { s.Town(2, -300, 0, "Tecuala", "Nayarit"); }, 0, "Tecuala, Nayarit",
       "Elevaci\u00f3n 0 mtrs", 0},
      {"level 4 town between 11450 and 20290 is not hit; the place text names the town close by", 15000,
       [](Scene& s) {
         s.Town(4, -300, 0, "Ixtlan", "Nayarit");
         s.State("Nayarit");
       },
       800, "Ixtlan, Nayarit", "Elevaci\u00f3n 800 mtrs", 40},
      {"level 4 town above 20290", 20291, [](Scene& s) { s.Town(4, -300, 0, "Ixtlan", "Nayarit"); }, 800,
       "Ixtlan, Nayarit", "Elevaci\u00f3n 800 mtrs", 0},
      {"named numbered road: on the road", 30000,
       [](Scene& s) {
         s.RoadAt(1, 0, "15", "Autopista del Pacifico");
         s.State("Nayarit");
       },
       100, "Autopista del Pacifico   (Mex-15)", "Nayarit", 0},
      {"unnamed minor road in an urban area", 30000,
       [](Scene& s) {
         s.RoadAt(5, 0, "", "");
         s.State("Nayarit");
         s.Urban(-500, -500, 500, 500, "Tepic");
       },
       100, "Av. en Tepic, Nayarit", "Tepic, Nayarit", 0},
      {"place text without elevation", 30000, [](Scene& s) { s.State("Nayarit"); }, -1, "Nayarit", "", 40},
      {"sea", 30000, [](Scene&) {}, 5, "Sin informaci\u00f3n", "", 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene sc(c.scale);
    c.setup(sc);
    sc.elevation = c.elevation;
    World w = sc.Of();
    // West of the middle, in the state's half.
    const PointInfo i = ShowPointInfo(w, 3000 - 300, 2250 + 40);
    EXPECT_EQ(i.kind, PointInfo::Kind::Balloon);
    EXPECT_EQ(i.title, c.title);
    EXPECT_EQ(i.text, c.text);
    EXPECT_NEAR(LatToMapY(sc.s->view, i.lat), 2250 + c.balloonDy, 1);
  }
}

TEST(RoutePointNaming, NamesByTable) {
  struct Case {
    const char* what;
    std::function<void(Scene&)> setup;
    int32_t dx, dy;  // the pointer, twips from the middle
    std::string name;
    int32_t atDx, atDy;  // the point's position
  };
  // A town, a rural road or a saved place moves the point onto the object, to dy 0. Inside an
  // urban area the name is the place text and the point stays at the pointer. So does open sea
  // east of the state.
  const Case cases[] = {
      {"town", [](Scene& s) { s.Town(3, -300, 0, "Jala", "Nayarit"); }, -300, 50, "Jala, Nayarit", -300, 0},
      {"capital", [](Scene& s) { s.Town(1, -300, 0, "CDMX", "CDMX"); }, -300, 50, "CDMX", -300, 0},
      {"rural road: the foot point",
       [](Scene& s) {
         s.RoadAt(1, 0, "", "Autopista del Pacifico");
         s.State("Nayarit");
       },
       -300, 50, "Autopista del Pacifico (Nayarit)", -300, 0},
      {"rural minor road without a name",
       [](Scene& s) {
         s.RoadAt(5, 0, "", "");
         s.State("Nayarit");
       },
       -300, 50, "Camino en Nayarit", -300, 0},
      {"road inside an urban area: the pointer and the place text",
       [](Scene& s) {
         s.RoadAt(1, 0, "", "Av. Mexico");
         s.State("Nayarit");
         s.Urban(-1000, -500, -100, 500, "Tepic");
       },
       -300, 50, "Tepic, Nayarit", -300, 50},
      {"saved place", [](Scene& s) { s.Place(-300, 0, "Cliente 7"); }, -300, 50, "Cliente 7", -300, 0},
      {"open sea", [](Scene& s) { s.State("Nayarit"); }, 1000, 50, "Sin informaci\u00f3n", 1000, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene sc(30000);
    c.setup(sc);
    World w = sc.Of();
    const DescribedPoint p = DescribePoint(w, 3000 + c.dx, 2250 + c.dy);
    EXPECT_EQ(p.Name, c.name);
    EXPECT_NEAR(LonToMapX(sc.s->view, p.Lon), 3000 + c.atDx, 1);
    EXPECT_NEAR(LatToMapY(sc.s->view, p.Lat), 2250 + c.atDy, 1);
  }
}

TEST(MapMenu, PlaceOutranksClosureWhichOutranksRoutePoint) {
  Scene sc(30000);
  sc.Origin(0, 0);
  World w = sc.Of();
  int32_t x = 3050, y = 2250;
  // With only the origin, item 4 edits the stop, item 3 is enabled, and x moves onto the origin.
  MapMenu m = OpenMapMenu(w, x, y);
  EXPECT_EQ(m.item4, "5   Editar parada");
  EXPECT_TRUE(m.item3Enabled);
  EXPECT_EQ(x, 3000);  // the remembered point moved onto the origin

  sc.Closure(0, 0);
  x = 3050;
  // The World sees the closure and place added after it was built, through the scene's trip and
  // places. The closure outranks the origin, and the place outranks both.
  EXPECT_EQ(OpenMapMenu(w, x, y).item4, "5   Abrir carretera");
  sc.Place(0, 0, "Casa");
  x = 3050;
  m = OpenMapMenu(w, x, y);
  EXPECT_EQ(m.item4, "5   Editar punto");
  // Item 3 is disabled once a place is under the pointer.
  EXPECT_FALSE(m.item3Enabled);

  Scene empty(30000);
  World we = empty.Of();
  x = 3050;
  m = OpenMapMenu(we, x, y);
  EXPECT_EQ(m.item4, "5   Informaci\u00f3n");
  // With nothing hit, item 4 is the plain information entry and the point stays put.
  EXPECT_EQ(x, 3050);
}

TEST(MapHitTexts, CapitalRuleAndElevation) {
  EXPECT_EQ(CapitalRule("CDMX, CDMX"), "CDMX");
  // Each "CDMX, CDMX" collapses to one "CDMX" wherever it occurs in the text.
  EXPECT_EQ(CapitalRule("Centro, CDMX, CDMX y CDMX, CDMX"), "Centro, CDMX y CDMX");
  EXPECT_EQ(CapitalRule("cdmx, CDMX"), "cdmx, CDMX");  // exact case only
  EXPECT_EQ(ElevationText(-1), "");
  EXPECT_EQ(ElevationText(1520), "Elevaci\u00f3n 1520 mtrs");
}
