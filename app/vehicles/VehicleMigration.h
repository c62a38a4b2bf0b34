// One-time import of the previous version's vehicles: its "31807.stp" in the old data folder
// "DataMex" beside the current one becomes the vehicle list.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/vehicles/MyVehicles.h"
#include "app/vehicles/VehicleProfile.h"

struct CoreContext;

namespace VehicleMigration {

inline constexpr const char* kLegacyVehicleFile = "31807.stp";

// The fields of an old vehicle record that are carried over.
struct LegacyVehicle {
  std::string name;
  std::array<float, 45> singles{};  // by byte offset / 4 within the first 180 bytes of the record
  int16_t type = 0;                 // offset 126
  int16_t axles = 0;                // offset 128
  std::array<float, 4> otherFixed{};  // offsets 130, 142, 150, 154
  float insurance = 0, taxes = 0, driverMonthly = 0, administration = 0;  // 134, 138, 146, 174
};

// Reads the old vehicle file of the folder: empty when it is missing, or when a name is longer
// than 250 characters (the file counts as damaged). A file that ends early keeps the records
// read before.
std::vector<LegacyVehicle> ReadLegacyVehicleFile(const std::filesystem::path& folder);

// Turns the old vehicles into profiles and saves them as the vehicle list (file), keeping a list
// other than the installation's as a copy first (MyVehicles::SaveImportedVehicles). True once the
// import is done: saved, or nothing to import; false when the save failed, so that it is tried
// again at the next start.
bool MigrateLegacyVehicles(CoreContext& app, VehicleList& vehicles, MyVehicles::ListFile& file);

}  // namespace VehicleMigration
