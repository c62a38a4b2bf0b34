// Town names and label ranking for the four town layers. GeoNames mixes a city with its boroughs
// and suburbs (each a place of its own, often as large as a city elsewhere) and names a few places
// in English; Natural Earth gives Spanish names, the population of whole urban areas and their
// extent.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/databuild/Towns.h"

namespace databuild {

// Upper case without accents, spaces or punctuation: spellings of one name compare equal.
std::string NameKey(std::string_view name);

// The other names a town is known by in Mexico, for the town search: GeoNames' alternate names
// written in Spanish letters, capitalised as names are (codes and romanised scripts are not),
// that share a word with the town's name (X read as J: "Jalapa" for Xalapa) and are neither
// that name in another spelling nor part of it; names in other languages are left out where a
// word or a letter tells them ("Durango City", "Byen Durango", "Viktorija de Durango"). Each
// once, in GeoNames' order, in its spelling with the most accents (the first of equals).
std::vector<std::string> OtherNamesInUse(const Town& town);

// Radius of the built-up area of a place known only by its population (about 4 km at 100,000
// people, 12 km at a million); none below 20,000.
double UrbanRadiusKm(int64_t population);

// Names from Natural Earth (a place matched by GeoNames id or nearby, when the names agree): a
// name that differs from Natural Earth's only by its accents takes the accented spelling; an
// official long name takes the short one in use ("León de los Aldama": "León") and becomes the
// first of its alternate names; a place that GeoNames names in English ("Mexico City") takes
// NAME_ES ("Ciudad de México").
void ApplySpanishNames(std::vector<Town>& towns, const std::vector<NaturalEarthPlace>& places);

// Removes duplicate places: one with a number glued to another nearby place's name ("Zapopan2"),
// and places of the same name a few kilometres apart (the larger stays, with the accented
// spelling of the two). Keeps the order of the others.
void DropDuplicateTowns(std::vector<Town>& towns);

struct TownRank {
  int layer = 4;                 // 1 … 4: town files 31051 … 31054
  int64_t population = 0;        // of the place: its urban area where Natural Earth gives one
  int64_t parent = -1;           // index of the city this borough or suburb belongs to, or -1
};

// Layer and population of every town (same order as towns). Capitals and places of 300,000 or
// more go to layer 1, 50,000 to layer 2, 5,000 to layer 3, the rest to 4; a borough or suburb
// (inside a larger place's urban area, or a GeoNames section PPLX) goes one layer lower, never
// into layer 1.
std::vector<TownRank> RankTowns(const std::vector<Town>& towns, const std::vector<NaturalEarthPlace>& places);

// True when town a claims its label before town b: independent places before boroughs and suburbs,
// then larger before smaller, then GeoNames id.
bool RanksBefore(const TownRank& a, int64_t idA, const TownRank& b, int64_t idB);

}  // namespace databuild
