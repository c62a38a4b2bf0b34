// The itinerary and NOM-012 views, timed:
//   - the NOM-012 alternative-route search (up to 50 quiet recalculations) of a Guadalajara -
//     Monterrey truck trip with NOM-012 alerts on the bundled data (target under 5 s);
//   - the elevation profile of a Tijuana - Cancún route, sampling with the contour lookups and the
//     chart (target under 200 ms);
//   - the alerts list of a generated 5,000-row route (target under 50 ms), and of a route file's
//     100,000 alert entries of one road, each with its own alert (target well under a second).
//
//   bench_views [bundled data folder] [--benchmark_filter=...]
// The bundled folder is TRAMANTA_BUNDLED_DATA, the argument, or DataMex2 beside the program.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

#include "app/context/App.h"
#include "app/core/NomTable.h"
#include "app/map/Contours.h"
#include "app/route/RouteCalculation.h"
#include "app/views/AlertList.h"
#include "app/views/AlternativeSearch.h"
#include "app/views/ElevationProfile.h"
#include "bench/support/ProgramBench.h"
#include "platform/gdi/PictureBox.h"

namespace fs = std::filesystem;

namespace {

fs::path g_bundled;
fs::path g_work;

struct SilentBoxes : platform::ui::MessageBoxes {
  void Message(const QString&, const QString&) override {}
  bool AskYesNo(const QString&, const QString&) override { return true; }
};

// The vehicles grid names the first vehicle.
struct FirstVehicleUi : RouteUi {
  QString SelectedVehicleIndex() override { return QStringLiteral("0"); }
};

struct Place {
  float lon, lat;
};
const Place kGuadalajara{-103.3925f, 20.6767f}, kMonterrey{-100.3161f, 25.6866f};
const Place kTijuana{-117.0382f, 32.5149f}, kCancun{-86.8515f, 21.1619f};

// A program context on links to the bundled files, with its contours, class table and catalogue,
// and a 45 t truck: heavier than the roads of classes B to D allow.
class Session {
 public:
  Session() {
    folder_ = g_work / "session";
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "DataMex2");
    for (const fs::directory_entry& e : fs::directory_iterator(g_bundled))
      if (e.is_regular_file()) fs::create_symlink(fs::absolute(e.path()), folder_ / "DataMex2" / e.path().filename());
    app_ = std::make_unique<App>(platform::settings::SettingsStore(QString::fromStdString((folder_ / "config").string())),
                                 platform::shell::Shell(QStringLiteral("true")), std::make_unique<SilentBoxes>());
    const fs::path data = folder_ / "DataMex2";
    app_->core.DataFolder = QString::fromStdString(data.string());
    app_->core.WizardStep = 9;
    NomTable::LoadNomTable(data, app_->core.VehicleClassTable);
    app_->core.NomSectionCatalog = NomTable::LoadNomSectionCatalog(data);
    Contours::LoadContours(g_bundled, *app_->map);
    VehicleProfile truck;
    truck.T[43] = 12;
    truck.T[2] = 1000;
    truck.T[40] = 15000;
    truck.T[45] = 20;
    truck.T[1] = 2.6f;
    truck.T[0] = 4.25f;
    app_->vehicles.assign(1, truck);
    app_->route.KVnet = NetControl::Create();
    app_->route.KVcalc = CalcControl::Create();
  }
  ~Session() { fs::remove_all(folder_); }

  RouteContext Context() { return RouteContext{*app_, *app_->map, app_->vehicles, app_->route, ui_}; }
  App& app() { return *app_; }

  bool Calculate(Place from, Place to, double load) {
    TripRequest& t = app_->route.trip;
    t = TripRequest{};
    t.OriginLon = from.lon;
    t.OriginLat = from.lat;
    t.DestinationLon = to.lon;
    t.DestinationLat = to.lat;
    t.OriginLoad = load;
    t.TruckRouting = 1;
    app_->route.NetworkReady = QStringLiteral("0");
    RouteContext c = Context();
    RouteCalculation::CalculateRoute(c, 0);
    return app_->route.result.RouteCalculated == -1;
  }

  float Score() {
    AlertList::GridSCT g;
    AlertList::PopulateSCTList(g, app_->route.RouteAlerts, {});
    return AlertList::AlertScore(g, app_->route.RouteAlerts, app_->route.result.TotalKm);
  }

 private:
  fs::path folder_;
  std::unique_ptr<App> app_;
  FirstVehicleUi ui_;
};

bool HasBundled() { return fs::exists(g_bundled / "node.bin"); }

void BM_AlternativeSearch(benchmark::State& state) {
  if (!HasBundled()) {
    state.SkipWithError("bundled data folder not found");
    return;
  }
  Session s;
  float before = 0, after = 0;
  double alerts = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!s.Calculate(kGuadalajara, kMonterrey, 30)) {
      state.SkipWithError("no route from Guadalajara to Monterrey");
      return;
    }
    before = s.Score();
    alerts = AlertList::BuildAlertList(s.app().route.RouteAlerts, {}).rows.size();
    state.ResumeTiming();
    RouteContext c = s.Context();
    AlternativeSearch::BtnOptimize_Click(c, {});
    after = s.Score();
  }
  state.counters["alert_rows"] = alerts;
  state.counters["score_before"] = before;
  state.counters["score_after"] = after;
  state.counters["closures"] = static_cast<double>(s.app().route.SctClosurePoints.size() - 1);
  state.counters["target_ms"] = 5000;
}

void BM_ElevationProfile(benchmark::State& state) {
  if (!HasBundled()) {
    state.SkipWithError("bundled data folder not found");
    return;
  }
  Session s;
  if (!s.Calculate(kTijuana, kCancun, 0)) {
    state.SkipWithError("no route from Tijuana to Cancún");
    return;
  }
  const MapView::MapState& map = *s.app().map;
  ElevationProfile::Profile p;
  for (auto _ : state) {
    p = ElevationProfile::RouteProfile(s.app().route.result,
                                       [&map](float lon, float lat) { return Contours::ElevationAt(map, lon, lat); });
    platform::gdi::PictureBox box(ElevationProfile::kChartWidth / platform::gdi::kTwipsPerPixel,
                                  ElevationProfile::kChartHeight / platform::gdi::kTwipsPerPixel);
    ElevationProfile::DrawProfile(p, box);
    benchmark::DoNotOptimize(box.Image());
  }
  if (const char* out = std::getenv("TRAMANTA_PROFILE_PICTURE")) ElevationProfile::SaveProfilePicture(p, out);
  state.counters["km"] = s.app().route.result.TotalKm;
  state.counters["samples"] = p.Count();
  state.counters["target_ms"] = 200;
}

void BM_AlertList5000(benchmark::State& state) {
  // A 5,000-row route of 400 roads met in turn, some twice, a third of the rows alerted.
  std::mt19937 rng(7);
  std::vector<RouteAlert> alerts(1);
  const char* classes[] = {"ET", "A", "B", "C", "D", "N.C."};
  for (int i = 1; i <= 5000; ++i) {
    RouteAlert a;
    const int road = (i / 12) % 400;
    a.Name = "Carretera " + std::to_string(road);
    a.NomClass = classes[road % 6];
    a.GroupKey = a.Name + " - " + a.NomClass;
    a.Km = std::uniform_real_distribution<float>(0.05f, 3.0f)(rng);
    a.AlertText = rng() % 3 == 0 ? "Peso bruto excedido|Largo excedido" : "";
    a.KindCodeText = std::to_string(rng() % 10);
    a.RouteNumber = std::to_string(road);
    alerts.push_back(a);
  }
  PlaceNames places;
  places.state = [](float, float) { return std::string("Jalisco"); };
  size_t rows = 0;
  for (auto _ : state) {
    AlertList::GridSCT g = AlertList::BuildAlertList(alerts, places);
    rows = g.rows.size();
    benchmark::DoNotOptimize(g);
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["target_ms"] = 50;
}

void BM_AlertListOneRoad100000(benchmark::State& state) {
  // As many entries as a route file holds, all of one road, each alert text its own: the row's
  // alerts grow to 100,000.
  std::vector<RouteAlert> alerts(1);
  for (int i = 1; i <= 100000; ++i) {
    RouteAlert a;
    a.Name = "Carretera Torre\u00f3n - Matamoros";
    a.NomClass = "A";
    a.GroupKey = a.Name + " - " + a.NomClass;
    a.Km = 0.2f;
    a.AlertText = "Peso bruto excedido " + std::to_string(i);
    a.KindCodeText = "2";
    a.RouteNumber = "40";
    alerts.push_back(std::move(a));
  }
  PlaceNames places;
  places.state = [](float, float) { return std::string("Coahuila"); };
  size_t rows = 0, shown = 0;
  for (auto _ : state) {
    AlertList::GridSCT g = AlertList::BuildAlertList(alerts, places);
    rows = g.rows.size();
    shown = rows ? static_cast<size_t>(AlertList::AlertCount(g.rows[0])) : 0;
    benchmark::DoNotOptimize(g);
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["alerts"] = static_cast<double>(shown);
  state.counters["target_ms"] = 1000;
}

BENCHMARK(BM_AlternativeSearch)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_ElevationProfile)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_AlertList5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlertListOneRoad100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QGuiApplication qt(argc, argv);
  if (!benchsupport::PrepareProgramBench(argc, argv, "tramanta-bench-views", KVNET_LIBRARY, g_work, g_bundled)) return 1;
  return benchsupport::RunBenchmarks(argc, argv);
}
