/*
 * Turns source ways into a road graph and prunes it. JunctionBuilder keeps cleaned ways, counts
 * the uses of every vertex key, then cuts each way into links at shared vertices and ends, giving
 * each key one node and sharing attribute rows through addAttr. RoadGraph labels undirected
 * components with union-find and one-way-aware strong components with a Tarjan search; RankBySize
 * renumbers both so id 0 is the largest. keepLargestStrongComponent and dropIsolatedNodes compact
 * the nodes and rewrite link ends, returning old-to-new maps with -1 for dropped nodes. build must
 * follow every add, and it empties the builder.
 */
#include "tools/databuild/RoadGraph.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace databuild {

namespace {
// Bucket key for addAttr, built from every field. The flags share one character ('0' to '7'), and
// the 0x1f byte keeps name "ab" with number "c" apart from "a" with "bc". addAttr still compares
// rows with ==, so two rows with one key stay apart.
std::string AttrKey(const RoadAttr& a) {
  std::string k;
  k.reserve(a.name.size() + a.number.size() + 24);
  k += static_cast<char>(a.mapClass);
  k += static_cast<char>(a.speedClass);
  k += static_cast<char>(a.nom);
  k += std::to_string(a.category) + ',' + std::to_string(a.kind) + ',' + std::to_string(a.tollBooth);
  k += static_cast<char>('0' + a.toll + 2 * a.truckForbidden + 4 * a.roundabout);
  k += a.name;
  k += '\x1f';
  k += a.number;
  return k;
}

// Numbers components by size, largest first; ties by their lowest node, so ids are stable.
std::vector<uint32_t> RankBySize(const std::vector<uint32_t>& raw, uint32_t count, std::vector<uint32_t>* sizesOut) {
  // first holds each component's lowest node, used only to break ties.
  std::vector<uint32_t> size(count, 0), first(count, UINT32_MAX);
  for (uint32_t v = 0; v < raw.size(); ++v) {
    ++size[raw[v]];
    first[raw[v]] = std::min(first[raw[v]], v);
  }
  std::vector<uint32_t> order(count);
  std::iota(order.begin(), order.end(), 0u);
  // Larger first, then lower first node. Raw sizes {0:2, 1:3, 2:3} with first nodes {0, 2, 1} give
  // order 2, 1, 0.
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    return size[a] != size[b] ? size[a] > size[b] : first[a] < first[b];
  });
  std::vector<uint32_t> rank(count), sizes(count);
  for (uint32_t k = 0; k < count; ++k) {
    rank[order[k]] = k;
    sizes[k] = size[order[k]];
  }
  std::vector<uint32_t> comp(raw.size());
  for (size_t v = 0; v < raw.size(); ++v) comp[v] = rank[raw[v]];
  if (sizesOut) *sizesOut = std::move(sizes);
  return comp;
}

// Path halving: each step points x at its grandparent, so trees stay shallow without recursion.
uint32_t Find(std::vector<uint32_t>& parent, uint32_t x) {
  while (parent[x] != x) {
    parent[x] = parent[parent[x]];
    x = parent[x];
  }
  return x;
}
}  // namespace

uint32_t RoadGraph::addAttr(const RoadAttr& a) {
  auto& bucket = attrIndex_[AttrKey(a)];
  for (uint32_t id : bucket)
    if (attrs[id] == a) return id;
  attrs.push_back(a);
  bucket.push_back(static_cast<uint32_t>(attrs.size() - 1));
  return bucket.back();
}

void RoadGraph::addLink(uint32_t from, uint32_t to, uint32_t attr, OneWay ow, std::vector<LonLat> pts) {
  links.push_back(RoadLink{from, to, attr, ow, std::move(pts)});
}

std::vector<uint32_t> RoadGraph::components(std::vector<uint32_t>* sizesOut) const {
  std::vector<uint32_t> parent(nodes.size());
  std::iota(parent.begin(), parent.end(), 0u);
  for (const RoadLink& l : links) {
    const uint32_t a = Find(parent, l.from), b = Find(parent, l.to);
    // Hanging the higher root under the lower keeps each tree's lowest node as its root, which the
    // numbering below needs.
    if (a != b) parent[std::max(a, b)] = std::min(a, b);
  }
  // Raw ids by root; the lowest node of a component is its root.
  std::vector<uint32_t> raw(nodes.size()), idOfRoot(nodes.size(), 0);
  uint32_t count = 0;
  for (uint32_t i = 0; i < nodes.size(); ++i)
    if (Find(parent, i) == i) idOfRoot[i] = count++;
  for (uint32_t i = 0; i < nodes.size(); ++i) raw[i] = idOfRoot[Find(parent, i)];
  return RankBySize(raw, count, sizesOut);
}

std::vector<uint32_t> RoadGraph::strongComponents(std::vector<uint32_t>* sizesOut) const {
  const uint32_t n = static_cast<uint32_t>(nodes.size());
  // Outgoing arcs in compressed rows.
  std::vector<uint32_t> start(n + 1, 0), arcs;
  // Both gives two arcs; Forward gives only from to to, Backward only to to from.
  auto forEachArc = [&](auto&& f) {
    for (const RoadLink& l : links) {
      if (l.oneway != OneWay::Backward) f(l.from, l.to);
      if (l.oneway != OneWay::Forward) f(l.to, l.from);
    }
  };
  // Counting pass: start[a+1] counts arcs out of a; the prefix sums then make start[v] up to
  // start[v+1] the slice of v.
  forEachArc([&](uint32_t a, uint32_t) { ++start[a + 1]; });
  for (uint32_t v = 0; v < n; ++v) start[v + 1] += start[v];
  arcs.resize(start[n]);
  // Write cursor per node for the second pass.
  std::vector<uint32_t> fill(start.begin(), start.end() - 1);
  forEachArc([&](uint32_t a, uint32_t b) { arcs[fill[a]++] = b; });

  // Tarjan's algorithm without recursion (the street networks are deep).
  constexpr uint32_t kNone = UINT32_MAX;
  // next[v] is the next arc v still has to try, call is the explicit search path, and stack is
  // Tarjan's stack of open nodes.
  std::vector<uint32_t> index(n, kNone), low(n, 0), raw(n, kNone), next(n, 0), stack, call;
  std::vector<bool> onStack(n, false);
  uint32_t counter = 0, count = 0;
  for (uint32_t root = 0; root < n; ++root) {
    if (index[root] != kNone) continue;
    call.push_back(root);
    while (!call.empty()) {
      const uint32_t v = call.back();
      if (index[v] == kNone) {
        index[v] = low[v] = counter++;
        next[v] = start[v];
        stack.push_back(v);
        onStack[v] = true;
      }
      // One arc per round, so a node resumes where it stopped after its child returns.
      if (next[v] < start[v + 1]) {
        const uint32_t w = arcs[next[v]++];
        if (index[w] == kNone)
          call.push_back(w);
        else if (onStack[w])
          low[v] = std::min(low[v], index[w]);
        continue;
      }
      call.pop_back();
      // A finished child passes its low link to its parent.
      if (!call.empty()) low[call.back()] = std::min(low[call.back()], low[v]);
      // v roots a component: pop everything above and including v.
      if (low[v] == index[v]) {
        uint32_t w;
        do {
          w = stack.back();
          stack.pop_back();
          onStack[w] = false;
          raw[w] = count;
        } while (w != v);
        ++count;
      }
    }
  }
  return RankBySize(raw, count, sizesOut);
}

std::vector<int64_t> RoadGraph::keepLargestStrongComponent() { return keepLargestStrongComponent(strongComponents()); }

// Only a size mismatch is caught; comp must come from strongComponents of this graph unchanged.
std::vector<int64_t> RoadGraph::keepLargestStrongComponent(const std::vector<uint32_t>& comp) {
  if (comp.size() != nodes.size())
    throw std::invalid_argument("keepLargestStrongComponent: components of another graph");
  std::vector<int64_t> remap(nodes.size(), -1);
  std::vector<LonLat> kept;
  for (size_t v = 0; v < nodes.size(); ++v)
    if (comp[v] == 0) {
      remap[v] = static_cast<int64_t>(kept.size());
      kept.push_back(nodes[v]);
    }
  std::vector<RoadLink> keptLinks;
  // Links with either end dropped are discarded; kept links are moved out, then replace the list.
  for (RoadLink& l : links)
    if (remap[l.from] >= 0 && remap[l.to] >= 0) {
      l.from = static_cast<uint32_t>(remap[l.from]);
      l.to = static_cast<uint32_t>(remap[l.to]);
      keptLinks.push_back(std::move(l));
    }
  nodes = std::move(kept);
  links = std::move(keptLinks);
  return remap;
}

// Every link end is marked used, so the remap below never gives -1 for a link end.
std::vector<int64_t> RoadGraph::dropIsolatedNodes() {
  std::vector<bool> used(nodes.size(), false);
  for (const RoadLink& l : links) used[l.from] = used[l.to] = true;
  std::vector<int64_t> remap(nodes.size(), -1);
  std::vector<LonLat> kept;
  for (size_t v = 0; v < nodes.size(); ++v)
    if (used[v]) {
      remap[v] = static_cast<int64_t>(kept.size());
      kept.push_back(nodes[v]);
    }
  nodes = std::move(kept);
  for (RoadLink& l : links) {
    l.from = static_cast<uint32_t>(remap[l.from]);
    l.to = static_cast<uint32_t>(remap[l.to]);
  }
  return remap;
}

// Rounds to 1e-7 degrees and shifts by 2^31 to make both parts non-negative; lon -99.1 gives
// -991000000 + 2147483648 = 1156483648 in the high half. Points equal after rounding share a key.
uint64_t JunctionBuilder::CoordKey(LonLat p) {
  const auto lon = static_cast<int64_t>(std::llround(p.lon * 1e7)) + (1LL << 31);
  const auto lat = static_cast<int64_t>(std::llround(p.lat * 1e7)) + (1LL << 31);
  return (static_cast<uint64_t>(lon) << 32) ^ static_cast<uint64_t>(lat);
}

uint64_t JunctionBuilder::key(const SourceWay& w, size_t i) const {
  // Node ids and coordinates never meet in one map: ids get the top bit.
  if (!w.nodeIds.empty()) return static_cast<uint64_t>(w.nodeIds[i]) | (1ULL << 63);
  // The top bit is cleared here and set for ids, so a coordinate key never equals an id key.
  return CoordKey(w.pts[i]) & ~(1ULL << 63);
}

void JunctionBuilder::add(SourceWay way) {
  // Drop repeated vertices; a way needs two distinct ones.
  SourceWay w;
  w.attr = std::move(way.attr);
  w.oneway = way.oneway;
  // Node ids decide repeats only when every vertex has one; otherwise rounded coordinates do.
  const bool ids = way.nodeIds.size() == way.pts.size() && !way.nodeIds.empty();
  for (size_t i = 0; i < way.pts.size(); ++i) {
    if (!w.pts.empty()) {
      const bool same = ids ? way.nodeIds[i] == w.nodeIds.back() : CoordKey(way.pts[i]) == CoordKey(w.pts.back());
      if (same) continue;
    }
    w.pts.push_back(way.pts[i]);
    if (ids) w.nodeIds.push_back(way.nodeIds[i]);
  }
  // A way left with fewer than two distinct vertices is dropped.
  if (w.pts.size() >= 2) ways_.push_back(std::move(w));
}

void JunctionBuilder::build(RoadGraph& g) {
  std::unordered_map<uint64_t, uint32_t> uses;
  uses.reserve(ways_.size() * 4);
  for (const SourceWay& w : ways_)
    for (size_t i = 0; i < w.pts.size(); ++i) {
      uint32_t& u = uses[key(w, i)];
      // Ends count 2, so they always become nodes; an inner vertex reaches 2 only when two ways,
      // or one way twice, pass through it.
      u += (i == 0 || i + 1 == w.pts.size()) ? 2 : 1;
    }
  std::unordered_map<uint64_t, uint32_t> nodeOf;
  // The first vertex seen with a key creates the node at its position; later vertices with that
  // key reuse it.
  auto nodeAt = [&](const SourceWay& w, size_t i) {
    auto [it, fresh] = nodeOf.try_emplace(key(w, i), 0);
    if (fresh) it->second = g.addNode(w.pts[i]);
    return it->second;
  };
  for (SourceWay& w : ways_) {
    const uint32_t attr = g.addAttr(w.attr);
    size_t start = 0;
    for (size_t i = 1; i < w.pts.size(); ++i) {
      // The last vertex always closes a link. For A-B-C-D with only C shared, this yields links
      // A-B-C and C-D.
      if (i + 1 < w.pts.size() && uses[key(w, i)] < 2) continue;
      const uint32_t a = nodeAt(w, start), b = nodeAt(w, i);
      std::vector<LonLat> pts(w.pts.begin() + static_cast<std::ptrdiff_t>(start),
                              w.pts.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      g.addLink(a, b, attr, w.oneway, std::move(pts));
      start = i;
    }
    w = SourceWay{};  // free as we go
  }
  ways_.clear();
}

}  // namespace databuild
