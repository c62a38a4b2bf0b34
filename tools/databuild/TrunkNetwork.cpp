#include "tools/databuild/TrunkNetwork.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <unordered_map>

namespace databuild {

std::vector<FerryRoute> BajaFerryRoutes() {
  // Port terminals and a few sea waypoints of the real routes.
  const LonLat pichilingue{-110.3255, 24.2655}, laPazChannel{-110.30, 24.40};
  return {
      {"Transbordador La Paz - Mazatlán",
       {pichilingue, laPazChannel, {-109.70, 24.30}, {-107.00, 23.40}, {-106.4230, 23.1930}}},
      {"Transbordador La Paz - Topolobampo",
       {pichilingue, laPazChannel, {-109.55, 25.00}, {-109.0560, 25.5960}}},
      {"Transbordador Santa Rosalía - Guaymas",
       {{-112.2655, 27.3380}, {-111.60, 27.60}, {-110.8880, 27.9150}}},
  };
}

namespace {

// A bucket grid over plane coordinates for neighbour queries.
class PointGrid {
 public:
  PointGrid(const std::vector<PlanePoint>& pts, double cellKm) : pts_(pts), cell_(cellKm) {
    for (uint32_t i = 0; i < pts.size(); ++i) cells_[key(cx(pts[i].x), cx(pts[i].y))].push_back(i);
  }
  // Indices within radius of p, in index order.
  std::vector<uint32_t> within(PlanePoint p, double r) const {
    std::vector<uint32_t> out;
    const long long x0 = cx(p.x - r), x1 = cx(p.x + r), y0 = cx(p.y - r), y1 = cx(p.y + r);
    for (long long x = x0; x <= x1; ++x)
      for (long long y = y0; y <= y1; ++y) {
        auto it = cells_.find(key(x, y));
        if (it == cells_.end()) continue;
        for (uint32_t i : it->second)
          if (std::hypot(pts_[i].x - p.x, pts_[i].y - p.y) <= r) out.push_back(i);
      }
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  long long cx(double v) const { return static_cast<long long>(std::floor(v / cell_)); }
  static long long key(long long x, long long y) { return x * 1000003LL + y; }
  const std::vector<PlanePoint>& pts_;
  double cell_;
  std::unordered_map<long long, std::vector<uint32_t>> cells_;
};

double PlaneDist(PlanePoint a, PlanePoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

uint8_t ClassForPopulation(int64_t smaller) {
  if (smaller >= 100000) return 1;
  if (smaller >= 25000) return 2;
  if (smaller >= 5000) return 3;
  return 4;
}

uint32_t Root(std::vector<uint32_t>& p, uint32_t x) {
  while (p[x] != x) x = p[x] = p[p[x]];
  return x;
}

}  // namespace

TrunkNetwork BuildTrunkNetwork(const std::vector<Town>& towns, const LandMask& land, const TrunkOptions& opt) {
  // 1. Choose towns: capitals, ferry towns and every town above the threshold, then smaller towns
  //    where the chosen ones leave wide gaps. Larger first, GeoNames id breaks ties.
  std::vector<size_t> order(towns.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (towns[a].population != towns[b].population) return towns[a].population > towns[b].population;
    return towns[a].id < towns[b].id;
  });
  std::vector<bool> mandatory(towns.size(), false);
  for (size_t i = 0; i < towns.size(); ++i) mandatory[i] = towns[i].stateCapital;
  for (const FerryRoute& f : BajaFerryRoutes())
    for (LonLat port : {f.pts.front(), f.pts.back()}) {
      for (size_t i : order)
        if (HaversineKm(towns[i].pos, port) < 25) {
          mandatory[i] = true;
          break;
        }
    }

  std::vector<size_t> chosen;
  std::vector<PlanePoint> chosenPlane;
  std::unordered_map<long long, std::vector<size_t>> chosenCells;  // 25 km cells
  auto cellOf = [](PlanePoint p) {
    return std::pair<long long, long long>{static_cast<long long>(std::floor(p.x / 25)),
                                           static_cast<long long>(std::floor(p.y / 25))};
  };
  auto nearestChosenKm = [&](PlanePoint p, double limit) {
    double best = 1e18;
    const auto [cx, cy] = cellOf(p);
    const long long reach = static_cast<long long>(std::ceil(limit / 25));
    for (long long x = cx - reach; x <= cx + reach; ++x)
      for (long long y = cy - reach; y <= cy + reach; ++y) {
        auto it = chosenCells.find(x * 1000003LL + y);
        if (it == chosenCells.end()) continue;
        for (size_t k : it->second) best = std::min(best, PlaneDist(chosenPlane[k], p));
      }
    return best;
  };
  auto choose = [&](size_t i) {
    const PlanePoint p = ToPlane(towns[i].pos);
    const auto [cx, cy] = cellOf(p);
    chosenCells[cx * 1000003LL + cy].push_back(chosen.size());
    chosen.push_back(i);
    chosenPlane.push_back(p);
  };
  for (size_t i : order)
    if (mandatory[i]) choose(i);
  for (size_t i : order)
    if (!mandatory[i] && towns[i].population >= opt.minPopulation &&
        nearestChosenKm(ToPlane(towns[i].pos), opt.mergeKm) > opt.mergeKm)
      choose(i);
  for (size_t i : order)
    if (!mandatory[i] && towns[i].population < opt.minPopulation &&
        towns[i].population >= opt.fillMinPopulation &&
        nearestChosenKm(ToPlane(towns[i].pos), opt.fillRadiusKm) > opt.fillRadiusKm)
      choose(i);

  // 2. Node positions on land (a coastal town's point may fall just into the sea).
  std::vector<size_t> placed;
  std::vector<LonLat> pos;
  TrunkNetwork net;
  for (size_t i : chosen) {
    LonLat p = towns[i].pos;
    if (land.available() && !land.moveOnLand(p, 6)) {
      ++net.droppedTowns;
      continue;
    }
    placed.push_back(i);
    pos.push_back(p);
  }
  const size_t n = placed.size();
  std::vector<PlanePoint> plane(n);
  for (size_t k = 0; k < n; ++k) plane[k] = ToPlane(pos[k]);
  PointGrid grid(plane, 25);

  auto onLand = [&](uint32_t a, uint32_t b) { return !land.available() || land.segmentOnLand(pos[a], pos[b]); };

  // 3. Gabriel graph over the k nearest neighbours: no other town inside the circle on the link
  //    as diameter. It is planar and holds the minimum spanning tree.
  std::vector<std::pair<uint32_t, uint32_t>> edges;
  std::vector<std::vector<std::pair<double, uint32_t>>> nearest(n);
  for (uint32_t a = 0; a < n; ++a) {
    auto& near = nearest[a];
    for (double r = 30; near.size() <= static_cast<size_t>(opt.neighbours) && r <= opt.maxLinkKm * 2; r *= 2) {
      near.clear();
      for (uint32_t b : grid.within(plane[a], std::min(r, opt.maxLinkKm)))
        if (b != a) near.push_back({PlaneDist(plane[a], plane[b]), b});
      if (r >= opt.maxLinkKm) break;
    }
    std::sort(near.begin(), near.end());
    if (near.size() > static_cast<size_t>(opt.neighbours)) near.resize(static_cast<size_t>(opt.neighbours));
  }
  for (uint32_t a = 0; a < n; ++a)
    for (const auto& [d, b] : nearest[a]) {
      if (b < a) {
        // Taken from b's side already when a is among b's neighbours.
        bool seen = false;
        for (const auto& nb : nearest[b]) seen |= nb.second == a;
        if (seen) continue;
      }
      const PlanePoint m{(plane[a].x + plane[b].x) / 2, (plane[a].y + plane[b].y) / 2};
      bool empty = true;
      for (uint32_t c : grid.within(m, d / 2 * (1 - 1e-9)))
        if (c != a && c != b) {
          empty = false;
          break;
        }
      if (empty && onLand(a, b)) edges.push_back({std::min(a, b), std::max(a, b)});
    }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

  // 4. Join the pieces that the sea or the neighbour limit cut off: the shortest land link from
  //    the smaller piece to any other, repeated until nothing more can be joined.
  for (;;) {
    std::vector<uint32_t> parent(n);
    std::iota(parent.begin(), parent.end(), 0u);
    for (auto [a, b] : edges) parent[Root(parent, a)] = Root(parent, b);
    std::map<uint32_t, std::vector<uint32_t>> pieces;
    for (uint32_t k = 0; k < n; ++k) pieces[Root(parent, k)].push_back(k);
    if (pieces.size() <= 1) break;
    std::vector<std::vector<uint32_t>> list;
    for (auto& [r, v] : pieces) list.push_back(std::move(v));
    std::stable_sort(list.begin(), list.end(), [](const auto& x, const auto& y) { return x.size() < y.size(); });
    bool joined = false;
    for (const auto& piece : list) {
      if (&piece == &list.back()) break;
      std::vector<std::tuple<double, uint32_t, uint32_t>> cand;
      const uint32_t root = Root(parent, piece[0]);
      for (uint32_t a : piece)
        for (uint32_t b : grid.within(plane[a], opt.maxLinkKm))
          if (Root(parent, b) != root) cand.push_back({PlaneDist(plane[a], plane[b]), std::min(a, b), std::max(a, b)});
      std::sort(cand.begin(), cand.end());
      for (const auto& [d, a, b] : cand)
        if (onLand(a, b)) {
          edges.push_back({a, b});
          joined = true;
          break;
        }
      if (joined) break;
    }
    if (!joined) break;
  }

  // 5. The graph: towns become nodes, edges links classed by the smaller town.
  RoadGraph& g = net.graph;
  std::vector<uint32_t> nodeOf(n);
  for (uint32_t k = 0; k < n; ++k) nodeOf[k] = g.addNode(pos[k]);
  for (auto [a, b] : edges) {
    const Town& ta = towns[placed[a]];
    const Town& tb = towns[placed[b]];
    RoadAttr attr = RoadAttr::FromType(TrunkRoadType(ClassForPopulation(std::min(ta.population, tb.population))));
    attr.name = "Carretera " + ta.name + " - " + tb.name;
    g.addLink(nodeOf[a], nodeOf[b], g.addAttr(attr), OneWay::Both, {pos[a], pos[b]});
  }

  // 6. Ferries from port to port; each port is reached by an access road from its town.
  auto nearestNode = [&](LonLat p) {
    uint32_t best = 0;
    double bd = 1e18;
    for (uint32_t k = 0; k < n; ++k) {
      const double d = HaversineKm(pos[k], p);
      if (d < bd) bd = d, best = k;
    }
    return best;
  };
  std::map<std::pair<double, double>, uint32_t> portNode;
  auto portOf = [&](LonLat port) -> uint32_t {
    auto it = portNode.find({port.lon, port.lat});
    if (it != portNode.end()) return it->second;
    const uint32_t town = nearestNode(port);
    uint32_t node = nodeOf[town];
    if (HaversineKm(pos[town], port) > 0.5 && (!land.available() || land.segmentOnLand(pos[town], port))) {
      node = g.addNode(port);
      RoadAttr attr = RoadAttr::FromType(TrunkRoadType(3));
      attr.name = "Acceso al puerto de " + towns[placed[town]].name;
      g.addLink(nodeOf[town], node, g.addAttr(attr), OneWay::Both, {pos[town], port});
    }
    portNode[{port.lon, port.lat}] = node;
    return node;
  };
  if (n > 0)
    for (const FerryRoute& f : BajaFerryRoutes()) {
      const uint32_t a = portOf(f.pts.front()), b = portOf(f.pts.back());
      RoadAttr attr = RoadAttr::FromType(FerryRoadType());
      attr.name = f.name;
      std::vector<LonLat> pts = f.pts;
      pts.front() = g.nodes[a];
      pts.back() = g.nodes[b];
      g.addLink(a, b, g.addAttr(attr), OneWay::Both, std::move(pts));
    }

  // 7. Keep the one network that holds the capital; islands without a link are left out.
  std::vector<uint32_t> sizes;
  const std::vector<uint32_t> comp = g.components(&sizes);
  RoadGraph kept;
  std::vector<int64_t> remap(g.nodes.size(), -1);
  for (uint32_t v = 0; v < g.nodes.size(); ++v)
    if (comp[v] == 0) remap[v] = kept.addNode(g.nodes[v]);
  for (const RoadLink& l : g.links)
    if (remap[l.from] >= 0)
      kept.addLink(static_cast<uint32_t>(remap[l.from]), static_cast<uint32_t>(remap[l.to]),
                   kept.addAttr(g.attrs[l.attr]), l.oneway, l.pts);
  for (uint32_t k = 0; k < n; ++k) {
    if (remap[nodeOf[k]] >= 0)
      net.towns.push_back({placed[k], static_cast<uint32_t>(remap[nodeOf[k]])});
    else
      ++net.droppedTowns;
  }

  // 8. Class-1 links that have a parallel way through lower classes are toll motorways, so that
  //    avoiding tolls never cuts a town off.
  {
    std::vector<uint32_t> parent(kept.nodes.size());
    std::iota(parent.begin(), parent.end(), 0u);
    for (const RoadLink& l : kept.links)
      if (kept.attrs[l.attr].mapClass != 1) parent[Root(parent, l.from)] = Root(parent, l.to);
    for (RoadLink& l : kept.links) {
      const RoadAttr& a = kept.attrs[l.attr];
      if (a.mapClass == 1 && Root(parent, l.from) == Root(parent, l.to)) {
        RoadAttr t = a;
        t.toll = true;
        l.attr = kept.addAttr(t);
      }
    }
  }
  net.graph = std::move(kept);
  return net;
}

size_t JoinStreetNetwork(TrunkNetwork& trunk, const RoadGraph& streets, double coverKm) {
  if (streets.nodes.empty()) return 0;
  RoadGraph& g = trunk.graph;
  const std::vector<uint32_t> comp = streets.components();
  // Major street nodes of the largest street component.
  std::vector<bool> major(streets.nodes.size(), false), any(streets.nodes.size(), false);
  for (const RoadLink& l : streets.links) {
    if (comp[l.from] != 0) continue;
    any[l.from] = any[l.to] = true;
    if (streets.attrs[l.attr].mapClass <= 3) major[l.from] = major[l.to] = true;
  }
  std::vector<PlanePoint> plane(streets.nodes.size());
  for (size_t i = 0; i < plane.size(); ++i) plane[i] = ToPlane(streets.nodes[i]);
  PointGrid grid(plane, 2);

  const uint32_t offset = static_cast<uint32_t>(g.nodes.size());
  std::vector<bool> covered(g.nodes.size(), false);
  for (uint32_t v = 0; v < offset; ++v)
    for (uint32_t s : grid.within(ToPlane(g.nodes[v]), coverKm))
      if (any[s]) {
        covered[v] = true;
        break;
      }

  for (const LonLat& p : streets.nodes) g.addNode(p);
  for (const RoadLink& l : streets.links)
    g.addLink(l.from + offset, l.to + offset, g.addAttr(streets.attrs[l.attr]), l.oneway, l.pts);

  // The street node of the largest component closest to where a link comes from.
  auto entryTowards = [&](LonLat from) {
    int64_t best = -1;
    double bd = 1e18;
    for (uint32_t s = 0; s < streets.nodes.size(); ++s) {
      if (!major[s]) continue;
      const double d = HaversineKm(streets.nodes[s], from);
      if (d < bd) bd = d, best = s;
    }
    return best;
  };
  size_t joined = 0;
  std::vector<RoadLink> keep;
  for (RoadLink& l : g.links) {
    if (l.from >= offset || l.to >= offset) {
      keep.push_back(std::move(l));
      continue;
    }
    const bool cf = covered[l.from], ct = covered[l.to];
    if (cf && ct) continue;  // both ends in the streets: the streets serve it
    if (cf || ct) {
      const int64_t s = entryTowards(g.nodes[cf ? l.to : l.from]);
      if (s >= 0) {
        const uint32_t node = static_cast<uint32_t>(s) + offset;
        if (cf) {
          l.from = node;
          l.pts.front() = g.nodes[node];
        } else {
          l.to = node;
          l.pts.back() = g.nodes[node];
        }
        ++joined;
      }
    }
    keep.push_back(std::move(l));
  }
  g.links = std::move(keep);
  // Covered towns now stand for the street node nearest to them.
  for (TrunkTown& t : trunk.towns) {
    if (!covered[t.node]) continue;
    uint32_t best = t.node;
    double bd = 1e18;
    for (uint32_t s = 0; s < streets.nodes.size(); ++s)
      if (any[s]) {
        const double d = HaversineKm(streets.nodes[s], g.nodes[t.node]);
        if (d < bd) bd = d, best = s + offset;
      }
    t.node = best;
  }
  return joined;
}

}  // namespace databuild
