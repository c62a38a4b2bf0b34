// Towns from GeoNames (cities500.txt, tab-separated) or, as a fallback, Natural Earth's
// populated places.
#pragma once
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "tools/databuild/Geo.h"

namespace databuild {

struct Town {
  int64_t id = 0;           // GeoNames id (0 when unknown)
  std::string name;         // UTF-8
  LonLat pos;
  int64_t population = 0;
  int stateCode = 0;        // 1 … 32 in GeoNames' order for Mexico, 0 when unknown
  bool stateCapital = false;
  bool nationalCapital = false;
  int elevation = 0;        // metres, 0 when unknown
  std::string featureCode;  // GeoNames feature code: PPLC, PPLA, PPLA2, PPL, PPLX, …
  std::string municipality;    // GeoNames admin-2 code of the municipality ("019"), "" when unknown
  std::string alternateNames;  // GeoNames' other names of the place, comma-separated
};

// The town's other names, each without blanks at either end.
std::vector<std::string_view> AlternateNames(const Town& town);

// A populated place of Natural Earth: its names, the population of its urban area and that
// area's bounding box.
struct NaturalEarthPlace {
  int64_t geonameId = 0;    // 0 when unknown
  std::string name;         // NAME: the international (often English) name
  std::string nameEn, nameEs;
  LonLat pos;
  int64_t population = 0;   // POP_MAX
  bool hasBox = false;
  double minLon = 0, minLat = 0, maxLon = 0, maxLat = 0;
  bool contains(LonLat p) const {
    return hasBox && p.lon >= minLon && p.lon <= maxLon && p.lat >= minLat && p.lat <= maxLat;
  }
};

// Mexican rows of a GeoNames dump, in file order; throws InputError when unreadable.
std::vector<Town> ReadGeoNamesTowns(const std::filesystem::path& path);

// Mexican populated places of Natural Earth (GeoJSON).
std::vector<Town> ReadNaturalEarthTowns(const std::filesystem::path& path);
std::vector<NaturalEarthPlace> ReadNaturalEarthPlaces(const std::filesystem::path& path);

// State name by GeoNames admin-1 code (1 … 32); "" otherwise.
std::string StateName(int stateCode);
// State number of a state name as the postal codes, the towns or Natural Earth write it
// ("Coahuila de Zaragoza", "Coahuila", "Distrito Federal"); 0 when unknown.
int StateOfName(std::string_view name);

// Throws InputError unless the towns lie in every one of Mexico's 32 states: fewer are too few to
// make a network of towns of the country, wherever they lie. The message names the states left
// without a town.
void RequireTownsInEveryState(const std::vector<Town>& towns);

// The towns of a build: the GeoNames file when it holds a Mexican place, else Natural Earth's
// populated places (nePlaces). A towns file that is missing, unreadable, empty or holds no Mexican
// row is not used; the log says which file and why. fellBack tells which was taken.
std::vector<Town> ReadBuildTowns(const std::filesystem::path& townsFile, const std::filesystem::path& nePlaces,
                                 std::ostream& log, bool* fellBack = nullptr);

}  // namespace databuild
