#include <QApplication>

#include "app/context/App.h"
#include "app/startup/Startup.h"
#include "platform/ui/QtFileDialogs.h"
#include "platform/ui/QtMessageBoxes.h"

int main(int argc, char** argv) {
  QApplication qapp(argc, argv);
  App app(platform::settings::SettingsStore(), platform::shell::Shell(),
          std::make_unique<platform::ui::QtMessageBoxes>());
  app.dialogs = std::make_unique<platform::ui::QtFileDialogs>();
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
