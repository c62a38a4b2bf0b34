// The NOM-012 alternative-route search: closes alerted sections of the route one at a time from
// the middle of its alert rows outwards, recalculating after each closure, keeps the closures that
// gave the lowest alerts score, and ends with the route calculated with that best set.
#pragma once
#include <cstdint>
#include <functional>

#include "app/route/PlaceNames.h"
#include "app/route/RoutePlanning.h"

namespace AlternativeSearch {

inline constexpr int32_t kTrials = 50;

// The entry of RouteAlerts the next trial closes: from the middle outwards, the first with an
// alert that the search may close; -1 when none is.
int32_t NextCandidate(const std::vector<RouteAlert>& alerts);

// What the search asks of the engine: close the link at a point (it stays closed until the network
// is loaded again, which NetworkReady "0" forces), and recalculate the route quietly.
struct Engine {
  std::function<void(double lon, double lat)> closeLink;
  std::function<void()> recalculate;
};
Engine RouteEngine(RouteContext& c);

// The whole search (BtnOptimize's click, and the calculation's own call in NOM-012 mode).
void Search(RouteContext& c, const PlaceNames& places, const Engine& engine);
void BtnOptimize_Click(RouteContext& c, const PlaceNames& places);

}  // namespace AlternativeSearch
