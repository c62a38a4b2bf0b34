/*
 * Fills the graph's parallel per-node and per-link arrays, all indexed by number minus one, and
 * pools road names. Each distinct text is stored once in names_ under a 1-based id found through
 * nameIds_. Each slot keeps one id per link, with 0 meaning no name. The closure array stays empty
 * until a code is set; after that AddLink appends a 0 for each new link so it stays one entry per
 * link.
 */
#include "engine/netwriter/NetworkGraph.h"

namespace kvnet {

int32_t TNetworkGraph::AddNode(double x, double y) {
  x_.push_back(x);
  y_.push_back(y);
  return static_cast<int32_t>(x_.size());
}

int32_t TNetworkGraph::AddLink(int32_t from, int32_t to, float lengthKm, uint16_t attribute,
                               std::span<const TFloatPoint> shape, std::string_view name) {
  from_.push_back(from);
  to_.push_back(to);
  length_.push_back(lengthKm);
  attribute_.push_back(attribute);
  shape_.insert(shape_.end(), shape.begin(), shape.end());
  // shapeStart_ has one more entry than there are links. Entry l marks the end of link l's points,
  // so Shape(l) spans entries l-1 to l.
  shapeStart_.push_back(shape_.size());
  if (!closure_.empty()) closure_.push_back(0);
  const int32_t link = static_cast<int32_t>(from_.size());
  if (!name.empty()) SetRoadName(1, link, name);
  return link;
}

void TNetworkGraph::Reserve(size_t nodes, size_t links, size_t shapePoints) {
  x_.reserve(nodes);
  y_.reserve(nodes);
  from_.reserve(links);
  to_.reserve(links);
  length_.reserve(links);
  attribute_.reserve(links);
  shapeStart_.reserve(links + 1);
  shape_.reserve(shapePoints);
}

uint32_t TNetworkGraph::Intern(std::string_view name) {
  auto it = nameIds_.find(std::string(name));
  if (it != nameIds_.end()) return it->second;
  names_.emplace_back(name);
  const uint32_t id = static_cast<uint32_t>(names_.size());
  nameIds_.emplace(names_.back(), id);
  return id;
}

void TNetworkGraph::SetRoadName(int32_t slot, int32_t link, std::string_view name) {
  if (slot < 1 || slot > 99 || link < 1) return;
  auto& ids = slotNames_[slot];
  // The slot grows to at least the current link count and is zero-filled. For example, naming link
  // 3 of 10 sizes the slot to 10, with the other links unnamed.
  if (ids.size() < static_cast<size_t>(link)) ids.resize(from_.size() > static_cast<size_t>(link) ? from_.size() : link, 0);
  ids[link - 1] = name.empty() ? 0 : Intern(name);
}

void TNetworkGraph::SetStoredClosure(int32_t link, int16_t code) {
  if (link < 1 || link > LinkCount()) return;
  if (closure_.empty()) closure_.assign(from_.size(), 0);
  closure_[link - 1] = code;
}

std::vector<int32_t> TNetworkGraph::NameSlots() const {
  std::vector<int32_t> slots;
  for (int32_t s = 1; s <= 99; ++s)
    if (!slotNames_[s].empty()) slots.push_back(s);
  return slots;
}

uint32_t TNetworkGraph::NameId(int32_t slot, int32_t link) const {
  const auto& ids = slotNames_[slot];
  // A link past the slot's array has no name and gives 0.
  return static_cast<size_t>(link) <= ids.size() ? ids[link - 1] : 0;
}

}  // namespace kvnet
