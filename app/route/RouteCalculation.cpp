#include "app/route/RouteCalculation.h"

#include <cmath>

#include "app/core/CoreSettings.h"

namespace RouteCalculation {

const VehicleProfile* SelectedVehicle(RouteContext& c) {
  auto v = CoreSettings::NumericValue(c.ui.SelectedVehicleIndex());
  if (!v) return nullptr;
  const double index = std::nearbyint(*v);
  if (index < 0 || index >= static_cast<double>(c.vehicles.size())) return nullptr;
  return &c.vehicles[static_cast<size_t>(index)];
}

void UpdateRouteButtons(RouteContext& c) {
  const TripRequest& t = c.route.trip;
  RouteButtons b;
  b.originSet = t.OriginLon != 0;
  b.destinationSet = t.DestinationLon != 0;
  b.canCalculate = b.originSet && b.destinationSet;
  if (c.route.result.RouteCalculated == -1) b.routeHeld = true;
  if (c.route.result.RouteCalculated == 0) b.routeHeld = false;
  c.Step("ShowRouteButtons", [&] { c.ui.ShowRouteButtons(b); });
  if (b.canCalculate && c.app.core.WizardStep <= 5) {
    c.app.core.WizardStep = 5;
    c.Step("ShowWizard", [&] { c.ui.ShowWizard(); });
  }
}

}  // namespace RouteCalculation
