#include <QApplication>

#include "app/context/App.h"
#include "app/core/Startup.h"
#include "app/mainwindow/Fmain.h"

int main(int argc, char** argv) {
  QApplication qapp(argc, argv);
  App app;
  QStringList args = QCoreApplication::arguments().mid(1);
  app.core.CommandLine = args.join(QLatin1Char(' '));
  Startup::AcquireInstanceLock(app);
  StartupSteps steps = DefaultStartupSteps();

  auto* splash = new FormLoading(app);
  app.splash = splash;
  splash->show();
  platform::ui::DoEvents();
  Startup::InitApplication(app, steps);
  if (!app.mainWindow) return 1;

  int rc = qapp.exec();
  Startup::ShutdownCore(app, steps);
  return rc;
}
