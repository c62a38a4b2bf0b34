/*
 * Starts the program: sets Qt to Spanish, registers the routing engine if needed, and builds the
 * application context with settings, shell, message boxes and file dialogs that remember folders.
 * It then runs the startup steps behind a splash window. When startup leaves no main window, the
 * program exits with 1. Otherwise the event loop runs and the core is shut down with the same
 * steps before the loop's exit code is returned.
 */
#include <QApplication>
#include <filesystem>

#include "app/context/App.h"
#include "app/core/CoreSettings.h"
#include "app/startup/Language.h"
#include "app/startup/Startup.h"
#include "platform/automation/Registry.h"
#include "platform/ui/QtFileDialogs.h"
#include "platform/ui/QtMessageBoxes.h"

int main(int argc, char** argv) {
  QApplication qapp(argc, argv);
  Startup::UseSpanish(qapp);
  // As an installer would: the routing engine beside the program is recorded once, and again
  // when the recorded library has gone.
  const auto engine = platform::automation::FindClassRecord("kvnet.KVnetBaseX");
  if (!engine || !std::filesystem::exists(engine->Library))
    platform::automation::RegisterServer((QCoreApplication::applicationDirPath() + QStringLiteral("/libkvnet.so")).toStdString());
  App app(platform::settings::SettingsStore(), platform::shell::Shell(),
          std::make_unique<platform::ui::QtMessageBoxes>());
  auto dialogs = std::make_unique<platform::ui::QtFileDialogs>();
  dialogs->RememberFoldersIn(&app.settings, CoreSettings::kAppName);
  app.dialogs = std::move(dialogs);
  // The arguments after the program name, joined with single spaces.
  app.core.CommandLine = QCoreApplication::arguments().mid(1).join(QLatin1Char(' '));
  Startup::Session session(app);
  Startup::AcquireInstanceLock(session);
  StartupSteps steps = DefaultStartupSteps();

  session.splash = new FormLoading(app);
  session.splash->show();
  platform::ui::DoEvents();
  Startup::InitApplication(session, steps);
  if (!session.mainWindow) return 1;

  int rc = qapp.exec();
  Startup::ShutdownCore(session, steps);
  return rc;
}
