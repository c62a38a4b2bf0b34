// Vehicle exchange files (".veh", the layout of the vehicle list file): the export of the whole
// list and the import that appends a file's vehicles to it, with their dialogs and messages.
#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <QString>
#include <string>
#include <vector>

#include "app/vehicles/VehicleGrid.h"
#include "app/vehicles/VehicleProfile.h"
#include "platform/ui/FileDialogs.h"

struct CoreContext;

namespace MyVehicles {

inline constexpr size_t kMaxImportedVehicles = 5000;

// What the exchange needs of the main window; an unset hook is skipped.
struct ExchangeHooks {
  std::function<void()> lockMainWindow;
  std::function<void()> unlockMainWindow;
  std::function<void(int min, int max, int value, const std::string& caption)> showProgress;
  std::function<void()> hideProgress;
  std::function<void()> showRouteTab;  // tab 0 to the front
};

// The save and open dialogs of the exchange files. Both open where exchange files go: the
// folder a vehicle file was last exported to or imported from (an import from the program's data
// folder aside), else the home folder. The open dialog also lists the copies of the vehicle list
// kept beside it, and offers the data folder beside its list when it holds any.
platform::ui::FileDialogSpec ExchangeDialogSpec(CoreContext& app, bool save);
// Where the exchange dialogs open; see ExchangeDialogSpec.
QString ExchangeFolder(CoreContext& app);

// What the export tells when the file could not be written, naming it.
QString ExportFailedMessage(const std::filesystem::path& file);

// Asks for a file (the replace question under the confirmation preference: No asks again,
// Cancel ends) and writes elements 1 to N of the list there through a temporary file, then
// tells the user. False when nothing was written: cancelled, or the write failed (told with
// ExportFailedMessage and recorded in the skipped steps; the old file is kept).
bool ExportVehicles(CoreContext& app, const VehicleList& vehicles, platform::ui::FileDialogs& dialogs,
                    const ExchangeHooks& hooks);

// A record of an exchange file (the record reader has already refused those with a value that is
// not a number) fit to join the list: a class row within the table when the record says it was
// assigned.
bool IsSoundImportedRecord(const VehicleProfile& v);

// What the import tells when a file of the right version could not be taken whole: added of the
// promised vehicles made it into the list (damaged bytes, or records with unsound values).
QString DamagedFileMessage(size_t added, size_t promised);

// What the import tells of a kept copy's vehicles that the list holds with other values: the
// list's are kept.
QString KeptValuesMessage(const std::vector<std::string>& names);

// What the import tells of the program's own list file, which it does not import.
inline const QString kOwnListMessage =
    QStringLiteral("Ese archivo es la lista de veh\u00edculos del programa: sus veh\u00edculos ya est\u00e1n en la lista.");

struct ImportResult {
  size_t added = 0;    // vehicles appended to the list
  size_t refused = 0;  // records of the file left out as unsound
};

// Asks for an exchange file and appends its vehicles, upgraded, to the list: at most 5000, only
// the whole records the file holds and only sound ones. A list file (".stp", a kept copy of the
// list) adds only its vehicles the list does not hold: one whose key the list holds (once for
// each vehicle of that key) is not added again, and is named when its values differ. The
// program's own list file is refused (kOwnListMessage); a path that is no regular file, or holds
// more than MyVehicles::kMostVehicleFileBytes, is refused with a message naming it. A file of
// another version is refused with a message, and so is a damaged one, saying how many of its
// vehicles came in. In every case (a cancel too) the grid is then refilled and, under the
// tab-switch preference, the route tab brought to the front.
ImportResult ImportVehicles(CoreContext& app, VehicleList& vehicles, VehicleGrid& grid,
                            platform::ui::FileDialogs& dialogs, const ExchangeHooks& hooks);

}  // namespace MyVehicles
