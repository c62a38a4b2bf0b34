// The user's vehicle list "31810.stp" in the data folder as the program keeps it: read at
// start-up and rewritten after every change, telling the user what could not be read or written
// (a vehicle left out is otherwise gone from the file at the next save, and a failed save loses
// the user's edit at the next start).
#pragma once
#include <QString>
#include <cstddef>
#include <filesystem>

#include "app/vehicles/MyVehicles.h"

struct CoreContext;

namespace MyVehicles {

// The start-up message for the records left out for a value that is not a number.
QString LeftOutVehiclesMessage(size_t count);
// The message of a vehicle list save that failed, naming the file.
QString ListNotSavedMessage(const std::filesystem::path& file);

// LoadVehicles from the data folder; when records were left out, says so once, with how many.
ReadResult LoadVehicles(CoreContext& app, VehicleList& vehicles);
// SaveVehicles to the data folder; a failure is told (the old file is kept whole). False then.
bool SaveVehicles(CoreContext& app, VehicleList& vehicles);

}  // namespace MyVehicles
