// The country's land, its neighbours' land and the state borders, from the state polygons of the
// country and the land outline of the whole map box.
#pragma once
#include <vector>

#include "tools/databuild/LandMask.h"

namespace databuild {

struct CountryLand {
  std::vector<Ring> country;     // outer rings of the union of the states (closed)
  std::vector<Ring> neighbours;  // the rest of the land, reaching a little under the country
  // Lines between two states, and along the national land border; no coast. Both come from the
  // state outlines, so they meet the country's land exactly.
  std::vector<std::vector<LonLat>> stateBorders, nationalBorder;
};

// states: the rings of each state (outer rings and holes). land: every ring of the land outline.
// Land that only the land outline has along the country's coast (the two sources draw the coast
// a little differently) is left out of the neighbours.
CountryLand BuildCountryLand(const std::vector<std::vector<Ring>>& states, const std::vector<Ring>& land);

}  // namespace databuild
