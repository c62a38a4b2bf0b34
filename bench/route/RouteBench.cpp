// The program's route calculation through the engine controls, on one core:
//   - engine set-up with the load of the bundled network (target under 1 s);
//   - the full calculation after set-up (snapping, route list, read-back, route-list rows) of a
//     trip from Tijuana to Cancún with three stops on the bundled data, median of 20 runs
//     (target under 300 ms);
//   - the same trip with two points on a generated network of about 2 million nodes, built once
//     into $TMPDIR/tramanta-bench-route by the network generator and the data builder (target
//     under 500 ms, median of 20 runs); its engine set-up is shown as setup_ms.
//
//   bench_route [bundled data folder] [--benchmark_filter=...]
// The bundled folder is TRAMANTA_BUNDLED_DATA, the argument, or DataMex2 beside the program.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "app/context/App.h"
#include "app/route/EngineSetup.h"
#include "app/route/RouteCalculation.h"
#include "bench/netgen/NetGen.h"
#include "bench/support/ProgramBench.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int64_t kGeneratedOsmNodes = 6'100'000;  // about 2 million junctions

fs::path g_bundled;
fs::path g_work;

struct SilentBoxes : platform::ui::MessageBoxes {
  void Message(const QString&, const QString&) override {}
  bool AskYesNo(const QString&, const QString&) override { return true; }
};

struct Stop {
  const char* name;
  float lon, lat;
};
const Stop kTijuana{"Tijuana", -117.0382f, 32.5149f};
const Stop kCancun{"Cancún", -86.8515f, 21.1619f};
const std::vector<Stop> kStops = {
    {"Hermosillo", -110.9559f, 29.0730f}, {"Guadalajara", -103.3925f, 20.6767f}, {"Ciudad de México", -99.1332f, 19.4326f}};

// A program context whose data folder holds links to a network's files, so the route output is
// written into a folder of its own; the engine controls created from the registered library.
class Session {
 public:
  explicit Session(const fs::path& network) {
    static int n = 0;
    folder_ = g_work / ("session" + std::to_string(++n));
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "DataMex2");
    for (const fs::directory_entry& e : fs::directory_iterator(network))
      if (e.is_regular_file()) fs::create_symlink(fs::absolute(e.path()), folder_ / "DataMex2" / e.path().filename());
    app_ = std::make_unique<App>(platform::settings::SettingsStore(QString::fromStdString((folder_ / "config").string())),
                                 platform::shell::Shell(QStringLiteral("true")), std::make_unique<SilentBoxes>());
    app_->core.DataFolder = QString::fromStdString((folder_ / "DataMex2").string());
    app_->core.WizardStep = 9;
    app_->route.KVnet = NetControl::Create();
    app_->route.KVcalc = CalcControl::Create();
  }
  ~Session() { fs::remove_all(folder_); }

  RouteContext Context() { return RouteContext{*app_, *app_->map, app_->vehicles, app_->route, ui_}; }
  RoutePlanning& route() { return app_->route; }

  // Both passes of the set-up; false when the network did not load.
  bool SetUpEngine() {
    RouteContext c = Context();
    route().NetworkReady = QStringLiteral("0");
    const auto start = std::chrono::steady_clock::now();
    EngineSetup::SetupRoutingEngine(c, 0);
    EngineSetup::SetupRoutingEngine(c, 1);
    setupMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return route().NetworkReady == QStringLiteral("1");
  }
  double setupMs = 0;  // the last set-up, network load included

  void Trip(const std::vector<Stop>& stops) {
    TripRequest& t = route().trip;
    t = TripRequest{};
    t.OriginLon = kTijuana.lon;
    t.OriginLat = kTijuana.lat;
    t.DestinationLon = kCancun.lon;
    t.DestinationLat = kCancun.lat;
    for (const Stop& s : stops) Trip::SetStop(t, {s.name, s.lon, s.lat}, kPlacePoint);
  }

  bool Calculate() {
    RouteContext c = Context();
    RouteCalculation::CalculateRoute(c, 0);
    return route().result.RouteCalculated == -1;
  }

 private:
  fs::path folder_;
  std::unique_ptr<App> app_;
  RouteUi ui_;
};

// One session per network, set up on first use and kept for the repetitions.
Session* Ready(const fs::path& network, benchmark::State& state) {
  static std::map<fs::path, std::unique_ptr<Session>> sessions;
  auto& s = sessions[network];
  if (!s) {
    s = std::make_unique<Session>(network);
    if (!s->SetUpEngine()) {
      state.SkipWithError(("the network of " + network.string() + " did not load").c_str());
      s.reset();
      return nullptr;
    }
  }
  return s.get();
}

bool HasNetwork(const fs::path& folder) { return !folder.empty() && fs::exists(folder / "node.bin"); }

// The generated network's data folder, built once and kept; empty when it cannot be built.
fs::path GeneratedNetwork() {
  const fs::path out = g_work / ("DataMex2-" + std::to_string(kGeneratedOsmNodes));
  if (HasNetwork(out)) return out;
#ifdef TRAMANTA_DATABUILD_EXE
  const fs::path pbf = g_work / ("net" + std::to_string(kGeneratedOsmNodes) + ".osm.pbf");
  if (!fs::exists(pbf)) {
    netgen::NetGenOptions opt;
    opt.nodes = kGeneratedOsmNodes;
    netgen::WriteSyntheticPbf(pbf.string(), opt);
  }
  std::printf("building the generated network's data folder (once, several minutes)...\n");
  std::fflush(stdout);
  const char* shared = std::getenv("TRAMANTA_SHARED_DATA");
  std::vector<std::string> args = {TRAMANTA_DATABUILD_EXE,
                                   "--shared",
                                   shared && *shared ? shared : TRAMANTA_SHARED_DATA_DIR,
                                   "--towns",
                                   TRAMANTA_TOWNS_FILE,
                                   "--osm",
                                   pbf.string(),
                                   "--out",
                                   out.string()};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, (g_work / "databuild.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int started = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  int status = 0;
  if (started != 0 || waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
#endif
  return HasNetwork(out) ? out : fs::path{};
}

// The node count the data builder reported for a folder it built ("network: N nodes, ...").
double ReportedNodes() {
  std::ifstream log(g_work / "databuild.log");
  std::string line;
  std::smatch m;
  static const std::regex pattern("network: ([0-9]+) nodes");
  while (std::getline(log, line))
    if (std::regex_search(line, m, pattern)) return std::stod(m[1]);
  return 0;
}

void BM_EngineSetup(benchmark::State& state) {
  if (!HasNetwork(g_bundled)) {
    state.SkipWithError("bundled data folder not found");
    return;
  }
  Session s(g_bundled);
  for (auto _ : state)
    if (!s.SetUpEngine()) state.SkipWithError("the bundled network did not load");
  state.counters["target_ms"] = 1000;
}

void CalculateOn(benchmark::State& state, const fs::path& network, const std::vector<Stop>& stops, double target) {
  Session* s = Ready(network, state);
  if (!s) return;
  s->Trip(stops);
  for (auto _ : state)
    if (!s->Calculate()) state.SkipWithError("no route held");
  state.counters["km"] = s->route().result.TotalKm;
  state.counters["setup_ms"] = s->setupMs;
  state.counters["pieces"] = static_cast<double>(s->route().result.RoutePieces.size());
  state.counters["target_ms"] = target;
}

void BM_CalculateRouteBundled(benchmark::State& state) {
  if (!HasNetwork(g_bundled)) {
    state.SkipWithError("bundled data folder not found");
    return;
  }
  CalculateOn(state, g_bundled, kStops, 300);
}

void BM_CalculateRouteGenerated(benchmark::State& state) {
  static const fs::path network = GeneratedNetwork();
  if (network.empty()) {
    state.SkipWithError("generated network not built (needs the data builder and the shared data)");
    return;
  }
  CalculateOn(state, network, {}, 500);
  state.counters["nodes"] = ReportedNodes();
}

BENCHMARK(BM_EngineSetup)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CalculateRouteBundled)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_CalculateRouteGenerated)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QGuiApplication qt(argc, argv);
  // One core: the figures are for a single-threaded calculation.
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu(), &one);
  sched_setaffinity(0, sizeof one, &one);

  if (!benchsupport::PrepareProgramBench(argc, argv, "tramanta-bench-route", KVNET_LIBRARY, g_work, g_bundled)) return 1;
  return benchsupport::RunBenchmarks(argc, argv);
}
