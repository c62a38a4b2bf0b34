// The one table that turns a source road type into our road classes and NOM-012 road type.
//
// mapClass  1..9: the map layer (1 motorway/trunk, 2 primary, 3 secondary, 4 tertiary,
//                 5 unclassified/rural, 6 streets, 7 service and tracks, 8 toll booths, 9 ferries).
// speedClass 1..5: the engine's speed column (the program gives these 100/70/50/35/20 km/h).
// nom:       NOM-012 road type when the source does not give one; this default by class is an
//            approximation (the norm classifies sections, not OSM types).
// category / kind: fields 1 and 4 of the road text read by the itinerary (6 = locality street;
//            kind 5 = rural track, 7 = ramp, 9 = ferry).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace databuild {

enum class NomType : uint8_t { NC = 0, ET = 1, A = 2, B = 3, C = 4, D = 5 };

std::string_view NomTypeText(NomType t);      // "ET", "A", …, "N.C."
std::optional<NomType> ParseNomType(std::string_view text);

struct RoadType {
  std::string_view source;  // OSM highway value (also the fclass of OSM shapefile exports)
  uint8_t mapClass;
  uint8_t speedClass;
  NomType nom;
  int16_t category;
  int16_t kind;
};

// nullptr for types cars cannot use (footway, path, steps, …) and for unknown types.
const RoadType* FindRoadType(std::string_view source);

// The row used for ferry routes.
const RoadType& FerryRoadType();

// Synthetic trunk links by the size of the smaller town they join.
const RoadType& TrunkRoadType(uint8_t mapClass);

}  // namespace databuild
