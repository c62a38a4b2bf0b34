/*
 * Drives start-up and the core's part of shut-down. InitApplication reads the product constants,
 * migrates legacy settings once and reads the last notice id, then calls StartApplication.
 * StartApplication loads folders, updates, map layers, tables and vehicles while the splash
 * announces each stage, then opens the main window, retires the splash, and ends with the
 * command-line file, usage report, wizard and notice. Every step goes through Run, so a failure is
 * logged in app.skipped and the sequence goes on; table steps left empty are skipped. ShutdownCore
 * stores preferences and counters, deletes temporary files and saves the vehicle list only when it
 * changed.
 */
#include "app/startup/Startup.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>
#include <tuple>
#include <utility>

#include "app/context/App.h"
#include "app/core/CoreSettings.h"
#include "app/core/DataFolders.h"
#include "app/core/DataVersion.h"
#include "app/core/Migration.h"
#include "app/core/NomTable.h"
#include "app/core/ServerExchanges.h"
#include "app/core/StepRunner.h"
#include "app/mainwindow/Fmain.h"
#include "app/map/MapOptions.h"
#include "app/vehicles/MyVehicles.h"
#include "app/vehicles/MyVehiclesStore.h"
#include "app/vehicles/VehicleMigration.h"
#include "platform/ui/MessageBox.h"

namespace Startup {
namespace {

// A failing step is skipped and the sequence goes on; the failure is kept in the context's log.
template <typename F>
void Run(App& app, const char* name, F&& f) {
  StepRunner::RunStep(app.skipped, name, std::forward<F>(f));
}

void RunStep(Session& s, const char* name, const StartupSteps::Step& step) {
  // An empty std::function is not called, so a subsystem that is not built yet is passed over.
  if (step) Run(s.app, name, [&] { step(s); });
}

void StepBar(App& app) {
  // Without a registered progress display nothing happens.
  if (app.progress) app.progress->Step();
}

std::filesystem::path DataPath(const App& app) { return app.core.DataFolder.toStdString(); }

}  // namespace

Session::Session(App& a) : app(a) {}

// splash is a QPointer, so data() is null once the window has been destroyed, and deleting null
// does nothing.
Session::~Session() { delete splash.data(); }

void AcquireInstanceLock(Session& s, QString dir) {
  // Falls back to the runtime folder, and to the temporary folder when that is empty too.
  if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (dir.isEmpty()) dir = QDir::tempPath();
  s.instanceLock = std::make_unique<QLockFile>(dir + QStringLiteral("/tramanta.lock"));
  // With 0, the lock is never treated as stale because of its age.
  s.instanceLock->setStaleLockTime(0);
  // tryLock(0) returns at once, and it fails when another process holds the lock.
  s.app.core.AnotherInstanceRunning = !s.instanceLock->tryLock(0);
}

void InitApplication(Session& s, StartupSteps& steps) {
  App& app = s.app;
  Run(app, "ReadProductConstants", [&] {
    app.core.product = CoreSettings::ReadProductConstants(app);
    // The splash title is set as soon as the product title is known.
    if (s.splash) s.splash->setWindowTitle(app.core.product.AppTitle);
  });
  Run(app, "MigrateLegacySettings", [&] {
    // An empty "Lic5" value under the licence key marks settings that are not migrated yet; only
    // then does migration run.
    if (app.settings.GetSetting(CoreSettings::kAppName, CoreSettings::kLicense, QStringLiteral("Lic5")).isEmpty())
      Migration::MigrateLegacySettings(app);
  });
  Run(app, "ReadLastNotice", [&] {
    app.core.LastNoticeId =
        app.settings.GetSetting(CoreSettings::kAppName, CoreSettings::kLicense, QStringLiteral("Notice"), QStringLiteral("0"));
  });
  StartApplication(s, steps);
}

void BuildVersionText(App& app) {
  QString data;
  // An unreadable version file leaves the data part empty: major 3 and minor 2 then give "3.2.".
  if (auto v = DataVersion::ReadDataVersionText(DataPath(app) / DataVersion::kDataVersionFile))
    data = QString::fromStdString(*v);
  app.core.VersionText = QStringLiteral("%1.%2.").arg(kProgramVersionMajor).arg(kProgramVersionMinor) + data;
}

void LoadMapLayers(Session& s, StartupSteps& steps) {
  App& app = s.app;
  // In this order, each loader is announced, run (or skipped when empty) and counted on the bar.
  const std::tuple<const char*, const char*, const StartupSteps::Step*> loaders[] = {
      {"ClearZipCodes", "Cargando c\u00f3digos postales...", &steps.ClearZipCodes},
      {"LoadCities", "Cargando ciudades...", &steps.LoadCities},
      {"LoadBaseMap", "Cargando mapa base...", &steps.LoadBaseMap},
      {"LoadRoads", "Cargando carreteras...", &steps.LoadRoads},
      {"LoadPoi", "Cargando puntos de inter\u00e9s...", &steps.LoadPoi},
  };
  for (const auto& [name, text, step] : loaders) {
    app.Announce(QString::fromUtf8(text));
    RunStep(s, name, *step);
    StepBar(app);
  }
  // Contours are announced on their own and not counted on the bar. DoEvents before the load lets
  // the window show the status, and DoEvents after it lets the window catch up.
  app.Announce(QStringLiteral("Cargando curvas de nivel..."));
  platform::ui::DoEvents();
  RunStep(s, "LoadContours", steps.LoadContours);
  platform::ui::DoEvents();
}

bool NoticeIsNew(const App& app) {
  const QString& id = app.core.notice.NoticeId;
  // No notice, or the one already stored as seen, is not new.
  if (id.isEmpty() || id == app.core.LastNoticeId) return false;
  // Ids that read as 6, 7, 8 or 9 are never shown.
  if (auto n = CoreSettings::NumericValue(id); n && (*n == 6 || *n == 7 || *n == 8 || *n == 9)) return false;
  return true;
}

void OpenCommandLineFile(Session& s, StartupSteps& steps) {
  QString path = s.app.core.CommandLine.trimmed().remove(QLatin1Char('"'));
  if (path.isEmpty() || path == QLatin1String(" ")) return;
  platform::ui::DoEvents();
  // Only names ending in "trv", in any case, are opened; any other file is ignored.
  if (path.right(3).compare(QLatin1String("trv"), Qt::CaseInsensitive) != 0) return;
  if (!steps.OpenRouteFile) return;
  Run(s.app, "OpenRouteFile", [&] { steps.OpenRouteFile(s, path); });
  // Runs after the open step whether or not that step failed.
  RunStep(s, "UnlockMainWindow", steps.UnlockMainWindow);
}

void StartApplication(Session& s, StartupSteps& steps) {
  App& app = s.app;
  CoreState& c = app.core;
  // Stays 1 until the main window is shown and painted; it is cleared near the end.
  c.StartupInProgress = 1;
  if (s.splash) {
    // The start-up bar runs from 0 to 9 and starts at 1; StepBar calls the display's Step once for
    // each counted stage.
    s.splash->ProgIni->setRange(0, 9);
    s.splash->ProgIni->setValue(1);
  }
  const QString preparing = QStringLiteral("Preparando archivos...");
  app.Announce(preparing);
  RunStep(s, "InitGlobals", steps.InitGlobals);
  app.Announce(preparing);
  Run(app, "PrepareDataFolder", [&] {
    DataFolders::PrepareDataFolder(
        app, [&] { return VehicleMigration::MigrateLegacyVehicles(app, app.vehicles, app.vehicleFile); });
  });
  app.Announce(preparing);
  Run(app, "BuildVersionText", [&] { BuildVersionText(app); });
  app.Announce(QStringLiteral("Revisando actualizaciones..."));
  Run(app, "CheckForUpdates", [&] { ServerExchanges::CheckForUpdates(app); });
  app.Announce(QStringLiteral("Cargando mapa..."));
  RunStep(s, "LoadTileGrid", steps.LoadTileGrid);
  app.Announce(QStringLiteral("Cargando mapa..."));
  // LoadMapLayers runs its own steps inside this one, so a failure that escapes them still lets
  // start-up go on.
  Run(app, "LoadMapLayers", [&] { LoadMapLayers(s, steps); });

  const QString tables = QStringLiteral("Actualizando casetas / NOM-012...");
  app.Announce(tables);
  RunStep(s, "DownloadTollTariffs", steps.DownloadTollTariffs);
  Run(app, "DownloadNomTable", [&] { ServerExchanges::DownloadNomTable(app); });
  Run(app, "LoadNomTable", [&] {
    // A table that cannot be loaded is reported to the user, and start-up goes on without it.
    if (!NomTable::LoadNomTable(DataPath(app), c.VehicleClassTable))
      app.boxes->Message(QString::fromUtf8(NomTable::kUnreadableTableMessage));
  });
  StepBar(app);
  Run(app, "LoadNomSectionCatalog", [&] { c.NomSectionCatalog = NomTable::LoadNomSectionCatalog(DataPath(app)); });
  app.Announce(tables);
  Run(app, "DownloadNotice", [&] { ServerExchanges::DownloadNotice(app); });

  app.Announce(QStringLiteral("Cargando veh\u00edculos..."));
  Run(app, "LoadVehicles", [&] { MyVehicles::LoadVehicles(app, app.vehicles, app.vehicleFile); });
  Run(app, "ReadStartupSettings", [&] { CoreSettings::ReadStartupSettings(app); });
  Run(app, "ApplyMapPreferences", [&] { MapView::ApplyPreferences(app.map->options, c.prefs); });
  // After more than five routes the wizard is marked as done (step 9) and stored, so the wizard
  // check at the end does not offer it.
  if (c.counters.Routes > 5) {
    c.WizardStep = 9;
    Run(app, "SaveWizardStep", [&] { CoreSettings::SaveWizardStep(app); });
  }
  c.counters.Loads += 1;
  // One less than the list's size, because element 0 is the default vehicle and not one of the
  // user's.
  c.counters.Vehicles = static_cast<int32_t>(app.vehicles.size()) - 1;

  Run(app, "ShowMainWindow", [&] {
    s.mainWindow = std::make_unique<Fmain>(app);
    s.mainWindow->setWindowTitle(c.product.AppTitle);
    s.mainWindow->show();
  });
  // Lets the main window appear before the splash goes.
  platform::ui::DoEvents();
  if (s.splash) {
    s.splash->hide();
    // deleteLater leaves the deletion to the event loop; the QPointer then turns null, so the
    // Session destructor does not delete the splash again.
    s.splash->deleteLater();
  }
  RunStep(s, "ZoomToCountry", steps.ZoomToCountry);
  RunStep(s, "PaintMap", steps.PaintMap);
  RunStep(s, "ShowMapPicture", steps.ShowMapPicture);
  platform::ui::DoEvents();
  if (s.mainWindow) {
    // Shown again and activated after the paint, so it ends in front and has the focus.
    s.mainWindow->show();
    s.mainWindow->activateWindow();
    s.mainWindow->setFocus();
  }
  c.StartupInProgress = 0;
  // Built again once start-up is over, from the data version file as it stands then.
  Run(app, "BuildVersionText", [&] { BuildVersionText(app); });
  Run(app, "OpenCommandLineFile", [&] { OpenCommandLineFile(s, steps); });
  Run(app, "SendUsageStats", [&] { CoreSettings::SendUsageStats(app); });
  // The wizard runs only while no step of it is stored.
  if (c.WizardStep == 0) RunStep(s, "ShowWizard", steps.ShowWizard);
  if (NoticeIsNew(app)) {
    RunStep(s, "ShowNotice", steps.ShowNotice);
    // The shown id is saved, so NoticeIsNew is false for that notice on later starts.
    app.settings.SaveSetting(CoreSettings::kAppName, CoreSettings::kLicense, QStringLiteral("Notice"), c.notice.NoticeId);
  }
}

void ShutdownCore(Session& s, StartupSteps& steps) {
  App& app = s.app;
  CoreState& c = app.core;
  // Counted as at start: every vehicle but element 0.
  c.counters.Vehicles = static_cast<int32_t>(app.vehicles.size()) - 1;
  // Each preference is saved in its own step, so one that fails does not stop the others.
  for (size_t i : {CoreSettings::ShowPlaces, CoreSettings::ShowPlaceNames, CoreSettings::LockPlaces})
    Run(app, "SavePreference", [&] { CoreSettings::SavePreference(app, i); });
  Run(app, "SaveCounters", [&] { CoreSettings::SaveCounters(app); });
  RunStep(s, "DeleteTemporaryFiles", steps.DeleteTemporaryFiles);
  // Only a list changed since it was read or written is saved: the file may hold what another
  // window saved since, or one the start could not read.
  if (MyVehicles::ChangedSinceFile(app.vehicles, app.vehicleFile))
    Run(app, "SaveVehicles", [&] { MyVehicles::SaveVehicles(app, app.vehicles, app.vehicleFile); });
  Run(app, "SendUsageStats", [&] { CoreSettings::SendUsageStats(app); });
}

}  // namespace Startup
