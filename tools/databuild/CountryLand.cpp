#include "tools/databuild/CountryLand.h"

#include <cpl_error.h>
#include <ogr_geometry.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace databuild {

namespace {

using GeomPtr = std::unique_ptr<OGRGeometry>;

// Neighbouring land thinner than twice this along the country is a difference of the two coast
// lines, not a country.
constexpr double kSliverDeg = 0.02;
// How far the neighbours reach under the country along a land border, so that the country's
// outline, drawn with fewer vertices at small scales, never opens onto the sea there.
constexpr double kUnderDeg = 0.05;
// A national border lies within this of the neighbours' land.
constexpr double kBorderDeg = 0.005;

GeomPtr Polygons(const std::vector<Ring>& rings) {
  std::vector<OGRGeometry*> polys;
  for (const Ring& r : rings) {
    if (r.size() < 3) continue;
    auto* ring = new OGRLinearRing;
    for (const LonLat& p : r) ring->addPoint(p.lon, p.lat);
    ring->closeRings();
    auto* poly = new OGRPolygon;
    poly->addRingDirectly(ring);
    polys.push_back(poly);
  }
  if (polys.empty()) return GeomPtr(new OGRMultiPolygon);
  int valid = 0;
  // Nesting tells outer rings from holes.
  GeomPtr g(OGRGeometryFactory::organizePolygons(polys.data(), static_cast<int>(polys.size()), &valid, nullptr));
  if (g && !g->IsValid()) g.reset(g->MakeValid());
  return g;
}

Ring RingPoints(const OGRLinearRing* r) {
  Ring out;
  out.reserve(static_cast<size_t>(r->getNumPoints()));
  for (int i = 0; i < r->getNumPoints(); ++i) out.push_back({r->getX(i), r->getY(i)});
  return out;
}

// Every polygon of a geometry, whatever collection holds them.
template <typename Fn>
void ForEachPolygon(const OGRGeometry* g, Fn fn) {
  if (!g) return;
  const auto type = wkbFlatten(g->getGeometryType());
  if (type == wkbPolygon) {
    fn(g->toPolygon());
  } else if (type == wkbMultiPolygon || type == wkbGeometryCollection) {
    for (const OGRGeometry* part : g->toGeometryCollection()) ForEachPolygon(part, fn);
  }
}

std::vector<Ring> OuterRings(const OGRGeometry* g) {
  std::vector<Ring> out;
  ForEachPolygon(g, [&](const OGRPolygon* p) {
    if (p->getExteriorRing() && p->getExteriorRing()->getNumPoints() >= 4) out.push_back(RingPoints(p->getExteriorRing()));
  });
  return out;
}

struct SegmentKey {
  LonLat a, b;
  bool operator<(const SegmentKey& o) const {
    if (a.lon != o.a.lon) return a.lon < o.a.lon;
    if (a.lat != o.a.lat) return a.lat < o.a.lat;
    if (b.lon != o.b.lon) return b.lon < o.b.lon;
    return b.lat < o.b.lat;
  }
};
SegmentKey KeyOf(LonLat p, LonLat q) {
  const bool swap = p.lon > q.lon || (p.lon == q.lon && p.lat > q.lat);
  return swap ? SegmentKey{q, p} : SegmentKey{p, q};
}

// Runs of border segments along each state ring: a segment two states share lies between them
// (taken once, from the first ring that has it); one only this state has is on the national border
// when it lies next to the neighbours' land, and coast otherwise.
void BorderLines(const std::vector<std::vector<Ring>>& states, const PolygonMask& nearNeighbours, CountryLand& out) {
  std::map<SegmentKey, int> uses;
  for (const auto& state : states)
    for (const Ring& r : state)
      for (size_t i = 0; i + 1 < r.size(); ++i) ++uses[KeyOf(r[i], r[i + 1])];
  std::map<SegmentKey, bool> taken;
  enum Kind { kCoast, kBetweenStates, kNational };
  for (const auto& state : states)
    for (const Ring& r : state) {
      std::vector<LonLat> run;
      Kind runKind = kCoast;
      auto flush = [&] {
        if (run.size() >= 2) (runKind == kNational ? out.nationalBorder : out.stateBorders).push_back(std::move(run));
        run.clear();
      };
      for (size_t i = 0; i + 1 < r.size(); ++i) {
        const SegmentKey k = KeyOf(r[i], r[i + 1]);
        Kind kind = kCoast;
        if (uses[k] >= 2) {
          if (!taken[k]) kind = kBetweenStates;
          taken[k] = true;
        } else if (nearNeighbours.contains({(r[i].lon + r[i + 1].lon) / 2, (r[i].lat + r[i + 1].lat) / 2})) {
          kind = kNational;
        }
        if (kind != runKind) flush();
        runKind = kind;
        if (kind == kCoast) continue;
        if (run.empty()) run.push_back(r[i]);
        run.push_back(r[i + 1]);
      }
      flush();
    }
}

// The land outline is cut at a box around the map; land cut there goes on beyond it. Its points
// on the box's edges move out, so a view reaching past the box still shows the neighbours' land.
void ExtendPastBox(std::vector<Ring>& rings, const std::vector<Ring>& land) {
  constexpr double kOut = 5, kOnEdge = 1e-9;
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (const Ring& r : land)
    for (const LonLat& p : r) x0 = std::min(x0, p.lon), x1 = std::max(x1, p.lon), y0 = std::min(y0, p.lat), y1 = std::max(y1, p.lat);
  for (Ring& r : rings)
    for (LonLat& p : r) {
      if (std::fabs(p.lon - x0) < kOnEdge) p.lon -= kOut;
      if (std::fabs(p.lon - x1) < kOnEdge) p.lon += kOut;
      if (std::fabs(p.lat - y0) < kOnEdge) p.lat -= kOut;
      if (std::fabs(p.lat - y1) < kOnEdge) p.lat += kOut;
    }
}

}  // namespace

CountryLand BuildCountryLand(const std::vector<std::vector<Ring>>& states, const std::vector<Ring>& land) {
  CountryLand out;
  // Invalid input rings are repaired below; GDAL's notes about them are no news to the user.
  struct QuietGdal {
    QuietGdal() { CPLPushErrorHandler(CPLQuietErrorHandler); }
    ~QuietGdal() { CPLPopErrorHandler(); }
  } quiet;
  // States share their borders, so they are joined one by one rather than as one collection.
  GeomPtr country;
  for (const auto& state : states) {
    GeomPtr g = Polygons(state);
    if (!g || g->IsEmpty()) continue;
    country = country ? GeomPtr(country->Union(g.get())) : std::move(g);
    if (!country) return out;
  }
  if (!country || country->IsEmpty()) return out;
  out.country = OuterRings(country.get());
  for (Ring& r : out.country)
    if (!(r.front() == r.back())) r.push_back(r.front());

  const GeomPtr landGeom = Polygons(land);
  // The land away from the country, grown back to its border and a little under it.
  const GeomPtr around(country->Buffer(kSliverDeg, 4));
  const GeomPtr away(landGeom && around ? landGeom->Difference(around.get()) : nullptr);
  GeomPtr reach(away ? away->Buffer(kSliverDeg + kUnderDeg, 4) : nullptr);
  GeomPtr neighbours(reach ? landGeom->Intersection(reach.get()) : nullptr);
  out.neighbours = OuterRings(neighbours.get());
  ExtendPastBox(out.neighbours, land);

  // The national border: the country's outline where the neighbours' land (not reaching under
  // the country) lies next to it.
  const GeomPtr beside(away ? away->Buffer(kSliverDeg + kBorderDeg, 4) : nullptr);
  std::vector<Ring> besideRings;
  ForEachPolygon(beside.get(), [&](const OGRPolygon* p) {
    for (const OGRLinearRing* r : *p) besideRings.push_back(RingPoints(r));
  });
  BorderLines(states, PolygonMask(besideRings), out);
  return out;
}

}  // namespace databuild
