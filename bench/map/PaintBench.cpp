// A full PaintMap of the bundled data at the country view and at a city view, 1600 x 1000
// pixels. The data folder comes from TRAMANTA_BUNDLED_DATA or the first argument; without it a
// generated country-sized network stands in. Targets: city under 100 ms, country under 250 ms.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cmath>
#include <cstdlib>
#include <random>

#include "app/map/MapIcons.h"
#include "app/map/MapPaint.h"
#include "app/map/MapTiles.h"
#include "bench/map/MapBenchMain.h"

using namespace MapView;

namespace {

std::filesystem::path g_folder;

// About 60,000 roads of ten vertices spread over the country, in a 30 x 30 grid.
void Generate(MapState& s) {
  s.grid = TileGrid{30, 900, -118.f, 14.f, -86.f, 33.f};
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> lon(-117.f, -87.f), lat(15.f, 32.f), step(-0.02f, 0.02f);
  for (int c = 1; c <= 9; ++c) {
    std::vector<std::pair<int32_t, MapFiles::RoadRecord>> recs;
    int n = c <= 5 ? 12000 : 1000;
    for (int i = 0; i < n; ++i) {
      MapFiles::RoadRecord r;
      float x = lon(rng), y = lat(rng);
      for (int k = 0; k < 10; ++k) {
        r.Lon.push_back(x += step(rng));
        r.Lat.push_back(y += step(rng));
      }
      r.Number = std::to_string(i % 200);
      r.Name = "Carretera " + std::to_string(i);
      r.loaded = true;
      recs.emplace_back(TileOfPoint(s.grid, r.Lon[0], r.Lat[0]), std::move(r));
    }
    std::sort(recs.begin(), recs.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<int32_t> tiles;
    for (auto& [t, r] : recs) {
      tiles.push_back(t);
      s.roads.records[static_cast<size_t>(c)].push_back(std::move(r));
    }
    s.roads.tiles[static_cast<size_t>(c)] = MapFiles::TileIndexFromSortedTiles(tiles, s.grid.TileCount);
  }
}

MapState& State() {
  static MapState* s = [] {
    auto* st = new MapState();
    if (!g_folder.empty() && std::filesystem::exists(g_folder / "31302.stp")) {
      LoadTileGrid(g_folder, st->grid);
      MapPaint::LoadMapLayers(g_folder, g_folder, *st);
    } else {
      Generate(*st);
    }
    st->icons = MakeMapIcons();
    st->Resize(1600, 1000);
    st->options.showPoi = true;
    return st;
  }();
  return *s;
}

void BM_PaintMapCountry(benchmark::State& state) {
  MapState& s = State();
  ZoomToCountry(s.view, s.map);
  for (auto _ : state) MapPaint::PaintMap(s);
  state.counters["scale"] = s.view.Scale;
}

void BM_PaintMapCity(benchmark::State& state) {
  MapState& s = State();
  CenterMapAt(s.view, -103.38f, 20.72f, 150000, s.map);
  for (auto _ : state) MapPaint::PaintMap(s);
  state.counters["scale"] = s.view.Scale;
}

BENCHMARK(BM_PaintMapCountry)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintMapCity)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunMapBenchmarks(argc, argv, g_folder, "generated"); }
