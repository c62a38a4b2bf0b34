// Route searches on a generated country-sized network (about 2 million nodes), against Boost
// Graph Library's Dijkstra on a compressed-sparse-row copy of the same graph, same queries,
// same run; the 10-stop optimised route list and its stop-order matrix with 1, 2, 4 and 8
// threads; the first and the tenth route after the same network is loaded from its files.
// Prints medians, settled nodes and the ratios.
//
//   bench_calc [--side=N] [--queries=N]      (defaults 1415 -> 2,002,225 nodes, 200 queries)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include <boost/graph/compressed_sparse_row_graph.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>

#include <unistd.h>

#include "bench/support/PlainRead.h"
#include "bench/support/Resident.h"
#include "engine/calc/TKVcalc.h"
#include "engine/netwriter/NetworkGraph.h"
#include "engine/network/LargeArrays.h"

namespace {

using namespace kvnet;

// Default grid side and query count; main replaces them from --side= and --queries= before
// Generate reads them.
int gSide = 1415;
int gQueries = 200;

// Bundled edge property of the Boost copy; w holds the link's travel time in minutes, the same
// value the engine routes on.
struct EdgeW {
  float w;
};
using Csr = boost::compressed_sparse_row_graph<boost::directedS, boost::no_property, EdgeW>;

// The one generated network every series uses through gWorld. net's arrays are 1-based with index
// 0 unused, while csr and the grid arrays use 0-based vertices, so node v of net is vertex v - 1
// of csr.
struct World {
  TKVnetBase net;
  TKVcalc calc;
  Csr csr;
  std::vector<std::pair<int32_t, int32_t>> queries;  // network node numbers
  // The reference floor's graph: the same arcs in grid order (row by row), the best layout
  // a one-to-many search can have on this network.
  std::vector<int32_t> gridOf;  // network node -> grid index, 0-based
  // Offsets by grid index, n + 1 entries: the arcs leaving grid node v are gridArcs[gridStart[v]]
  // up to, not including, gridArcs[gridStart[v + 1]].
  TNetArray<uint32_t> gridStart;
  // Each arc is (target grid index, minutes), 8 bytes.
  TNetArray<std::pair<uint32_t, float>> gridArcs;
};

// Set by main to a World on its stack before any benchmark runs; every Run function dereferences
// it without a check.
World* gWorld = nullptr;

// A jittered grid over a Mexico-sized box with a road hierarchy: a motorway every 20th row and
// column, a primary road every 5th, local streets between them (some one-way), and link lengths
// longer than their straight line, as roads with shape points are.
void Generate(World& w, int side, uint32_t seed) {
  // A fixed seed from main gives the same network and the same queries on every run, so results
  // can be compared between runs.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> unit(0, 1);
  // With the default side of 1415 this is 2,002,225 nodes.
  const int32_t n = side * side;
  std::vector<double> x(static_cast<size_t>(n) + 1), y(static_cast<size_t>(n) + 1);
  // Row-major and 1-based: (0,0) is node 1 and (1,0) is node side + 1.
  auto id = [&](int r, int c) { return r * side + c + 1; };
  // The box is 17 degrees wide and 14 tall; with side 1415 the spacing is about 0.012 by 0.0099
  // degrees.
  const double dx = 17.0 / side, dy = 14.0 / side;
  for (int r = 0; r < side; ++r)
    for (int c = 0; c < side; ++c) {
      // Each node is moved by up to 30% of the spacing either way from its grid point.
      x[static_cast<size_t>(id(r, c))] = -114.0 + c * dx + (unit(rng) - 0.5) * dx * 0.6;
      y[static_cast<size_t>(id(r, c))] = 15.5 + r * dy + (unit(rng) - 0.5) * dy * 0.6;
    }
  // A link before renumbering; along and against tell whether a to b and b to a may be driven.
  struct L {
    int32_t a, b;
    float km, min;
    bool along, against;
  };
  std::vector<L> links;
  links.reserve(static_cast<size_t>(n) * 2 + n / 10);
  auto add = [&](int32_t a, int32_t b, int cls) {
    // Flat-earth distance: 111.32 km per degree of longitude scaled by the cosine of a's latitude,
    // 110.57 km per degree of latitude.
    const double kx = (x[a] - x[b]) * 111.32 * std::cos(y[a] * M_PI / 180), ky = (y[a] - y[b]) * 110.57;
    // Up to 25% longer than the straight line.
    const double km = std::sqrt(kx * kx + ky * ky) * (1.0 + 0.25 * unit(rng));
    // Speeds in km/h: 110 on motorways, 80 on primaries, 40 or 60 at random on local streets.
    const double v = cls == 1 ? 110 : cls == 2 ? 80 : (unit(rng) < 0.5 ? 40 : 60);
    bool along = true, against = true;
    // About 8% of local links become one-way, in a random direction.
    if (cls == 3 && unit(rng) < 0.08) (rng() % 2 ? along : against) = false;
    // Minutes are km / speed * 60; for example 1.2 km at 60 km/h gives 1.2 minutes.
    links.push_back(L{a, b, static_cast<float>(km), static_cast<float>(km / v * 60), along, against});
  };
  for (int r = 0; r < side; ++r)
    for (int c = 0; c < side; ++c) {
      // A horizontal link takes its row's class and a vertical one its column's: rows 0, 20, 40
      // are motorways, rows 5, 10, 15 primaries, the rest local.
      const int rowCls = r % 20 == 0 ? 1 : r % 5 == 0 ? 2 : 3;
      const int colCls = c % 20 == 0 ? 1 : c % 5 == 0 ? 2 : 3;
      // Motorway and primary links are always present; a local link is kept with probability 0.92,
      // leaving gaps.
      if (c + 1 < side && (rowCls < 3 || unit(rng) < 0.92)) add(id(r, c), id(r, c + 1), rowCls);
      if (r + 1 < side && (colCls < 3 || unit(rng) < 0.92)) add(id(r, c), id(r + 1, c), colCls);
      // A local diagonal to the next row and column for about 5% of nodes.
      if (r + 1 < side && c + 1 < side && unit(rng) < 0.05) add(id(r, c), id(r + 1, c + 1), 3);
    }
  const int32_t m = static_cast<int32_t>(links.size());
  std::vector<int32_t> val(static_cast<size_t>(n) + 1, 0);
  for (const L& k : links) ++val[static_cast<size_t>(k.a)], ++val[static_cast<size_t>(k.b)];
  // Valency counts links at a node in either direction, one-way or not; levels is the largest
  // valency.
  const int32_t levels = *std::max_element(val.begin(), val.end());
  // Nodes by descending valency, stable.
  std::vector<int32_t> order(static_cast<size_t>(n));
  std::iota(order.begin(), order.end(), 1);
  // Ties keep grid order. Numbering by descending valency makes the nodes with at least s links
  // exactly numbers 1 to FValencyCount[s], which the per-level adjacency arrays below rely on.
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return val[a] > val[b]; });
  std::vector<int32_t> map(static_cast<size_t>(n) + 1);
  // map takes a generated node to its network number; the busiest node gets 1.
  for (int32_t i = 0; i < n; ++i) map[static_cast<size_t>(order[static_cast<size_t>(i)])] = i + 1;
  TKVnetBase& net = w.net;
  net.FNodeCount = n;
  net.FLinkCount = m;
  net.FFromNode.assign(static_cast<size_t>(m) + 1, 0);
  net.FToNode.assign(static_cast<size_t>(m) + 1, 0);
  net.FLinkDist.assign(static_cast<size_t>(m) + 1, 0);
  net.FLinkTime.assign(static_cast<size_t>(m) + 1, 0);
  net.FNodeX.assign(static_cast<size_t>(n) + 1, 0);
  net.FNodeY.assign(static_cast<size_t>(n) + 1, 0);
  for (int32_t v = 1; v <= n; ++v) {
    net.FNodeX[static_cast<size_t>(map[v])] = x[v];
    net.FNodeY[static_cast<size_t>(map[v])] = y[v];
  }
  net.FLevels = levels;
  // FValencyCount[s] ends as the number of nodes with at least s links; e.g. valencies 4, 3, 3
  // give 3 nodes at levels 1 to 3 and 1 at level 4.
  net.FValencyCount.assign(static_cast<size_t>(levels) + 2, 0);
  for (int32_t v = 1; v <= n; ++v)
    for (int32_t s = 1; s <= val[v]; ++s) ++net.FValencyCount[static_cast<size_t>(s)];
  net.FAdjacency.assign(static_cast<size_t>(levels) + 1, {});
  // Level s only needs room for nodes 1 to FValencyCount[s], thanks to the numbering above.
  for (int32_t s = 1; s <= levels; ++s) net.FAdjacency[static_cast<size_t>(s)].assign(static_cast<size_t>(net.FValencyCount[s]) + 1, 0);
  // fill[v] counts the links already placed at v, so each link goes into v's next level.
  std::vector<int32_t> fill(static_cast<size_t>(n) + 1, 0);
  std::vector<std::pair<size_t, size_t>> edges;
  std::vector<EdgeW> weights;
  edges.reserve(links.size() * 2);
  weights.reserve(links.size() * 2);
  for (int32_t i = 1; i <= m; ++i) {
    const L& k = links[static_cast<size_t>(i) - 1];
    const int32_t a = map[k.a], b = map[k.b];
    net.FFromNode[static_cast<size_t>(i)] = a;
    net.FToNode[static_cast<size_t>(i)] = b;
    net.FLinkDist[static_cast<size_t>(i)] = k.km;
    net.FLinkTime[static_cast<size_t>(i)] = k.min;
    // The entry is the link number when the link may be left from this end and its negative when
    // that direction is closed.
    net.FAdjacency[static_cast<size_t>(++fill[a])][static_cast<size_t>(a)] = k.along ? i : -i;
    net.FAdjacency[static_cast<size_t>(++fill[b])][static_cast<size_t>(b)] = k.against ? i : -i;
    // Boost gets only the drivable directions, 0-based, weighted in minutes.
    if (k.along) edges.push_back({static_cast<size_t>(a - 1), static_cast<size_t>(b - 1)}), weights.push_back({k.min});
    if (k.against) edges.push_back({static_cast<size_t>(b - 1), static_cast<size_t>(a - 1)}), weights.push_back({k.min});
  }
  net.FRoundabout.Resize(static_cast<size_t>(m) + 1);
  net.FAttributeBit12.Resize(static_cast<size_t>(m) + 1);
  net.FNoUTurnAtFrom.Resize(static_cast<size_t>(m) + 1);
  net.FNoUTurnAtTo.Resize(static_cast<size_t>(m) + 1);
  // main binds world.calc before calling Generate, so the attached-calculator calls here are made
  // after every array is filled.
  net.FLoaded = true;
  net.AttachedCalcsResize();
  net.AttachedCalcsReset();
  w.gridOf.assign(static_cast<size_t>(n) + 1, 0);
  // gridOf takes a network number back to its 0-based row-major grid index, r * side + c.
  for (int32_t v = 1; v <= n; ++v) w.gridOf[static_cast<size_t>(map[v])] = v - 1;
  {
    std::vector<uint32_t> degree(static_cast<size_t>(n) + 1, 0);
    // Out-degree per grid node, counted from the directed edge list (edges are 0-based network
    // numbers, hence the + 1).
    for (const auto& e : edges) ++degree[static_cast<size_t>(w.gridOf[e.first + 1])];
    w.gridStart.assign(static_cast<size_t>(n) + 1, 0);
    // Prefix sum: degrees 3 and 2 give starts 0, 3, 5.
    for (int32_t v = 0; v < n; ++v) w.gridStart[static_cast<size_t>(v) + 1] = w.gridStart[static_cast<size_t>(v)] + degree[static_cast<size_t>(v)];
    w.gridArcs.resize(edges.size());
    // Write cursors, one per node, starting at each node's first arc slot.
    std::vector<uint32_t> fillAt(w.gridStart.begin(), w.gridStart.end() - 1);
    for (size_t k = 0; k < edges.size(); ++k) {
      const auto a = static_cast<uint32_t>(w.gridOf[edges[k].first + 1]), b = static_cast<uint32_t>(w.gridOf[edges[k].second + 1]);
      w.gridArcs[fillAt[a]++] = {b, weights[k].w};
    }
  }
  // edges_are_unsorted_multi_pass lets Boost sort the unsorted edge list itself, walking it more
  // than once.
  w.csr = Csr(boost::edges_are_unsorted_multi_pass, edges.begin(), edges.end(), weights.begin(), static_cast<size_t>(n));
  // Long queries: endpoints at least a third of the box apart.
  while (static_cast<int>(w.queries.size()) < gQueries) {
    const int32_t a = 1 + static_cast<int32_t>(rng() % n), b = 1 + static_cast<int32_t>(rng() % n);
    if (std::fabs(net.FNodeX[a] - net.FNodeX[b]) + std::fabs(net.FNodeY[a] - net.FNodeY[b]) > 31.0 / 3) w.queries.push_back({a, b});
  }
}

// Thrown by the visitor to leave dijkstra_shortest_paths once the target is examined, so Boost
// does one-to-one work like Route.
struct Found {};
struct StopAt : boost::default_dijkstra_visitor {
  size_t target;
  int64_t* examined;
  // Called as each vertex leaves the queue; at that moment its distance is final, so the count is
  // the settled-node count.
  void examine_vertex(size_t v, const Csr&) {
    ++*examined;
    if (v == target) throw Found{};
  }
};

// One entry per query or repetition, in a fixed order, so two series' costs can be compared index
// by index.
struct Series {
  std::vector<double> ms;
  std::vector<int64_t> settled;
  std::vector<double> cost;
  // Works on a copy; for an even size it takes the upper middle, e.g. the third smallest of 4.
  double Median() const {
    std::vector<double> v = ms;
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
  }
  double MedianSettled() const {
    std::vector<int64_t> v = settled;
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return static_cast<double>(v[v.size() / 2]);
  }
  // 0 for an empty series, as the medians are.
  double Max() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

// Filled by the benchmark bodies and printed by main after the run; a series filtered out stays
// empty and its row is skipped.
Series gAstar, gDijkstra, gBoost, gList2, gFloor10;
// The 10-stop list and its matrix by thread count.
constexpr int kThreads[] = {1, 2, 4, 8};
// Index k matches kThreads[k] and the benchmark's Arg.
Series gList10[4], gOrder10[4];
// Resident memory before the first series with workers and after the last list series: the
// calculator keeps one worker per thread of the widest series (8), each with its own labels.
int64_t gRssBeforeWorkers = -1, gRssWithWorkers = -1;

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// Alpha OptimumAlpha gives the A* series, 0 the Dijkstra series (see the names main registers).
// Settled nodes are the change of the calculator's running counter across each query.
void RunRoute(Series& s, bool astar) {
  World& w = *gWorld;
  w.calc.SetFastest();
  w.calc.SetAlpha(astar ? w.calc.OptimumAlpha() : 0.0f);
  // Cleared so a second iteration replaces rather than appends.
  s = {};
  for (auto [a, b] : w.queries) {
    const int64_t before = w.calc.SettledCount();
    const auto t0 = Clock::now();
    const float c = w.calc.Route(a, b);
    const auto t1 = Clock::now();
    s.ms.push_back(Ms(t0, t1));
    s.settled.push_back(w.calc.SettledCount() - before);
    s.cost.push_back(c);
  }
}

// dist and pred are reused across queries; only dist at the target is read.
void RunBoost(Series& s) {
  World& w = *gWorld;
  const size_t n = boost::num_vertices(w.csr);
  std::vector<float> dist(n);
  std::vector<size_t> pred(n);
  s = {};
  for (auto [a, b] : w.queries) {
    int64_t examined = 0;
    StopAt vis;
    // Network node b is vertex b - 1 in the 0-based CSR graph.
    vis.target = static_cast<size_t>(b - 1);
    vis.examined = &examined;
    const auto t0 = Clock::now();
    try {
      boost::dijkstra_shortest_paths(w.csr, static_cast<size_t>(a - 1),
                                     boost::weight_map(boost::get(&EdgeW::w, w.csr))
                                         .distance_map(boost::make_iterator_property_map(dist.begin(), boost::get(boost::vertex_index, w.csr)))
                                         .predecessor_map(boost::make_iterator_property_map(pred.begin(), boost::get(boost::vertex_index, w.csr)))
                                         .visitor(vis));
    } catch (const Found&) {
    }
    const auto t1 = Clock::now();
    s.ms.push_back(Ms(t0, t1));
    s.settled.push_back(examined);
    // Final, because the visitor stopped the search as the target was examined.
    s.cost.push_back(dist[static_cast<size_t>(b - 1)]);
  }
}

// listOnly false: only the stop-order optimisation of the same stops (its one-to-many matrix
// searches), to show how the list's time splits between the matrix and the legs.
// The stops of one list: random open links, the same sequence for every series.
std::vector<int32_t> PickStops(std::mt19937& rng, int stops) {
  // Draws link numbers 1 to FLinkCount uniformly, redrawing while a link has closure flags; the
  // same link may be drawn twice.
  const TKVnetBase& net = gWorld->net;
  std::vector<int32_t> links;
  for (int i = 1; i <= stops; ++i) {
    int32_t link;
    do link = 1 + static_cast<int32_t>(rng() % net.FLinkCount);
    while (net.LinkClosedFlags(link) != 0);
    links.push_back(link);
  }
  return links;
}

// With list true each repetition is a whole RouteList, otherwise only Tsp2Dyn over the same stops.
// Seed 77 on every call gives every thread count, and RunFloor, the same stop sequence, which
// main's equality check depends on.
void RunList(Series& s, int stops, int reps, bool list = true, int threads = 1) {
  World& w = *gWorld;
  TKVcalc& c = w.calc;
  c.SetThreads(threads);
  c.SetFastest();
  c.SetAlpha(c.OptimumAlpha());
  // RouteList writes its output file here; the folder is removed after the last repetition.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tramanta-bench-calc";
  std::filesystem::create_directories(dir);
  std::mt19937 rng(77);
  s = {};
  for (int r = 0; r < reps; ++r) {
    const std::vector<int32_t> links = PickStops(rng, stops);
    for (int i = 1; i <= stops; ++i) {
      c.LocationListSet(i, links[static_cast<size_t>(i) - 1], 0.5);
      c.ViaListSet(i, "Parada " + std::to_string(i), 0);
    }
    double d = 0, t = 0;
    const int64_t before = c.SettledCount();
    const auto t0 = Clock::now();
    float res;
    // The recorded cost is the travel time t on success and -1 otherwise.
    if (list)
      res = c.RouteList((dir / "31501").string(), 0, 2, stops, 3, 0, 0, 1, true, 0, d, t) == 0 ? static_cast<float>(t) : -1;
    else
      res = c.Tsp2Dyn(stops, 0, 0);
    const auto t1 = Clock::now();
    s.ms.push_back(Ms(t0, t1));
    s.settled.push_back(c.SettledCount() - before);
    s.cost.push_back(res);
  }
  std::filesystem::remove_all(dir);
}

// The reference floor of the stop-order matrix: the same number of one-to-many searches
// (from each stop until every stop is settled) with the least a search can do per node: grid
// order, 8-byte arcs, one float label, a 4-ary heap of 8-byte entries, huge pages, rows
// fetched when pushed. No closures, extras, locations or events. What it takes on a machine
// bounds what the engine's matrix can take there.
int64_t FloorSearch(uint32_t source, const std::vector<uint32_t>& targets, TNetArray<float>& dist) {
  World& w = *gWorld;
  struct H {
    float k;
    uint32_t v;
  };
  // Static so its capacity survives from one call to the next; cleared on entry.
  static std::vector<H> heap;
  heap.clear();
  // Sift-up in a 4-ary heap: the parent of i is (i - 1) / 4, e.g. 5 and 8 both have parent 1.
  // Parents move down into the hole and x is written once at the end.
  auto push = [&](H x) {
    heap.push_back(x);
    size_t i = heap.size() - 1;
    while (i > 0) {
      const size_t p = (i - 1) / 4;
      if (heap[p].k <= x.k) break;
      heap[i] = heap[p];
      i = p;
    }
    heap[i] = x;
  };
  // Precondition: the heap is not empty. The last entry sinks from the root into the hole;
  // children of i are 4i + 1 to 4i + 4.
  auto pop = [&]() {
    const H top = heap[0], last = heap.back();
    heap.pop_back();
    const size_t m = heap.size();
    size_t i = 0;
    for (;;) {
      const size_t c = 4 * i + 1;
      if (c >= m) break;
      size_t best = c;
      for (size_t k = c + 1; k < c + 4 && k < m; ++k)
        if (heap[k].k < heap[best].k) best = k;
      // The hole stops where no child is smaller than the entry being placed.
      if (heap[best].k >= last.k) break;
      heap[i] = heap[best];
      i = best;
    }
    // When only one entry was left, the heap is now empty and there is nothing to place.
    if (m > 0) heap[i] = last;
    return top;
  };
  // 1e38 stands for unreached, below float's maximum so sums stay finite.
  std::fill(dist.begin(), dist.end(), 1e38f);
  size_t left = targets.size();
  int64_t settled = 0;
  const uint32_t* start = w.gridStart.data();
  const auto* arcs = w.gridArcs.data();
  float* d = dist.data();
  d[source] = 0;
  push({0, source});
  while (!heap.empty()) {
    const H t = pop();
    // No decrease-key: an entry whose key exceeds the node's current label is stale and skipped.
    if (t.k > d[t.v]) continue;
    ++settled;
    // A linear scan of the few targets; left counts down as each target is settled.
    if (std::find(targets.begin(), targets.end(), t.v) != targets.end() && --left == 0) break;
    // Prefetches every neighbour's label before relaxing, so the loads overlap.
    for (uint32_t a = start[t.v]; a < start[t.v + 1]; ++a) __builtin_prefetch(d + arcs[a].first);
    for (uint32_t a = start[t.v]; a < start[t.v + 1]; ++a) {
      const float g = t.k + arcs[a].second;
      const uint32_t o = arcs[a].first;
      if (g < d[o]) {
        d[o] = g;
        push({g, o});
        // Fetches the improved node's arc row now, long before it is popped.
        __builtin_prefetch(arcs + start[o]);
      }
    }
  }
  return settled;
}

// The same seed and PickStops calls as RunList give the same stops per repetition; each stop is
// its link's from-node in grid numbering. Cost is 0, since only time and settled nodes matter
// here.
void RunFloor(Series& s, int stops, int reps) {
  World& w = *gWorld;
  TNetArray<float> dist(static_cast<size_t>(w.net.FNodeCount));
  std::mt19937 rng(77);
  s = {};
  for (int r = 0; r < reps; ++r) {
    std::vector<uint32_t> nodes;
    for (int32_t link : PickStops(rng, stops))
      nodes.push_back(static_cast<uint32_t>(w.gridOf[static_cast<size_t>(w.net.FFromNode[static_cast<size_t>(link)])]));
    int64_t settled = 0;
    const auto t0 = Clock::now();
    for (uint32_t source : nodes) settled += FloorSearch(source, nodes, dist);
    const auto t1 = Clock::now();
    s.ms.push_back(Ms(t0, t1));
    s.settled.push_back(settled);
    s.cost.push_back(0);
  }
}

// Time of one dependent load from random places in 256 MiB: the machine's memory latency,
// which a search that runs over the whole network pays for most nodes it settles.
double MemoryLatencyNs() {
  const size_t n = size_t{64} << 20;
  TNetArray<uint32_t> next(n);
  std::vector<uint32_t> order(n);
  std::iota(order.begin(), order.end(), 0u);
  // order[0] stays 0, so the walk starting at 0 below follows one cycle through all entries before
  // returning.
  std::shuffle(order.begin() + 1, order.end(), std::mt19937(5));
  // Each entry points to the next in the shuffled order; every load depends on the one before, so
  // latency cannot overlap.
  for (size_t i = 0; i < n; ++i) next[order[i]] = order[(i + 1) % n];
  uint32_t x = 0;
  const int steps = 20000000;
  const auto t0 = Clock::now();
  for (int i = 0; i < steps; ++i) x = next[x];
  const auto t1 = Clock::now();
  benchmark::DoNotOptimize(x);
  // Milliseconds to nanoseconds per step: 2000 ms over 20 million steps is 100 ns.
  return Ms(t0, t1) * 1e6 / steps;
}

// Reads the series the benchmark loop has just filled.
void Report(benchmark::State& st, const Series& s) {
  st.counters["median_ms"] = s.Median();
  st.counters["max_ms"] = s.Max();
  st.counters["median_settled"] = s.MedianSettled();
}

void BM_RouteAstar(benchmark::State& st) {
  for (auto _ : st) RunRoute(gAstar, true);
  Report(st, gAstar);
}
void BM_RouteDijkstra(benchmark::State& st) {
  for (auto _ : st) RunRoute(gDijkstra, false);
  Report(st, gDijkstra);
}
void BM_BoostDijkstra(benchmark::State& st) {
  for (auto _ : st) RunBoost(gBoost);
  Report(st, gBoost);
}
void BM_RouteList2(benchmark::State& st) {
  for (auto _ : st) RunList(gList2, 2, 20);
  Report(st, gList2);
}
// Benchmarks run in registration order, so k = 1 (2 threads) is the first series with workers and
// k = 3 (8 threads) the last 10-stop list series.
void BM_RouteList10(benchmark::State& st) {
  const auto k = static_cast<size_t>(st.range(0));
  if (k == 1) gRssBeforeWorkers = benchsupport::ResidentBytes();
  for (auto _ : st) RunList(gList10[k], 10, 5, true, kThreads[k]);
  if (k == 3) gRssWithWorkers = benchsupport::ResidentBytes();
  Report(st, gList10[k]);
  st.counters["threads"] = kThreads[k];
}
void BM_Floor10(benchmark::State& st) {
  for (auto _ : st) RunFloor(gFloor10, 10, 5);
  Report(st, gFloor10);
}
void BM_StopOrder10(benchmark::State& st) {
  const auto k = static_cast<size_t>(st.range(0));
  for (auto _ : st) RunList(gOrder10[k], 10, 5, false, kThreads[k]);
  Report(st, gOrder10[k]);
  st.counters["threads"] = kThreads[k];
}

// The same network written as network files once, for the load series.
struct Files {
  std::filesystem::path dir;
  std::vector<int32_t> number;  // generated node -> node number in the files
  ~Files() {
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }
};

// Nodes are added in network numbering, then every link with its distance and any closure flags;
// the spatial index, attributes and road names are not written.
void WriteFiles(Files& f) {
  const TKVnetBase& net = gWorld->net;
  TNetworkGraph g;
  g.Reserve(static_cast<size_t>(net.FNodeCount), static_cast<size_t>(net.FLinkCount), 0);
  for (int32_t v = 1; v <= net.FNodeCount; ++v) g.AddNode(net.FNodeX[static_cast<size_t>(v)], net.FNodeY[static_cast<size_t>(v)]);
  for (int32_t l = 1; l <= net.FLinkCount; ++l) {
    g.AddLink(net.FFromNode[static_cast<size_t>(l)], net.FToNode[static_cast<size_t>(l)], net.FLinkDist[static_cast<size_t>(l)], 0);
    if (const int32_t closed = net.LinkClosedFlags(l)) g.SetStoredClosure(l, static_cast<int16_t>(closed));
  }
  // The process id in the folder name keeps simultaneous runs apart.
  f.dir = std::filesystem::temp_directory_path() / ("tramanta-bench-calc-net-" + std::to_string(::getpid()));
  std::filesystem::create_directories(f.dir);
  TNetWriteOptions o;
  o.WriteSpatialIndex = false;
  o.WriteAttributes = false;
  o.WriteRoadNames = false;
  if (WriteNetwork(g, f.dir.string() + "/", o) != 0) std::abort();
  // Indexed by network node number, used by RunLoads to translate the query endpoints into file
  // numbering.
  f.number = NetworkNodeNumbers(g);
}

// Reads every entry of the folder, not recursing, into one reused buffer.
double PlainReadMs(const std::filesystem::path& dir) {
  std::vector<char> buf;
  const auto t0 = Clock::now();
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    benchsupport::PlainRead(e.path(), buf);
    benchmark::DoNotOptimize(buf.data());
  }
  return Ms(t0, Clock::now());
}

// Per load: the load alone, the load with a calculator bound, plain read() of the same files,
// then the same route ten times on the freshly loaded network: the first pays whatever is
// left to prepare after the load.
Series gLoadBare, gLoadBound, gRead, gRoute1, gRoute10, gRouteLater;

// Load r routes query r mod the query count ten times, so each load times one repeated query. Any
// load failure aborts the process.
void RunLoads(int loads) {
  Files f;
  WriteFiles(f);
  const std::string dir = f.dir.string() + "/";
  for (Series* s : {&gLoadBare, &gLoadBound, &gRead, &gRoute1, &gRoute10, &gRouteLater}) *s = {};
  for (int r = 0; r < loads; ++r) {
    {
      // In its own scope so this network is freed before the bound one is loaded.
      TKVnetBase bare;
      bare.SetDirectory(dir);
      const auto t0 = Clock::now();
      if (bare.NWLoad() != 0) std::abort();
      gLoadBare.ms.push_back(Ms(t0, Clock::now()));
    }
    gRead.ms.push_back(PlainReadMs(f.dir));
    TKVnetBase net;
    TKVcalc calc;
    net.SetDirectory(dir);
    calc.BindNet(&net);
    const auto t0 = Clock::now();
    if (net.NWLoad() != 0) std::abort();
    gLoadBound.ms.push_back(Ms(t0, Clock::now()));
    calc.SetFastest();
    calc.SetAlpha(calc.OptimumAlpha());
    for (int q = 0; q < 10; ++q) {
      const auto [a, b] = gWorld->queries[static_cast<size_t>(r) % gWorld->queries.size()];
      const auto t1 = Clock::now();
      benchmark::DoNotOptimize(calc.Route(f.number[static_cast<size_t>(a)], f.number[static_cast<size_t>(b)]));
      const double ms = Ms(t1, Clock::now());
      (q == 0 ? gRoute1 : gRouteLater).ms.push_back(ms);
      if (q == 9) gRoute10.ms.push_back(ms);
    }
  }
}

void BM_LoadAndRoutes(benchmark::State& st) {
  // Three loads per run; the counters are medians over them.
  for (auto _ : st) RunLoads(3);
  st.counters["route1_ms"] = gRoute1.Median();
  st.counters["route10_ms"] = gRoute10.Median();
}

// Largest relative difference over the paired entries, skipping entries where b is not positive;
// e.g. 10.2 against 10 gives 0.02.
double MaxRelDiff(const Series& a, const Series& b) {
  double m = 0;
  for (size_t i = 0; i < a.cost.size() && i < b.cost.size(); ++i)
    if (b.cost[i] > 0) m = std::max(m, std::fabs(a.cost[i] - b.cost[i]) / b.cost[i]);
  return m;
}

}  // namespace

// --side= and --queries= are taken out before benchmark::Initialize sees the arguments; a
// non-numeric value reads as 0.
int main(int argc, char** argv) {
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--side=", 7) == 0)
      gSide = std::atoi(argv[i] + 7);
    else if (std::strncmp(argv[i], "--queries=", 10) == 0)
      gQueries = std::atoi(argv[i] + 10);
    else
      rest.push_back(argv[i]);
  }
  int rc = static_cast<int>(rest.size());
  World world;
  gWorld = &world;
  // Bound before Generate, so the attached-calculator calls there reach it.
  world.calc.BindNet(&world.net);
  const auto t0 = Clock::now();
  Generate(world, gSide, 2026);
  std::printf("network: %d nodes, %d links, generated in %.0f ms; %d queries\n", world.net.FNodeCount,
              world.net.FLinkCount, Ms(t0, Clock::now()), gQueries);
  world.calc.ExtraVarCreate();
  // Each benchmark runs its body once; registration order is run order, which the resident-memory
  // readings assume.
  benchmark::RegisterBenchmark("Route/OptimumAlpha", BM_RouteAstar)->Iterations(1)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Route/Alpha0", BM_RouteDijkstra)->Iterations(1)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Boost/dijkstra_shortest_paths", BM_BoostDijkstra)->Iterations(1)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("RouteList/2stops", BM_RouteList2)->Iterations(1)->Unit(benchmark::kMillisecond);
  for (size_t k = 0; k < 4; ++k)
    benchmark::RegisterBenchmark(("RouteList/10stops/threads:" + std::to_string(kThreads[k])).c_str(), BM_RouteList10)
        ->Arg(static_cast<int64_t>(k))->Iterations(1)->Unit(benchmark::kMillisecond);
  for (size_t k = 0; k < 4; ++k)
    benchmark::RegisterBenchmark(("StopOrder/10stops/threads:" + std::to_string(kThreads[k])).c_str(), BM_StopOrder10)
        ->Arg(static_cast<int64_t>(k))->Iterations(1)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Load/FirstAndTenthRoute", BM_LoadAndRoutes)->Iterations(1)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Floor/10stops", BM_Floor10)->Iterations(1)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&rc, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  std::printf("\n%-32s %12s %12s %16s\n", "", "median ms", "max ms", "median settled");
  auto row = [](const char* name, const Series& s) {
    if (!s.ms.empty()) std::printf("%-32s %12.2f %12.2f %16.0f\n", name, s.Median(), s.Max(), s.MedianSettled());
  };
  row("Route, Alpha = OptimumAlpha", gAstar);
  row("Route, Alpha = 0", gDijkstra);
  row("Boost dijkstra_shortest_paths", gBoost);
  row("RouteList, 2 stops, optimised", gList2);
  row("reference floor of 10-stop matrix", gFloor10);
  // Compares the cost and settled-node vectors of every pair of thread counts that ran, with exact
  // equality.
  bool same = true;
  for (size_t k = 0; k < 4; ++k) {
    if (gList10[k].ms.empty() && gOrder10[k].ms.empty()) continue;
    std::printf("\n%d thread%s\n", kThreads[k], kThreads[k] == 1 ? "" : "s");
    row("RouteList, 10 stops, optimised", gList10[k]);
    row("  stop order alone (matrix)", gOrder10[k]);
    if (!gList10[k].ms.empty() && !gOrder10[k].ms.empty())
      std::printf("%-32s %12.2f\n", "  legs and records (difference)", gList10[k].Median() - gOrder10[k].Median());
    for (size_t j = 0; j < k; ++j) {
      if (!gList10[j].ms.empty() && !gList10[k].ms.empty())
        same = same && gList10[j].cost == gList10[k].cost && gList10[j].settled == gList10[k].settled;
      if (!gOrder10[j].ms.empty() && !gOrder10[k].ms.empty())
        same = same && gOrder10[j].cost == gOrder10[k].cost && gOrder10[j].settled == gOrder10[k].settled;
    }
  }
  std::printf("\n10-stop results (times, costs, settled nodes) equal for every thread count: %s\n", same ? "yes" : "NO");
  // The resident-memory change is divided by kThreads[3], the 8 workers; bytes / 1e6 gives decimal
  // MB.
  if (gRssBeforeWorkers >= 0 && gRssWithWorkers >= 0)
    std::printf("worker calculators: resident memory %+.1f MB with %d workers, %.1f MB per worker\n",
                static_cast<double>(gRssWithWorkers - gRssBeforeWorkers) / 1e6, kThreads[3],
                static_cast<double>(gRssWithWorkers - gRssBeforeWorkers) / 1e6 / kThreads[3]);
  if (!gRoute1.ms.empty()) {
    std::printf("\nafter a load (%zu loads of the same network from its files):\n", gRoute1.ms.size());
    row("NWLoad, no calculator bound", gLoadBare);
    row("NWLoad, calculator bound", gLoadBound);
    row("plain read() of the same files", gRead);
    row("first route after the load", gRoute1);
    row("tenth route after the load", gRoute10);
    row("routes 2-10 after the load", gRouteLater);
    // A ratio of 0.5 means the load takes twice as long as reading the same files.
    std::printf("NWLoad with a calculator bound reads at %.2f x plain read() speed (target >= 0.5)\n",
                gRead.Median() / gLoadBound.Median());
  }
  if (!gBoost.ms.empty()) {
    if (!gAstar.ms.empty())
      std::printf("\nBoost / A* median: %.2f x (target >= 2)\n", gBoost.Median() / gAstar.Median());
    if (!gDijkstra.ms.empty())
      std::printf("Boost / own Dijkstra median: %.2f x (target >= 1)\n", gBoost.Median() / gDijkstra.Median());
    if (!gDijkstra.ms.empty()) std::printf("largest cost difference Dijkstra vs Boost: %.2e\n", MaxRelDiff(gDijkstra, gBoost));
    if (!gAstar.ms.empty()) std::printf("largest cost difference A* vs Boost: %.2e\n", MaxRelDiff(gAstar, gBoost));
  }
  // Measured only when the floor series ran; it allocates two 256 MiB arrays.
  if (!gFloor10.ms.empty()) std::printf("memory latency: %.0f ns per dependent load\n", MemoryLatencyNs());
  // gList10[2] is the 4-thread series.
  if (!gList10[2].ms.empty())
    std::printf("10-stop RouteList with 4 threads: median %.0f ms, worst %.0f ms (target < 1500)\n", gList10[2].Median(),
                gList10[2].Max());
  return 0;
}
