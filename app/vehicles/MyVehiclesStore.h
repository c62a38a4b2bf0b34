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
// The message of a save that kept a copy of the list file before replacing it, saying why: the
// file does not read whole (damaged, of another version), the start could not read it, or
// another window saved it since; for the last two, its vehicles are not in the list shown and
// the import brings them back.
QString ListKeptMessage(const std::filesystem::path& kept, KeptBecause because = KeptBecause::Damaged);
// The message of a vehicle list save that failed, naming the file.
QString ListNotSavedMessage(const std::filesystem::path& file);

// LoadVehicles from the data folder through file; when the file could not be read whole, keeps a
// copy of it as it was and says so once, with how many vehicles were not read and where the copy
// is. A file that could not be read at all is told, and the saves leave it as it is until they
// can keep it.
ReadResult LoadVehicles(CoreContext& app, VehicleList& vehicles, ListFile& file);
// SaveVehicles to the data folder through file; a failure is told (the old file is kept whole).
// False then. A copy of the file that this save had to make is told too, and so is one of a file
// another window saved, even when an earlier copy already held it.
bool SaveVehicles(CoreContext& app, VehicleList& vehicles, ListFile& file);

}  // namespace MyVehicles
