// The end-to-end route tests' fixture: the real engine library registered privately, a data
// folder of links to the bundled files (the route output is written there), places of the
// country, and a copy of each route list the engine writes.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/core/ItemReader.h"
#include "app/map/LabelBitmaps.h"
#include "app/route/RouteCalculation.h"
#include "app/route/RouteListRows.h"
#include "platform/automation/Registry.h"
#include "tests/app/route/RouteTestSupport.h"

namespace bundledtest {

using namespace routetest;
namespace fs = std::filesystem;

struct Place {
  const char* name;
  float lon, lat;
};
inline const Place kTijuana{"Tijuana", -117.0382f, 32.5149f};
inline const Place kHermosillo{"Hermosillo", -110.9559f, 29.0730f};
inline const Place kGuadalajara{"Guadalajara", -103.3925f, 20.6767f};
inline const Place kMexico{"Ciudad de México", -99.1332f, 19.4326f};
inline const Place kCancun{"Cancún", -86.8515f, 21.1619f};
// Inland of the port, so that the point lies on a road rather than on the ferry.
inline const Place kLaPaz{"La Paz", -110.33f, 24.12f};
inline const Place kLosMochis{"Los Mochis", -108.9937f, 25.7905f};

inline float Km(float lon1, float lat1, float lon2, float lat2) {
  return MapView::GreatCircleKm(lon1, lat1, lon2, lat2);
}

inline float PieceKm(const RoutePiece& p) {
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

}  // namespace bundledtest
