// The writable data folder and its refresh from the bundled copy.
// DataFolder is $XDG_DATA_HOME/tramanta/DataMex2, the same at every start; InstallDataFolder is
// the "DataMex2" folder beside the program. File names are case-sensitive.
#pragma once
#include <QString>
#include <QStringList>
#include <functional>

struct CoreContext;

namespace DataFolders {

// The files the program writes or that data updates replace, in the order they are copied
// when missing.
const QStringList& RefreshedFiles();
// The files a data update overwrites, in their order (all the above except the user's vehicle
// list and the downloaded class table).
const QStringList& UpdatedFiles();

bool FolderExists(const QString& folder);

// What the import of the previous version's vehicles did.
enum class LegacyImport {
  NotDone,  // it could not be done now (its save failed): it runs again at the next start
  Nothing,  // done, with nothing written: no old vehicles, or the list had them all
  Saved,    // done: the list was written
};

// What the start tells when the marker of an import that wrote the list cannot be stored: the
// settings file, and that the import runs again at each start.
QString MarkerNotStoredMessage(const QString& settingsFile);

// Sets both folders, creates the writable one, refreshes it and, until it has been done once
// (the marker "Lic6"), runs importLegacyVehicles (the previous version's vehicles; without it the
// import is left for a later start). The marker is stored when the import says it is done, so an
// import whose save failed runs again at the next start; when the marker cannot be stored after
// an import that wrote the list, the user is told. When the folder cannot be created or refreshed
// the run uses the install copy, and the import waits for a start with a data folder of its own.
void PrepareDataFolder(CoreContext& app, const std::function<LegacyImport()>& importLegacyVehicles = {});

// Copies missing files, and the replaceable ones again when the bundled data version is newer.
// False at the first failure (the copies made so far are kept).
bool SyncDataFiles(CoreContext& app);

// Copies a file through a temporary one renamed over the target, so an interrupted copy never
// looks complete at the next start.
bool CopyFileReplacing(const QString& from, const QString& to);

}  // namespace DataFolders
