#include "tools/databuild/RoadGraph.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace databuild {

namespace {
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
    if (a != b) parent[std::max(a, b)] = std::min(a, b);
  }
  std::vector<uint32_t> rootSize(nodes.size(), 0);
  for (uint32_t i = 0; i < nodes.size(); ++i) ++rootSize[Find(parent, i)];
  // Number components by size, largest first; ties by their lowest node, so ids are stable.
  std::vector<uint32_t> roots;
  for (uint32_t i = 0; i < nodes.size(); ++i)
    if (Find(parent, i) == i) roots.push_back(i);
  std::stable_sort(roots.begin(), roots.end(),
                   [&](uint32_t a, uint32_t b) { return rootSize[a] > rootSize[b]; });
  std::vector<uint32_t> compOfRoot(nodes.size(), 0), sizes;
  for (uint32_t k = 0; k < roots.size(); ++k) {
    compOfRoot[roots[k]] = k;
    sizes.push_back(rootSize[roots[k]]);
  }
  std::vector<uint32_t> comp(nodes.size());
  for (uint32_t i = 0; i < nodes.size(); ++i) comp[i] = compOfRoot[Find(parent, i)];
  if (sizesOut) *sizesOut = std::move(sizes);
  return comp;
}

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

uint64_t JunctionBuilder::CoordKey(LonLat p) {
  const auto lon = static_cast<int64_t>(std::llround(p.lon * 1e7)) + (1LL << 31);
  const auto lat = static_cast<int64_t>(std::llround(p.lat * 1e7)) + (1LL << 31);
  return (static_cast<uint64_t>(lon) << 32) ^ static_cast<uint64_t>(lat);
}

uint64_t JunctionBuilder::key(const SourceWay& w, size_t i) const {
  // Node ids and coordinates never meet in one map: ids get the top bit.
  if (!w.nodeIds.empty()) return static_cast<uint64_t>(w.nodeIds[i]) | (1ULL << 63);
  return CoordKey(w.pts[i]) & ~(1ULL << 63);
}

void JunctionBuilder::add(SourceWay way) {
  // Drop repeated vertices; a way needs two distinct ones.
  SourceWay w;
  w.attr = std::move(way.attr);
  w.oneway = way.oneway;
  const bool ids = way.nodeIds.size() == way.pts.size() && !way.nodeIds.empty();
  for (size_t i = 0; i < way.pts.size(); ++i) {
    if (!w.pts.empty()) {
      const bool same = ids ? way.nodeIds[i] == w.nodeIds.back() : CoordKey(way.pts[i]) == CoordKey(w.pts.back());
      if (same) continue;
    }
    w.pts.push_back(way.pts[i]);
    if (ids) w.nodeIds.push_back(way.nodeIds[i]);
  }
  if (w.pts.size() >= 2) ways_.push_back(std::move(w));
}

void JunctionBuilder::build(RoadGraph& g) {
  std::unordered_map<uint64_t, uint32_t> uses;
  uses.reserve(ways_.size() * 4);
  for (const SourceWay& w : ways_)
    for (size_t i = 0; i < w.pts.size(); ++i) {
      uint32_t& u = uses[key(w, i)];
      u += (i == 0 || i + 1 == w.pts.size()) ? 2 : 1;
    }
  std::unordered_map<uint64_t, uint32_t> nodeOf;
  auto nodeAt = [&](const SourceWay& w, size_t i) {
    auto [it, fresh] = nodeOf.try_emplace(key(w, i), 0);
    if (fresh) it->second = g.addNode(w.pts[i]);
    return it->second;
  };
  for (SourceWay& w : ways_) {
    const uint32_t attr = g.addAttr(w.attr);
    size_t start = 0;
    for (size_t i = 1; i < w.pts.size(); ++i) {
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
