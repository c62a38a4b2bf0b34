// The user's vehicle list "31810.stp" in the data folder as the program keeps it: read at
// start-up and rewritten after every change, telling the user what could not be read or written
// (a vehicle left out is gone from the list at the next save, kept only in the copy of the file
// as it was, and a failed save loses the user's edit at the next start).
#pragma once
#include <QString>
#include <cstddef>
#include <filesystem>

#include "app/vehicles/MyVehicles.h"

struct CoreContext;

namespace MyVehicles {

// The start-up message for a list that could not be read whole: how many vehicles were not
// read and why, the names of those whose names could be read, then where the file as it was is
// kept (kept empty: no copy could be made, so listFile is left as it is).
QString LeftOutVehiclesMessage(const ListDamage& damage, const std::filesystem::path& kept,
                               const std::filesystem::path& listFile);
// The start-up message for a list file that could not be opened or read at all, naming it.
QString UnreadListMessage(const std::filesystem::path& listFile);
// The message of a save that kept a copy of a list file it could not read whole (a file changed
// while the program ran, or of another version).
QString ListKeptMessage(const std::filesystem::path& kept);
// The message of a vehicle list save that failed, naming the file.
QString ListNotSavedMessage(const std::filesystem::path& file);

// LoadVehicles from the data folder through file; when the file could not be read whole, keeps a
// copy of it as it was and says so once, with how many vehicles were not read and where the copy
// is. A file that could not be read at all is told, and the saves leave it as it is until they
// can keep it.
ReadResult LoadVehicles(CoreContext& app, VehicleList& vehicles, ListFile& file);
// SaveVehicles to the data folder through file; a failure is told (the old file is kept whole).
// False then. A copy of an unread file that this save had to make is told too.
bool SaveVehicles(CoreContext& app, VehicleList& vehicles, ListFile& file);

}  // namespace MyVehicles
