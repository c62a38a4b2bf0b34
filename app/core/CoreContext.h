// What the application core works with: the platform services and the core's own records. The
// program's context (App) is built on it, so core code takes a CoreContext and never needs to
// know the subsystems above it.
#pragma once
#include <QString>
#include <memory>

#include "app/core/CoreState.h"
#include "app/core/StepRunner.h"
#include "platform/inet/Inet.h"
#include "platform/settings/SettingsStore.h"
#include "platform/shell/Shell.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageBox.h"

// Where long work shows its progress: the splash window while the program starts. Without one
// the work only lets pending window events through.
class ProgressDisplay {
 public:
  virtual ~ProgressDisplay() = default;
  // The status line.
  virtual void Announce(const QString& text) = 0;
  // The start-up bar, one step on.
  virtual void Step() = 0;
  // The download bar at percent (0 to 101); a negative value hides it.
  virtual void Download(int percent) = 0;
};

struct CoreContext {
  CoreContext(platform::settings::SettingsStore settings, platform::shell::Shell shell,
              std::unique_ptr<platform::ui::MessageBoxes> boxes);
  virtual ~CoreContext();
  CoreContext(const CoreContext&) = delete;
  CoreContext& operator=(const CoreContext&) = delete;

  // Announces on the progress display, or lets events through when there is none.
  void Announce(const QString& text);
  // Opens a file just saved with the desktop's program for it; when none can be started the
  // user is told where the file was saved, so that a save never ends without a word.
  void OpenSavedFile(const QString& path);

  platform::settings::SettingsStore settings;
  platform::shell::Shell shell;
  std::unique_ptr<platform::ui::MessageBoxes> boxes;
  std::unique_ptr<platform::ui::FileDialogs> dialogs;  // open/save dialogs; set by the program
  std::unique_ptr<platform::inet::Inet> inet;

  CoreState core;
  ProgressDisplay* progress = nullptr;  // not owned; set while a display is shown
  StepRunner::StepLog skipped;          // steps of handlers and sequences that failed
};
