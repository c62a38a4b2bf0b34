/*
 * Searches for an alternative route through an Engine of two callbacks: after a baseline score,
 * each trial closes the point of the entry NextCandidate picks, appends it to SctClosurePoints,
 * recalculates and rescores. Closures accumulate across trials, and the list is copied whenever
 * the score drops. Every interface and engine call runs through c.Step.
 */
#include "app/views/AlternativeSearch.h"

#include "app/core/CoreSettings.h"
#include "app/route/RoadClosures.h"
#include "app/route/RouteCalculation.h"
#include "app/views/AlertList.h"

namespace AlternativeSearch {
namespace {

const QString kOptimising = QStringLiteral("Optimizando NOM-012...");

// Entry 0 and indexes past the end never qualify; an entry also needs alert text and KeepOpen 0.
bool Eligible(const std::vector<RouteAlert>& alerts, int32_t k) {
  if (k < 1 || static_cast<size_t>(k) >= alerts.size()) return false;
  const RouteAlert& a = alerts[static_cast<size_t>(k)];
  return !a.AlertText.empty() && a.KeepOpen == 0;
}

// The score of the route now held: its alerts list (unclassified rows kept) and its length.
float CurrentScore(RouteContext& c, const PlaceNames& places) {
  // Without SCTRemoveNC, unclassified rows count in the score even though the user's list drops
  // them.
  AlertList::GridSCT grid;
  AlertList::PopulateSCTList(grid, c.route.RouteAlerts, places);
  return AlertList::AlertScore(grid, c.route.RouteAlerts, c.route.result.TotalKm);
}

void ShowRoute(RouteContext& c, bool switchTab) {
  c.Step("ShowRouteResults", [&] { c.ui.ShowRouteResults(); });
  if (switchTab && c.app.core.prefs[CoreSettings::SwitchTabs] == 1) c.Step("SelectTab", [&] { c.ui.SelectTab(1); });
  if (c.app.core.prefs[CoreSettings::FitRoute] == 1) c.Step("ZoomToRoute", [&] { RouteCalculation::ZoomToRoute(c); });
  c.Step("PaintMap", [&] { c.ui.PaintMap(); });
}

void Progress(RouteContext& c, int32_t max, int32_t value, const QString& caption) {
  c.Step("ShowProgress", [&] { c.ui.ShowProgress(0, max, value, caption); });
  c.Step("DoEvents", [&] { c.ui.DoEvents(); });
}

}  // namespace

// Tries m + s before m - s at each step: with m = 5 the order is 5, 5, 6, 4, 7, 3, and so on down
// to 0.
int32_t NextCandidate(const std::vector<RouteAlert>& alerts) {
  const int32_t m = UpperBound(alerts) / 2;
  for (int32_t s = 0; s <= m; ++s) {
    if (Eligible(alerts, m + s)) return m + s;
    if (Eligible(alerts, m - s)) return m - s;
  }
  return -1;
}

Engine RouteEngine(RouteContext& c) {
  return {[&c](double lon, double lat) { RoadClosures::CloseLinkAtPoint(c, lon, lat); },
          [&c] { RouteCalculation::RecalculateRouteQuietly(c); }};
}

void BtnOptimize_Click(RouteContext& c, const PlaceNames& places) { Search(c, places, RouteEngine(c)); }

void Search(RouteContext& c, const PlaceNames& places, const Engine& engine) {
  RoutePlanning& route = c.route;
  c.Step("UnloadResultWindows", [&] { c.ui.UnloadResultWindows(); });
  c.Step("LockMainWindow", [&] { c.ui.LockMainWindow(); });
  // Slot 0 is a placeholder and best starts as that placeholder alone, so without an improvement
  // no trial closure is kept.
  route.SctClosurePoints.assign(1, LonLatPoint{});
  std::vector<LonLatPoint> best(1);
  Progress(c, 100, 0, kOptimising);
  // Reloading the network first makes the baseline a route with no trial links closed.
  route.NetworkReady = QStringLiteral("0");
  c.Step("RecalculateRouteQuietly", [&] { engine.recalculate(); });
  Progress(c, 50, 0, kOptimising);
  ShowRoute(c, false);
  float bestScore = 0;
  c.Step("AlertScore", [&] { bestScore = CurrentScore(c, places); });

  for (int32_t trial = 1; trial <= kTrials; ++trial) {
    Progress(c, kTrials, trial, kOptimising);
    const int32_t k = NextCandidate(route.RouteAlerts);
    // Without a candidate the alerts cannot change, so no later trial would find one either.
    if (k < 0) break;
    const RouteAlert& a = route.RouteAlerts[static_cast<size_t>(k)];
    const LonLatPoint point{a.Lon, a.Lat};
    c.Step("CloseLinkAtPoint", [&] { engine.closeLink(point.Lon, point.Lat); });
    route.SctClosurePoints.push_back(point);
    c.Step("RecalculateRouteQuietly", [&] { engine.recalculate(); });
    // A closure that leaves no route stops the search; the best list found so far is still
    // restored.
    if (route.result.RouteCalculated == 0) break;
    // A score step that leaves it unset then never counts as an improvement.
    float score = bestScore;
    c.Step("AlertScore", [&] { score = CurrentScore(c, places); });
    if (score < bestScore) {
      bestScore = score;
      // Copied whole, as later trials keep appending to SctClosurePoints.
      best = route.SctClosurePoints;
      c.Step("PaintMap", [&] { c.ui.PaintMap(); });
    }
  }

  route.SctClosurePoints = best;
  route.NetworkReady = QStringLiteral("0");
  c.Step("RecalculateRouteQuietly", [&] { engine.recalculate(); });
  Progress(c, 50, 50, QStringLiteral("Calculando ruta..."));
  ShowRoute(c, true);
  // Set again so that the next calculation reloads the network rather than keeping the trial
  // closures.
  route.NetworkReady = QStringLiteral("0");
  route.RouteDirty = 1;
  c.Step("HideProgress", [&] { c.ui.HideProgress(); });
  c.Step("UnlockMainWindow", [&] { c.ui.UnlockMainWindow(); });
}

}  // namespace AlternativeSearch
