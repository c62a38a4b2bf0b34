/*
 * Builds the application context, wiring the map and the route to the context's own skipped-step
 * log and toll table.
 */
#include "app/context/App.h"

#include "app/vehicles/MyVehicles.h"

App::App(platform::settings::SettingsStore s, platform::shell::Shell sh, std::unique_ptr<platform::ui::MessageBoxes> b)
    : CoreContext(std::move(s), std::move(sh), std::move(b)), map(std::make_unique<MapView::MapState>()) {
  map->skipped = &skipped;
  vehicles.assign(1, MyVehicles::DefaultVehicle());
  route.Tolls = &tolls;
}

App::~App() = default;
