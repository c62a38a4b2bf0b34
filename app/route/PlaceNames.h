// The names of the places a route passes, as the results take them from the map's polygons: the
// state, the urban area and the place text of a point. Results are built without a map in tests
// and benchmarks, so the lookups are handed in; an unset one names nothing.
#pragma once
#include <functional>
#include <string>

namespace MapView {
struct MapState;
}

struct PlaceNames {
  using Lookup = std::function<std::string(float lon, float lat)>;
  Lookup state, urbanArea, describe;

  std::string State(float lon, float lat) const { return state ? state(lon, lat) : std::string(); }
  std::string UrbanArea(float lon, float lat) const { return urbanArea ? urbanArea(lon, lat) : std::string(); }
  std::string Describe(float lon, float lat) const { return describe ? describe(lon, lat) : std::string(); }
};

// The lookups of the map's state, urban-area, municipality layers (the map outlives the names).
PlaceNames MapPlaceNames(const MapView::MapState& map);
