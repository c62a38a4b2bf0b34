// The open document of the running program as the document's operations take it: the
// application context's owner objects around the window that hosts them.
#pragma once
#include "app/context/App.h"
#include "app/places/DocumentHost.h"

namespace Places {

inline MyLocations::DocumentContext DocumentOf(App& app, MyLocations::DocumentHost& host) {
  return {app, *app.map, app.vehicles, app.route, app.places, app.vehicleGrid, host};
}

}  // namespace Places
