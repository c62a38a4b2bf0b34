// The user's vehicle list "31810.stp" in the data folder as the program keeps it: read at
// start-up and rewritten after every change, telling the user what could not be read or written
// (a vehicle left out is gone from the list at the next save, kept only in the copy of the file
// as it was, and a failed save loses the user's edit at the next start).
#pragma once
#include <QString>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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
// The message of a save that kept a copy of the list file before replacing it: why (the file
// does not read whole, the start could not read it, another window saved it since, or the
// previous version's vehicles replaced it) and where the copy is. But for a damaged file it goes
// on with the copy's vehicles missing from the list shown (missing, named as the start names
// vehicles it could not load) and asks whether to add them, or says that none is missing (some
// elsewhere: the copy's vehicles that were deleted or renamed in this window).
QString ListKeptMessage(const std::filesystem::path& kept, KeptBecause because = KeptBecause::Damaged,
                        const std::vector<std::string>& missing = {}, size_t elsewhere = 0);
inline const QString kListKeptTitle = QStringLiteral("Veh\u00edculos");
// The message of a vehicle list save that failed, naming the file.
QString ListNotSavedMessage(const std::filesystem::path& file);
// The message of a save that kept a copy of the list file and then could not replace it: the
// file still holds its list, and the copy is named.
QString ListNotReplacedMessage(const std::filesystem::path& file, const std::filesystem::path& kept);

// LoadVehicles from the data folder through file; when the file could not be read whole, keeps a
// copy of it as it was and says so once, with how many vehicles were not read and where the copy
// is. A file that could not be read at all is told, and the saves leave it as it is until they
// can keep it.
ReadResult LoadVehicles(CoreContext& app, VehicleList& vehicles, ListFile& file);
// SaveVehicles to the data folder through file; a failure is told (the old file is kept whole).
// False then. A copy of the file that this save had to make is told too, and so is one of a file
// another window saved, even when an earlier copy already held it; when that copy holds vehicles
// missing from the list, the user is asked whether to add them, and those the user takes are
// appended to the list and saved.
bool SaveVehicles(CoreContext& app, VehicleList& vehicles, ListFile& file);
// The save of the previous version's vehicles, which replace the list file: a file holding
// anything but installed (the list the installation brings, none when it brings none) is kept as
// a copy first and told as SaveVehicles tells a copy. file then holds what was written, or, after a
// failure, nothing known.
bool SaveImportedVehicles(CoreContext& app, VehicleList& vehicles, ListFile& file,
                          const std::optional<std::string>& installed);

}  // namespace MyVehicles
