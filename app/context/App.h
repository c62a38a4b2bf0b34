// The one application context: the core's services and records, and every other subsystem's
// owner object. Forms and modules receive it; nothing else holds shared state, and it holds no
// windows (start-up and the main window own those).
#pragma once
#include <memory>

#include "app/core/CoreContext.h"
#include "app/map/MapState.h"
#include "app/places/PlacesState.h"
#include "app/route/RoutePlanning.h"
#include "app/route/TollTariffs.h"
#include "app/vehicles/MyVehicles.h"
#include "app/vehicles/VehicleGrid.h"
#include "app/vehicles/VehicleProfile.h"

struct App : CoreContext {
  // The services are the caller's: the program passes the real ones, tests a private settings
  // folder, a recording launcher and scripted boxes.
  App(platform::settings::SettingsStore settings, platform::shell::Shell shell,
      std::unique_ptr<platform::ui::MessageBoxes> boxes);
  ~App() override;

  std::unique_ptr<MapView::MapState> map;  // map view: transform, tile grid, layers, paint buffers
  VehicleList vehicles;                    // vehicles: element 0 the default vehicle
  MyVehicles::ListFile vehicleFile;        // vehicles: how the list file is read, whether the start could
  MyVehicles::VehicleGrid vehicleGrid;     // vehicles: the grid's rows and selection
  TollTariffs::TollTable tolls;            // route planning: every booth's tariffs, from start-up on
  Places::PlacesState places;              // places: saved places, postal-code table
  RoutePlanning route;                     // route planning: trip, result, engine controls
};
