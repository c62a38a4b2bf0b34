/*
 * Gives every test one shared QApplication and a TestApp with its own temporary folders, settings
 * store, recording launcher and scripted boxes. The global environment deletes the QApplication
 * once all tests have ended.
 */
#include "tests/app/core/CoreTestSupport.h"

#include <gtest/gtest.h>

#include <QThread>
#include <filesystem>
#include <fstream>

#include "app/core/DataFolders.h"
#include "app/core/DataVersion.h"
#include "app/vehicles/MyVehicles.h"

namespace coretest {

namespace {
QApplication* qtApp = nullptr;

// The application goes before the program's exit handlers run: Qt's own statics are gone by then.
class QtEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    delete qtApp;
    qtApp = nullptr;
  }
};
// Registered during static initialization, so its TearDown runs after the last test.
[[maybe_unused]] ::testing::Environment* const kQtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);
}  // namespace

QApplication& QtApp() {
  // Static because QApplication keeps references to argc and argv for its whole life.
  static int argc = 1;
  static char arg0[] = "test";
  static char* argv[] = {arg0, nullptr};
  if (!qtApp) qtApp = new QApplication(argc, argv);
  return *qtApp;
}

TestApp::TestApp() {
  QtApp();
  auto launcher = dir / "launcher.sh";
  // The script appends its first argument as a line to its own path plus .log, which opened reads
  // back.
  tramanta::test::WriteFileBytes(launcher, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$0.log\"\n");
  std::filesystem::permissions(launcher, std::filesystem::perms::owner_all);
  // The App takes ownership of the boxes; boxes stays a plain pointer, valid only while app lives.
  auto b = std::make_unique<FakeBoxes>();
  boxes = b.get();
  app = std::make_unique<App>(platform::settings::SettingsStore(path("config")),
                              platform::shell::Shell(QString::fromStdString(launcher.string())), std::move(b));
  app->inet->setTimeoutMs(2000);
  app->core.ProgramFolder = path("program");
  app->core.UserDataRoot = path("user");
}

TestApp::~TestApp() {
  app.reset();
  // Objects the application released with deleteLater are destroyed now, before the next test
  // starts.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::vector<std::string> TestApp::opened(size_t atLeast) const {
  auto log = dir / "launcher.sh.log";
  std::vector<std::string> out;
  // The launcher runs detached: give it time, but not when nothing is expected.
  const int tries = atLeast == 0 ? 20 : 500;
  // Each try rereads the whole log; at 10 ms apart that is about 0.2 s when nothing is expected
  // and up to about 5 s otherwise.
  for (int i = 0; i < tries; ++i) {
    out.clear();
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    if (atLeast > 0 && out.size() >= atLeast) break;
    QThread::msleep(10);
  }
  return out;
}

void TestApp::writeInstallFolder(int dataVersion) {
  std::filesystem::path folder = installFolder().toStdString();
  std::filesystem::create_directories(folder);
  for (const QString& f : DataFolders::RefreshedFiles())
    tramanta::test::WriteFileBytes(folder / f.toStdString(), "install " + f.toStdString());
  DataVersion::WriteDataVersion(folder / "31401.stp", dataVersion);
  MyVehicles::WriteVehicleListFile(folder / "31810.stp", {});
}

}  // namespace coretest
