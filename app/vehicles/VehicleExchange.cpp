#include "app/vehicles/VehicleExchange.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <system_error>
#include <vector>

#include <QDir>
#include <QFileInfo>

#include "app/core/CoreContext.h"
#include "app/core/CoreSettings.h"
#include "app/core/StepRunner.h"
#include "app/vehicles/MyVehicles.h"
#include "app/vehicles/MyVehiclesStore.h"
#include "platform/files/ReadRegularFile.h"

namespace MyVehicles {
namespace {

using platform::ui::ReplaceAnswer;

template <typename F, typename... Args>
void Call(const F& hook, Args&&... args) {
  if (hook) hook(std::forward<Args>(args)...);
}

std::filesystem::path ToPath(const QString& name) { return std::filesystem::path(name.toStdString()); }

// Where the exchange dialogs last took a file, in the settings.
const QString kDialogs = QStringLiteral("Dialogs");
const QString kVehicleFolder = QStringLiteral("VehicleFolder");

bool IsDataFolder(const CoreContext& app, const QString& folder) {
  const QString data = QFileInfo(app.core.DataFolder).canonicalFilePath();
  return !data.isEmpty() && QFileInfo(folder).canonicalFilePath() == data;
}

// An export goes wherever the user chose; an import from the data folder (a kept copy) leaves
// the folder where exchange files go as it was.
void RememberExchangeFolder(CoreContext& app, const QString& file, bool exported) {
  const QString folder = QFileInfo(file).absolutePath();
  if (!exported && IsDataFolder(app, folder)) return;
  app.settings.SaveSetting(CoreSettings::kAppName, kDialogs, kVehicleFolder, folder);
}

// The data folder holds a kept copy of the list.
bool HoldsKeptCopies(const CoreContext& app) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(ToPath(app.core.DataFolder), ec), end; !ec && it != end; it.increment(ec))
    if (IsKeptListName(it->path().filename().string())) return true;
  return false;
}

// The path to export to; empty when the user gave up.
std::filesystem::path AskExportFile(CoreContext& app, platform::ui::FileDialogs& dialogs) {
  for (;;) {
    QString name = dialogs.SaveFileName(ExchangeDialogSpec(app, true));
    if (name.isEmpty()) return {};
    std::filesystem::path file = ToPath(name);
    std::error_code ec;
    if (!std::filesystem::exists(file, ec) || app.core.prefs[CoreSettings::Confirm] != 1) return file;
    switch (dialogs.AskReplace()) {
      case ReplaceAnswer::Yes: return file;
      case ReplaceAnswer::No: continue;
      case ReplaceAnswer::Cancel: return {};
    }
  }
}

}  // namespace

QString DamagedFileMessage(size_t added, size_t promised) {
  if (added == 0) return QStringLiteral("Imposible abrir archivo. Archivo da\u00f1ado.");
  const QString got = added == 1 ? QStringLiteral("Se import\u00f3 1") : QStringLiteral("Se importaron %1").arg(added);
  return QStringLiteral("Archivo da\u00f1ado. %1 de sus %2 veh\u00edculos.").arg(got).arg(std::max(promised, added));
}

QString ExportFailedMessage(const std::filesystem::path& file) {
  return QStringLiteral("Imposible guardar archivo.\r\n") +
         QDir::toNativeSeparators(QString::fromStdString(file.string()));
}

QString ExchangeFolder(CoreContext& app) {
  const QString last = app.settings.GetSetting(CoreSettings::kAppName, kDialogs, kVehicleFolder);
  return !last.isEmpty() && QFileInfo(last).isDir() ? last : QDir::homePath();
}

platform::ui::FileDialogSpec ExchangeDialogSpec(CoreContext& app, bool save) {
  platform::ui::FileDialogSpec spec;
  spec.defaultExt = QStringLiteral("veh");
  spec.filter = QStringLiteral("Archivo de veh\u00edculos (*.veh)|*.veh");
  spec.folder = ExchangeFolder(app);
  if (save) {
    spec.title = QStringLiteral("Exportar veh\u00edculos");
    return spec;
  }
  spec.title = QStringLiteral("Importar veh\u00edculos");
  // The copies of the list file kept before a save replaced it ("31810 (copia ...).stp") share
  // the layout, and can be imported; the list file itself is not one of them. A pattern holds
  // no blank nor parenthesis, so each stands as "?".
  spec.filter += QStringLiteral("|Copia de la lista de veh\u00edculos|31810??copia*.stp");
  if (HoldsKeptCopies(app)) spec.places << app.core.DataFolder;
  return spec;
}

QString KeptValuesMessage(const std::vector<std::string>& names) {
  return (names.size() == 1
              ? QStringLiteral("Este veh\u00edculo de la copia ya est\u00e1 en la lista con otros valores; se "
                               "conservan los de la lista:")
              : QStringLiteral("Estos veh\u00edculos de la copia ya est\u00e1n en la lista con otros valores; se "
                               "conservan los de la lista:")) +
         NameLines(names);
}

bool ExportVehicles(CoreContext& app, const VehicleList& vehicles, platform::ui::FileDialogs& dialogs,
                    const ExchangeHooks& hooks) {
  bool written = false;
  StepRunner::RunStep(app.skipped, "ExportVehicles", [&] {
    const std::filesystem::path file = AskExportFile(app, dialogs);
    if (file.empty()) return;
    RememberExchangeFolder(app, QString::fromStdString(file.string()), true);
    Call(hooks.lockMainWindow);
    Call(hooks.showProgress, 0, 100, 50, std::string("Exportando veh\u00edculos..."));
    std::vector<VehicleProfile> records;
    if (vehicles.size() > 1) records.assign(vehicles.begin() + 1, vehicles.end());
    // Written whole and closed before the user is told; a failure keeps the old file, and is
    // told too (then recorded as the step's failure).
    try {
      WriteVehicleListFile(file, records);
    } catch (const RecordIO::RecordError&) {
      Call(hooks.hideProgress);
      app.boxes->Message(ExportFailedMessage(file));
      throw;
    }
    written = true;
    Call(hooks.hideProgress);
    app.boxes->Message(QStringLiteral("El archivo ha sido exportado con \u00e9xito."));
  });
  StepRunner::RunStep(app.skipped, "UnlockMainWindow", [&] { Call(hooks.unlockMainWindow); });
  StepRunner::RunStep(app.skipped, "HideProgress", [&] { Call(hooks.hideProgress); });
  return written;
}

bool IsSoundImportedRecord(const VehicleProfile& v) {
  return v.T[44] != AssignedMarker || (v.T[43] >= 0 && v.T[43] <= 28);
}

ImportResult ImportVehicles(CoreContext& app, VehicleList& vehicles, VehicleGrid& grid,
                            platform::ui::FileDialogs& dialogs, const ExchangeHooks& hooks) {
  ImportResult result;
  StepRunner::RunStep(app.skipped, "ImportVehicles", [&] {
    const QString name = dialogs.OpenFileName(ExchangeDialogSpec(app, false));
    if (name.isEmpty()) return;
    RememberExchangeFolder(app, name, false);
    // The list file's vehicles are the list's own: imported, each would be there twice.
    std::error_code ec;
    if (std::filesystem::equivalent(ToPath(name), ToPath(app.core.DataFolder) / kVehicleListFile, ec)) {
      app.boxes->Message(kOwnListMessage);
      return;
    }
    Call(hooks.lockMainWindow);
    Call(hooks.showProgress, 0, 100, 50, std::string("Importando veh\u00edculos..."));
    // A message shows with the progress panel gone, so that neither hides the other.
    const auto tell = [&](const QString& text) {
      Call(hooks.hideProgress);
      app.boxes->Message(text);
    };
    std::vector<VehicleProfile> records;
    int32_t counted = 0;
    size_t unsound = 0;
    // Only the whole records the file holds are read, never more than the import takes, and
    // only from a regular file of a vehicle file's size.
    ReadResult read = ReadResult::Missing;
    try {
      read = ReadVehicleListFile(ToPath(name), records, kMaxImportedVehicles, &counted, &unsound);
    } catch (const platform::files::ReadError& e) {
      tell(FileNotReadMessage(QStringLiteral("Imposible abrir archivo."), e, ToPath(name)));
      return;
    }
    result.refused += unsound;
    if (read == ReadResult::WrongVersion) {
      tell(QStringLiteral("Imposible abrir archivo. Versi\u00f3n incorrecta."));
      return;
    }
    if (vehicles.empty()) vehicles.push_back(DefaultVehicle());
    std::vector<VehicleProfile> sound;
    for (VehicleProfile& v : records) {
      if (!IsSoundImportedRecord(v)) {
        ++result.refused;
        continue;
      }
      UpgradeVehicleRecord(v);
      sound.push_back(std::move(v));
    }
    // A copy of the list holds the list's own vehicles: those are not added again.
    const bool listCopy = QFileInfo(name).suffix().compare(QStringLiteral("stp"), Qt::CaseInsensitive) == 0;
    std::vector<std::string> kept;
    if (listCopy) {
      const CopyComparison compared = CompareWithCopy(sound, vehicles, KeptVehicles(vehicles));
      for (const auto& [at, v] : compared.changedThere) kept.push_back(v.name);
      sound = compared.missing;
    }
    result.added = sound.size();
    vehicles.insert(vehicles.end(), std::make_move_iterator(sound.begin()), std::make_move_iterator(sound.end()));
    if (!kept.empty()) tell(KeptValuesMessage(kept));
    if (read == ReadResult::Damaged || result.refused > 0) {
      const size_t promised = std::min<size_t>(static_cast<size_t>(std::max(counted, 0)), kMaxImportedVehicles);
      tell(DamagedFileMessage(result.added, promised));
    }
  });
  StepRunner::RunStep(app.skipped, "UnlockMainWindow", [&] { Call(hooks.unlockMainWindow); });
  StepRunner::RunStep(app.skipped, "HideProgress", [&] { Call(hooks.hideProgress); });
  StepRunner::RunStep(app.skipped, "FillVehiclesGrid",
                      [&] { FillVehiclesGrid(grid, vehicles, app.core.VehicleClassTable); });
  if (app.core.prefs[CoreSettings::SwitchTabs] == 1)
    StepRunner::RunStep(app.skipped, "ShowRouteTab", [&] { Call(hooks.showRouteTab); });
  return result;
}

}  // namespace MyVehicles
