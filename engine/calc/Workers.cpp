// The calculators that run searches for this one on other threads.
#include <algorithm>
#include <new>

#include "engine/calc/TKVcalc.h"

namespace kvnet {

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

// Copied into this calculator's own arrays (same sizes, so nothing is allocated): they keep
// the pages they were given, and the worker keeps its own.
void TKVcalc::CopySearchState(const TKVcalc& o) {
  FNodeLab = o.FNodeLab;
  FTouched = o.FTouched;
  FNodeLabelsClean = o.FNodeLabelsClean;
  FLinkCostAlong = o.FLinkCostAlong;
  FLinkCostAgainst = o.FLinkCostAgainst;
  FLinkExtraAlong = o.FLinkExtraAlong;
  FLinkExtraAgainst = o.FLinkExtraAgainst;
  FLinkPredAlong = o.FLinkPredAlong;
  FLinkPredAgainst = o.FLinkPredAgainst;
  FLinkBestAlong = o.FLinkBestAlong;
  FLinkBestAgainst = o.FLinkBestAgainst;
  FTouchedLinks = o.FTouchedLinks;
  FTurnLabelsClean = o.FTurnLabelsClean;
  FMarkedNodes = o.FMarkedNodes;
  FLocationMarks = o.FLocationMarks;
  FStartLink = o.FStartLink;
  FStartPercent = o.FStartPercent;
  FStartNode = o.FStartNode;
  FStop = o.FStop;
}

void TKVcalc::DropWorkers() {
  for (auto& w : FWorkers) w->FNet = nullptr;  // never attached, so nothing to detach
  FWorkers.clear();
}

}  // namespace kvnet
