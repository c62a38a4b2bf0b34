// Which points and straight lines lie inside a set of polygons (land, or lakes), by even-odd
// rule over all rings, with the ring edges bucketed so that a test touches only nearby edges.
#pragma once
#include <unordered_map>
#include <vector>

#include "tools/databuild/Geo.h"

namespace databuild {

using Ring = std::vector<LonLat>;

class PolygonMask {
 public:
  PolygonMask() = default;
  explicit PolygonMask(const std::vector<Ring>& rings);

  bool empty() const { return edges_.empty(); }
  bool contains(LonLat p) const;
  // True when the segment touches or crosses any ring edge.
  bool crossesBoundary(LonLat a, LonLat b) const;
  // Both ends inside and no boundary crossed: the whole segment is inside.
  bool containsSegment(LonLat a, LonLat b) const {
    return contains(a) && contains(b) && !crossesBoundary(a, b);
  }
  bool containsPolyline(const std::vector<LonLat>& pts) const;

 private:
  struct Edge {
    LonLat a, b;
  };
  static constexpr double kBand = 0.05;  // degrees of latitude per band of the point test
  static constexpr double kCell = 0.1;   // degrees per cell of the segment test
  static long long CellKey(long long cx, long long cy) { return cx * 1000003LL + cy; }

  std::vector<Edge> edges_;
  std::unordered_map<long long, std::vector<unsigned>> bands_;
  std::unordered_map<long long, std::vector<unsigned>> cells_;
};

// Land minus lakes: where a road may run.
class LandMask {
 public:
  LandMask() = default;
  LandMask(const std::vector<Ring>& land, const std::vector<Ring>& lakes) : land_(land), lakes_(lakes) {}

  bool available() const { return !land_.empty(); }
  bool onLand(LonLat p) const { return land_.contains(p) && !lakes_.contains(p); }
  bool segmentOnLand(LonLat a, LonLat b) const {
    return land_.containsSegment(a, b) && !lakes_.contains(a) && !lakes_.contains(b) &&
           !lakes_.crossesBoundary(a, b);
  }
  bool polylineOnLand(const std::vector<LonLat>& pts) const;
  // The nearest point on land within maxKm (searched on rings of growing radius), or p itself
  // when it is on land; nothing when none is found.
  bool moveOnLand(LonLat& p, double maxKm) const;

 private:
  PolygonMask land_, lakes_;
};

}  // namespace databuild
