#include "tools/databuild/TrunkNetwork.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <optional>
#include <queue>
#include <unordered_map>

namespace databuild {

std::vector<FerryRoute> CarFerryRoutes() {
  // Port terminals and a few sea waypoints of the real routes.
  const LonLat pichilingue{-110.3255, 24.2655}, laPazChannel{-110.30, 24.40};
  return {
      {"Transbordador La Paz - Mazatlán",
       {pichilingue, laPazChannel, {-109.70, 24.30}, {-107.00, 23.40}, {-106.4230, 23.1930}}},
      {"Transbordador La Paz - Topolobampo",
       {pichilingue, laPazChannel, {-109.55, 25.00}, {-109.0560, 25.5960}}},
      {"Transbordador Santa Rosalía - Guaymas",
       {{-112.2655, 27.3380}, {-111.60, 27.60}, {-110.8880, 27.9150}}},
      {"Transbordador Calica - Cozumel", {{-87.0780, 20.5850}, {-87.00, 20.54}, {-86.9510, 20.4950}}},
      {"Transbordador Punta Sam - Isla Mujeres", {{-86.8040, 21.2350}, {-86.77, 21.245}, {-86.7370, 21.2530}}},
      // Isla del Carmen's coast road to the mainland on both sides, over the Puente El Zacatal and
      // the Puente de la Unidad.
      {"Carretera Ciudad del Carmen - Frontera",
       {{-91.8299, 18.6459}, {-91.8700, 18.6150}, {-92.0500, 18.5700}, {-92.3500, 18.5300}, {-92.6472, 18.5336}},
       false},
      {"Carretera Ciudad del Carmen - Champotón",
       {{-91.8299, 18.6459}, {-91.7000, 18.7000}, {-91.5500, 18.7650}, {-91.4910, 18.7850}, {-91.1800, 18.9700},
        {-90.7210, 19.3510}},
       false},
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

// A way from a to b on land: the straight line, or two lines through a point up to 10 km off to
// one side (a coast road round a bay); empty when neither keeps to land.
std::vector<LonLat> LandWay(const LandMask& land, LonLat a, LonLat b) {
  if (!land.available() || land.segmentOnLand(a, b)) return {a, b};
  const double kmLat = kEarthRadiusKm * kDegToRad, kmLon = kmLat * std::cos((a.lat + b.lat) / 2 * kDegToRad);
  const double dx = (b.lon - a.lon) * kmLon, dy = (b.lat - a.lat) * kmLat, len = std::hypot(dx, dy);
  if (len <= 0) return {};
  const LonLat mid{(a.lon + b.lon) / 2, (a.lat + b.lat) / 2};
  for (double off = 0.5; off <= std::min(len, 10.0); off += 0.5)
    for (double side : {1.0, -1.0}) {
      const LonLat via{mid.lon - side * off * dy / len / kmLon, mid.lat + side * off * dx / len / kmLat};
      if (land.segmentOnLand(a, via) && land.segmentOnLand(via, b)) return {a, via, b};
    }
  return {};
}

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

// Link classes: by the smaller town a link joins, raised to a main road where the shortest way
// between two large towns runs along it. Where that way winds far more than a real road would,
// the two towns get a direct main road instead (appended to edges).
template <typename OnLand>
std::vector<uint8_t> LinkClasses(std::vector<std::pair<uint32_t, uint32_t>>& edges,
                                 const std::vector<PlanePoint>& plane, const std::vector<int64_t>& people,
                                 const std::vector<bool>& large, const TrunkOptions& opt, OnLand&& onLand) {
  const size_t n = plane.size();
  std::vector<uint8_t> cls(edges.size());
  std::vector<std::vector<std::pair<uint32_t, uint32_t>>> adj(n);  // (other town, edge)
  for (uint32_t e = 0; e < edges.size(); ++e) {
    const auto [a, b] = edges[e];
    cls[e] = ClassForPopulation(std::min(people[a], people[b]));
    adj[a].push_back({b, e});
    adj[b].push_back({a, e});
  }
  // Hubs: the large towns, largest first, without those in a larger hub's reach (its suburbs).
  std::vector<uint32_t> hubs;
  {
    std::vector<uint32_t> byPeople;
    for (uint32_t k = 0; k < n; ++k)
      if (large[k]) byPeople.push_back(k);
    std::stable_sort(byPeople.begin(), byPeople.end(), [&](uint32_t a, uint32_t b) { return people[a] > people[b]; });
    for (uint32_t a : byPeople) {
      bool suburb = false;
      for (uint32_t h : hubs) suburb |= PlaneDist(plane[a], plane[h]) < opt.corridorMinKm;
      if (!suburb) hubs.push_back(a);
    }
    std::sort(hubs.begin(), hubs.end());
  }
  // Hub pairs: a Gabriel graph over the hubs, so every hub has neighbours on all sides.
  std::vector<std::vector<std::pair<double, uint32_t>>> pairsFrom(n);
  for (size_t i = 0; i < hubs.size(); ++i)
    for (size_t j = i + 1; j < hubs.size(); ++j) {
      const uint32_t a = hubs[i], b = hubs[j];
      const double d = PlaneDist(plane[a], plane[b]);
      if (d > opt.corridorKm) continue;
      const PlanePoint m{(plane[a].x + plane[b].x) / 2, (plane[a].y + plane[b].y) / 2};
      bool empty = true;
      for (uint32_t c : hubs) empty &= c == a || c == b || PlaneDist(plane[c], m) >= d / 2;
      if (empty) pairsFrom[a].push_back({d, b});
    }
  std::vector<double> dist(n);
  std::vector<int64_t> via(n);
  for (uint32_t a : hubs) {
    const auto& near = pairsFrom[a];
    if (near.empty()) continue;
    // Shortest ways from a by length, far enough to settle every target.
    std::fill(dist.begin(), dist.end(), 1e18);
    std::fill(via.begin(), via.end(), -1);
    using Item = std::pair<double, uint32_t>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
    dist[a] = 0;
    queue.push({0, a});
    size_t open = near.size();
    std::vector<bool> target(n, false);
    for (const auto& t : near) target[t.second] = true;
    while (!queue.empty() && open > 0) {
      const auto [d, v] = queue.top();
      queue.pop();
      if (d > dist[v]) continue;
      if (target[v]) --open;
      for (const auto& [w, e] : adj[v]) {
        const double nd = d + PlaneDist(plane[v], plane[w]);
        if (nd < dist[w]) {
          dist[w] = nd;
          via[w] = e;
          queue.push({nd, w});
        }
      }
    }
    for (const auto& [airKm, b] : near) {
      if (dist[b] > opt.corridorDetour * airKm && onLand(a, b)) {
        edges.push_back({std::min(a, b), std::max(a, b)});
        cls.push_back(std::min<uint8_t>(2, ClassForPopulation(std::min(people[a], people[b]))));
        adj[a].push_back({b, static_cast<uint32_t>(edges.size() - 1)});
        adj[b].push_back({a, static_cast<uint32_t>(edges.size() - 1)});
        continue;
      }
      const uint8_t main = std::min(people[a], people[b]) >= opt.motorwayPopulation ? 1 : 2;
      for (uint32_t v = b; via[v] >= 0;) {
        const auto e = static_cast<uint32_t>(via[v]);
        cls[e] = std::min(cls[e], main);
        v = edges[e].first == v ? edges[e].second : edges[e].first;
      }
    }
  }
  return cls;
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
  for (const FerryRoute& f : CarFerryRoutes())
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
      // A town in the circle only stands in for the link when the way through it keeps to land
      // (a border town beside a river must not cut a city off from its hinterland).
      const PlanePoint m{(plane[a].x + plane[b].x) / 2, (plane[a].y + plane[b].y) / 2};
      bool empty = true;
      for (uint32_t c : grid.within(m, d / 2 * (1 - 1e-9)))
        if (c != a && c != b && onLand(a, c) && onLand(c, b)) {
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

  // 5. The graph: towns become nodes, edges links classed by the towns and the main roads.
  std::vector<int64_t> people(n);
  std::vector<bool> large(n);
  for (uint32_t k = 0; k < n; ++k) {
    people[k] = towns[placed[k]].population;
    large[k] = people[k] >= opt.corridorPopulation || towns[placed[k]].stateCapital;
  }
  const std::vector<uint8_t> linkClass = LinkClasses(edges, plane, people, large, opt, onLand);
  // Inside a city of a million people a road is driven like a city avenue, whatever its class.
  std::vector<std::pair<uint32_t, double>> cities;  // (town, reach in km)
  for (uint32_t k = 0; k < n; ++k)
    if (people[k] >= opt.cityPopulation)
      cities.push_back({k, std::min(opt.cityMaxKm, 4 * std::sqrt(static_cast<double>(people[k]) / 100000))});
  auto urban = [&](uint32_t a, uint32_t b) {
    for (const auto& [c, km] : cities)
      if (PlaneDist(plane[a], plane[c]) <= km && PlaneDist(plane[b], plane[c]) <= km) return true;
    return false;
  };
  RoadGraph& g = net.graph;
  std::vector<uint32_t> nodeOf(n);
  for (uint32_t k = 0; k < n; ++k) nodeOf[k] = g.addNode(pos[k]);
  for (size_t e = 0; e < edges.size(); ++e) {
    const auto [a, b] = edges[e];
    const Town& ta = towns[placed[a]];
    const Town& tb = towns[placed[b]];
    RoadAttr attr = RoadAttr::FromType(TrunkRoadType(linkClass[e]));
    if (urban(a, b)) attr.speedClass = std::max<uint8_t>(attr.speedClass, opt.citySpeedClass);
    attr.name = "Carretera " + ta.name + " - " + tb.name;
    g.addLink(nodeOf[a], nodeOf[b], g.addAttr(attr), OneWay::Both, {pos[a], pos[b]});
  }

  // 6. Ferries from port to port; each port is reached by an access road from its town.
  // The nearest town on the same land as a port (an island's port belongs to the island's town),
  // other than the one at the route's other end. None when no other town is left.
  auto nearestTown = [&](LonLat p, int64_t avoid) -> std::optional<uint32_t> {
    std::vector<std::pair<double, uint32_t>> byKm;
    for (uint32_t k = 0; k < n; ++k)
      if (k != avoid) byKm.push_back({HaversineKm(pos[k], p), k});
    if (byKm.empty()) return std::nullopt;
    std::sort(byKm.begin(), byKm.end());
    for (const auto& [km, k] : byKm)
      if (km <= 0.5 || (km <= 30 && (!land.available() || land.segmentOnLand(pos[k], p)))) return k;
    return byKm.front().second;
  };
  std::map<std::pair<double, double>, uint32_t> portNode;
  auto portOf = [&](LonLat port, uint32_t town) -> uint32_t {
    auto it = portNode.find({port.lon, port.lat});
    if (it != portNode.end()) return it->second;
    uint32_t node = nodeOf[town];
    // The ferry leaves from its terminal, reached by a road of its own, so that the town's point
    // lies on a road and not on the ferry.
    LonLat dock = port;
    if (HaversineKm(pos[town], port) > 0.5 && (!land.available() || land.moveOnLand(dock, 2))) {
      const std::vector<LonLat> way = LandWay(land, pos[town], dock);
      if (!way.empty()) {
        node = g.addNode(dock);
        RoadAttr attr = RoadAttr::FromType(TrunkRoadType(3));
        attr.name = "Acceso al puerto de " + towns[placed[town]].name;
        g.addLink(nodeOf[town], node, g.addAttr(attr), OneWay::Both, way);
      }
    }
    portNode[{port.lon, port.lat}] = node;
    return node;
  };
  for (const FerryRoute& f : CarFerryRoutes()) {
    // A ferry joins two towns: with fewer, there is none to run.
    const std::optional<uint32_t> townB = nearestTown(f.pts.back(), -1);
    const std::optional<uint32_t> townA = townB ? nearestTown(f.pts.front(), *townB) : std::nullopt;
    if (!townA) break;
    const uint32_t a = portOf(f.pts.front(), *townA), b = portOf(f.pts.back(), *townB);
    RoadAttr attr = RoadAttr::FromType(f.ferry ? FerryRoadType() : TrunkRoadType(2));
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

StreetJoin JoinStreetNetwork(TrunkNetwork& trunk, const RoadGraph& allStreets, const std::vector<Town>& towns,
                             double coverKm) {
  StreetJoin out;
  if (allStreets.nodes.empty()) return out;
  RoadGraph streets = allStreets;
  streets.keepLargestStrongComponent();
  out.droppedNodes = allStreets.nodes.size() - streets.nodes.size();
  RoadGraph& g = trunk.graph;
  std::vector<bool> major(streets.nodes.size(), false);
  for (const RoadLink& l : streets.links)
    if (streets.attrs[l.attr].mapClass <= 3) major[l.from] = major[l.to] = true;
  std::vector<PlanePoint> plane(streets.nodes.size());
  for (size_t i = 0; i < plane.size(); ++i) plane[i] = ToPlane(streets.nodes[i]);
  PointGrid grid(plane, 2);

  const uint32_t offset = static_cast<uint32_t>(g.nodes.size());
  std::vector<bool> covered(g.nodes.size(), false);
  for (uint32_t v = 0; v < offset; ++v) covered[v] = !grid.within(ToPlane(g.nodes[v]), coverKm).empty();

  for (const LonLat& p : streets.nodes) g.addNode(p);
  for (const RoadLink& l : streets.links)
    g.addLink(l.from + offset, l.to + offset, g.addAttr(streets.attrs[l.attr]), l.oneway, l.pts);

  // The street node closest to a point, of the major roads or of any.
  auto nearestStreet = [&](LonLat from, bool majorOnly) {
    int64_t best = -1;
    double bd = 1e18;
    for (uint32_t s = 0; s < streets.nodes.size(); ++s) {
      if (majorOnly && !major[s]) continue;
      const double d = HaversineKm(streets.nodes[s], from);
      if (d < bd) bd = d, best = s;
    }
    return best;
  };
  std::vector<RoadLink> keep;
  for (RoadLink& l : g.links) {
    if (l.from >= offset || l.to >= offset) {
      keep.push_back(std::move(l));
      continue;
    }
    const bool cf = covered[l.from], ct = covered[l.to];
    if (cf && ct) continue;  // both ends in the streets: the streets serve it
    if (cf || ct) {
      const int64_t s = nearestStreet(g.nodes[cf ? l.to : l.from], true);
      if (s >= 0) {
        const uint32_t node = static_cast<uint32_t>(s) + offset;
        if (cf) {
          l.from = node;
          l.pts.front() = g.nodes[node];
        } else {
          l.to = node;
          l.pts.back() = g.nodes[node];
        }
        ++out.joinedLinks;
      }
    }
    keep.push_back(std::move(l));
  }
  g.links = std::move(keep);
  // A town's own road to a street node (an index into the streets).
  auto addAccess = [&](const TrunkTown& t, int64_t street) {
    const uint32_t node = static_cast<uint32_t>(street) + offset;
    RoadAttr attr = RoadAttr::FromType(TrunkRoadType(3));
    attr.name = "Acceso a " + towns[t.town].name;
    g.addLink(t.node, node, g.addAttr(attr), OneWay::Both, {g.nodes[t.node], g.nodes[node]});
    ++out.accessLinks;
  };
  // A covered town keeps its point, joined to the nearest street: its centre may lie beyond the
  // streets' reach, and a search from it must not start in a street cut off by one-ways.
  for (const TrunkTown& t : trunk.towns) {
    if (!covered[t.node]) continue;
    const int64_t s = nearestStreet(g.nodes[t.node], false);
    if (s >= 0) addAccess(t, s);
  }
  // A town list without the city's own boroughs may leave no town point within reach of the
  // streets: the nearest town is joined to their nearest major road all the same, so that the
  // streets never stand apart from the country's roads.
  if (out.accessLinks == 0 && out.joinedLinks == 0) {
    const TrunkTown* nearest = nullptr;
    double best = 1e18;
    for (const TrunkTown& t : trunk.towns) {
      const auto near = grid.within(ToPlane(g.nodes[t.node]), best < 1e17 ? best : 50);
      for (uint32_t s : near) {
        const double d = HaversineKm(streets.nodes[s], g.nodes[t.node]);
        if (d < best) best = d, nearest = &t;
      }
    }
    if (nearest) {
      const int64_t s = nearestStreet(g.nodes[nearest->node], true);
      addAccess(*nearest, s >= 0 ? s : nearestStreet(g.nodes[nearest->node], false));
    }
  }
  return out;
}

}  // namespace databuild
