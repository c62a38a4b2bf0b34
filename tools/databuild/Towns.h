// Towns from GeoNames (cities500.txt, tab-separated) or, as a fallback, Natural Earth's
// populated places.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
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
};

// Mexican rows of a GeoNames dump, in file order; throws InputError when unreadable.
std::vector<Town> ReadGeoNamesTowns(const std::filesystem::path& path);

// Mexican populated places of Natural Earth (GeoJSON).
std::vector<Town> ReadNaturalEarthTowns(const std::filesystem::path& path);

// State name by GeoNames admin-1 code (1 … 32); "" otherwise.
std::string StateName(int stateCode);

}  // namespace databuild
