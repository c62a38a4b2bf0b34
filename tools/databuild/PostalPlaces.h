// Postal-code positions: GeoNames gives many codes the centre of a whole municipality or state, or
// a position far from their state (many in Mexico City); such a row takes the position of the
// town it names.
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
  // The point of the state nearest p: p itself inside it (or for an unknown state), else a point
  // of its outline.
  LonLat nearestPoint(int state, LonLat p) const;
  // p itself when it lies inside the state and clear of its outline, as written in single
  // precision (as the program reads points); else such a point a little past the state's outline
  // nearest p, or p when none lies within a few km. p for an unknown state.
  LonLat inside(int state, LonLat p) const;

 private:
  std::vector<std::vector<Ring>> rings_;  // by state number
  std::vector<PolygonMask> masks_;
};

struct PostalPlacement {
  size_t placed = 0;   // codes with a row that took the position of the town it names
  size_t moved = 0;    // codes with a row moved into their state: to its town, or to the state's edge
  size_t leftOut = 0;  // codes with no row left
};

// Within this distance of a town (or its built-up area's radius, when larger), a row lies on it.
inline constexpr double kPostalNearTownKm = 5.0;
// Farther than this from a place, a point is no point of that place.
inline constexpr double kPostalPlaceReachKm = 30.0;

// Places each row where the place it names is. The town a row names is that of its city column,
// else of its place column, else of its municipality (a name as written before its leading
// words), by name or alternate name: the largest such town of the row's municipality and state,
// else of its state without a municipality (a town of its city or place column only when the row
// lies on it). The row takes that town's position when the source gives only an area's centre
// (accuracy below 4, or a point that another row of the code has as an area's centre), when the
// town is of its city or place column and its municipality and the point lies off it (within
// kPostalPlaceReachKm, unless another row of the code is an area's centre), or when the point
// lies more than toleranceKm outside its state; any other row keeps its point. A row given
// exactly (accuracy 4 or more) up to kPostalPlaceReachKm outside its state takes the nearest
// point of its state instead. A row outside its state with no town in its municipality takes the
// largest town of its municipality's or city's name in its state; but a row up to
// kPostalPlaceReachKm outside, given as its place or its area's centre (accuracy 3 or more),
// lies near its place: it takes such a town only within kPostalPlaceReachKm of its point, one of
// its own name without a municipality only when it lies on it, and else the nearest point of its
// state. Any other row without a town is
// dropped. Rows of states without an outline stay as they are.
PostalPlacement PlacePostalRows(std::vector<PostalRow>& rows, const StateOutlines& states,
                                const std::vector<Town>& towns, double toleranceKm = 4.0);

// One record per code from rows already placed (PostalCodeRecords); a code whose mean position
// falls outside its state (rows on both shores of a bay), or farther than kPostalPlaceReachKm from
// every one of its rows, takes the position of its row nearest that mean. A position outside its
// state or on its outline then goes a little inside it (StateOutlines::inside), so that the
// program, naming states by these outlines, names the code's own.
std::vector<RenderingZipCodes::ZipCodeRecord> PostalCodesInStates(const std::vector<PostalRow>& rows,
                                                                   const StateOutlines& states,
                                                                   double toleranceKm = 4.0);

}  // namespace databuild
