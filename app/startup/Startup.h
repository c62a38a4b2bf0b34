// Start-up through the splash window, and the core's share of shut-down. This folder is where
// the subsystems are wired together: the sequence calls each in its turn.
#pragma once
#include <QPointer>
#include <QString>
#include <memory>

#include "app/startup/FormLoading.h"
#include "app/startup/StartupSteps.h"

struct App;
class Fmain;
class QLockFile;

namespace Startup {

// The running program: its context and the windows start-up opens.
struct Session {
  explicit Session(App& app);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  App& app;
  QPointer<FormLoading> splash;             // while start-up runs
  std::unique_ptr<Fmain> mainWindow;
  std::unique_ptr<QLockFile> instanceLock;  // held while this instance runs
};

// Claims this instance's lock in the folder (the user's runtime folder when empty); another
// running instance is remembered for the updates.
void AcquireInstanceLock(Session& s, QString folder = {});

// Product constants, one-time settings migration, last notice id, then StartApplication.
void InitApplication(Session& s, StartupSteps& steps);
void StartApplication(Session& s, StartupSteps& steps);
void LoadMapLayers(Session& s, StartupSteps& steps);
// VersionText = major "." minor "." data version (empty when "31401.stp" cannot be read).
void BuildVersionText(App& app);
// Opens a saved-route file named on the command line.
void OpenCommandLineFile(Session& s, StartupSteps& steps);
// True when the notice held should be shown now.
bool NoticeIsNew(const App& app);

// The core's part of closing the main window: counters and preferences stored, temporary files
// deleted, vehicles saved, usage report sent.
void ShutdownCore(Session& s, StartupSteps& steps);

}  // namespace Startup
