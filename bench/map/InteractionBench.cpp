// The map at work on the bundled data at a city view, 1600 x 1000 pixels: the hover cascade at a
// random point of the view (target under 1 ms) and a pan step, the preview of the shifted back
// buffer and the repaint of the back buffer once the pan is dropped (target under 60 ms). The
// data folder comes from TRAMANTA_BUNDLED_DATA or the first argument; without it the benchmarks
// report that they were skipped.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>
#include <random>

#include "app/map/interaction/MapHitCascades.h"
#include "app/map/MapIcons.h"
#include "app/map/MapPaint.h"
#include "app/map/MapTiles.h"
#include "app/map/ui/MapOverlays.h"
#include "bench/map/MapBenchMain.h"

using namespace MapView;

namespace {

std::filesystem::path g_folder;

// Guadalajara, at the scale of a few streets' width per label.
constexpr float kCityLon = -103.35f, kCityLat = 20.67f;
constexpr double kCityScale = 150000;

MapState* Load() {
  static MapState* s = [] () -> MapState* {
    if (g_folder.empty() || !std::filesystem::exists(g_folder / "31302.stp")) return nullptr;
    auto* st = new MapState();
    LoadTileGrid(g_folder, st->grid);
    MapPaint::LoadMapLayers(g_folder, g_folder, *st);
    st->icons = MakeMapIcons();
    st->Resize(1600, 1000);
    st->options.showPoi = true;
    CenterMapAt(st->view, kCityLon, kCityLat, kCityScale, st->map);
    MapPaint::PaintMap(*st);
    return st;
  }();
  return s;
}

// The loaded city view, or none (the benchmark then reports it was skipped).
MapState* State(benchmark::State& state) {
  MapState* s = Load();
  if (!s) state.SkipWithError("no bundled data");
  return s;
}

void BM_HoverCascadeCity(benchmark::State& state) {
  MapState* s = State(state);
  if (!s) return;
  CenterMapAt(s->view, kCityLon, kCityLat, kCityScale, s->map);
  TripRequest trip;
  MyLocations::PlacesList places;
  MapHitCascades::World w{*s, trip, places, true, {}};
  std::mt19937 rng(11);
  std::uniform_int_distribution<int32_t> px(0, static_cast<int32_t>(s->map.Width)), py(0, static_cast<int32_t>(s->map.Height));
  int64_t found = 0;
  for (auto _ : state) {
    int32_t x = px(rng), y = py(rng);
    const MapHitCascades::Hover h = MapHitCascades::HoverMapObject(w, x, y, false);
    found += h.tooltip.empty() ? 0 : 1;
    benchmark::DoNotOptimize(h);
  }
  state.counters["named"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}

void BM_PanPreviewCity(benchmark::State& state) {
  MapState* s = State(state);
  if (!s) return;
  PictureBox visible(1600, 1000);
  int step = 0;
  for (auto _ : state) {
    ++step;
    MapOverlays::DrawPanPreview(visible, s->Map2->Image(), 15.0 * (step % 40), 15.0 * (step % 25));
    benchmark::DoNotOptimize(visible.Image());
  }
}

void BM_PanDropRepaintCity(benchmark::State& state) {
  MapState* s = State(state);
  if (!s) return;
  CenterMapAt(s->view, kCityLon, kCityLat, kCityScale, s->map);
  double dir = 1;
  for (auto _ : state) {
    // Back and forth by 300 pixels, so the view stays over the city.
    s->view.OffsetX += dir * 300 * 15;
    dir = -dir;
    MapPaint::PaintMap(*s);
  }
  state.counters["scale"] = s->view.Scale;
}

BENCHMARK(BM_HoverCascadeCity)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PanPreviewCity)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanDropRepaintCity)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunMapBenchmarks(argc, argv, g_folder, "none"); }
