// Builds small networks in memory for the search tests, with a textbook Dijkstra beside them.
#pragma once
#include <algorithm>
#include <cstdint>
#include <numeric>
#include <queue>
#include <random>
#include <vector>

#include "engine/calc/TKVcalc.h"
#include "engine/network/TKVnetBase.h"

namespace kvnet::test {

// One link of a test graph between two 1-based node numbers; Km and Minutes default to 1, and both
// directions are open unless a flag is cleared.
struct GraphLink {
  int32_t From = 0, To = 0;  // 1-based node numbers of the described graph
  float Km = 1, Minutes = 1;
  bool Along = true;    // may be travelled from From to To
  bool Against = true;  // may be travelled from To to From
};

// Index 0 of X, Y and Links is filled from the start, so the first AddNode and the first AddLink
// both return 1, and the counts below subtract that slot.
struct Graph {
  std::vector<double> X{0}, Y{0};  // 1-based
  std::vector<GraphLink> Links{GraphLink{}};  // 1-based
  int32_t AddNode(double x, double y) {
    X.push_back(x);
    Y.push_back(y);
    return static_cast<int32_t>(X.size()) - 1;
  }
  int32_t AddLink(int32_t a, int32_t b, float km, float minutes, bool along = true, bool against = true) {
    Links.push_back(GraphLink{a, b, km, minutes, along, against});
    return static_cast<int32_t>(Links.size()) - 1;
  }
  int32_t NodeCount() const { return static_cast<int32_t>(X.size()) - 1; }
  int32_t LinkCount() const { return static_cast<int32_t>(Links.size()) - 1; }
};

// Loads the graph into the network's arrays. Nodes are renumbered by descending valency as the
// network requires; NodeMap[graph node] gives the network node. Links keep their numbers.
struct LoadedGraph {
  std::vector<int32_t> NodeMap;
};

// First builds a list of signed link numbers for each node. At From the sign follows Along and at
// To it follows Against, with a negative number where the link may not be left through that node:
// link 5 with Along false gives -5 at From and 5 at To.
inline LoadedGraph LoadGraph(TKVnetBase& net, const Graph& g) {
  const int32_t n = g.NodeCount(), l = g.LinkCount();
  std::vector<std::vector<int32_t>> adj(static_cast<size_t>(n) + 1);
  for (int32_t i = 1; i <= l; ++i) {
    const GraphLink& k = g.Links[static_cast<size_t>(i)];
    adj[static_cast<size_t>(k.From)].push_back(k.Along ? i : -i);
    adj[static_cast<size_t>(k.To)].push_back(k.Against ? i : -i);
  }
  std::vector<int32_t> order(static_cast<size_t>(n));
  std::iota(order.begin(), order.end(), 1);
  // Stable sort by descending number of links, so ties keep graph order: with degrees 2, 3, 2 for
  // nodes 1 to 3 the order is 2, 1, 3, giving NodeMap[2] = 1, NodeMap[1] = 2 and NodeMap[3] = 3.
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    return adj[static_cast<size_t>(a)].size() > adj[static_cast<size_t>(b)].size();
  });
  LoadedGraph out;
  out.NodeMap.assign(static_cast<size_t>(n) + 1, 0);
  for (int32_t i = 0; i < n; ++i) out.NodeMap[static_cast<size_t>(order[static_cast<size_t>(i)])] = i + 1;
  net.FNodeCount = n;
  net.FLinkCount = l;
  net.FFromNode.assign(static_cast<size_t>(l) + 1, 0);
  net.FToNode.assign(static_cast<size_t>(l) + 1, 0);
  net.FLinkDist.assign(static_cast<size_t>(l) + 1, 0);
  net.FLinkTime.assign(static_cast<size_t>(l) + 1, 0);
  for (int32_t i = 1; i <= l; ++i) {
    const GraphLink& k = g.Links[static_cast<size_t>(i)];
    net.FFromNode[static_cast<size_t>(i)] = out.NodeMap[static_cast<size_t>(k.From)];
    net.FToNode[static_cast<size_t>(i)] = out.NodeMap[static_cast<size_t>(k.To)];
    net.FLinkDist[static_cast<size_t>(i)] = k.Km;
    net.FLinkTime[static_cast<size_t>(i)] = k.Minutes;
  }
  net.FNodeX.assign(static_cast<size_t>(n) + 1, 0);
  net.FNodeY.assign(static_cast<size_t>(n) + 1, 0);
  int32_t levels = 0;
  for (int32_t v = 1; v <= n; ++v) {
    const int32_t m = out.NodeMap[static_cast<size_t>(v)];
    net.FNodeX[static_cast<size_t>(m)] = g.X[static_cast<size_t>(v)];
    net.FNodeY[static_cast<size_t>(m)] = g.Y[static_cast<size_t>(v)];
    levels = std::max(levels, static_cast<int32_t>(adj[static_cast<size_t>(v)].size()));
  }
  net.FLevels = levels;
  // FValencyCount[s] counts the nodes with at least s links, and the extra slot at levels + 1
  // stays 0. After the descending renumbering those nodes are network nodes 1 to cnt, so each
  // FAdjacency[s] row needs only cnt + 1 entries.
  net.FValencyCount.assign(static_cast<size_t>(levels) + 2, 0);
  net.FAdjacency.assign(static_cast<size_t>(levels) + 1, {});
  for (int32_t s = 1; s <= levels; ++s) {
    int32_t cnt = 0;
    for (int32_t v = 1; v <= n; ++v)
      if (static_cast<int32_t>(adj[static_cast<size_t>(v)].size()) >= s) ++cnt;
    net.FValencyCount[static_cast<size_t>(s)] = cnt;
    net.FAdjacency[static_cast<size_t>(s)].assign(static_cast<size_t>(cnt) + 1, 0);
  }
  for (int32_t v = 1; v <= n; ++v) {
    const int32_t m = out.NodeMap[static_cast<size_t>(v)];
    const auto& a = adj[static_cast<size_t>(v)];
    // The s-th link of a node goes to row s + 1 at its network number. That index fits the row
    // only because the node, having at least s + 1 links, was numbered among the first
    // FValencyCount[s + 1].
    for (size_t s = 0; s < a.size(); ++s) net.FAdjacency[s + 1][static_cast<size_t>(m)] = a[s];
  }
  // The per-link bit arrays get one slot per link plus slot 0; nothing here sets a bit.
  net.FRoundabout.Resize(static_cast<size_t>(l) + 1);
  net.FAttributeBit12.Resize(static_cast<size_t>(l) + 1);
  net.FNoUTurnAtFrom.Resize(static_cast<size_t>(l) + 1);
  net.FNoUTurnAtTo.Resize(static_cast<size_t>(l) + 1);
  net.FMaxAirSpeed = 0;
  net.FLoaded = true;
  net.AttachedCalcsResize();
  net.AttachedCalcsReset();
  return out;
}

// Reference shortest-path costs over the graph (graph node numbers), in doubles.
inline std::vector<double> ReferenceDijkstra(const Graph& g, int32_t source, bool byTime) {
  // Builds outgoing edge lists from the direction flags, then runs Dijkstra with a min-heap of
  // (cost, node) pairs; nodes never reached keep 1e300.
  const int32_t n = g.NodeCount();
  std::vector<std::vector<std::pair<int32_t, double>>> out(static_cast<size_t>(n) + 1);
  for (int32_t i = 1; i <= g.LinkCount(); ++i) {
    const GraphLink& k = g.Links[static_cast<size_t>(i)];
    const double w = byTime ? k.Minutes : k.Km;
    // A link with Km of 0 or less is left out, even when searching by time.
    if (k.Km <= 0) continue;
    if (k.Along) out[static_cast<size_t>(k.From)].push_back({k.To, w});
    if (k.Against) out[static_cast<size_t>(k.To)].push_back({k.From, w});
  }
  std::vector<double> dist(static_cast<size_t>(n) + 1, 1e300);
  using E = std::pair<double, int32_t>;
  std::priority_queue<E, std::vector<E>, std::greater<E>> pq;
  dist[static_cast<size_t>(source)] = 0;
  pq.push({0, source});
  while (!pq.empty()) {
    auto [d, v] = pq.top();
    pq.pop();
    // An entry costlier than the node's current cost is stale, pushed before a later improvement.
    if (d > dist[static_cast<size_t>(v)]) continue;
    // w is the neighbour node and c the leg cost.
    for (auto [w, c] : out[static_cast<size_t>(v)])
      if (d + c < dist[static_cast<size_t>(w)]) {
        dist[static_cast<size_t>(w)] = d + c;
        pq.push({d + c, w});
      }
  }
  return dist;
}

// A random connected-ish road graph around central Mexico: a jittered grid with random
// diagonals, some one-way links, travel times from one of a few road speeds.
inline Graph RandomGraph(uint32_t seed, int32_t side, double oneWayShare = 0.15) {
  // A fixed seed gives the same graph each time. Nodes lie 0.01 degrees apart, each moved by up to
  // 0.004 per coordinate, and are numbered row by row from 1.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> jitter(-0.004, 0.004);
  std::uniform_real_distribution<double> unit(0, 1);
  Graph g;
  const double step = 0.01;
  for (int32_t r = 0; r < side; ++r)
    for (int32_t c = 0; c < side; ++c) g.AddNode(-99.5 + c * step + jitter(rng), 19.0 + r * step + jitter(rng));
  const double speeds[] = {30, 50, 80, 110};
  auto add = [&](int32_t a, int32_t b) {
    // Length is 111 times the scaled coordinate distance times a detour factor from 1 to 1.3;
    // minutes come from one of four speeds. Two nodes 0.01 apart in Y, with factor 1 and speed 30,
    // give 1.11 km and 1.11 / 30 * 60 = 2.22 minutes.
    const double km = 111.0 * std::hypot((g.X[static_cast<size_t>(a)] - g.X[static_cast<size_t>(b)]) * 0.945,
                                         g.Y[static_cast<size_t>(a)] - g.Y[static_cast<size_t>(b)]) * (1.0 + 0.3 * unit(rng));
    const double v = speeds[rng() % 4];
    bool along = true, against = true;
    // With probability oneWayShare a second draw closes one direction, never both.
    if (unit(rng) < oneWayShare) (rng() % 2 ? along : against) = false;
    g.AddLink(a, b, static_cast<float>(km), static_cast<float>(km / v * 60.0), along, against);
  };
  auto id = [&](int32_t r, int32_t c) { return r * side + c + 1; };
  for (int32_t r = 0; r < side; ++r)
    for (int32_t c = 0; c < side; ++c) {
      // Neighbours join with probability 0.9, and diagonals with 0.2, so a node can be cut off;
      // ReferenceDijkstra then reports 1e300 for it.
      if (c + 1 < side && unit(rng) < 0.9) add(id(r, c), id(r, c + 1));
      if (r + 1 < side && unit(rng) < 0.9) add(id(r, c), id(r + 1, c));
      if (r + 1 < side && c + 1 < side && unit(rng) < 0.2) add(id(r, c), id(r + 1, c + 1));
    }
  return g;
}

// A network loaded from a test graph with a calculator bound to it.
struct BoundCalc {
  TKVnetBase net;
  TKVcalc calc;
  LoadedGraph lg;
  // Turn mode is set and the calculator bound before LoadGraph, so the load's closing
  // AttachedCalcsResize and AttachedCalcsReset run with the calculator already bound.
  explicit BoundCalc(const Graph& g, bool turnMode = false) {
    net.SetTurnmode(turnMode);
    calc.BindNet(&net);
    lg = LoadGraph(net, g);
  }
  int32_t N(int32_t graphNode) const { return lg.NodeMap[static_cast<size_t>(graphNode)]; }
};

}  // namespace kvnet::test
