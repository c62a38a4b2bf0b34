// One-time import of the previous version's vehicles: its "31807.stp" in the old data folder
// "DataMex" beside the current one becomes the vehicle list, or joins the user's own.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <QString>

#include "app/core/DataFolders.h"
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

// The most bytes an old vehicle file may hold: some 130,000 vehicles of the longest names.
inline constexpr std::uintmax_t kMostLegacyFileBytes = 64u << 20;

// Reads the old vehicle file of the folder: empty when it is missing, or when a name is longer
// than 250 characters (the file counts as damaged). A file that ends early keeps the records
// read before. Throws platform::files::ReadError when the file is no regular file, holds more
// than kMostLegacyFileBytes or cannot be read.
std::vector<LegacyVehicle> ReadLegacyVehicleFile(const std::filesystem::path& folder);

// The message that names the old vehicles added to the user's list.
QString AddedVehiclesMessage(const std::vector<std::string>& names);

// Turns the old vehicles, those of sound values, into profiles for the vehicle list (file). A list
// file that is the installation's own (the same bytes as its "31810.stp") or none is replaced by
// them. The user's own list is kept as it is, and the old vehicles whose search key it lacks are
// added after its own (the user is told which); nothing is written when it lacks none. NotDone
// when the list cannot be read now or the save failed (told by the save): it is tried again at
// the next start. An old file that is no regular file, or is too large, is told and not imported.
DataFolders::LegacyImport MigrateLegacyVehicles(CoreContext& app, VehicleList& vehicles, MyVehicles::ListFile& file);

}  // namespace VehicleMigration
