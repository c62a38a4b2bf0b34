#include "app/route/RoutePoints.h"

#include "app/core/CoreSettings.h"
#include "app/route/RouteCalculation.h"

namespace RoutePoints {
namespace {

// What follows every placed or moved point: the markers, the stops grid when a stop changed, the
// route controls, the route tab.
void AfterChange(RouteContext& c, bool stops) {
  c.ui.PaintInfo();
  if (stops) c.ui.FillStopsGrid();
  RouteCalculation::UpdateRouteButtons(c);
  if (c.app.core.prefs[CoreSettings::SwitchTabs] == 1) c.ui.SelectTab(0);
}

// The operation ends at its first failing step; what it changed before stays.
void SetEnd(RouteContext& c, TripEnd end, int32_t x, int32_t y, int32_t mode, const char* name) {
  c.Step(name, [&] {
    const DescribedPoint p = c.ui.DescribePoint(x, y);
    if (p.Lon == 0) return;
    if (Trip::SetEnd(c.route.trip, end, p, mode))
      c.ui.ShowEndName(end, QStringLiteral("  ") + QString::fromStdString(p.Name), true);
    AfterChange(c, false);
  });
}

}  // namespace

void SetOrigin(RouteContext& c, int32_t x, int32_t y, int32_t mode) {
  SetEnd(c, TripEnd::Origin, x, y, mode, "SetOrigin");
}

void SetDestination(RouteContext& c, int32_t x, int32_t y, int32_t mode) {
  SetEnd(c, TripEnd::Destination, x, y, mode, "SetDestination");
}

void SetStop(RouteContext& c, int32_t x, int32_t y, int32_t mode) {
  c.Step("SetStop", [&] {
    const DescribedPoint p = c.ui.DescribePoint(x, y);
    if (!Trip::SetStop(c.route.trip, p, mode)) return;
    AfterChange(c, true);
  });
}

void DeleteStop(RouteContext& c, int32_t k) {
  if (!Trip::DeleteStop(c.route.trip, k)) return;
  c.Step("FillStopsGrid", [&] { c.ui.FillStopsGrid(); });
}

}  // namespace RoutePoints
