// An in-memory road graph and the writer of a complete network folder from it.
//
// Storage is columnar (one flat array per field, shape points and names pooled) so graphs of
// millions of nodes and links stay compact. Node and link numbers are 1-based in the order added;
// the writer renumbers nodes by descending valency as the network files require.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/network/KVTypes.h"

namespace kvnet {

class TNetworkGraph {
 public:
  // Returns the new node's number (1-based).
  int32_t AddNode(double x, double y);
  // Adds a link from node `from` to node `to`. `shape` holds the intermediate points only (the
  // end nodes are not repeated). A negative length asks the writer to measure the polyline on
  // the sphere (coordinates in degrees). `name` goes into road-name slot 1. Returns the link's
  // number (1-based).
  int32_t AddLink(int32_t from, int32_t to, float lengthKm, uint16_t attribute,
                  std::span<const TFloatPoint> shape = {}, std::string_view name = {});
  // Names in other road-name slots (2..99), e.g. road numbers. Texts are Windows-1252 bytes.
  void SetRoadName(int32_t slot, int32_t link, std::string_view name);
  // The sign of a link's entries stored in node.bin: 512 closes travel against the digitised
  // direction, 1024 along it (as the closure codes of the network component). The writer adds
  // the one-way bits of the attribute word (0x200 against, 0x400 along) to these.
  void SetStoredClosure(int32_t link, int16_t code);
  void Reserve(size_t nodes, size_t links, size_t shapePoints);

  int32_t NodeCount() const { return static_cast<int32_t>(x_.size()); }
  int32_t LinkCount() const { return static_cast<int32_t>(from_.size()); }
  double NodeX(int32_t node) const { return x_[node - 1]; }
  double NodeY(int32_t node) const { return y_[node - 1]; }
  int32_t From(int32_t link) const { return from_[link - 1]; }
  int32_t To(int32_t link) const { return to_[link - 1]; }
  float Length(int32_t link) const { return length_[link - 1]; }
  uint16_t Attribute(int32_t link) const { return attribute_[link - 1]; }
  std::span<const TFloatPoint> Shape(int32_t link) const {
    return {shape_.data() + shapeStart_[link - 1], shapeStart_[link] - shapeStart_[link - 1]};
  }
  int16_t StoredClosure(int32_t link) const {
    return closure_.empty() ? 0 : closure_[link - 1];
  }
  // Slots that carry at least one name.
  std::vector<int32_t> NameSlots() const;
  // Name id of a link in a slot (0 = no name) and the pooled text of an id.
  uint32_t NameId(int32_t slot, int32_t link) const;
  std::string_view NameText(uint32_t id) const { return names_[id - 1]; }
  size_t NameCount() const { return names_.size(); }

 private:
  uint32_t Intern(std::string_view name);

  std::vector<double> x_, y_;
  std::vector<int32_t> from_, to_;
  std::vector<float> length_;
  std::vector<uint16_t> attribute_;
  std::vector<uint64_t> shapeStart_{0};
  std::vector<TFloatPoint> shape_;
  std::vector<int16_t> closure_;
  std::vector<std::vector<uint32_t>> slotNames_ = std::vector<std::vector<uint32_t>>(100);
  std::vector<std::string> names_;
  std::unordered_map<std::string, uint32_t> nameIds_;
};

struct TNetWriteOptions {
  int32_t EncryptionKey = 0;  // 0 writes plain files
  std::string Coordsys;       // text of node.bin, Windows-1252, cut to 239 bytes
  bool WriteCoord3 = true;
  bool WriteCoord2 = false;
  bool WriteSpatialIndex = true;
  bool WriteAttributes = true;
  bool WriteRoadNames = true;
  // Grid of the spatial index: about this many link entries per cell.
  int32_t LinksPerCell = 1;
  // Cell edge in coordinate units; 0 = chosen from LinksPerCell.
  double CellSize = 0;
};

// Writes node.bin, link.bin, coord.bin, dist.bin and, as chosen, coord3.bin, coord2.bin,
// spatialindex.bin, attribute.bin and the road-name pairs of every slot used. The folder must
// exist. Returns 0, -30 for a graph with a link whose end is not a node
// or a node without links, -32 on a write error.
int32_t WriteNetwork(const TNetworkGraph& graph, const std::string& folder,
                     const TNetWriteOptions& options = {});

// Network node number of every graph node (index = graph node number; element 0 unused):
// the renumbering by descending valency that WriteNetwork applies.
std::vector<int32_t> NetworkNodeNumbers(const TNetworkGraph& graph);

}  // namespace kvnet
