// A kept copy of a 100,000-vehicle list compared with the list being saved and the list as this
// window read it, each a few hundred vehicles apart: changed there, changed here, added, deleted,
// and many vehicles of one key.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/vehicles/MyVehicles.h"

namespace {

VehicleProfile Vehicle(int i) {
  VehicleProfile v = MyVehicles::DefaultVehicle();
  // One vehicle in ten shares its name, and so its key, with nine others.
  v.name = i % 10 == 0 ? "Van" : "Torton " + std::to_string(i);
  v.key = v.name + " ";
  v.T[13] = static_cast<float>(i % 1000);
  return v;
}

void BM_CompareWithCopy100000(benchmark::State& state) {
  constexpr int kVehicles = 100000;
  std::vector<VehicleProfile> known, copy;
  VehicleList list(1, MyVehicles::DefaultVehicle());
  for (int i = 0; i < kVehicles; ++i) {
    const VehicleProfile v = Vehicle(i);
    known.push_back(v);
    VehicleProfile here = v, there = v;
    if (i % 300 == 1) here.T[13] += 1;   // changed here
    if (i % 300 == 2) there.T[13] += 2;  // changed there
    if (i % 500 != 3) list.push_back(here);  // deleted here
    copy.push_back(there);
  }
  for (int i = 0; i < 200; ++i) copy.push_back(Vehicle(kVehicles + i));  // added there
  size_t offered = 0;
  for (auto _ : state) {
    const MyVehicles::CopyComparison compared = MyVehicles::CompareWithCopy(copy, list, known);
    offered = compared.missing.size() + compared.changedThere.size();
    benchmark::DoNotOptimize(compared);
  }
  state.counters["offered"] = static_cast<double>(offered);
  state.counters["target_ms"] = 1000;
}

BENCHMARK(BM_CompareWithCopy100000)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
