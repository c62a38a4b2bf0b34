// The calculators that run searches for this one on other threads.
#include <algorithm>
#include <new>
#include <utility>

#include "engine/calc/TKVcalc.h"

namespace kvnet {

TKVcalc& TKVcalc::Worker(size_t k) {
  while (FWorkers.size() <= k) {
    auto w = std::make_unique<TKVcalc>();
    w->FArcRows = &FOwnArcs;
    w->FThreads = 1;
    w->FNet = FNet;  // not attached: the owner drops its workers when the network changes
    w->AllocateSearchArrays();
    FWorkers.push_back(std::move(w));
  }
  TKVcalc& w = *FWorkers[k];
  CopySearchSettings(w);
  return w;
}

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
  std::copy(std::begin(FHierarchyDist), std::end(FHierarchyDist), std::begin(w.FHierarchyDist));
  w.FSearchDist = FSearchDist;
  w.FAddNodes = FAddNodes;
  w.FApproach1 = FApproach1;
  w.FApproach2 = FApproach2;
  w.FApproachVia = FApproachVia;
  w.FMaxLinkCost = FMaxLinkCost;
  if (FExtraVar && !w.FExtraVar) {
    if (w.ExtraVarCreate() != 0) throw std::bad_alloc();
  } else if (!FExtraVar && w.FExtraVar)
    w.ExtraVarDrop();
}

void TKVcalc::SwapSearchState(TKVcalc& o) {
  using std::swap;
  swap(FNodeLab, o.FNodeLab);
  swap(FTouched, o.FTouched);
  swap(FNodeLabelsClean, o.FNodeLabelsClean);
  swap(FLinkCostAlong, o.FLinkCostAlong);
  swap(FLinkCostAgainst, o.FLinkCostAgainst);
  swap(FLinkExtraAlong, o.FLinkExtraAlong);
  swap(FLinkExtraAgainst, o.FLinkExtraAgainst);
  swap(FLinkPredAlong, o.FLinkPredAlong);
  swap(FLinkPredAgainst, o.FLinkPredAgainst);
  swap(FLinkBestAlong, o.FLinkBestAlong);
  swap(FLinkBestAgainst, o.FLinkBestAgainst);
  swap(FTouchedLinks, o.FTouchedLinks);
  swap(FTurnLabelsClean, o.FTurnLabelsClean);
  swap(FMarkedNodes, o.FMarkedNodes);
  swap(FLocationMarks, o.FLocationMarks);
  swap(FStartLink, o.FStartLink);
  swap(FStartPercent, o.FStartPercent);
  swap(FStartNode, o.FStartNode);
  swap(FStop, o.FStop);
}

void TKVcalc::DropWorkers() {
  for (auto& w : FWorkers) w->FNet = nullptr;  // never attached, so nothing to detach
  FWorkers.clear();
}

}  // namespace kvnet
