// Route calculations from end to end on the real engine library and the bundled data folder: a
// trip across the country with three stops, with tolls avoided or not, by car or truck; a trip
// over the Sea of Cortés by ferry; a road closed on the route. The data folder the engine reads
// is private to each test (links to the bundled files), since the route output is written there.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "app/core/ItemReader.h"
#include "app/map/LabelBitmaps.h"
#include "app/map/MapTiles.h"
#include "app/map/RenderingRoads.h"
#include "app/route/RouteCalculation.h"
#include "app/route/RouteListRows.h"
#include "platform/automation/Registry.h"
#include "tests/app/route/RouteTestSupport.h"

using namespace routetest;
namespace fs = std::filesystem;

namespace {

struct Place {
  const char* name;
  float lon, lat;
};
const Place kTijuana{"Tijuana", -117.0382f, 32.5149f};
const Place kHermosillo{"Hermosillo", -110.9559f, 29.0730f};
const Place kGuadalajara{"Guadalajara", -103.3925f, 20.6767f};
const Place kMexico{"Ciudad de México", -99.1332f, 19.4326f};
const Place kCancun{"Cancún", -86.8515f, 21.1619f};
// Inland of the port, so that the point lies on a road rather than on the ferry.
const Place kLaPaz{"La Paz", -110.33f, 24.12f};
const Place kLosMochis{"Los Mochis", -108.9937f, 25.7905f};

float Km(float lon1, float lat1, float lon2, float lat2) { return MapView::GreatCircleKm(lon1, lat1, lon2, lat2); }

float PieceKm(const RoutePiece& p) {
  float km = 0;
  for (size_t i = 0; i + 1 < p.Lons.size(); ++i) km += Km(p.Lons[i], p.Lats[i], p.Lons[i + 1], p.Lats[i + 1]);
  return km;
}

// Keeps a copy of the route list when the engine has written it (the progress after the route
// list run lets events through): the itinerary builder deletes the file in the data folder.
class RouteListKeepingUi : public ScriptedUi {
 public:
  fs::path from, to;
  void DoEvents() override {
    ScriptedUi::DoEvents();
    std::error_code ec;
    if (fs::exists(from)) fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  }
};

class BundledRoute : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    savedConfig_ = old ? std::optional<std::string>(old) : std::nullopt;
    const char* bundled = std::getenv("TRAMANTA_BUNDLED_DATA");
    if (!bundled || !fs::exists(fs::path(bundled) / "node.bin"))
      GTEST_SKIP() << "bundled data folder not built (no node.bin in TRAMANTA_BUNDLED_DATA)";
    // A private data folder of links to the bundled files: the route output goes beside them.
    for (const fs::directory_entry& e : fs::directory_iterator(bundled))
      if (e.is_regular_file()) fs::create_symlink(fs::absolute(e.path()), f.dataFolder() / e.path().filename());
    // The engine library entered in a private registration record.
    ::setenv("XDG_CONFIG_HOME", (f.app.dir / "registry").c_str(), 1);
    ASSERT_EQ(platform::automation::RegisterServer(KVNET_LIBRARY), platform::automation::S_OK);
    f.route().KVnet = NetControl::Create();
    f.route().KVcalc = CalcControl::Create();
    f.app->core.WizardStep = 9;
    ui.from = f.dataFolder() / RouteListRows::kRouteMid;
    ui.to = f.app.dir.path() / "route-list.mid";
  }
  void TearDown() override {
    f.route().KVnet = NetControl();
    f.route().KVcalc = CalcControl();
    if (savedConfig_) ::setenv("XDG_CONFIG_HOME", savedConfig_->c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
  }

  void Trip(const Place& from, const Place& to, const std::vector<Place>& stops = {}) {
    TripRequest& t = f.route().trip;
    t = TripRequest{};
    t.OriginLon = from.lon;
    t.OriginLat = from.lat;
    t.OriginName = from.name;
    t.DestinationLon = to.lon;
    t.DestinationLat = to.lat;
    t.DestinationName = to.name;
    for (const Place& p : stops) Trip::SetStop(t, {p.name, p.lon, p.lat}, kPlacePoint);
  }

  // Calculates with the engine set up afresh, as after an option change.
  const RouteResult& Calculate() {
    f.route().NetworkReady = QStringLiteral("0");
    RouteCalculation::CalculateRoute(c, 0);
    return f.route().result;
  }

  // The road rows of the route output's MID half, as the engine wrote it.
  std::vector<RouteListRows::RouteListRow> RoadRows() {
    std::vector<RouteListRows::RouteListRow> rows;
    auto text = RouteListRows::ReadFileText(ui.to);
    if (!text) return rows;
    ItemReader::Reader in(std::move(*text));
    while (auto row = RouteListRows::ReadRow(in))
      if (row->IdNumber == 0 && row->Turn != RouteListRows::kTurnFirst && row->Turn != RouteListRows::kTurnLast)
        rows.push_back(*row);
    return rows;
  }

  // A held route whose pieces are the route output's road records in driving order, joined end
  // to end, from near the origin to near the destination.
  void ExpectRouteFollowsOutput(const RouteResult& r) {
    ASSERT_EQ(r.RouteCalculated, -1);
    const auto rows = RoadRows();
    ASSERT_EQ(r.RoutePieces.size(), rows.size());
    double rowsKm = 0, piecesKm = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
      const RoutePiece& p = r.RoutePieces[i];
      ASSERT_GE(p.Lons.size(), 2u) << i;
      ASSERT_EQ(p.Lons.size(), p.Lats.size()) << i;
      EXPECT_NEAR(PieceKm(p), rows[i].Dist, 0.02 * rows[i].Dist + 0.05) << "piece " << i << " " << rows[i].Name;
      if (i > 0) {
        const RoutePiece& q = r.RoutePieces[i - 1];
        EXPECT_LT(Km(q.Lons.back(), q.Lats.back(), p.Lons.front(), p.Lats.front()), 0.01) << i;
      }
      rowsKm += rows[i].Dist;
      piecesKm += PieceKm(p);
    }
    const RoutePiece& first = r.RoutePieces.front();
    const RoutePiece& last = r.RoutePieces.back();
    // The summary adds the straight legs between the trip's ends and the line to the engine's length.
    const double networkKm = r.TotalKm - Km(r.OriginPoint.Lon, r.OriginPoint.Lat, first.Lons.front(), first.Lats.front()) -
                             Km(r.DestinationPoint.Lon, r.DestinationPoint.Lat, last.Lons.back(), last.Lats.back());
    EXPECT_NEAR(rowsKm, networkKm, 0.001 * networkKm + 0.01);
    EXPECT_NEAR(piecesKm, networkKm, 0.02 * networkKm);
    EXPECT_LT(Km(first.Lons.front(), first.Lats.front(), r.OriginPoint.Lon, r.OriginPoint.Lat), 30);
    EXPECT_LT(Km(last.Lons.back(), last.Lats.back(), r.DestinationPoint.Lon, r.DestinationPoint.Lat), 30);
  }

  RouteFixture f;
  RouteListKeepingUi ui;
  RouteContext c{*f.app, *f.app->map, f.app->vehicles, f.app->route, ui};

 private:
  std::optional<std::string> savedConfig_;
};

}  // namespace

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

