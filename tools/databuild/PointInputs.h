// Small table inputs: fuel stations, GeoNames postal codes and the NOM-012 weights table.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "app/core/NomTable.h"
#include "app/places/ZipCodeFile.h"
#include "tools/databuild/Geo.h"

namespace databuild {

struct FuelStation {
  std::string name;
  LonLat pos;
};

// The energy regulator's station catalogue (places XML); stations without coordinates are skipped.
std::vector<FuelStation> ReadFuelStations(const std::filesystem::path& xml);

// One row of GeoNames' MX.txt postal codes.
struct PostalRow {
  std::string code, place, state;
  std::string stateIso;      // admin code 1: "NAY", "DIF", ...
  std::string municipality;  // admin name 2
  std::string municipalityCode;  // admin code 2 ("019"), as GeoNames' towns give it
  std::string town;          // admin name 3, the town the row belongs to ("" for rural rows)
  LonLat pos;
  bool hasPos = false;
  int accuracy = 0;  // of pos: 1 estimated, 3 an area's centre, 4 the place itself; 0 unknown
};

// The rows of GeoNames' MX.txt (read from the zip or a plain file), in file order. A row that
// cannot be a postal code (a code that is not 1 to 5 digits, a text wider than the format's
// columns) is skipped and counted in skipped.
std::vector<PostalRow> ReadGeoNamesPostalRows(const std::filesystem::path& zipOrTxt, size_t* skipped = nullptr);

// One record per postal code: the municipality as the place, the state, and the mean position of
// the code's rows that have one; sorted by code.
std::vector<RenderingZipCodes::ZipCodeRecord> PostalCodeRecords(const std::vector<PostalRow>& rows);

// An airport's name in Spanish words and order: Natural Earth's "Int'l" and "International" become
// "Internacional" before the name ("General Rafael Buelna Int'l": "Internacional General Rafael
// Buelna"), or after a leading "Aeropuerto".
std::string AirportName(std::string name);

// The 29 NOM-012 configurations with their maximum gross weights (t) and lengths (m) by road type;
// a field the table leaves blank is written as 999, never guessed.
inline constexpr float kUnknownLimit = 999.0f;
NomTable::VehicleClassTable ReadNom012Csv(const std::filesystem::path& csv);

}  // namespace databuild
