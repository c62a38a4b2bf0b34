// The user's vehicle list "31810.stp" in the data folder as the program keeps it: read at
// start-up and rewritten after every change, telling the user what could not be read or written
// (a vehicle left out is gone from the list at the next save, kept only in the copy of the file
// as it was, and a failed save loses the user's edit at the next start).
#pragma once
#include <QString>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "app/vehicles/MyVehicles.h"

struct CoreContext;

namespace platform::files {
class ReadError;
}

namespace MyVehicles {

// Names as the messages list them: one a line, each cut to a line's width, at most twenty and then
// how many more.
QString NameLines(const std::vector<std::string>& names);

// lead, then why a file the user named or the previous version left was not read (no regular
// file, too large, unreadable), naming it.
QString FileNotReadMessage(const QString& lead, const platform::files::ReadError& error,
                           const std::filesystem::path& file);

// The start-up message for a list that could not be read whole: how many vehicles were not
// read and why, the names of those whose names could be read, then where the file as it was is
// kept (kept empty: no copy could be made, so listFile is left as it is).
QString LeftOutVehiclesMessage(const ListDamage& damage, const std::filesystem::path& kept,
                               const std::filesystem::path& listFile);
// The start-up message for a list file that could not be opened or read at all, naming it.
QString UnreadListMessage(const std::filesystem::path& listFile);
// The message of a save that kept a copy of the list file before replacing it: why (the file
// does not read whole, the start could not read it, or another window saved it since) and where
// the copy is. But for a damaged file it goes on with how the copy compares with the list shown
// (its vehicles the list lacks, those it holds with other values, those changed here and there,
// named as the start names vehicles it could not load) and asks whether to take what it offers,
// or says that the list holds all of them.
QString ListKeptMessage(const std::filesystem::path& kept, KeptBecause because = KeptBecause::Damaged,
                        const CopyComparison& compared = {});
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
// What LoadVehicles does for a list file that a load through file could not read whole: keeps a
// copy of it and tells the user what was not read (damage) and where the copy is.
void KeepAndTellDamage(CoreContext& app, const ListDamage& damage, ListFile& file);
// SaveVehicles to the data folder through file; a failure is told (the old file is kept whole).
// False then. A copy of the file that this save had to make is told too, and so is one of a file
// another window saved, even when an earlier copy already held it; when that copy holds vehicles
// the list lacks, or vehicles untouched here with other values, the user is asked whether to
// take them, and those taken are saved.
bool SaveVehicles(CoreContext& app, VehicleList& vehicles, ListFile& file);

}  // namespace MyVehicles
