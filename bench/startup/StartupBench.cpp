// The program's start on the bundled data folder beside it, under the offscreen platform, timed
// to its first painted map; then the map's repaint after the window is resized so the map is
// 1600 x 1000 pixels. Each start is a process of its own (this program run with --child), in a
// private home: the first start also prepares the user's data folder, the later ones find it.
// Targets: start-up under 1.5 s, resize repaint under 100 ms.
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/context/App.h"
#include "app/core/CoreSettings.h"
#include "app/mainwindow/Fmain.h"
#include "app/mainwindow/MapPicture.h"
#include "app/startup/Language.h"
#include "app/startup/Startup.h"
#include "platform/automation/Registry.h"
#include "platform/ui/QtFileDialogs.h"
#include "platform/ui/QtMessageBoxes.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// One start of the program in this process; prints "painted <ms>", then the resize figures.
int Child(int argc, char** argv) {
  const Clock::time_point start = Clock::now();
  QApplication qapp(argc, argv);
  Startup::UseSpanish(qapp);
  platform::automation::RegisterServer((QCoreApplication::applicationDirPath() + QStringLiteral("/libkvnet.so")).toStdString());
  App app(platform::settings::SettingsStore(), platform::shell::Shell(), std::make_unique<platform::ui::QtMessageBoxes>());
  app.dialogs = std::make_unique<platform::ui::QtFileDialogs>();
  Startup::Session session(app);
  StartupSteps steps = DefaultStartupSteps();
  steps.ShowWizard = nullptr;  // the tutorial panel is no part of the first paint
  session.splash = new FormLoading(app);
  session.splash->show();
  Startup::InitApplication(session, steps);
  if (!session.mainWindow) return 1;
  QCoreApplication::processEvents();
  std::printf("painted %.1f\n", Ms(start));
  std::fflush(stdout);

  // The window is resized back and forth; each time the map reaches 1600 x 1000 it is painted
  // for that size and shown.
  Fmain& w = *session.mainWindow;
  w.setWindowState(Qt::WindowNoState);
  QCoreApplication::processEvents();
  const QSize frame = w.size() - w.Map->size();
  std::vector<double> times;
  for (int i = 0; i < 15; ++i) {
    w.resize(frame + QSize(1200, 750));
    QCoreApplication::processEvents();
    const Clock::time_point t = Clock::now();
    w.resize(frame + QSize(1600, 1000));
    QCoreApplication::processEvents();
    w.PaintMap();
    w.Map->repaint();
    times.push_back(Ms(t));
  }
  std::printf("resize %.1f map %dx%d\n", Median(times), w.Map->width(), w.Map->height());
  std::fflush(stdout);
  app.core.prefs[CoreSettings::Confirm] = 0;  // no save question on the way out
  w.close();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--child") return Child(argc, argv);

  QCoreApplication qapp(argc, argv);
  const fs::path home = fs::temp_directory_path() / ("tramanta-bench-startup-" + std::to_string(::getpid()));
  fs::create_directories(home / "run");
  fs::permissions(home / "run", fs::perms::owner_all);
  const fs::path config = home / "offscreen.json";
  std::ofstream(config) << "{\"screens\": [{\"name\": \"Screen\", \"x\": 0, \"y\": 0, \"width\": 2560, \"height\": 1440,"
                           " \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}";
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  const QString h = QString::fromStdString(home.string());
  env.insert(QStringLiteral("HOME"), h);
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), h + QStringLiteral("/config"));
  env.insert(QStringLiteral("XDG_DATA_HOME"), h + QStringLiteral("/data"));
  env.insert(QStringLiteral("XDG_CACHE_HOME"), h + QStringLiteral("/cache"));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), h + QStringLiteral("/run"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + QString::fromStdString(config.string()));

  if (!fs::exists(fs::path(QCoreApplication::applicationDirPath().toStdString()) / "DataMex2" / "31302.stp")) {
    std::printf("the bundled data folder beside the program has not been built\n");
    return 1;
  }
  std::vector<double> wall, inside, resize;
  double first = 0;
  for (int run = 0; run < 6; ++run) {
    QProcess p;
    p.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child")});
    double painted = -1;
    std::string out;
    while (p.state() != QProcess::NotRunning || p.bytesAvailable() > 0) {
      p.waitForReadyRead(100);
      while (p.canReadLine()) {
        const std::string line = p.readLine().trimmed().toStdString();
        if (line.rfind("painted ", 0) == 0) {
          painted = timer.nsecsElapsed() / 1e6;
          inside.push_back(std::stod(line.substr(8)));
        } else if (line.rfind("resize ", 0) == 0) {
          resize.push_back(std::stod(line.substr(7)));
          out = line;
        }
      }
      if (p.state() == QProcess::NotRunning && !p.canReadLine()) break;
    }
    p.waitForFinished(30000);
    if (painted < 0) {
      std::printf("run %d: the program did not paint its map\n%s\n", run, p.readAllStandardError().constData());
      return 1;
    }
    if (run == 0) first = painted;
    else wall.push_back(painted);
    std::printf("run %d: first painted map %.0f ms after the process started (%.0f ms inside it); %s\n", run, painted,
                inside.back(), out.c_str());
  }
  std::printf("\nstart-up to the first painted map, offscreen, bundled data:\n");
  std::printf("  first start (prepares the user's data folder): %.0f ms\n", first);
  std::printf("  later starts, median of %zu: %.0f ms   (target: under 1500 ms)\n", wall.size(), Median(wall));
  std::printf("window resize repaint, map 1600 x 1000, median: %.1f ms   (target: under 100 ms)\n", Median(resize));
  std::error_code ec;
  fs::remove_all(home, ec);
  return 0;
}
