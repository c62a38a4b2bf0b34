// Postal-code positions checked against their states: GeoNames gives some codes a position far
// from their state (many in Mexico City); such a row takes the position of the town it names.
#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

#include "tools/databuild/LandMask.h"
#include "tools/databuild/PointInputs.h"
#include "tools/databuild/Towns.h"
#include "tools/databuild/VectorReader.h"

namespace databuild {

// State number (1 … 32, GeoNames' order, as Town::stateCode) of an ISO or postal state code
// ("NAY", "MX-NAY"); 0 when unknown.
int StateOfIsoCode(std::string_view code);

// The outlines of the 32 states, from Natural Earth's admin-1 features (iso_3166_2).
class StateOutlines {
 public:
  explicit StateOutlines(const std::vector<VectorFeature>& states);
  bool has(int state) const;
  // 0 inside the state, else the distance to its outline; a huge figure for an unknown state.
  double kmOutside(int state, LonLat p) const;

 private:
  std::vector<std::vector<Ring>> rings_;  // by state number
  std::vector<PolygonMask> masks_;
};

struct PostalPlacement {
  size_t moved = 0;    // codes with a row moved to its town
  size_t leftOut = 0;  // codes with no row left
};

// Rows farther than toleranceKm outside their state take the position of the town they name
// (municipality, else their own town, in their state: the largest of that name); without such a
// town they are dropped. Rows of states without an outline stay as they are.
PostalPlacement PlacePostalRows(std::vector<PostalRow>& rows, const StateOutlines& states,
                                const std::vector<Town>& towns, double toleranceKm = 4.0);

// One record per code from rows already placed (PostalCodeRecords); a code whose mean position
// falls outside its state (rows on both shores of a bay) takes the position of its row nearest
// that mean.
std::vector<RenderingZipCodes::ZipCodeRecord> PostalCodesInStates(const std::vector<PostalRow>& rows,
                                                                   const StateOutlines& states,
                                                                   double toleranceKm = 4.0);

}  // namespace databuild
