#include "app/places/MyLocations.h"

#include <gtest/gtest.h>

#include "app/core/CoreState.h"
#include "app/map/MapTiles.h"
#include "tests/app/core/CoreTestSupport.h"

using namespace MyLocations;
using MapView::TileGrid;
using MapView::ViewTransform;

namespace {

// A 10 x 10 tile grid over the country.
const TileGrid kTiles{10, 100, -118.f, 14.f, -86.f, 33.f};

struct Fixture {
  PlacesList places;
  UsageCounters counters;
  int fills = 0;
  Fixture() {
    places.grid.filled = [this] { ++fills; };
  }
  void add(const std::string& name, float lon = -99.f, float lat = 19.f, int16_t refresh = 0) {
    AddLocation(places, kTiles, counters, lon, lat, name, "desc", kDefaultColor, refresh);
  }
};

}  // namespace

TEST(SavedPlaces, NumbersStayAfterADeleteAndKeyAndTileFollowEveryChange) {
  Fixture f;
  f.add("Uno");
  f.add("Dos");
  f.add("Tres", -99.f, 19.f, 1);
  EXPECT_EQ(f.fills, 1);  // only the add with refresh 1 refilled the grid
  EXPECT_EQ(f.counters.Locations, 3);
  EXPECT_EQ(f.places.PlacesDirty, 1);
  f.places.PlacesDirty = 0;

  DeleteLocation(f.places, 2);
  const SavedLocation& gone = f.places.SavedLocations[2];
  EXPECT_EQ(gone.Lon, 0);
  EXPECT_TRUE(gone.Name.empty());
  EXPECT_EQ(gone.Key, "DOS");  // key, colour, tile and shown flag stay
  EXPECT_EQ(gone.Color, kDefaultColor);
  EXPECT_EQ(f.places.PlacesDirty, 1);

  f.add("Cuatro");
  EXPECT_EQ(f.places.Count(), 4);  // the deleted number is not reused
  EXPECT_EQ(f.places.SavedLocations[4].Name, "Cuatro");

  UpdateLocation(f.places, kTiles, -90.f, 30.f, "Bodega México", "", "255", 1, 0, 0);
  const SavedLocation& p = f.places.SavedLocations[1];
  EXPECT_EQ(p.Key, "BODEGA MÉXICO");
  EXPECT_EQ(p.Tile, MapView::TileOfPoint(kTiles, -90.f, 30.f));
  EXPECT_NE(p.Tile, MapView::TileOfPoint(kTiles, -99.f, 19.f));
  EXPECT_EQ(p.Shown, 0);
  EXPECT_EQ(f.counters.Locations, 4);  // updates are not counted

  // An index outside the list changes nothing, not even the changed flag.
  f.places.PlacesDirty = 0;
  const SavedLocationList before = f.places.SavedLocations;
  for (int32_t bad : {0, 5, -1}) {
    UpdateLocation(f.places, kTiles, -1.f, 1.f, "x", "", "", bad, 1, 1);
    DeleteLocation(f.places, bad);
  }
  EXPECT_EQ(f.places.SavedLocations, before);
  EXPECT_EQ(f.places.PlacesDirty, 0);
}

TEST(SavedPlaces, FilterMatchesTheUpperCaseKeyCharacterByCharacter) {
  struct Case {
    const char* name;
    const char* filter;
    bool match;
  } cases[] = {
      {"Bodega Puebla", "PUE", true},
      {"Bodega Puebla", "", true},
      {"México", "MEX", false},  // the accented capital differs from the plain one
      {"México", "MÉX", true},
      {"", "", false},           // an empty name never matches
      {"Almacén ñandú", "ÑANDÚ", true},
  };
  for (const Case& c : cases) {
    SavedLocation p;
    p.Name = c.name;
    p.Key = UpperCase(c.name);
    EXPECT_EQ(MatchesFilter(p, c.filter), c.match) << c.name << " / " << c.filter;
  }
}

TEST(SavedPlaces, GridListsMatchingLivePlacesByNameWithItsCaptions) {
  Fixture f;
  f.add("Zacatecas");
  f.add("Bodega Puebla");
  f.add("10");
  f.add("2");
  f.add("Borrado");
  f.add("");  // never listed, but counted
  DeleteLocation(f.places, 5);
  UpdateLocation(f.places, kTiles, -99.f, 19.f, "Zacatecas", "", "255", 1, 0, 0);

  FillLocationsGrid(f.places);
  const LocationsGrid& g = f.places.grid;
  ASSERT_EQ(g.RowCount(), 4);
  // Numbers first by value, then the names as text.
  EXPECT_EQ(g.Text(0, 1), "  2");
  EXPECT_EQ(g.Text(1, 1), "  10");
  EXPECT_EQ(g.Text(2, 1), "  Bodega Puebla");
  EXPECT_EQ(g.Text(3, 1), "  Zacatecas");
  EXPECT_EQ(g.Text(3, 2), "");  // hidden on the map
  EXPECT_EQ(g.Text(2, 2), "o");
  EXPECT_EQ(g.Text(2, 3), "  Editar");
  EXPECT_EQ(g.Text(2, 4), "2");
  EXPECT_EQ(g.Rows()[3].Color, "255");
  EXPECT_EQ(g.TotalCaption(), "Mis Puntos (5 puntos)");
  EXPECT_EQ(g.FilterCaption(), "Filtrar puntos por palabra clave    (Mostrando 4 puntos)");

  f.places.Filter = "PUE";
  FillLocationsGrid(f.places);
  ASSERT_EQ(g.RowCount(), 1);
  EXPECT_EQ(g.NumberAt(0), 2);
  EXPECT_EQ(g.NumberAt(1), -1);
  EXPECT_EQ(g.FilterCaption(), "Filtrar puntos por palabra clave    (Mostrando 1 puntos)");
}

TEST(SavedPlaces, ClearingEmptiesTheListAndWritesTheCaptionsOfTheFilterState) {
  for (bool filtered : {false, true}) {
    Fixture f;
    f.add("Uno", -99.f, 19.f, 1);
    f.places.Filter = filtered ? "UNO" : "";
    ClearLocations(f.places);
    EXPECT_EQ(f.places.Count(), 0);
    EXPECT_EQ(f.places.SavedLocations.size(), 1u);
    EXPECT_TRUE(f.places.Filter.empty());
    EXPECT_EQ(f.places.PlacesDirty, 0);
    EXPECT_EQ(f.places.grid.RowCount(), 0);
    EXPECT_EQ(f.places.grid.TotalCaption(), filtered ? "Mis Puntos (0 puntos)" : "Mis Puntos (0)");
    EXPECT_EQ(f.places.grid.FilterCaption(), filtered ? "Filtrar puntos por palabra clave    (Mostrando 0 puntos)"
                                                      : "Filtrar puntos por palabra clave");
  }
}

TEST(SavedPlaces, HitTestFindsTheNearestShownMatchingPlaceWithin100Twips) {
  // One degree is 10,000 twips; the origin of the map is at lon 0, lat 0.
  const ViewTransform view{10000, 0, 0};
  Fixture f;
  EXPECT_EQ(HitTestLocation(f.places, view, true, 0, 0), -1);  // empty list
  f.add("Lejos", 0.0080f, -0.0000f);   // x 80
  f.add("Cerca", 0.0050f, 0.f);        // x 50
  f.add("Oculto", 0.0001f, 0.f);       // hidden on the map
  UpdateLocation(f.places, kTiles, 0.0001f, 0.f, "Oculto", "", "", 3, 0, 0);
  f.add("Filtrado", 0.0002f, 0.f);     // the filter hides it
  f.places.Filter = "C";               // matches "Cerca" only... and nothing else
  EXPECT_EQ(HitTestLocation(f.places, view, true, 0, 0), 2);
  f.places.Filter.clear();
  EXPECT_EQ(HitTestLocation(f.places, view, true, 0, 0), 4);
  EXPECT_EQ(HitTestLocation(f.places, view, false, 0, 0), -1);  // places not shown on the map

  struct Case {
    int32_t x;
    int32_t expected;
  } edges[] = {{-19, 1}, {-20, -1}};  // 99 twips from "Lejos" (x 80) is a hit, 100 is not
  PlacesList one;
  UsageCounters c;
  AddLocation(one, kTiles, c, 0.0080f, 0.f, "Uno", "", kDefaultColor, 0);
  for (const auto& e : edges) EXPECT_EQ(HitTestLocation(one, view, true, e.x, 0), e.expected) << e.x;
}

TEST(SavedPlaces, ColourTextsReadAsColourValues) {
  EXPECT_EQ(PlaceColour("65280"), platform::gdi::RGB(0, 255, 0));
  EXPECT_EQ(PlaceColour(" 255 "), platform::gdi::RGB(255, 0, 0));
  EXPECT_EQ(PlaceColour("-2147483645"), platform::gdi::RGB(191, 205, 219));  // window-system colour 3
  EXPECT_EQ(PlaceColour("verde"), platform::gdi::RGB(0, 255, 0));
  EXPECT_EQ(PlaceColour(""), platform::gdi::RGB(0, 255, 0));
}

TEST(SavedPlaces, DrawingShowsLiveShownPlacesInsideTheViewOnly) {
  coretest::QtApp();
  // 400 x 300 pixels = 6000 x 4500 twips; one degree is 10,000 twips, lon 0 at the left edge.
  const ViewTransform view{10000, 0, 4500};
  const MapView::MapSize map{6000, 4500};
  auto at = [&](float lon, float lat) {
    return std::pair{MapView::LonToMapX(view, lon), MapView::LatToMapY(view, lat)};
  };
  Fixture f;
  AddLocation(f.places, kTiles, f.counters, 0.1f, 0.2f, "Rojo", "", "255", 0);
  AddLocation(f.places, kTiles, f.counters, 0.3f, 0.2f, "Oculto", "", "255", 0);
  UpdateLocation(f.places, kTiles, 0.3f, 0.2f, "Oculto", "", "255", 2, 0, 0);
  AddLocation(f.places, kTiles, f.counters, 0.5f, 0.2f, "Borrado", "", "255", 0);
  AddLocation(f.places, kTiles, f.counters, 0.1f, 0.35f, "", "", "16711680", 0);  // blue, no name
  DeleteLocation(f.places, 3);

  MapView::PictureBox pic(400, 300);
  pic.Clear(platform::gdi::RGB(255, 255, 255));
  DrawLocations(f.places, view, map, pic, 0);
  auto [x1, y1] = at(0.1f, 0.2f);
  auto [x2, y2] = at(0.3f, 0.2f);
  auto [x4, y4] = at(0.1f, 0.35f);
  EXPECT_EQ(pic.Point(x1, y1), platform::gdi::RGB(255, 0, 0));
  EXPECT_EQ(pic.Point(x2, y2), platform::gdi::RGB(255, 255, 255));
  EXPECT_EQ(pic.Point(MapView::LonToMapX(view, 0.5f), y1), platform::gdi::RGB(255, 255, 255));
  EXPECT_EQ(pic.Point(x4, y4), platform::gdi::RGB(0, 0, 255));  // an empty name is still drawn without a filter

  // With labels: a box in the place's colour below and right of the point, then a small dot.
  f.places.Filter = "ROJO";
  pic.Clear(platform::gdi::RGB(255, 255, 255));
  DrawLocations(f.places, view, map, pic, 1);
  EXPECT_EQ(pic.Point(x1, y1), platform::gdi::RGB(255, 0, 0));
  EXPECT_EQ(pic.Point(x1 + 30, y1 + 250), platform::gdi::RGB(255, 0, 0));  // inside the box, left of the text
  EXPECT_EQ(pic.Point(x4, y4), platform::gdi::RGB(255, 255, 255));         // the filter hides it
  pic.Image().save(QString::fromStdString((tramanta::test::TestOutputDir() / "places_drawn.png").string()));
}
