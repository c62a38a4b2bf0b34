// The searches over the bundled data: one town search (what a typed text costs) and the first
// postal-code lookup, which loads the table. The data folder comes from TRAMANTA_BUNDLED_DATA,
// the first argument or the "DataMex2" folder beside this program. Targets: a town search under
// 20 ms, the first postal-code lookup under 200 ms.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/map/RenderingCities.h"
#include "app/places/PlaceSearch.h"

namespace {

std::filesystem::path g_folder;

const MapView::MapState& Towns() {
  static MapView::MapState* s = [] {
    auto* st = new MapView::MapState();
    RenderingCities::LoadCities(g_folder, *st);
    return st;
  }();
  return *s;
}

size_t TownCount(const MapView::MapState& s) {
  return s.cities.c31051.size() + s.cities.c31052.size() + s.cities.c31053.size() + s.cities.c31054.size();
}

void BM_TownSearch(benchmark::State& state, const char* typed) {
  const MapView::MapState& s = Towns();
  PlaceSearch::ResultGrid grid(PlaceSearch::CitiesLayout());
  for (auto _ : state) PlaceSearch::SearchTowns(s, typed, grid);
  state.counters["towns"] = static_cast<double>(TownCount(s));
  state.counters["rows"] = grid.RowCount();
}

void BM_FirstZipCodeLookup(benchmark::State& state) {
  const std::filesystem::path file = g_folder / RenderingZipCodes::kZipCodeFile;
  size_t found = 0;
  for (auto _ : state) {
    RenderingZipCodes::ZipCodeTable table;
    found += RenderingZipCodes::LookupZipCode(table, file, "44100").Place != "-";
  }
  state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
  state.counters["fileKB"] = std::filesystem::exists(file) ? std::filesystem::file_size(file) / 1024.0 : 0;
}

BENCHMARK_CAPTURE(BM_TownSearch, gua, "gua")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TownSearch, san, "san")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TownSearch, guadalajara, "Guadalajara")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TownSearch, no_match, "zzzq")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstZipCodeLookup)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  g_folder = std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "DataMex2";
  if (const char* env = std::getenv("TRAMANTA_BUNDLED_DATA")) g_folder = env;
  if (argc > 1 && argv[1][0] != '-') g_folder = argv[1];
  std::printf("bundled data: %s%s\n", g_folder.string().c_str(),
              std::filesystem::exists(g_folder / "31054.stp") ? "" : " (missing: nothing to search)");
  std::printf("targets: town search under 20 ms, first postal-code lookup under 200 ms\n");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
