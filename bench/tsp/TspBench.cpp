// Running time and tour quality of the stop-order heuristics on road-like
// instances (stops scattered over a square, straight-line costs, a little
// direction-dependent noise for the asymmetric one).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/tsp/Tsp.h"

using namespace kvnet;

namespace {

TspMatrix Instance(int32_t m, bool asymmetric) {
  std::mt19937 rng(20261214u + static_cast<uint32_t>(m));
  std::vector<double> x(m + 1), y(m + 1);
  for (int32_t i = 1; i <= m; ++i) {
    x[i] = static_cast<double>(rng() % 100000) / 100.0;
    y[i] = static_cast<double>(rng() % 100000) / 100.0;
  }
  TspMatrix c(m);
  for (int32_t i = 1; i <= m; ++i)
    for (int32_t j = 1; j <= m; ++j) {
      double d = std::hypot(x[i] - x[j], y[i] - y[j]);
      if (asymmetric) d *= 1.0 + static_cast<double>(rng() % 200) / 1000.0;
      c(i, j) = i == j ? TspDiagonal : static_cast<float>(d);
    }
  return c;
}

// Closed tour: every stop tried as the start.
void BM_SymmetricClosedTour(benchmark::State& state) {
  const int32_t m = static_cast<int32_t>(state.range(0));
  const TspMatrix c = Instance(m, false);
  std::vector<int32_t> order(m + 1);
  double cost = 0;
  for (auto _ : state) {
    TSymmetricTspRun run;
    run.Matrix = &c;
    run.M = m;
    run.Order = order.data();
    cost = RunSymmetricTsp(run, 100, 0);
    benchmark::DoNotOptimize(order.data());
  }
  state.counters["stops"] = m;
  state.counters["tour_cost"] = cost;
}
BENCHMARK(BM_SymmetricClosedTour)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

// One nearest-neighbour start with its improvement passes.
void BM_SymmetricOneStart(benchmark::State& state) {
  const int32_t m = static_cast<int32_t>(state.range(0));
  const TspMatrix c = Instance(m, false);
  std::vector<int32_t> t(m + 2);
  double cost = 0;
  for (auto _ : state) {
    cost = SymmetricTsp(c, 1, m, t.data());
    benchmark::DoNotOptimize(t.data());
  }
  state.counters["stops"] = m;
  state.counters["tour_cost"] = cost;
}
BENCHMARK(BM_SymmetricOneStart)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

// Path from stop 1 with a free end: a dummy stop closes the tour and every stop
// but the first is tried as the last one, each try a full multi-start run.
void BM_SymmetricFreeEndPath(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  const int32_t m = n + 1;
  const TspMatrix e = Instance(n, false);
  TspMatrix c(m);
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t j = 1; j <= n; ++j) c(i, j) = e(i, j);
  for (int32_t i = 1; i <= m; ++i) c(i, m) = c(m, i) = TspForbidden;
  c(m, m) = TspDiagonal;
  c(m, 1) = c(1, m) = TspOpen;
  std::vector<int32_t> order(m + 1);
  double best = 0;
  for (auto _ : state) {
    TSymmetricTspRun run;
    run.Matrix = &c;
    run.M = m;
    run.Order = order.data();
    for (int32_t k = 2; k <= n; ++k) {
      c(k, m) = c(m, k) = TspOpen;
      const double cost = RunSymmetricTsp(run, 100, 0);
      c(k, m) = c(m, k) = TspForbidden;
      if (k == 2 || cost < best) best = cost;
    }
    benchmark::DoNotOptimize(order.data());
  }
  state.counters["stops"] = n;
  state.counters["path_cost"] = best;
}
BENCHMARK(BM_SymmetricFreeEndPath)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_AsymmetricTour(benchmark::State& state) {
  const int32_t m = static_cast<int32_t>(state.range(0));
  const TspMatrix c = Instance(m, true);
  std::vector<int32_t> order(m + 1);
  double cost = 0;
  for (auto _ : state) {
    Tatsp a(m);
    cost = a.Run(c, order.data());
    benchmark::DoNotOptimize(order.data());
  }
  state.counters["stops"] = m;
  state.counters["tour_cost"] = cost;
}
BENCHMARK(BM_AsymmetricTour)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

// Heuristic of the older member: best nearest-neighbour start, then segment moves.
void BM_SegmentMoveTour(benchmark::State& state) {
  const int32_t m = static_cast<int32_t>(state.range(0));
  const TspMatrix c = Instance(m, false);
  std::vector<int32_t> S(m + 1);
  double cost = 0;
  for (auto _ : state) {
    cost = ImproveTour(c, m, S.data());
    benchmark::DoNotOptimize(S.data());
  }
  state.counters["stops"] = m;
  state.counters["tour_cost"] = cost;
}
BENCHMARK(BM_SegmentMoveTour)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
