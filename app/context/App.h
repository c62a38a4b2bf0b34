// The one application context: the platform services and every subsystem's owner object.
// Forms and modules receive it; nothing else holds shared state.
#pragma once
#include <QPointer>
#include <memory>

#include "app/core/CoreState.h"
#include "app/map/MapState.h"
#include "app/vehicles/VehicleProfile.h"
#include "platform/inet/Inet.h"
#include "platform/settings/SettingsStore.h"
#include "platform/shell/Shell.h"
#include "platform/ui/MessageBox.h"

class Fmain;
class QLockFile;
namespace platform::ui {
class SplashWindow;
}

struct App {
  // Real services: settings under the user's configuration folder, xdg-open, modal boxes.
  App();
  // Services chosen by the caller (tests: a private settings folder, a recording launcher,
  // scripted boxes).
  App(platform::settings::SettingsStore settings, platform::shell::Shell shell,
      std::unique_ptr<platform::ui::MessageBoxes> boxes);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  platform::settings::SettingsStore settings;
  platform::shell::Shell shell;
  std::unique_ptr<platform::ui::MessageBoxes> boxes;
  std::unique_ptr<platform::inet::Inet> inet;

  CoreState core;                          // application core
  std::unique_ptr<MapView::MapState> map;  // map view: transform, tile grid, layers, paint buffers
  VehicleList vehicles;                    // vehicles: element 0 the default vehicle

  // The splash window while start-up runs (it shows the status line and download progress).
  QPointer<platform::ui::SplashWindow> splash;
  std::unique_ptr<Fmain> mainWindow;
  std::unique_ptr<QLockFile> instanceLock;  // held while this instance runs
};
