// The NOM-012 alternative-route search on a small network of roads written by the test: closing an
// alerted road gives a route with a lower score and the search keeps it; a closure that leaves no
// route ends the search and the best set found is restored; the candidates' order from the middle.
#include "app/views/AlternativeSearch.h"

#include <gtest/gtest.h>

#include <set>

#include "app/views/AlertList.h"
#include "tests/app/route/RouteTestSupport.h"

namespace {

// A road of the written network: it is closed by its point, whose longitude is its number.
struct Road {
  int32_t id;
  std::string cls;
  float km;
  std::string alert;
  int16_t keepOpen = 0;
};

// Routes from origin to destination in the engine's order of preference; the first whose roads are
// all open is the one calculated. Closures last until the network is loaded again.
struct WrittenNetwork {
  std::vector<Road> roads;
  std::vector<std::vector<int32_t>> routes;
  std::set<int32_t> closed;
  int32_t recalculations = 0;

  const Road& At(int32_t id) const {
    for (const Road& r : roads)
      if (r.id == id) return r;
    throw std::out_of_range("road");
  }

  AlternativeSearch::Engine Engine(RoutePlanning& route) {
    return {[this](double lon, double) { closed.insert(static_cast<int32_t>(lon)); },
            [this, &route] { Recalculate(route); }};
  }

  void Recalculate(RoutePlanning& route) {
    ++recalculations;
    if (route.NetworkReady == "0") {
      closed.clear();
      for (size_t i = 1; i < route.SctClosurePoints.size(); ++i)
        if (route.SctClosurePoints[i].Lon != 0) closed.insert(static_cast<int32_t>(route.SctClosurePoints[i].Lon));
      route.NetworkReady = QStringLiteral("1");
    }
    route.RouteAlerts.assign(1, RouteAlert{});
    route.result.RouteCalculated = 0;
    route.result.TotalKm = 0;
    for (const auto& path : routes) {
      if (std::any_of(path.begin(), path.end(), [&](int32_t id) { return closed.count(id) > 0; })) continue;
      for (int32_t id : path) {
        const Road& r = At(id);
        RouteAlert& a = route.RouteAlerts.emplace_back();
        a.Lon = static_cast<float>(id);
        a.Lat = 20;
        a.Name = "Carretera " + std::to_string(id);
        a.NomClass = r.cls;
        a.Km = r.km;
        a.AlertText = r.alert;
        a.KindCodeText = "2";
        a.KeepOpen = r.keepOpen;
        a.GroupKey = a.Name + " - " + a.NomClass;
        route.result.TotalKm += r.km;
      }
      route.result.RouteCalculated = -1;
      return;
    }
  }
};

struct SearchFixture {
  routetest::RouteFixture f;
  RouteContext c = f.Context();
  WrittenNetwork net;

  void Run() { AlternativeSearch::Search(c, {}, net.Engine(f.route())); }
  std::vector<int32_t> Closures() {
    std::vector<int32_t> ids;
    for (size_t i = 1; i < f.app->route.SctClosurePoints.size(); ++i)
      ids.push_back(static_cast<int32_t>(f.app->route.SctClosurePoints[i].Lon));
    return ids;
  }
};

}  // namespace

TEST(AlternativeSearch, ClosingAnAlertedRoadGivesALowerScoreAndIsKept) {
  SearchFixture s;
  // Direct: 60 km with 50 km of alerts (score 50 + 9). Detour: 100 km without alerts (score 15).
  s.net.roads = {{1, "ET", 5, "", 1}, {2, "D", 50, "Peso bruto excedido"}, {3, "ET", 5, "", 1}, {4, "B", 90, ""}};
  s.net.routes = {{1, 2, 3}, {1, 4, 3}};
  s.Run();
  EXPECT_EQ(s.Closures(), std::vector<int32_t>{2});
  EXPECT_EQ(s.f.app->route.result.RouteCalculated, -1);
  EXPECT_DOUBLE_EQ(s.f.app->route.result.TotalKm, 100);
  EXPECT_EQ(s.f.app->route.NetworkReady, "0");
  EXPECT_EQ(s.f.app->route.RouteDirty, 1);
  // Set up afresh, one trial, nothing left to close, then the final route.
  EXPECT_EQ(s.net.recalculations, 3);
  const auto& calls = s.f.ui.calls;
  EXPECT_EQ(calls.front(), "UnloadResultWindows");
  EXPECT_EQ(calls.back(), "UnlockMainWindow");
  EXPECT_TRUE(s.f.ui.Called("LockMainWindow"));
}

TEST(AlternativeSearch, NoRouteAfterAClosureRestoresTheBestSet) {
  SearchFixture s;
  // Closing 2 gives the detour by 5 (score 20 + 4.5 < 59); closing 5 then leaves no route.
  s.net.roads = {{1, "ET", 5, "", 1}, {2, "D", 50, "Peso bruto excedido"}, {3, "ET", 5, "", 1},
                 {5, "C", 20, "Largo excedido"}};
  s.net.routes = {{1, 2, 3}, {1, 5, 3}};
  s.Run();
  EXPECT_EQ(s.Closures(), std::vector<int32_t>{2});
  EXPECT_EQ(s.f.app->route.result.RouteCalculated, -1);
  EXPECT_DOUBLE_EQ(s.f.app->route.result.TotalKm, 30);
  // Set up afresh, the trial that closed 2, the one that closed 5, and the final route.
  EXPECT_EQ(s.net.recalculations, 4);
}

TEST(AlternativeSearch, AWorseDetourIsNotKept) {
  SearchFixture s;
  // The detour is long enough to cost more than the alerts it avoids: the first route stays.
  s.net.roads = {{1, "ET", 5, "", 1}, {2, "D", 10, "Peso bruto excedido"}, {3, "ET", 5, "", 1}, {4, "B", 500, ""}};
  s.net.routes = {{1, 2, 3}, {1, 4, 3}};
  s.Run();
  EXPECT_TRUE(s.Closures().empty());
  EXPECT_DOUBLE_EQ(s.f.app->route.result.TotalKm, 20);
}

TEST(AlternativeSearch, AClosureGivingTheSameScoreIsNotKept) {
  SearchFixture s;
  // Closing 2 leads onto 6, a copy of the same road: the score only equals the best, so the
  // closure is dropped; closing 6 then leaves no route.
  s.net.roads = {{1, "ET", 5, "", 1}, {2, "D", 50, "Peso bruto excedido"}, {3, "ET", 5, "", 1},
                 {6, "D", 50, "Peso bruto excedido"}};
  s.net.routes = {{1, 2, 3}, {1, 6, 3}};
  s.Run();
  EXPECT_TRUE(s.Closures().empty());
  EXPECT_EQ(s.f.app->route.result.RouteCalculated, -1);
  EXPECT_DOUBLE_EQ(s.f.app->route.result.TotalKm, 60);
  EXPECT_EQ(s.f.app->route.RouteAlerts[2].Lon, 2);  // the first road again, not its copy
}

TEST(AlternativeSearch, CandidatesFromTheMiddleOutwards) {
  auto alerts = [](int32_t n, std::set<int32_t> eligible) {
    std::vector<RouteAlert> v(static_cast<size_t>(n) + 1);
    for (int32_t i = 1; i <= n; ++i) {
      v[static_cast<size_t>(i)].AlertText = "x";
      v[static_cast<size_t>(i)].KeepOpen = eligible.count(i) ? 0 : 1;
    }
    return v;
  };
  // Entries 1 to 6 (m = 3): order 3, 4, 2, 5, 1, 6; with 7 entries the 7th is never tried.
  EXPECT_EQ(AlternativeSearch::NextCandidate(alerts(6, {1, 2, 3, 4, 5, 6})), 3);
  EXPECT_EQ(AlternativeSearch::NextCandidate(alerts(6, {2, 5})), 2);
  EXPECT_EQ(AlternativeSearch::NextCandidate(alerts(6, {1, 6})), 1);
  EXPECT_EQ(AlternativeSearch::NextCandidate(alerts(6, {6})), 6);
  EXPECT_EQ(AlternativeSearch::NextCandidate(alerts(7, {7})), -1);
  EXPECT_EQ(AlternativeSearch::NextCandidate(alerts(6, {})), -1);
  std::vector<RouteAlert> quiet = alerts(4, {1, 2, 3, 4});
  quiet[2].AlertText.clear();
  EXPECT_EQ(AlternativeSearch::NextCandidate(quiet), 3);
}
