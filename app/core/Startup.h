// Start-up through the splash window, and the core's share of shut-down.
#pragma once
#include <QString>

#include "app/core/StartupSteps.h"
#include "platform/ui/SplashWindow.h"

struct App;

// The splash window: logo, status line, start-up and download progress.
class FormLoading : public platform::ui::SplashWindow {
  Q_OBJECT
 public:
  explicit FormLoading(App& app, QWidget* parent = nullptr);
  void Picture1_Click();

 private:
  App& app_;
};

namespace Startup {

// Claims this instance's lock in the folder (the user's runtime folder when empty); another
// running instance is remembered for the updates.
void AcquireInstanceLock(App& app, QString folder = {});

// Product constants, one-time settings migration, last notice id, then StartApplication.
void InitApplication(App& app, StartupSteps& steps);
void StartApplication(App& app, StartupSteps& steps);
void LoadMapLayers(App& app, StartupSteps& steps);
// VersionText = major "." minor "." data version (empty when "31401.stp" cannot be read).
void BuildVersionText(App& app);
// Opens a saved-route file named on the command line.
void OpenCommandLineFile(App& app, StartupSteps& steps);
// True when the notice held should be shown now.
bool NoticeIsNew(const App& app);

// The core's part of closing the main window: counters and preferences stored, temporary files
// deleted, vehicles saved, usage report sent.
void ShutdownCore(App& app, StartupSteps& steps);

}  // namespace Startup
