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

// One record per postal code of GeoNames' MX.txt (read from the zip or a plain file): the
// municipality as the place, the state, and the mean position of the code's rows; sorted by code.
std::vector<RenderingZipCodes::ZipCodeRecord> ReadGeoNamesPostalCodes(const std::filesystem::path& zipOrTxt);

// The 29 NOM-012 configurations with their maximum gross weights (t) and lengths (m) by road type;
// a field the table leaves blank is written as 999, never guessed.
inline constexpr float kUnknownLimit = 999.0f;
NomTable::VehicleClassTable ReadNom012Csv(const std::filesystem::path& csv);

}  // namespace databuild
