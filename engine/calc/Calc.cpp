// Component lifecycle, properties and the cost model.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <system_error>
#include <thread>

#include "engine/calc/TKVcalc.h"

namespace kvnet {

// The worker count comes from the hardware and is at least 1, because hardware_concurrency may
// return 0.
TKVcalc::TKVcalc() : FThreads(static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()))) {
  GrowNodeList(3000);
  GrowLocationList(3000);
  GrowPositionList(3000);
}

// Waits for the background preparation first: that thread reads FNet and writes FOwnArcs and
// FNodeUnit.
TKVcalc::~TKVcalc() {
  WaitPrepared();
  if (FNet) FNet->DetachCalc(this);
  FNet = nullptr;
}

bool TKVcalc::Loaded() const { return FNet != nullptr && FNet->NWLoaded(); }
bool TKVcalc::Turnmode() const { return FNet->FTurnmode; }

// Rebinding the same network does nothing. Search arrays are sized here only when the network is
// already loaded.
void TKVcalc::BindNet(TKVnetBase* net) {
  if (net == FNet) return;
  WaitPrepared();
  if (net == nullptr) {
    FNet = nullptr;
    return;
  }
  if (FNet) FNet->DetachCalc(this);
  FNet = net;
  FNet->AttachCalc(this);
  if (FNet->NWLoaded()) AllocateSearchArrays();
}

// Each array has FNodeCount+1 or FLinkCount+1 entries, so items numbered from 1 index directly.
// Turn mode keeps labels per link in both directions, and other modes keep them per node. Clearing
// the clean flags makes the next reset a full fill. The route arrays start with room for 100
// entries, plus index 0.
void TKVcalc::AllocateSearchArrays() {
  if (!FNet) return;
  WaitPrepared();
  DropWorkers();
  FOwnArcs.Clear();
  FNodeUnit.clear();
  const size_t nodes = static_cast<size_t>(FNet->FNodeCount) + 1;
  const size_t links = static_cast<size_t>(FNet->FLinkCount) + 1;
  if (FNet->FTurnmode) {
    FLinkPredAlong.assign(links, kOpen);
    FLinkPredAgainst.assign(links, kOpen);
    FLinkCostAlong.assign(links, kUnreached);
    FLinkCostAgainst.assign(links, kUnreached);
    FLinkBestAlong.assign(links, kUnreached);
    FLinkBestAgainst.assign(links, kUnreached);
    FTouchedLinks.clear();
    FTouchedLinks.reserve(links);
    FTurnLabelsClean = false;
  } else {
    FNodeLab.assign(nodes, TNodeLabel{});
    FTouched.clear();
    FTouched.reserve(nodes);
    FNodeLabelsClean = false;
  }
  FStartLink = 0;
  FStartPercent = 0;
  FRouteCapacity = 100;
  FRouteLinks.assign(101, 0);
  FRouteNodes.assign(101, 0);
  FMarkedNodes.Clear();
  FMarkedNodes.Resize(nodes);
  FLocationMarks.clear();
}

// Arc rows, their signs and costs and the nodes' unit vectors made ready with the load, so the
// first search costs what a later one does. Turn-mode searches read the network's own arrays.
void TKVcalc::LoadFinished() {
  // Waits for any earlier preparation before a new thread is stored in FPrepare. It returns early
  // for turn mode, for a missing or unloaded network, and when the rows in use are not this
  // object's own.
  WaitPrepared();
  if (!FNet || !FNet->NWLoaded() || FNet->FTurnmode || FArcRows != &FOwnArcs) return;
  // Everything the thread needs to know is decided here.
  const TKVnetBase* net = FNet;
  const int32_t threads = FThreads;
  const bool units = net->FCoord == LatLong;
  // Costs only for factors already chosen: choosing defaults is the first search's business.
  const bool factors = (FCostTime != 0 || FCostDist != 0) && (FExtraTime != 0 || FExtraDist != 0);
  // The order is distance then time for the cost, then the same for the extra. This matches
  // FillCosts, which computes Cost = d*k[0] + t*k[1]. Distance factors are divided by
  // FOutputUnitKm. The lambda captures the array by copy.
  const double k[4] = {static_cast<double>(FCostDist) / net->FOutputUnitKm, FCostTime,
                       static_cast<double>(FExtraDist) / net->FOutputUnitKm, FExtraTime};
  auto prepare = [this, net, threads, units, factors, k] {
    try {
      if (units) ComputeUnitVectors(threads);
      if (factors)
        FOwnArcs.Ensure(*net, k, threads);
      else
        FOwnArcs.Prepare(*net, threads);
    } catch (...) {
      // Out of memory: the first search builds what it needs, or reports it.
      FOwnArcs.Clear();
      FNodeUnit.clear();
    }
  };
  // std::thread throws system_error when no thread can be started. Nothing is prepared then, and
  // EnsureArcs builds it on the first search.
  try {
    FPrepare = std::thread(prepare);
  } catch (const std::system_error&) {
    // No thread: the first search prepares.
  }
}

// FK1, FK2, FKX1 and FKX2 must be in FillCosts' order. When the factors differ from the last fill,
// all costs are recomputed.
void TKVcalc::EnsureArcs() {
  if (FArcRows != &FOwnArcs) return;  // a worker: its owner brought the rows up to date
  const double k[4] = {FK1, FK2, FKX1, FKX2};
  FOwnArcs.Ensure(*FNet, k, FThreads);
}

// Capacity grows by the smaller of 20% and 40 entries. For example, 100 becomes min(120, 140) =
// 120, and 300 becomes min(360, 340) = 340.
void TKVcalc::GrowRouteArrays() {
  const int64_t a = static_cast<int64_t>(std::nearbyint(static_cast<double>(FRouteCapacity) * 1.2));
  const int64_t b = static_cast<int64_t>(FRouteCapacity) + 40;
  FRouteCapacity = static_cast<int32_t>(std::min(a, b));
  FRouteLinks.resize(static_cast<size_t>(FRouteCapacity) + 1);
  FRouteNodes.resize(static_cast<size_t>(FRouteCapacity) + 1);
}

// The request is ignored when the network has no hierarchy levels.
void TKVcalc::SetHierarchy(bool v) {
  if (FNet != nullptr && !FNet->FHierarchyLevels.empty()) FHierarchy = v;
}

// A limit of 0 means off. FLimitsActive is false only when all three limits are 0.
void TKVcalc::SetLimits(uint8_t l1, uint8_t l2, uint8_t l3) {
  FLimit1 = l1;
  FLimit2 = l2;
  FLimit3 = l3;
  FLimitsActive = l1 != 0 || l2 != 0 || l3 != 0;
}

// Returns 0 on success, -40 when the network is not loaded or on any other failure, and -41 when
// memory runs out. In node mode the existing labels are kept and only their Extra is set to
// kUnreached.
int32_t TKVcalc::ExtraVarCreate() {
  if (!Loaded()) return -40;
  try {
    if (!FNet->FTurnmode) {
      FNodeLab.resize(static_cast<size_t>(FNet->FNodeCount) + 1);
      for (TNodeLabel& l : FNodeLab) l.Extra = kUnreached;
    } else {
      FLinkExtraAlong.assign(static_cast<size_t>(FNet->FLinkCount) + 1, kUnreached);
      FLinkExtraAgainst.assign(static_cast<size_t>(FNet->FLinkCount) + 1, kUnreached);
    }
    FExtraVar = true;
    return 0;
  } catch (const std::bad_alloc&) {
    return -41;
  } catch (...) {
    return -40;
  }
}

void TKVcalc::ExtraVarDrop() {
  FLinkExtraAlong.clear();
  FLinkExtraAgainst.clear();
  FExtraVar = false;
}

// Returns 0 when the network is not loaded.
int32_t TKVcalc::BestNode() {
  if (!Loaded()) return 0;
  ResolveBestNode();
  return FBestNode;
}

// The best node is computed lazily, at most once per pending search. It scans the touched nodes,
// skips both seeds, and keeps the one with the smallest rank. A negative distance is derived from
// the rank: a rank of 0.0001 with an output unit of 1 gives 6378.13*0.01 = 63.78.
void TKVcalc::ResolveBestNode() {
  if (!FBestPending) return;
  WaitPrepared();
  FBestPending = false;
  double rank;
  for (int32_t v : FTouched) {
    if (v == FSeeds[0] || v == FSeeds[1]) continue;
    double d = AirToTarget(v, rank);
    if (rank < FBestRank) {
      if (d < 0) d = 6378.13 * std::sqrt(rank) / FNet->FOutputUnitKm;
      FBestRank = rank;
      FBestAirDist = static_cast<float>(d);
      FBestAirDist2 = 2 * FBestAirDist;
      FBestNode = v;
    }
  }
}

// Cost follows time and extra follows distance. SetShortest below swaps the two.
void TKVcalc::SetFastest() {
  FCostTime = 1;
  FCostDist = 0;
  FExtraTime = 0;
  FExtraDist = 1;
  FMaxLinkCost = 0;
}

void TKVcalc::SetShortest() {
  FCostTime = 0;
  FCostDist = 1;
  FExtraTime = 1;
  FExtraDist = 0;
  FMaxLinkCost = 0;
}

// Returns -10 when the network is not loaded, 0 when both cost weights are 0, and 1 for a pure
// distance cost. For example, with CostTime 1, CostDist 0 and v = 120, the result is (60/120)*1 /
// 1 = 0.5.
float TKVcalc::OptimumAlpha() {
  if (!Loaded()) return -10;
  const long double sum = static_cast<long double>(FCostTime) + FCostDist;
  if (sum == 0) return 0;
  if (FCostTime == 0) return 1;
  if (FNet->FMaxAirSpeed == 0) FNet->MaxAirSpeed();
  const double v = FNet->FMaxAirSpeed / FNet->FOutputUnitKm;
  if (v <= 0) return 0;  // no link with a length: no useful bound
  return static_cast<float>((FCostDist + (60.0 / v) * FCostTime) / (static_cast<double>(FCostDist) + FCostTime));
}

// By default the cost uses distance and the extra uses time.
void TKVcalc::EnsureCostWeights() {
  if (FCostTime == 0 && FCostDist == 0) SetCostDist(1);
  if (FExtraTime == 0 && FExtraDist == 0) FExtraTime = 1;
}

// A limit is checked only when the network has its array and the requested value is nonzero, and
// links past the array pass. In bit mode any shared bit blocks the link. In value mode a nonzero
// link value below the request blocks it: a link value of 30 against a request of 40 blocks, while
// 0 never does.
bool TKVcalc::LinkPassesLimits(int32_t link) const {
  const uint8_t values[4] = {0, FLimit1, FLimit2, FLimit3};
  for (int k = 1; k <= 3; ++k) {
    if (!FNet->FLinkLimitPresent[k] || values[k] == 0) continue;
    const auto& arr = FNet->FLinkLimit[k];
    if (static_cast<size_t>(link) >= arr.size()) continue;
    const uint8_t b = arr[static_cast<size_t>(link)];
    if (FNet->FLinkLimitBitMode[k]) {
      if ((b & values[k]) != 0) return false;
    } else if (b != 0 && b < values[k]) {
      return false;
    }
  }
  return true;
}

// Links outside the level array count as level 0.
int32_t TKVcalc::LinkLevel(int32_t link) const {
  const auto& lv = FNet->FHierarchyLevels;
  return static_cast<size_t>(link) < lv.size() ? lv[static_cast<size_t>(link)] : 0;
}

// Nearer distances raise the minimum level. With x between FHierarchyDist[2] and FHierarchyDist[1]
// and a = 1 the result is 2, and at or below FHierarchyDist[4] it is always 5.
int32_t TKVcalc::HierarchyLevelForDistance(int32_t a, double x) const {
  if (x > FHierarchyDist[1]) return a;
  if (x > FHierarchyDist[2]) return std::max(a, 2);
  if (x > FHierarchyDist[3]) return std::max(a, 3);
  if (x > FHierarchyDist[4]) return std::max(a, 4);
  return 5;
}

// Restores the default labels of every item the previous search wrote. A search that
// wrote most of the network is undone by one linear fill instead.
void TKVcalc::ResetNodeLabels() {
  // A full fill is used when the labels were never cleaned or more than a quarter were touched.
  // For example, with n = 1000, 300 touched gives 1200 > 1000 and a full fill, while 200 touched
  // are reset one by one.
  const size_t n = FNodeLab.size();
  if (!FNodeLabelsClean || FTouched.size() * 4 > n) {
    std::fill(FNodeLab.begin(), FNodeLab.end(), TNodeLabel{});
  } else {
    for (int32_t v : FTouched) FNodeLab[static_cast<size_t>(v)] = TNodeLabel{};
  }
  FTouched.clear();
  FNodeLabelsClean = true;
}

void TKVcalc::ResetTurnLabels() {
  const size_t n = FLinkCostAlong.size();
  if (!FTurnLabelsClean || FTouchedLinks.size() * 4 > n) {
    std::fill(FLinkPredAlong.begin(), FLinkPredAlong.end(), kOpen);
    std::fill(FLinkPredAgainst.begin(), FLinkPredAgainst.end(), kOpen);
    std::fill(FLinkCostAlong.begin(), FLinkCostAlong.end(), kUnreached);
    std::fill(FLinkCostAgainst.begin(), FLinkCostAgainst.end(), kUnreached);
    std::fill(FLinkBestAlong.begin(), FLinkBestAlong.end(), kUnreached);
    std::fill(FLinkBestAgainst.begin(), FLinkBestAgainst.end(), kUnreached);
    if (FExtraVar) {
      std::fill(FLinkExtraAlong.begin(), FLinkExtraAlong.end(), kUnreached);
      std::fill(FLinkExtraAgainst.begin(), FLinkExtraAgainst.end(), kUnreached);
    }
  } else {
    // Extra labels are reset only when the extra arrays exist at the same size as the cost arrays.
    const bool extra = FExtraVar && FLinkExtraAlong.size() == n;
    for (int32_t l : FTouchedLinks) {
      FLinkPredAlong[l] = FLinkPredAgainst[l] = kOpen;
      FLinkCostAlong[l] = FLinkCostAgainst[l] = kUnreached;
      FLinkBestAlong[l] = FLinkBestAgainst[l] = kUnreached;
      if (extra) FLinkExtraAlong[l] = FLinkExtraAgainst[l] = kUnreached;
    }
  }
  FTouchedLinks.clear();
  FTurnLabelsClean = true;
}

}  // namespace kvnet
