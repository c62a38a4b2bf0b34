// Scale of the data builder: synthetic country-scale networks (1, 3 and 10 million OSM nodes)
// written as OSM PBF, and complete data folders built from them by tramanta-databuild, which runs
// as a child process so that its own peak memory and CPU time are measured. Target: 5 million
// nodes in under 5 minutes on one core and under 8 GB.
//
//   bench_databuild [--benchmark_filter=...]   (files go to $TMPDIR; shared data from
//   TRAMANTA_SHARED_DATA or the configured path)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/netgen/NetGen.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

fs::path WorkDir() {
  const char* t = std::getenv("TMPDIR");
  fs::path p = fs::path(t && *t ? t : "/tmp") / "tramanta-bench-databuild";
  fs::create_directories(p);
  return p;
}

fs::path PbfFor(int64_t nodes) { return WorkDir() / ("net" + std::to_string(nodes) + ".osm.pbf"); }

void BM_GeneratePbf(benchmark::State& state) {
  const int64_t nodes = state.range(0);
  netgen::NetGenResult r;
  for (auto _ : state) {
    netgen::NetGenOptions opt;
    opt.nodes = nodes;
    r = netgen::WriteSyntheticPbf(PbfFor(nodes).string(), opt);
  }
  state.counters["osm_nodes"] = static_cast<double>(r.nodes);
  state.counters["junctions"] = static_cast<double>(r.junctions);
  state.counters["ways"] = static_cast<double>(r.ways);
  state.counters["pbf_MB"] = static_cast<double>(fs::file_size(PbfFor(nodes))) / 1e6;
}

void BM_BuildDataFolder(benchmark::State& state) {
  const int64_t nodes = state.range(0);
  if (!fs::exists(PbfFor(nodes))) {
    netgen::NetGenOptions opt;
    opt.nodes = nodes;
    netgen::WriteSyntheticPbf(PbfFor(nodes).string(), opt);
  }
  const char* shared = std::getenv("TRAMANTA_SHARED_DATA");
  const std::string sharedDir = shared && *shared ? shared : TRAMANTA_SHARED_DATA_DIR;
  const fs::path out = WorkDir() / ("DataMex2-" + std::to_string(nodes));
  double cpu = 0, peakMb = 0;
  for (auto _ : state) {
    fs::remove_all(out);
    std::vector<std::string> args = {TRAMANTA_DATABUILD_EXE, "--shared", sharedDir, "--towns", TRAMANTA_TOWNS_FILE,
                                     "--osm", PbfFor(nodes).string(), "--out", out.string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // One decoding thread: the figure is for one core.
    setenv("OSMIUM_POOL_THREADS", "1", 1);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("cannot start tramanta-databuild");
      return;
    }
    posix_spawn_file_actions_destroy(&fa);
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("tramanta-databuild failed");
      return;
    }
    cpu = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
          static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    peakMb = static_cast<double>(ru.ru_maxrss) / 1024.0;
  }
  state.counters["osm_nodes"] = static_cast<double>(nodes);
  state.counters["cpu_s"] = cpu;
  state.counters["peak_MB"] = peakMb;
  state.counters["under_5min_8GB"] = cpu < 300 && peakMb < 8192 ? 1 : 0;
  fs::remove_all(out);
}

}  // namespace

BENCHMARK(BM_GeneratePbf)->Arg(1000000)->Arg(3000000)->Arg(10000000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_BuildDataFolder)->Arg(1000000)->Arg(5000000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

BENCHMARK_MAIN();
