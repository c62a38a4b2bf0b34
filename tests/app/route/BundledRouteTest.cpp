// Route calculations from end to end on the real engine library and the bundled data folder: a
// trip across the country with three stops, with tolls avoided or not, by car or truck; a trip
// over the Sea of Cortés by ferry; a road closed on the route. The data folder the engine reads
// is private to each test (links to the bundled files), since the route output is written there.
#include <gtest/gtest.h>

#include "app/map/MapFiles.h"
#include "app/map/MapTiles.h"
#include "app/map/RenderingRoads.h"
#include "tests/app/route/BundledRouteFixture.h"

using namespace bundledtest;

TEST_F(BundledRoute, TijuanaToCancunWithThreeStopsCarriesTheirLoads) {
  Trip(kTijuana, kCancun, {kHermosillo, kGuadalajara, kMexico});
  TripRequest& t = f.route().trip;
  t.OriginLoad = 10;
  t.StopLoads = {0, 5, 0, 2};
  t.StopUnloads = {0, 3, 4, 6};
  const RouteResult& r = Calculate();
  ExpectRouteFollowsOutput(r);
  EXPECT_EQ(f.route().NetworkReady, QStringLiteral("1"));
  EXPECT_GT(r.TotalKm, 3500);
  EXPECT_GT(r.DrivingMinutes, 0);

  // The load on board steps at each stop, in route order: 10, +5-3, -4, +2-6.
  std::vector<double> steps;
  std::vector<size_t> firstPiece;
  for (size_t i = 0; i < r.RoutePieces.size(); ++i)
    if (steps.empty() || r.RoutePieces[i].Load != steps.back()) {
      steps.push_back(r.RoutePieces[i].Load);
      firstPiece.push_back(i);
    }
  ASSERT_EQ(steps, (std::vector<double>{10, 12, 8, 4}));
  // Each step begins where the stop lies.
  for (size_t k = 1; k <= 3; ++k) {
    const RoutePiece& p = r.RoutePieces[firstPiece[k]];
    EXPECT_LT(Km(p.Lons.front(), p.Lats.front(), t.StopPoints[k].Lon, t.StopPoints[k].Lat), 30) << k;
  }

  // The route-list rows follow the same route.
  const auto& segs = f.route().RouteSegments;
  ASSERT_GT(segs.size(), r.RoutePieces.size());
  EXPECT_EQ(segs.front().Name, "Inicio de ruta");
  EXPECT_EQ(segs.back().Name, "Fin de ruta");
}

TEST_F(BundledRoute, TollsAvoidedAndTruckRoutingNeverGiveAFasterRoute) {
  Trip(kTijuana, kCancun, {kHermosillo, kGuadalajara, kMexico});
  struct Case {
    int16_t tolls, truck;
  };
  std::vector<double> minutes;
  for (Case k : {Case{0, 0}, Case{1, 0}, Case{0, 1}, Case{1, 1}}) {
    SCOPED_TRACE(std::to_string(k.tolls) + std::to_string(k.truck));
    f.route().trip.AvoidTolls = k.tolls;
    f.route().trip.TruckRouting = k.truck;
    const RouteResult& r = Calculate();
    ExpectRouteFollowsOutput(r);
    minutes.push_back(r.DrivingMinutes);
  }
  ASSERT_EQ(minutes.size(), 4u);
  EXPECT_GT(minutes[1], minutes[0]);  // the toll roads of the way are left
  EXPECT_GE(minutes[2], minutes[0] - 0.1);
  EXPECT_GE(minutes[3], minutes[1] - 0.1);
  EXPECT_GE(minutes[3], minutes[2] - 0.1);
}

TEST_F(BundledRoute, LaPazToLosMochisCrossesByFerryUnlessFerriesAreAvoided) {
  Trip(kLaPaz, kLosMochis);
  const RouteResult& byFerry = Calculate();
  ExpectRouteFollowsOutput(byFerry);
  size_t ferries = 0;
  for (const RoutePiece& p : byFerry.RoutePieces) ferries += p.IsFerry;
  EXPECT_GE(ferries, 1u);
  const double ferryKm = byFerry.TotalKm;

  // Avoiding ferries closes the links of the map's ferry layer: the trip goes round the gulf.
  MapView::LoadTileGrid(f.dataFolder(), f.app->map->grid);
  RenderingRoads::LoadRoads(f.dataFolder(), *f.app->map);
  ASSERT_FALSE(f.app->map->roads.records[9].empty());
  f.route().trip.AvoidFerries = 1;
  const RouteResult& byLand = Calculate();
  ExpectRouteFollowsOutput(byLand);
  for (const RoutePiece& p : byLand.RoutePieces) EXPECT_FALSE(p.IsFerry);
  EXPECT_GT(byLand.TotalKm, ferryKm + 500);
}

TEST_F(BundledRoute, ARoadClosedOnTheRouteChangesTheRoute) {
  Trip(kGuadalajara, kMexico);
  const RouteResult& open = Calculate();
  ExpectRouteFollowsOutput(open);
  if (HasFatalFailure()) return;
  const double openKm = open.TotalKm, openMinutes = open.DrivingMinutes;
  // The middle of the longest stretch of the route.
  const RoutePiece* longest = &open.RoutePieces[0];
  for (const RoutePiece& p : open.RoutePieces)
    if (PieceKm(p) > PieceKm(*longest)) longest = &p;
  const size_t k = (longest->Lons.size() - 1) / 2;
  const LonLatPoint middle{(longest->Lons[k] + longest->Lons[k + 1]) / 2, (longest->Lats[k] + longest->Lats[k + 1]) / 2};

  f.route().trip.ClosurePoints = {{}, middle};
  const RouteResult& closed = Calculate();
  ExpectRouteFollowsOutput(closed);
  EXPECT_NE(closed.TotalKm, openKm);
  EXPECT_GT(closed.DrivingMinutes, openMinutes);
  // The new route keeps away from the closed point.
  for (const RoutePiece& p : closed.RoutePieces)
    for (size_t i = 0; i < p.Lons.size(); ++i) EXPECT_GT(Km(p.Lons[i], p.Lats[i], middle.Lon, middle.Lat), 0.5);

  // Removing the closure and setting the engine up again gives the open route back.
  f.route().trip.ClosurePoints[1] = LonLatPoint{};
  const RouteResult& reopened = Calculate();
  EXPECT_DOUBLE_EQ(reopened.TotalKm, openKm);
}


TEST_F(BundledRoute, ADestinationOutInThePacificIsRefusedWhileOneByTheCoastRoutes) {
  MapFiles::ReadShapeFile(f.dataFolder() / "31064.stp", f.app->map->base.l31064);
  ASSERT_FALSE(f.app->map->base.l31064.empty());
  // Some 600 km west of Manzanillo, in open water.
  Trip(kGuadalajara, {"Pac\u00edfico", -109.9f, 18.3f});
  const RouteResult& refused = Calculate();
  EXPECT_EQ(refused.RouteCalculated, 0);
  ASSERT_EQ(f.app.boxes->messages.size(), 1u);
  EXPECT_TRUE(f.app.boxes->messages[0].text.startsWith(QStringLiteral("El destino est\u00e1 fuera de tierra firme")));
  EXPECT_EQ(f.app->core.counters.Routes, 0);

  // Ports on the coast, on land or on the pier just off it, route with their short off-road legs.
  for (const Place& port : {Place{"Manzanillo", -104.3188f, 19.0524f}, Place{"Veracruz", -96.1342f, 19.2006f}}) {
    SCOPED_TRACE(port.name);
    Trip(kGuadalajara, port);
    const RouteResult& r = Calculate();
    EXPECT_EQ(r.RouteCalculated, -1);
    ExpectRouteFollowsOutput(r);
  }
  EXPECT_EQ(f.app.boxes->messages.size(), 1u);
}
