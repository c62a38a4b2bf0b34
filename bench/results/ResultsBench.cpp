// Route results: parsing the server's toll tariff reply for 5,000 booths (target under 20 ms).
#include <benchmark/benchmark.h>

#include <string>

#include "app/route/TollTariffs.h"

namespace {

std::string TariffReply(int booths) {
  std::string reply = std::to_string(booths) + "<||>";
  for (int b = 1; b <= booths; ++b) {
    reply += std::to_string(b) + "<|>" + (b % 7 == 0 ? "Sistema " + std::to_string(b / 7) + " |" : "") +
             "<|>Caseta " + std::to_string(b);
    for (int c = 0; c < 13; ++c) reply += "<|>" + std::to_string(20 + b % 50 + c * 12) + ".50";
    reply += "<|>" + std::string(b % 3 ? "0" : "1") + "<|><||>";
  }
  return reply;
}

void BM_ParseTariffReply5000(benchmark::State& state) {
  const std::string reply = TariffReply(5000);
  size_t rows = 0;
  for (auto _ : state) {
    auto table = TollTariffs::ParseTariffReply(reply);
    rows = table ? table->rows.size() : 0;
    benchmark::DoNotOptimize(rows);
  }
  state.counters["booths"] = static_cast<double>(rows - 1);
  state.SetLabel("target: under 20 ms");
}
BENCHMARK(BM_ParseTariffReply5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
