// The route subsystem's owner object: the trip request, the calculated result and the arrays held
// beside it, the engine's two controls and the flags of the calculation. The application context
// holds one; the handlers take it, with the services around it, as a RouteContext.
#pragma once
#include <QString>
#include <string>
#include <vector>

#include "app/core/CoreContext.h"
#include "app/map/MapState.h"
#include "app/route/CalcControl.h"
#include "app/route/NetControl.h"
#include "app/route/RouteRecords.h"
#include "app/route/RouteUi.h"
#include "app/route/TollTariffs.h"
#include "app/route/TripRequest.h"
#include "app/vehicles/VehicleProfile.h"

struct RoutePlanning {
  TripRequest trip;
  RouteResult result;
  std::vector<RouteSegment> RouteSegments{1};  // row k of the route list at index k
  std::vector<NomSection> NomSections{1};
  std::vector<RouteAlert> RouteAlerts{1};
  std::vector<LonLatPoint> SctClosurePoints{1};  // closures of the NOM-012 alternative-route search
  // Driving minutes of the straight legs between the trip's ends and the route line; not stored.
  double OffRoadMinutes = 0;

  // "1" while the engine is set up with its network loaded; anything that changes what the
  // engine must hold (options, closures, clearing the trip) sets "0".
  QString NetworkReady = QStringLiteral("0");
  uint8_t RouteDirty = 0;         // the route changed since it was last saved
  std::string PendingTollEntry;  // the entry booth of a closed toll system awaiting its exit
  // The booths' tariffs the application downloaded at start-up (its own table); none leaves every
  // booth without a price.
  const TollTariffs::TollTable* Tolls = nullptr;

  // The engine's network and calculation controls, created once the engine is registered;
  // without them every engine call fails and is skipped.
  NetControl KVnet;
  CalcControl KVcalc;
};

// What a route handler works with: its own state and the services of the rest of the program.
struct RouteContext {
  CoreContext& app;  // folders, preferences, counters, message boxes, the log of skipped steps
  MapView::MapState& map;
  const VehicleList& vehicles;
  RoutePlanning& route;
  RouteUi& ui;

  // Runs one step of a handler; a failure is recorded and the handler goes on.
  template <typename F>
  bool Step(const char* name, F&& f) {
    return StepRunner::RunStep(app.skipped, name, std::forward<F>(f));
  }
};
