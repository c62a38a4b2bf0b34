#pragma once
// The links of every node in adjacency order, one compact record per arc, so a relaxation
// reads one row instead of the network's per-level arrays. Link carries the network's closure
// sign (negative: not enterable from this node); Cost and Extra are the link's cost and extra
// under the cost factors in K.
//
// The rows are built once per network (in parallel, when its load finishes, or by the first
// search); a closure or an attribute load only marks the signs stale, a change of cost factors
// or link times the costs, and each is refreshed by one pass before the next search.
#include <cstdint>

#include "engine/network/LargeArrays.h"
#include "engine/network/TKVnetBase.h"

namespace kvnet {

struct TArc {
  int32_t Link;
  int32_t Other;
  float Cost;
  float Extra;
};

class TArcRows {
 public:
  // Rows of node c: Arcs[Start[c] .. Start[c+1]-1].
  TNetArray<uint32_t> Start;
  TNetArray<TArc> Arcs;

  void Build(const TKVnetBase& net, int32_t threads);
  void Clear();
  bool Built(const TKVnetBase& net) const { return Start.size() == static_cast<size_t>(net.FNodeCount) + 2; }
  void SignsChanged() { FSignsStale = true; }
  void CostsChanged() { FCostsValid = false; }
  // Brings signs and costs up to date for the factors k (distance and time for the cost,
  // then for the extra); builds the rows first when they are missing.
  void Ensure(const TKVnetBase& net, const double k[4], int32_t threads);
  // The same without the costs.
  void Prepare(const TKVnetBase& net, int32_t threads);

 private:
  void RefreshSigns(const TKVnetBase& net, int32_t threads);
  void FillCosts(const TKVnetBase& net, const double k[4], int32_t threads);
  double FK[4] = {0, 0, 0, 0};
  bool FCostsValid = false;
  bool FSignsStale = false;
};

}  // namespace kvnet
