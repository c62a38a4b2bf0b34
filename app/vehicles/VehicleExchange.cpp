#include "app/vehicles/VehicleExchange.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include <QDir>

#include "app/core/CoreContext.h"
#include "app/core/CoreSettings.h"
#include "app/core/StepRunner.h"
#include "app/vehicles/MyVehicles.h"

namespace MyVehicles {
namespace {

using platform::ui::ReplaceAnswer;

template <typename F, typename... Args>
void Call(const F& hook, Args&&... args) {
  if (hook) hook(std::forward<Args>(args)...);
}

std::filesystem::path ToPath(const QString& name) { return std::filesystem::path(name.toStdString()); }

// The path to export to; empty when the user gave up.
std::filesystem::path AskExportFile(CoreContext& app, platform::ui::FileDialogs& dialogs) {
  for (;;) {
    QString name = dialogs.SaveFileName(ExchangeDialogSpec(true));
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

platform::ui::FileDialogSpec ExchangeDialogSpec(bool save) {
  const QString files = QStringLiteral("Archivo de veh\u00edculos (*.veh)|*.veh");
  if (save) return {QStringLiteral("veh"), files, QStringLiteral("Exportar veh\u00edculos"), QString()};
  // The copies of the list file kept before a save replaced it ("31810 (copia ...).stp") share
  // the layout, and can be imported; the list file itself is not one of them. A pattern holds
  // no blank nor parenthesis, so each stands as "?".
  return {QStringLiteral("veh"),
          files + QStringLiteral("|Copia de la lista de veh\u00edculos (31810??copia*.stp)|31810??copia*.stp"),
          QStringLiteral("Importar veh\u00edculos"), QString()};
}

bool ExportVehicles(CoreContext& app, const VehicleList& vehicles, platform::ui::FileDialogs& dialogs,
                    const ExchangeHooks& hooks) {
  bool written = false;
  StepRunner::RunStep(app.skipped, "ExportVehicles", [&] {
    const std::filesystem::path file = AskExportFile(app, dialogs);
    if (file.empty()) return;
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
    const QString name = dialogs.OpenFileName(ExchangeDialogSpec(false));
    if (name.isEmpty()) return;
    // The list file's vehicles are the list's own: imported, each would be there twice.
    std::error_code ec;
    if (std::filesystem::equivalent(ToPath(name), ToPath(app.core.DataFolder) / kVehicleListFile, ec)) {
      app.boxes->Message(kOwnListMessage);
      return;
    }
    Call(hooks.lockMainWindow);
    Call(hooks.showProgress, 0, 100, 50, std::string("Importando veh\u00edculos..."));
    std::vector<VehicleProfile> records;
    int32_t counted = 0;
    size_t unsound = 0;
    // Only the whole records the file holds are read, never more than the import takes.
    const ReadResult read = ReadVehicleListFile(ToPath(name), records, kMaxImportedVehicles, &counted, &unsound);
    result.refused += unsound;
    if (read == ReadResult::WrongVersion) {
      app.boxes->Message(QStringLiteral("Imposible abrir archivo. Versi\u00f3n incorrecta."));
      return;
    }
    if (vehicles.empty()) vehicles.push_back(DefaultVehicle());
    for (VehicleProfile& v : records) {
      if (!IsSoundImportedRecord(v)) {
        ++result.refused;
        continue;
      }
      UpgradeVehicleRecord(v);
      vehicles.push_back(std::move(v));
      ++result.added;
    }
    if (read == ReadResult::Damaged || result.refused > 0) {
      const size_t promised = std::min<size_t>(static_cast<size_t>(std::max(counted, 0)), kMaxImportedVehicles);
      app.boxes->Message(DamagedFileMessage(result.added, promised));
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
