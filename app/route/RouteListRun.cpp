#include "app/route/RouteListRun.h"

#include <filesystem>

#include "app/route/RouteListRows.h"
#include "app/route/RouteOutput.h"

namespace RouteListRun {
namespace {

constexpr int32_t kListMode = 2;      // the route runs through the location list
constexpr int32_t kConcatMode = 3;    // one record per driving instruction
constexpr double kOffRoadSpeed = 4.0;  // without effect on a location list
constexpr int32_t kTimeFormat = 1;     // time stamps as hours:minutes
constexpr int32_t kRoadNameTable = 1;

}  // namespace

bool ReorderStops(RouteResult& r, const std::vector<int32_t>& newPositions) {
  const int32_t n = UpperBound(r.StopPoints);
  if (static_cast<int32_t>(newPositions.size()) != n) return false;
  std::vector<bool> seen(static_cast<size_t>(n) + 1, false);
  for (int32_t w : newPositions) {
    if (w < 2 || w > n + 1 || seen[static_cast<size_t>(w - 1)]) return false;
    seen[static_cast<size_t>(w - 1)] = true;
  }
  // Arrays read from a saved route may be shorter than the stop count; each keeps its length.
  Trip::ForEachStopArray(r, [&](auto& v) {
    const auto old = v;
    for (int32_t i = 1; i <= n && static_cast<size_t>(i) < v.size(); ++i)
      v[static_cast<size_t>(i)] = ValueAt(old, newPositions[static_cast<size_t>(i - 1)] - 1);
  });
  return true;
}

void RunRouteList(RouteContext& c, uint8_t quiet) {
  RouteResult& r = c.route.result;
  NetControl& net = c.route.KVnet;
  CalcControl& calc = c.route.KVcalc;
  const bool loud = quiet == 0;
  const int32_t stops = UpperBound(r.StopPoints);
  const int32_t n = stops + 2;
  const std::filesystem::path folder = c.app.core.DataFolder.toStdString();

  auto progress = [&](int32_t value) {
    if (!loud) return;
    const QString caption = value == 1 ? QStringLiteral("Calculando ruta...") : QString();
    c.Step("ShowProgress", [&] { c.ui.ShowProgress(0, n + 2, value, caption); });
    c.Step("DoEvents", [&] { c.ui.DoEvents(); });
  };
  // Snaps a point and enters it at list position pos; false when the network did not snap it or
  // the engine refused the entry.
  auto enter = [&](int32_t pos, const LonLatPoint& p, const char* via, double stay) {
    int32_t link = 0, side = 0;
    double fraction = 0, dist = 0, lon = 0, lat = 0;
    c.Step("Coordinate2Location",
           [&] { net.Coordinate2Location(p.Lon, p.Lat, link, fraction, side, dist, lon, lat); });
    if (link == 0 && fraction == 0) return false;
    // The calculation control takes only fractions strictly inside the link.
    if (fraction == 0) fraction = 0.0001;
    else if (fraction == 1.0) fraction = 0.9999;
    // A refused entry would leave the previous route's point or stay in the engine's lists.
    int32_t code = -1;
    if (!c.Step("LocationListSet", [&] { code = calc.LocationListSet(pos, link, fraction); }) || code != 0)
      return false;
    code = -1;
    return c.Step("ViaListSet", [&] { code = calc.ViaListSet(pos, QString::fromUtf8(via), stay); }) && code == 0;
  };

  progress(1);
  bool ok = enter(1, r.OriginPoint, kViaOrigin, r.OriginStayMinutes);
  if (ok) progress(2);
  for (int32_t i = 1; ok && i <= stops; ++i) {
    ok = enter(i + 1, r.StopPoints[static_cast<size_t>(i)], kViaStop, ValueAt(r.StopStayMinutes, i));
    if (ok) progress(i + 2);
  }
  if (ok) {
    ok = enter(n, r.DestinationPoint, kViaDestination, r.DestinationStayMinutes);
    if (ok) progress(n + 1);
  }
  if (ok) {
    int32_t code = -1;
    const QString name = QString::fromStdString((folder / RouteListRows::kRouteOutputName).string());
    ok = c.Step("RouteList", [&] {
      code = calc.RouteList(name, r.StopOrderMode, kListMode, n, kConcatMode, kOffRoadSpeed, 0.0, kTimeFormat, true,
                            kRoadNameTable, r.TotalKm, r.DrivingMinutes);
    }) && code == 0;
    progress(n + 2);
  }
  if (ok && r.StopOrderMode == kStopOrderOptimised && stops > 0) {
    c.Step("LocationListGetNewPos", [&] {
      std::vector<int32_t> positions;
      for (int32_t i = 1; i <= stops; ++i) positions.push_back(calc.LocationListGetNewPos(i + 1));
      if (ReorderStops(r, positions)) {
        Trip::CopyStops(r, c.route.trip);
        c.ui.FillStopsGrid();
      }
    });
  }
  // A route output that is missing or cannot be read is a failed calculation, not an empty route.
  if (ok) {
    bool read = false;
    ok = c.Step("ReadRouteOutput", [&] {
      read = RouteOutput::ConvertRouteMif(folder) && RouteOutput::LoadRouteGeometry(folder, r);
    }) && read;
  }
  if (ok) {
    r.RouteCalculated = -1;
    return;
  }
  if (loud) {
    c.Step("HideProgress", [&] { c.ui.HideProgress(); });
    c.Step("Message", [&] { c.app.boxes->Message(QString::fromUtf8(kFailureMessage)); });
  }
  r.RouteCalculated = 0;
}

}  // namespace RouteListRun
