/*
 * Drives program start-up and the core's share of shut-down. StartApplication runs a fixed
 * sequence: data folder, version text, update checks, map layers, toll and NOM tables, notice,
 * vehicles, settings and the main window. Each stage goes through Run or RunStep, so a throwing or
 * empty step is skipped and the next one runs. Replaceable stages come from a StartupSteps table
 * of callables. The splash window, when present, shows each stage's text and advances its bar;
 * without it, Announce only processes pending events. InitApplication loads the product constants
 * and last notice id before calling StartApplication, and AcquireInstanceLock sets the flag the
 * update installers read.
 */
#include "app/core/Startup.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>
#include <exception>

#include "app/context/App.h"
#include "app/core/CoreSettings.h"
#include "app/core/DataFolders.h"
#include "app/core/DataVersion.h"
#include "app/core/Migration.h"
#include "app/core/NomTable.h"
#include "app/core/ServerExchanges.h"
#include "app/mainwindow/Fmain.h"
#include "app/vehicles/MyVehicles.h"
#include "platform/ui/MessageBox.h"

FormLoading::FormLoading(App& app, QWidget* parent) : platform::ui::SplashWindow(parent), app_(app) {
  // Clicking the logo opens the product web site; an empty address does nothing.
  connect(Picture1, &platform::ui::ClickableLabel::clicked, this, &FormLoading::Picture1_Click);
}

void FormLoading::Picture1_Click() {
  if (!app_.core.product.WebSiteUrl.isEmpty()) app_.shell.Open(app_.core.product.WebSiteUrl);
}

namespace Startup {
namespace {

// A failing step is skipped and the sequence goes on.
template <typename F>
void Run(F&& f) {
  // Swallows every exception, standard or not, and keeps no record of the failure.
  try {
    f();
  } catch (const std::exception&) {
  } catch (...) {
  }
}

void RunStep(App& app, const StartupSteps::Step& step) {
  // A step that tests false, such as one never assigned, is skipped silently.
  if (step) Run([&] { step(app); });
}

void Announce(App& app, const QString& text) {
  if (app.splash) app.splash->announce(text);
  else platform::ui::DoEvents();
}

void StepBar(App& app) {
  if (app.splash) app.splash->step();
}

std::filesystem::path DataPath(const App& app) { return app.core.DataFolder.toStdString(); }

}  // namespace

void AcquireInstanceLock(App& app, QString dir) {
  // The fallback order is the given folder, then the runtime location, then the temporary folder.
  if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (dir.isEmpty()) dir = QDir::tempPath();
  app.instanceLock = std::make_unique<QLockFile>(dir + QStringLiteral("/tramanta.lock"));
  app.instanceLock->setStaleLockTime(0);
  // tryLock(0) returns at once. The lock stays held for as long as instanceLock lives.
  app.core.AnotherInstanceRunning = !app.instanceLock->tryLock(0);
}

void InitApplication(App& app, StartupSteps& steps) {
  Run([&] {
    app.core.product = CoreSettings::ReadProductConstants(app);
    if (app.splash) app.splash->setWindowTitle(app.core.product.AppTitle);
  });
  Run([&] {
    // Legacy settings are migrated only while the "Lic5" license setting is still empty.
    if (app.settings.GetSetting(CoreSettings::kAppName, CoreSettings::kLicense, QStringLiteral("Lic5")).isEmpty())
      Migration::MigrateLegacySettings(app);
  });
  Run([&] {
    app.core.LastNoticeId =
        app.settings.GetSetting(CoreSettings::kAppName, CoreSettings::kLicense, QStringLiteral("Notice"), QStringLiteral("0"));
  });
  StartApplication(app, steps);
}

void BuildVersionText(App& app) {
  QString data;
  if (auto v = DataVersion::ReadDataVersionText(DataPath(app) / DataVersion::kDataVersionFile))
    data = QString::fromStdString(*v);
  // For example, major 3, minor 1 and data "412" give "3.1.412". When the file cannot be read, the
  // result is "3.1.".
  app.core.VersionText = QStringLiteral("%1.%2.").arg(kProgramVersionMajor).arg(kProgramVersionMinor) + data;
}

void LoadMapLayers(App& app, StartupSteps& steps) {
  const std::pair<const char*, const StartupSteps::Step*> loaders[] = {
      {"Cargando c\u00f3digos postales...", &steps.ClearZipCodes},
      {"Cargando ciudades...", &steps.LoadCities},
      {"Cargando mapa base...", &steps.LoadBaseMap},
      {"Cargando carreteras...", &steps.LoadRoads},
      {"Cargando puntos de inter\u00e9s...", &steps.LoadPoi},
  };
  // The bar advances once per loader, even when the step is empty or failed.
  for (const auto& [text, step] : loaders) {
    Announce(app, QString::fromUtf8(text));
    RunStep(app, *step);
    StepBar(app);
  }
  // Contours load after the five layers, outside the bar count, with events processed before and
  // after.
  Announce(app, QStringLiteral("Cargando curvas de nivel..."));
  platform::ui::DoEvents();
  RunStep(app, steps.LoadContours);
  platform::ui::DoEvents();
}

bool NoticeIsNew(const App& app) {
  const QString& id = app.core.notice.NoticeId;
  // An empty id, or the id shown last time, is not new.
  if (id.isEmpty() || id == app.core.LastNoticeId) return false;
  // Numeric ids 6 through 9 are never shown.
  if (auto n = CoreSettings::NumericValue(id); n && (*n == 6 || *n == 7 || *n == 8 || *n == 9)) return false;
  return true;
}

void OpenCommandLineFile(App& app, StartupSteps& steps) {
  // Quotes are removed and the text trimmed. Only names ending in "trv", in any case, are opened;
  // for example, "\"viaje.TRV\"" opens viaje.TRV.
  QString path = app.core.CommandLine.trimmed().remove(QLatin1Char('"'));
  if (path.isEmpty() || path == QLatin1String(" ")) return;
  platform::ui::DoEvents();
  if (path.right(3).compare(QLatin1String("trv"), Qt::CaseInsensitive) != 0) return;
  if (!steps.OpenRouteFile) return;
  Run([&] { steps.OpenRouteFile(app, path); });
  // Runs after every open attempt, including one that threw, since Run swallows the failure.
  RunStep(app, steps.UnlockMainWindow);
}

void StartApplication(App& app, StartupSteps& steps) {
  CoreState& c = app.core;
  // Set for the whole sequence and cleared before the steps that follow the main window.
  c.StartupInProgress = 1;
  if (app.splash) {
    app.splash->ProgIni->setRange(0, 9);
    app.splash->ProgIni->setValue(1);
  }
  const QString preparing = QStringLiteral("Preparando archivos...");
  Announce(app, preparing);
  RunStep(app, steps.InitGlobals);
  Announce(app, preparing);
  Run([&] { DataFolders::PrepareDataFolder(app); });
  Announce(app, preparing);
  Run([&] { BuildVersionText(app); });
  Announce(app, QStringLiteral("Revisando actualizaciones..."));
  // The update checks, with any prompts and installer downloads, run while the splash is still
  // shown and before the map loads.
  Run([&] { ServerExchanges::CheckForUpdates(app); });
  Announce(app, QStringLiteral("Cargando mapa..."));
  RunStep(app, steps.LoadTileGrid);
  Announce(app, QStringLiteral("Cargando mapa..."));
  Run([&] { LoadMapLayers(app, steps); });

  const QString tables = QStringLiteral("Actualizando casetas / NOM-012...");
  Announce(app, tables);
  RunStep(app, steps.DownloadTollTariffs);
  // The download runs first so that LoadNomTable reads a fresh table in the same start. A failed
  // download leaves the earlier file in use.
  Run([&] { ServerExchanges::DownloadNomTable(app); });
  Run([&] { NomTable::LoadNomTable(DataPath(app), c.VehicleClassTable); });
  StepBar(app);
  Run([&] { c.NomSectionCatalog = NomTable::LoadNomSectionCatalog(DataPath(app)); });
  Announce(app, tables);
  Run([&] { ServerExchanges::DownloadNotice(app); });

  Announce(app, QStringLiteral("Cargando veh\u00edculos..."));
  Run([&] {
    // ShutdownCore later reads this flag to avoid overwriting a vehicle file of another version.
    c.VehicleFileOfOtherVersion =
        MyVehicles::LoadVehicles(app.vehicles, DataPath(app)) == MyVehicles::ReadResult::WrongVersion;
  });
  Run([&] { CoreSettings::ReadStartupSettings(app); });
  // After more than five routes, wizard step 9 is stored. Any nonzero step also keeps ShowWizard
  // from running below.
  if (c.counters.Routes > 5) {
    c.WizardStep = 9;
    Run([&] { CoreSettings::SaveWizardStep(app); });
  }
  c.counters.Loads += 1;
  c.counters.Vehicles = static_cast<int32_t>(app.vehicles.size()) - 1;

  Run([&] {
    app.mainWindow = std::make_unique<Fmain>();
    app.mainWindow->setWindowTitle(c.product.AppTitle);
    app.mainWindow->show();
  });
  platform::ui::DoEvents();
  if (app.splash) {
    app.splash->hide();
    app.splash->deleteLater();
  }
  RunStep(app, steps.ZoomToCountry);
  RunStep(app, steps.PaintMap);
  RunStep(app, steps.ShowMapPicture);
  platform::ui::DoEvents();
  // Shown and activated again after the map steps so the window ends up in front.
  if (app.mainWindow) {
    app.mainWindow->show();
    app.mainWindow->activateWindow();
    app.mainWindow->setFocus();
  }
  c.StartupInProgress = 0;
  // Rebuilt after the sequence, so VersionText reflects the data version file as it reads now.
  Run([&] { BuildVersionText(app); });
  Run([&] { OpenCommandLineFile(app, steps); });
  Run([&] { CoreSettings::SendUsageStats(app); });
  if (c.WizardStep == 0) RunStep(app, steps.ShowWizard);
  if (NoticeIsNew(app)) {
    RunStep(app, steps.ShowNotice);
    // Saved only after the notice is shown, so the next start loads this id as LastNoticeId and
    // skips the notice.
    app.settings.SaveSetting(CoreSettings::kAppName, CoreSettings::kLicense, QStringLiteral("Notice"), c.notice.NoticeId);
  }
}

void ShutdownCore(App& app, StartupSteps& steps) {
  CoreState& c = app.core;
  c.counters.Vehicles = static_cast<int32_t>(app.vehicles.size()) - 1;
  for (size_t i : {CoreSettings::ShowPlaces, CoreSettings::ShowPlaceNames, CoreSettings::LockPlaces})
    Run([&] { CoreSettings::SavePreference(app, i); });
  Run([&] { CoreSettings::SaveCounters(app); });
  RunStep(app, steps.DeleteTemporaryFiles);
  // A vehicle file of another version is kept untouched while the list holds at most one entry.
  if (!(c.VehicleFileOfOtherVersion && app.vehicles.size() <= 1))
    Run([&] { MyVehicles::SaveVehicles(app.vehicles, DataPath(app)); });
  Run([&] { CoreSettings::SendUsageStats(app); });
}

}  // namespace Startup
