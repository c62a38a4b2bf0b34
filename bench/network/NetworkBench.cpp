// NWLoad against plain read() of the same bytes, resident memory of a loaded network against
// the size of its files, shape-point and road-name reads (cached and on demand) and snapping
// with Coordinate2Location. The network (about 2.1 million nodes, 4.2 million links over
// Mexico) is written once per run into a temporary folder.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/support/PlainRead.h"
#include "bench/support/Resident.h"
#include "engine/netwriter/NetworkGraph.h"
#include "engine/network/TKVnetBase.h"

namespace {

namespace fs = std::filesystem;
using namespace kvnet;

// 2,100,000 nodes; horizontal and vertical neighbours give 1,499 × 1,400 + 1,500 × 1,399 =
// 4,197,100 links.
constexpr int kCols = 1500, kRows = 1400;  // 2.1 million nodes
constexpr double kMinX = -117.0, kMaxX = -86.8, kMinY = 14.5, kMaxY = 32.7;
// The files whose sizes make up the byte totals and that BM_PlainRead reads.
const char* kFiles[] = {"node.bin", "link.bin", "coord.bin", "dist.bin", "coord3.bin", "spatialindex.bin"};

// Owns the generated folders; at exit the destructor deletes the root, ignoring errors, unless the
// root came from BENCH_NETWORK_DIR.
struct Network {
  std::string plain, keyed;  // folders
  ~Network() {
    std::error_code ec;
    if (!root.empty() && !keep) fs::remove_all(root, ec);
  }
  fs::path root;
  bool keep = false;
};

Network& Data() {
  // Built once on first use; main calls Data() before any benchmark, so generating and writing
  // stay out of the timings.
  static Network net = [] {
    Network n;
    // BENCH_NETWORK_DIR keeps the generated folders there and reuses them on the next run.
    if (const char* keep = std::getenv("BENCH_NETWORK_DIR")) {
      n.root = keep;
      n.keep = true;
      n.plain = (n.root / "plain").string();
      n.keyed = (n.root / "keyed").string();
      // Only the keyed folder's spatial index is checked, and the keyed copy is written after the
      // plain one; without it the network is regenerated into the same root.
      if (fs::exists(fs::path(n.keyed) / "spatialindex.bin")) return n;
    } else {
      std::string base = (fs::temp_directory_path() / "bench-network-XXXXXX").string();
      // mkdtemp fills in the trailing XXXXXX in place, which is why base is a mutable string.
      if (!::mkdtemp(base.data())) std::abort();
      n.root = base;
    }
    // Fixed seeds give the same network on every run.
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    TNetworkGraph g;
    g.Reserve(static_cast<size_t>(kCols) * kRows, 2ull * kCols * kRows, static_cast<size_t>(kCols) * kRows);
    const double dx = (kMaxX - kMinX) / (kCols - 1), dy = (kMaxY - kMinY) / (kRows - 1);
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) g.AddNode(kMinX + (c + jitter(rng)) * dx, kMinY + (r + jitter(rng)) * dy);
    const char* names[] = {"Carretera Federal 57", "Autopista Mexico-Queretaro", "Calle Hidalgo", "Av. Juarez",
                           "Camino Real", "Periferico Sur", "Boulevard Morelos", "Libramiento Norte"};
    // Ids count from 1 in the row-by-row order in which the loop above adds the nodes.
    auto node = [](int c, int r) { return r * kCols + c + 1; };
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) {
        const int a = node(c, r);
        if (c + 1 < kCols) {
          const int b = node(c + 1, r);
          // Only horizontal links get a bend, a midpoint moved in latitude by up to ±0.06 of a
          // row; vertical links have no shape points.
          const TFloatPoint bend{(g.NodeX(a) + g.NodeX(b)) / 2, (g.NodeY(a) + g.NodeY(b)) / 2 + jitter(rng) * dy * 0.2};
          g.AddLink(a, b, -1, static_cast<uint16_t>(1 + rng() % 5), {&bend, 1}, names[rng() % 8]);
        }
        if (r + 1 < kRows)
          g.AddLink(a, node(c, r + 1), -1, static_cast<uint16_t>(1 + rng() % 5), {}, names[rng() % 8]);
      }
    n.plain = (n.root / "plain").string();
    n.keyed = (n.root / "keyed").string();
    fs::create_directories(n.plain);
    fs::create_directories(n.keyed);
    TNetWriteOptions o;
    if (WriteNetwork(g, n.plain, o) != 0) std::abort();
    // The same graph is written a second time with a key, so the two BM_NWLoad runs load equal
    // content.
    o.EncryptionKey = 7740;
    if (WriteNetwork(g, n.keyed, o) != 0) std::abort();
    return n;
  }();
  return net;
}

// fs::file_size throws if any listed file is missing.
int64_t FilesBytes(const std::string& dir) {
  int64_t total = 0;
  for (const char* f : kFiles) total += static_cast<int64_t>(fs::file_size(fs::path(dir) / f));
  return total;
}

void BM_PlainRead(benchmark::State& state) {
  const std::string dir = Data().plain;
  std::vector<char> buf;
  for (auto _ : state) {
    for (const char* f : kFiles) {
      const std::string path = dir + "/" + f;
      benchsupport::PlainRead(path, buf);
      benchmark::DoNotOptimize(buf.data());
    }
  }
  // Throughput counts every listed file once per iteration.
  state.SetBytesProcessed(state.iterations() * FilesBytes(dir));
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

void BM_NWLoad(benchmark::State& state) {
  // The same object reloads on each iteration; the node and link counters read the last load.
  const bool keyed = state.range(0) != 0;
  const std::string dir = keyed ? Data().keyed : Data().plain;
  TKVnetBase net;
  net.SetEncryptionKey(keyed ? 7740 : 0);
  net.SetDirectory(dir);
  for (auto _ : state) {
    if (net.NWLoad() != 0) state.SkipWithError("NWLoad failed");
  }
  state.SetBytesProcessed(state.iterations() * FilesBytes(dir));
  state.counters["nodes"] = net.NodeMax();
  state.counters["links"] = net.LinkMax();
}
BENCHMARK(BM_NWLoad)->Arg(0)->Arg(1)->ArgName("scrambled")->Unit(benchmark::kMillisecond);

void BM_LinkPolyline(benchmark::State& state) {
  TKVnetBase net;
  net.SetCoord3Cache(state.range(0) != 0);
  net.SetDirectory(Data().plain);
  if (net.NWLoad() != 0) state.SkipWithError("NWLoad failed");
  std::mt19937 rng(1);
  TSegments s;
  for (auto _ : state) {
    // Link ids are drawn from 1..LinkMax, and the segment buffer is reused between calls.
    const int32_t l = 1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(net.LinkMax()));
    benchmark::DoNotOptimize(net.LinkPolyline(l, s));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LinkPolyline)->Arg(0)->Arg(1)->ArgName("cached");

void BM_RoadName(benchmark::State& state) {
  TKVnetBase net;
  net.SetDirectory(Data().plain);
  // The second argument to RoadNameLoad follows the benchmark's cached flag.
  if (net.NWLoad() != 0 || net.RoadNameLoad(1, state.range(0) != 0) != 0) state.SkipWithError("load failed");
  std::mt19937 rng(2);
  std::string text;
  for (auto _ : state) {
    const int32_t l = 1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(net.LinkMax()));
    benchmark::DoNotOptimize(net.RoadName1_Get(1, l, text));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RoadName)->Arg(0)->Arg(1)->ArgName("cached");

void BM_Coordinate2Location(benchmark::State& state) {
  TKVnetBase net;
  net.SetCoord3Cache(state.range(0) != 0);
  net.SetDirectory(Data().plain);
  if (net.NWLoad() != 0) state.SkipWithError("NWLoad failed");
  std::mt19937 rng(3);
  // Points are uniform over the generated box, so each one lands among the network; the snap
  // outputs are discarded.
  std::uniform_real_distribution<double> ux(kMinX, kMaxX), uy(kMinY, kMaxY);
  int32_t link, side;
  double pct, dist, xn, yn;
  for (auto _ : state) {
    if (net.Coordinate2Location(ux(rng), uy(rng), link, pct, side, dist, xn, yn) != 0)
      state.SkipWithError("snap failed");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Coordinate2Location)->Arg(0)->Arg(1)->ArgName("cached");

int64_t HeapBytes() {
  // glibc's mallinfo2: bytes in use in the arenas plus bytes in mmapped blocks.
  const struct mallinfo2 m = mallinfo2();
  return static_cast<int64_t>(m.uordblks + m.hblkhd);
}

// Memory held by one loaded network, against the bytes of the files loaded: the heap it
// allocates and the growth of the process's resident set (which also counts the pages of
// on-demand shape points read so far, none right after the load).
void ReportMemory() {
  const std::string dir = Data().plain;
  const double files = static_cast<double>(FilesBytes(dir));
  for (bool cached : {false, true}) {
    // Baselines are taken before the network object exists, and it is destroyed at the end of each
    // pass, so the second pass starts after the first one's memory is back with the allocator.
    const int64_t heap0 = HeapBytes(), rss0 = benchsupport::ResidentBytes();
    TKVnetBase net;
    net.SetCoord3Cache(cached);
    net.SetDirectory(dir);
    if (net.NWLoad() != 0) std::abort();
    const double heap = static_cast<double>(HeapBytes() - heap0), rss = static_cast<double>(benchsupport::ResidentBytes() - rss0);
    std::printf("Loaded network, %s shape points: heap %.1f MB (%.2f x files), resident +%.1f MB (%.2f x), files %.1f MB\n",
                cached ? "cached" : "on-demand", heap / 1e6, heap / files, rss / 1e6, rss / files, files / 1e6);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Unknown flags end the run with 1 before any data is generated.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Data();
  ReportMemory();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
