// The calculators that run searches for this one on other threads.
#include <algorithm>
#include <new>
#include <utility>

#include "engine/calc/TKVcalc.h"

namespace kvnet {

// Worker(k) grows FWorkers on demand up to index k, so asking for worker 3 when two exist builds
// workers 2 and 3 in turn. Each new worker reads this calculator's FOwnArcs and FNodeUnit through
// pointers instead of holding its own, runs on one thread and allocates its own search arrays.
TKVcalc& TKVcalc::Worker(size_t k) {
  while (FWorkers.size() <= k) {
    auto w = std::make_unique<TKVcalc>();
    w->FArcRows = &FOwnArcs;
    w->FUnits = &FNodeUnit;
    w->FThreads = 1;
    w->FNet = FNet;  // not attached: the owner drops its workers when the network changes
    w->AllocateSearchArrays();
    FWorkers.push_back(std::move(w));
  }
  TKVcalc& w = *FWorkers[k];
  // Settings are copied on every call, not only when the worker is built, so an alpha or limit
  // changed on this calculator since the last call reaches the worker before its next search.
  CopySearchSettings(w);
  return w;
}

// Copies the cost, limit, hierarchy and approach settings one way to a worker. It also makes the
// worker's extra-variable store exist exactly when this calculator's does, turning a nonzero
// result of ExtraVarCreate into std::bad_alloc.
void TKVcalc::CopySearchSettings(TKVcalc& w) const {
  w.FAlpha = FAlpha;
  w.FATSP = FATSP;
  w.FCostDist = FCostDist;
  w.FCostTime = FCostTime;
  w.FExtraDist = FExtraDist;
  w.FExtraTime = FExtraTime;
  w.FUTurnAllowed = FUTurnAllowed;
  w.FIsoCostOffset = FIsoCostOffset;
  w.FLimit1 = FLimit1;
  w.FLimit2 = FLimit2;
  w.FLimit3 = FLimit3;
  w.FLimitsActive = FLimitsActive;
  w.FHierarchy = FHierarchy;
  // FHierarchyDist is an array, so it is copied element by element rather than assigned.
  std::copy(std::begin(FHierarchyDist), std::end(FHierarchyDist), std::begin(w.FHierarchyDist));
  w.FSearchDist = FSearchDist;
  w.FAddNodes = FAddNodes;
  w.FApproach1 = FApproach1;
  w.FApproach2 = FApproach2;
  w.FApproachVia = FApproachVia;
  w.FMaxLinkCost = FMaxLinkCost;
  // Nothing is done when both sides already match. A worker that needs a store gets a new one, and
  // one that must not have it has it dropped.
  if (FExtraVar && !w.FExtraVar) {
    if (w.ExtraVarCreate() != 0) throw std::bad_alloc();
  } else if (!FExtraVar && w.FExtraVar)
    w.ExtraVarDrop();
}

// Exchanged, not copied (same sizes, so nothing is allocated): the other calculator is a
// worker, whose labels before its next search do not matter.
void TKVcalc::SwapLabels(TKVcalc& o) {
  FNodeLab.swap(o.FNodeLab);
  FTouched.swap(o.FTouched);
  std::swap(FNodeLabelsClean, o.FNodeLabelsClean);
  FLinkCostAlong.swap(o.FLinkCostAlong);
  FLinkCostAgainst.swap(o.FLinkCostAgainst);
  FLinkExtraAlong.swap(o.FLinkExtraAlong);
  FLinkExtraAgainst.swap(o.FLinkExtraAgainst);
  FLinkPredAlong.swap(o.FLinkPredAlong);
  FLinkPredAgainst.swap(o.FLinkPredAgainst);
  FLinkBestAlong.swap(o.FLinkBestAlong);
  FLinkBestAgainst.swap(o.FLinkBestAgainst);
  FTouchedLinks.swap(o.FTouchedLinks);
  std::swap(FTurnLabelsClean, o.FTurnLabelsClean);
  std::swap(FStartLink, o.FStartLink);
  std::swap(FStartPercent, o.FStartPercent);
  std::swap(FStartNode, o.FStartNode);
}

// Swaps the labels, the marked nodes and the location marks, so the worker's results move here
// without a copy. FStop is copied, not swapped, so the worker keeps its own flag.
void TKVcalc::TakeSearchState(TKVcalc& o) {
  SwapLabels(o);
  std::swap(FMarkedNodes, o.FMarkedNodes);
  FLocationMarks.swap(o.FLocationMarks);
  FStop = o.FStop;
}

// The route vectors are swapped together with FRouteCount and FRouteCapacity, so each side's count
// and capacity still describe the vectors it now holds. The best-node, seed, target and unit
// fields are copied one way from the worker.
void TKVcalc::TakeRouteState(TKVcalc& o) {
  SwapLabels(o);
  FRouteLinks.swap(o.FRouteLinks);
  FRouteNodes.swap(o.FRouteNodes);
  std::swap(FRouteCount, o.FRouteCount);
  std::swap(FRouteCapacity, o.FRouteCapacity);
  FRouteReady = o.FRouteReady;
  FBestAirDist = o.FBestAirDist;
  FBestAirDist2 = o.FBestAirDist2;
  FBestNode = o.FBestNode;
  FBestRank = o.FBestRank;
  FBestPending = o.FBestPending;
  std::copy(std::begin(o.FSeeds), std::end(o.FSeeds), std::begin(FSeeds));
  FTargetX = o.FTargetX;
  FTargetY = o.FTargetY;
  std::copy(std::begin(o.FTargetUnit), std::end(o.FTargetUnit), std::begin(FTargetUnit));
  FUnitLatLong = o.FUnitLatLong;
  FHierarchyLevel = o.FHierarchyLevel;
}

// Destroys all workers. The next Worker(k) builds fresh ones from index 0, which pick up the FNet
// this calculator holds at that time.
void TKVcalc::DropWorkers() {
  for (auto& w : FWorkers) w->FNet = nullptr;  // never attached, so nothing to detach
  FWorkers.clear();
}

}  // namespace kvnet
