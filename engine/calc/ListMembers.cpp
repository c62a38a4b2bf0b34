// Node, location, position and via lists filled by clients before multi-stop members.
#include <algorithm>
#include <cmath>

#include "engine/calc/TKVcalc.h"

namespace kvnet {

namespace {
// Capacity grows by at least 100. Old 0 with 5 needed gives 100; old 100 with 350 needed gives
// 350.
int32_t NewCapacity(int32_t old, int32_t needed) { return std::max(needed, old + 100); }
}  // namespace

// The arrays are sized capacity+1 so indices 1..capacity address slots directly and slot 0 is
// unused. The three node arrays grow together, so new and old positions exist for every index.
void TKVcalc::GrowNodeList(int32_t c) {
  if (FNodeListCapacity >= c) return;
  FNodeListCapacity = NewCapacity(FNodeListCapacity, c);
  const size_t n = static_cast<size_t>(FNodeListCapacity) + 1;
  // resize keeps existing entries and zero-fills the new ones.
  FNodeList.resize(n, 0);
  FNodeNewPos.resize(n, 0);
  FNodeOldPos.resize(n, 0);
}

void TKVcalc::GrowLocationList(int32_t c) {
  if (FLocationListCapacity >= c) return;
  FLocationListCapacity = NewCapacity(FLocationListCapacity, c);
  const size_t n = static_cast<size_t>(FLocationListCapacity) + 1;
  FLocationList.resize(n);
  FLocationNewPos.resize(n, 0);
  FLocationOldPos.resize(n, 0);
}

void TKVcalc::GrowPositionList(int32_t c) {
  if (FPositionListCapacity >= c) return;
  FPositionListCapacity = NewCapacity(FPositionListCapacity, c);
  FPositionList.resize(static_cast<size_t>(FPositionListCapacity) + 1);
}

void TKVcalc::GrowViaList(int32_t c) {
  if (FViaListCapacity >= c) return;
  FViaListCapacity = NewCapacity(FViaListCapacity, c);
  FViaList.resize(static_cast<size_t>(FViaListCapacity) + 1);
}

// Returns -10 without a loaded network and -30 for an index of 0 or less or a node CheckNode
// rejects; otherwise it grows the list to index and stores the node.
int32_t TKVcalc::NodeListSet(int32_t index, int32_t node) {
  if (!Loaded()) return -10;
  if (index <= 0 || !FNet->CheckNode(node)) return -30;
  GrowNodeList(index);
  FNodeList[static_cast<size_t>(index)] = node;
  return 0;
}

int32_t TKVcalc::NodeListGet(int32_t index) const {
  if (!Loaded()) return -10;
  // Bounds are checked against capacity, not the highest index set, so an unset slot inside
  // capacity reads as 0.
  if (index < 1 || index > FNodeListCapacity) return -30;
  return FNodeList[static_cast<size_t>(index)];
}

int32_t TKVcalc::NodeListGetNewPos(int32_t index) const {
  if (!Loaded()) return -10;
  if (index < 1 || index > FNodeListCapacity) return -30;
  return FNodeNewPos[static_cast<size_t>(index)];
}

int32_t TKVcalc::NodeListGetOldPos(int32_t index) const {
  if (!Loaded()) return -10;
  if (index < 1 || index > FNodeListCapacity) return -30;
  return FNodeOldPos[static_cast<size_t>(index)];
}

int32_t TKVcalc::LocationListSet(int32_t index, int32_t link, double percent) {
  if (!Loaded()) return -10;
  if (index <= 0 || !FNet->CheckLink(link)) return -30;
  // Percent must lie strictly between 0 and 1. The negated test also rejects NaN.
  if (!(percent > 0 && percent < 1)) return -30;
  GrowLocationList(index);
  FLocationList[static_cast<size_t>(index)] = TLocation{link, percent};
  return 0;
}

int32_t TKVcalc::LocationListGet(int32_t index, int32_t& link, double& percent) const {
  if (!Loaded()) return -10;
  if (index < 1 || index > FLocationListCapacity) return -30;
  link = FLocationList[static_cast<size_t>(index)].Link;
  percent = FLocationList[static_cast<size_t>(index)].Percent;
  return 0;
}

int32_t TKVcalc::LocationListGetNewPos(int32_t index) const {
  if (!Loaded()) return -10;
  if (index < 1 || index > FLocationListCapacity) return -30;
  return FLocationNewPos[static_cast<size_t>(index)];
}

int32_t TKVcalc::LocationListGetOldPos(int32_t index) const {
  if (!Loaded()) return -10;
  if (index < 1 || index > FLocationListCapacity) return -30;
  return FLocationOldPos[static_cast<size_t>(index)];
}

// Only the index is checked; any x and y are stored.
int32_t TKVcalc::PositionListSet(int32_t index, double x, double y) {
  if (!Loaded()) return -10;
  if (index <= 0) return -30;
  GrowPositionList(index);
  FPositionList[static_cast<size_t>(index)] = TFloatPoint{x, y};
  return 0;
}

int32_t TKVcalc::ViaListSet(int32_t index, const std::string& name, double time) {
  if (!Loaded()) return -10;
  // !(time >= 0) rejects both negative times and NaN.
  if (index <= 0 || !(time >= 0)) return -30;
  GrowViaList(index);
  FViaList[static_cast<size_t>(index)] = TVia{name, time};
  return 0;
}

// Entries are reset to defaults, but the list keeps its size and capacity.
void TKVcalc::ViaListClear() {
  for (auto& v : FViaList) v = TVia{};
}

}  // namespace kvnet
