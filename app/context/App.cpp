#include "app/context/App.h"

#include <QLockFile>

#include "app/mainwindow/Fmain.h"
#include "app/vehicles/MyVehicles.h"
#include "platform/ui/SplashWindow.h"

App::App()
    : App(platform::settings::SettingsStore(), platform::shell::Shell(),
          std::make_unique<platform::ui::QtMessageBoxes>()) {}

App::App(platform::settings::SettingsStore s, platform::shell::Shell sh, std::unique_ptr<platform::ui::MessageBoxes> b)
    : settings(std::move(s)),
      shell(std::move(sh)),
      boxes(std::move(b)),
      inet(std::make_unique<platform::inet::Inet>()),
      map(std::make_unique<MapView::MapState>()) {
  vehicles.assign(1, MyVehicles::DefaultVehicle());
}

App::~App() = default;
