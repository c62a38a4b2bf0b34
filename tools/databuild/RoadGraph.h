// The builder's in-memory road network: nodes at junctions and way ends, links between them with
// their full polyline and a shared attribute row.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/databuild/Geo.h"
#include "tools/databuild/RoadTypes.h"

namespace databuild {

struct RoadAttr {
  uint8_t mapClass = 5;
  uint8_t speedClass = 4;
  NomType nom = NomType::NC;
  int16_t category = 0;
  int16_t kind = 0;
  bool toll = false;
  bool truckForbidden = false;
  bool roundabout = false;
  int32_t tollBooth = -1;
  std::string name;
  std::string number;
  bool operator==(const RoadAttr&) const = default;

  static RoadAttr FromType(const RoadType& t) {
    RoadAttr a;
    a.mapClass = t.mapClass;
    a.speedClass = t.speedClass;
    a.nom = t.nom;
    a.category = t.category;
    a.kind = t.kind;
    return a;
  }
};

// Which ways a link may be travelled, relative to its digitised direction.
enum class OneWay : int8_t { Both = 0, Forward = 1, Backward = -1 };

struct RoadLink {
  uint32_t from = 0;  // 0-based node numbers
  uint32_t to = 0;
  uint32_t attr = 0;  // row of RoadGraph::attrs
  OneWay oneway = OneWay::Both;
  std::vector<LonLat> pts;  // from-node first, to-node last
  double km() const { return PolylineKm(pts); }
};

struct RoadGraph {
  std::vector<LonLat> nodes;
  std::vector<RoadLink> links;
  std::vector<RoadAttr> attrs;

  uint32_t addNode(LonLat p) {
    nodes.push_back(p);
    return static_cast<uint32_t>(nodes.size() - 1);
  }
  uint32_t addAttr(const RoadAttr& a);  // shares equal rows
  void addLink(uint32_t from, uint32_t to, uint32_t attr, OneWay ow, std::vector<LonLat> pts);

  // Undirected connected components: component id per node (0 = the largest) and their sizes.
  std::vector<uint32_t> components(std::vector<uint32_t>* sizes = nullptr) const;

  // Strongly connected components over the directions each link may be travelled: component id
  // per node (0 = the largest, ties by lowest node) and their sizes.
  std::vector<uint32_t> strongComponents(std::vector<uint32_t>* sizes = nullptr) const;

  // Keeps only the nodes of the largest strongly connected component and the links between them,
  // so that every place reaches every other; returns the new number of every old node, -1 for
  // dropped ones.
  std::vector<int64_t> keepLargestStrongComponent();
  // The same with the components strongComponents() gave for the graph as it stands, so that a
  // caller that has them does not search again.
  std::vector<int64_t> keepLargestStrongComponent(const std::vector<uint32_t>& comp);

  // Drops nodes without links (the network files cannot hold them); returns the new number of
  // every old node, -1 for dropped ones.
  std::vector<int64_t> dropIsolatedNodes();

 private:
  std::unordered_map<std::string, std::vector<uint32_t>> attrIndex_;
};

// One source way: its vertices and, when the source has them, the node id of every vertex.
struct SourceWay {
  std::vector<LonLat> pts;
  std::vector<int64_t> nodeIds;  // empty: junctions come from equal coordinates
  RoadAttr attr;
  OneWay oneway = OneWay::Both;
};

// Splits ways into links at every vertex shared by two ways (or twice by one), and at way ends.
class JunctionBuilder {
 public:
  void add(SourceWay way);
  size_t wayCount() const { return ways_.size(); }
  // Appends the links and nodes to the graph.
  void build(RoadGraph& g);

 private:
  static uint64_t CoordKey(LonLat p);
  uint64_t key(const SourceWay& w, size_t i) const;
  std::vector<SourceWay> ways_;
};

}  // namespace databuild
