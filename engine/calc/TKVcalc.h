#pragma once
// The calculation component: searches over one bound network, cost model,
// stop lists, stop-order optimisation and the written route list.
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/calc/ArcRows.h"
#include "engine/calc/Lists.h"
#include "engine/calc/PQ.h"
#include "engine/network/LargeArrays.h"
#include "engine/network/KVTypes.h"
#include "engine/network/TBits.h"
#include "engine/network/TKVnetBase.h"

namespace kvnet {


// Label values shared by every search.
inline constexpr float kUnreached = 1e38f;
inline constexpr int32_t kOpen = 2147483647;

class TKVcalc : public TBoundCalc {
 public:
  TKVcalc();
  ~TKVcalc() override;
  TKVcalc(const TKVcalc&) = delete;
  TKVcalc& operator=(const TKVcalc&) = delete;

  // ---- binding and arrays
  void BindNet(TKVnetBase* net);
  TKVnetBase* Net() const { return FNet; }
  void AllocateSearchArrays() override;
  // Link times or units changed: the arc costs are refilled before the next search.
  void DropMaxLinkCost() override {
    WaitPrepared();
    FMaxLinkCost = 0;
    FOwnArcs.CostsChanged();
  }
  void NetworkDestroyed() override {
    WaitPrepared();
    DropWorkers();
    FNet = nullptr;
  }
  // Closures changed: only the signs of the arc rows are copied again.
  void AdjacencyChanged() override {
    WaitPrepared();
    FOwnArcs.SignsChanged();
  }
  // Prepares arc rows and unit vectors on a thread of their own; the next search, or any
  // change of the network, waits for it.
  void LoadFinished() override;
  void NetworkChanging() override { WaitPrepared(); }
  void GrowRouteArrays();
  void ClearMaxLinkCost() { FMaxLinkCost = 0; }

  // ---- properties
  double AddNodes() const { return FAddNodes; }
  void SetAddNodes(double v) { if (v >= 0) FAddNodes = v; }
  float Alpha() const { return FAlpha; }
  void SetAlpha(float v) { if (v >= 0) FAlpha = v; }
  bool ATSP() const { return FATSP; }
  void SetATSP(bool v) { FATSP = v; }
  float CostDist() const { return FCostDist; }
  void SetCostDist(float v) { if (v >= 0) { FCostDist = v; FMaxLinkCost = 0; } }
  float CostTime() const { return FCostTime; }
  void SetCostTime(float v) { if (v >= 0) { FCostTime = v; FMaxLinkCost = 0; } }
  float ExtraDist() const { return FExtraDist; }
  void SetExtraDist(float v) { FExtraDist = v; }
  float ExtraTime() const { return FExtraTime; }
  void SetExtraTime(float v) { FExtraTime = v; }
  uint8_t GISFormat() const { return FGISFormat; }
  void SetGISFormat(uint8_t v) { FGISFormat = v; }
  bool Hierarchy() const { return FHierarchy; }
  void SetHierarchy(bool v);
  bool IsoCostOffset() const { return FIsoCostOffset; }
  void SetIsoCostOffset(bool v) { FIsoCostOffset = v; }
  const std::string& ResultField() const { return FResultField; }
  void SetResultField(const std::string& v) { FResultField = v; }
  const std::string& ResultFileLink() const { return FResultFileLink; }
  void SetResultFileLink(const std::string& v) { FResultFileLink = v; }
  const std::string& ResultFileNode() const { return FResultFileNode; }
  void SetResultFileNode(const std::string& v) { FResultFileNode = v; }
  double SearchDist() const { return FSearchDist; }
  void SetSearchDist(double v) { FSearchDist = v; }
  int32_t SharpTurnDrivingDirections() const { return FSharpTurnDrivingDirections; }
  void SetSharpTurnDrivingDirections(int32_t v) { if (v >= 0) FSharpTurnDrivingDirections = v; }
  // Searches run at once by the stop-order matrix, and threads of the arc-row passes; 1 runs
  // everything on the calling thread. The machine's hardware threads by default.
  int32_t Threads() const { return FThreads; }
  void SetThreads(int32_t v) { if (v >= 1) FThreads = v; }
  bool UTurnAllowed() const { return FUTurnAllowed; }
  void SetUTurnAllowed(bool v) { FUTurnAllowed = v; }
  void SetLimits(uint8_t l1, uint8_t l2, uint8_t l3);
  void SetApproach(int32_t a1, int32_t a2, bool via) { FApproach1 = a1; FApproach2 = a2; FApproachVia = via; }

  TProgressEvent1 OnCalcProgress, OnJoinProgress, OnIsoChroneProgress, OnRouteProgress;
  TProgressEvent2 OnTSPprogress, OnCPPprogress;

  // ---- cost model
  int32_t ExtraVarCreate();
  void ExtraVarDrop();
  bool ExtraVarExist() const { return FExtraVar; }
  int32_t BestNode();
  void SetFastest();
  void SetShortest();
  float OptimumAlpha();
  void EnsureCostWeights();
  float LinkCost(int32_t link) const {
    return static_cast<float>(static_cast<double>(FCostDist) * FNet->FLinkDist[link] / FNet->FOutputUnitKm +
                              static_cast<double>(FCostTime) * FNet->FLinkTime[link]);
  }
  float LinkExtra(int32_t link) const {
    return static_cast<float>(static_cast<double>(FExtraDist) * FNet->FLinkDist[link] / FNet->FOutputUnitKm +
                              static_cast<double>(FExtraTime) * FNet->FLinkTime[link]);
  }
  bool LinkPassesLimits(int32_t link) const;

  // ---- node-to-node search
  float Route(int32_t node1, int32_t node2);
  int32_t RouteFind(int32_t node);
  int32_t RouteGetLink(int32_t index) const;
  int32_t RouteGetNode(int32_t index) const;
  bool RouteReady() const { return FRouteReady; }
  float GetNodeCost(int32_t node) const;
  float GetNodeExtra(int32_t node) const;
  float GetLinkCost(int32_t link) const;
  float GetLinkExtra(int32_t link) const;
  float NodeCost(int32_t node) const;
  float NodeExtra(int32_t node) const;

  // ---- location-to-location search
  float RouteDyn_Approach(int32_t link1, int32_t link2, double p1, double p2, int32_t a1, int32_t a2,
                          int32_t& fromto1, int32_t& fromto2, int32_t& routelength, float& extra);
  float RouteDyn(int32_t link1, int32_t link2, double p1, double p2, int32_t& fromto1, int32_t& fromto2,
                 int32_t& routelength, float& extra) {
    return RouteDyn_Approach(link1, link2, p1, p2, 0, 0, fromto1, fromto2, routelength, extra);
  }
  float RouteFindDyn(int32_t link, double percent, int32_t& fromto1, int32_t& fromto2, int32_t& routelength,
                     float& extra);
  float GetLinkCostDyn(int32_t link, double percent);
  float GetLinkExtraDyn(int32_t link, double percent);
  float LocationCost(bool build, int32_t link, double x, int32_t& fromto1, int32_t& fromto2,
                     int32_t& routelength, float& extra);
  float GetLocationCost(int32_t link, double x);
  float GetLocationExtra(int32_t link, double x);
  float LocationRecordCostExtra(const TLocation& loc, float& extra);
  float RouteDynRecords(const TLocation& a, const TLocation& b, float& extra);

  // ---- one-to-many searches and results
  int32_t SearchFromNode(int32_t s, int32_t mode, float limit, double start, double end, int32_t count);
  int32_t SearchFromLocation(int32_t link, int32_t mode, double p, float limit, double start, double end,
                             int32_t count);
  void MaxLinkCost();
  float MaxLinkCostValue() const { return FMaxLinkCost; }
  void ResultDrop();
  int32_t RouteSave(bool link, bool node);
  int32_t ResultSaveLink();
  int32_t ResultSaveNode();
  // Result values of an analysis, 1-based; filled by the analysis members.
  std::vector<float>& LinkResult() { return FLinkResult; }
  std::vector<int32_t>& NodeResult() { return FNodeResult; }
  float ResultGetLink(int32_t link) const;
  float ResultGetNode(int32_t node) const;
  int32_t NearestOpenLink() const { return FNearestOpenLink; }
  int32_t NearestOpenNode() const { return FNearestOpenNode; }
  TBits& MarkedNodes() { return FMarkedNodes; }
  std::vector<uint8_t>& LocationMarks() { return FLocationMarks; }

  // ---- lists
  int32_t NodeListSet(int32_t index, int32_t node);
  int32_t NodeListGet(int32_t index) const;
  int32_t NodeListGetNewPos(int32_t index) const;
  int32_t NodeListGetOldPos(int32_t index) const;
  int32_t NodeListLimit() const { return FNodeListCapacity; }
  int32_t LocationListSet(int32_t index, int32_t link, double percent);
  int32_t LocationListGet(int32_t index, int32_t& link, double& percent) const;
  int32_t LocationListGetNewPos(int32_t index) const;
  int32_t LocationListGetOldPos(int32_t index) const;
  int32_t LocationListLimit() const { return FLocationListCapacity; }
  int32_t PositionListSet(int32_t index, double x, double y);
  int32_t PositionListLimit() const { return FPositionListCapacity; }
  int32_t ViaListSet(int32_t index, const std::string& name, double time);
  void ViaListClear();
  int32_t ViaListLimit() const { return FViaListCapacity; }
  void StepsAdd(double step) { if (step > 0) FSteps.Add(step); }
  void StepsClear() { FSteps.Clear(); }
  const TStepList& Steps() const { return FSteps; }
  TPOIList& POIList() { return FPOIList; }
  void GrowNodeList(int32_t c);
  void GrowLocationList(int32_t c);
  void GrowPositionList(int32_t c);
  void GrowViaList(int32_t c);

  // ---- stop-order optimisation
  float Tsp2(int32_t n, int32_t type, int32_t maxseconds);
  float Tsp2Dyn(int32_t n, int32_t type, int32_t maxseconds);
  float Tsp(int32_t n, int32_t type);
  float TSP2extra() const { return FTsp2Extra; }
  float TSPextra() const { return FTspExtra; }

  // ---- route list
  int32_t RouteList(const std::string& filename, int32_t tspmode, int32_t listmode, int32_t listnum,
                    int32_t concatmode, double offroadspeed, double starttime, int32_t timeformat, bool vialist,
                    int32_t RoadNameID, double& distance, double& time);
  void RouteListExitMode(int32_t mode) { if (static_cast<uint32_t>(mode) <= 1) FExitMode = mode; }

  // Work counter for benchmarks: items settled since construction.
  int64_t SettledCount() const { return FSettled; }
  // The threads the last route list's legs were searched on: 1 when they ran one after another
  // on this calculator, 0 when the list was refused before any leg.
  int32_t LastListLanes() const { return FListLanes; }

 private:
  friend struct TRouteListRun;
  friend struct TTspRun;
  friend class TMatrixRun;
  friend class TLegRun;

  // ---- calculators that run the stop-order matrix's rows on other threads
  // Worker k (0-based), bound to this network without being attached to it, reading this
  // calculator's arc rows; created on first use and kept until the network changes.
  TKVcalc& Worker(size_t k);
  // Takes what a worker's one-to-many search left (labels, marks, start), the worker getting
  // this calculator's in exchange.
  void TakeSearchState(TKVcalc& o);
  // Takes what a worker's route search left (labels, start, path, nearest node), likewise.
  void TakeRouteState(TKVcalc& o);
  void SwapLabels(TKVcalc& o);
  // Gives a worker the settings that shape a search.
  void CopySearchSettings(TKVcalc& w) const;
  void DropWorkers();
  std::vector<std::unique_ptr<TKVcalc>> FWorkers;
  int32_t FThreads = 1;

  bool Loaded() const;
  bool Turnmode() const;
  void ResetNodeLabels();
  void ResetTurnLabels();
  // Every label write of a node search also lowers Best, so an untouched node is one
  // whose best pushed cost is still unreached.
  void TouchNode(int32_t n) {
    if (FNodeLab[n].Best == kUnreached) FTouched.push_back(n);
  }
  void TouchLink(int32_t l) {
    if (FLinkPredAlong[l] == kOpen && FLinkPredAgainst[l] == kOpen && FLinkBestAlong[l] == kUnreached &&
        FLinkBestAgainst[l] == kUnreached)
      FTouchedLinks.push_back(l);
  }
  void RelaxNode(int32_t c, bool h, TPQ& queue, bool ignoreClosures, bool heuristic, double tx, double ty);
  void RelaxTurn(int32_t n, int32_t d, float cost, float extra, bool h, bool ignoreClosures, int32_t targetLink,
                 bool heuristic, double tx, double ty);
  void StartNodeLabels(int32_t node);
  void LabelStartOnly(int32_t node);
  bool UTurnPermitted(int32_t d) const;
  float TurnCost(int32_t d, int32_t e) const;
  int32_t HierarchyLevelForDistance(int32_t a, double x) const;
  int32_t CheapestArrival(int32_t node) const;
  // A walk back over predecessor labels: a step must name a link direction, and a valid path
  // uses each direction at most once; anything else means the labels lead nowhere or in a circle.
  bool PredLinkValid(int32_t b) const { return b != 0 && b >= -FNet->FLinkCount && b <= FNet->FLinkCount; }
  bool PathTooLong() const { return FRouteCount > 2 * static_cast<int64_t>(FNet->FLinkCount) + 1; }
  int32_t DropPath(int32_t code) {
    FRouteCount = 0;
    return code;
  }
  int32_t LinkLevel(int32_t link) const;
  bool NodeHasLink(int32_t node, int32_t link) const;
  void LocationPoint(int32_t link, double p, double& x, double& y) const;
  // ---- location searches
  // The out arguments of a location search or reader.
  struct TLocationOut {
    int32_t FromTo1 = 0, FromTo2 = 0, Length = 0;
    float Extra = 0;
  };
  // One location-to-location query: the start link runs from I to J, the target link from O
  // to Q. M and N: the route may leave the start towards I and towards J; R and S: it may
  // arrive at the target from O and from Q. Tx, Ty: the target point; D: the air distance.
  struct TLocationQuery {
    int32_t Link1 = 0, Link2 = 0;
    double P1 = 0, P2 = 0;
    int32_t I = 0, J = 0, O = 0, Q = 0;
    float LC1 = 0, LC2 = 0, LE1 = 0, LE2 = 0;
    bool M = false, N = false, R = false, S = false;
    double Tx = 0, Ty = 0, D = 0;
  };
  // The part of a same-link query that needs no search: the cost along the link itself.
  struct TDirect {
    float Cost = 0, Extra = 0;
  };
  float RouteLocations(int32_t link1, int32_t link2, double p1, double p2, int32_t a1, int32_t a2, TLocationOut& out);
  TLocationQuery BeginLocationQuery(int32_t link1, int32_t link2, double p1, double p2);
  float RouteRoundLoop(const TLocationQuery& q, TLocationOut& out);
  void SetLeaveArrive(TLocationQuery& q, int32_t a1, int32_t a2) const;
  TDirect SameLinkDirect(TLocationQuery& q) const;
  float SearchToLocation(const TLocationQuery& q, int32_t a1, TLocationOut& out);
  void SearchNodesToLocation(const TLocationQuery& q);
  bool SearchTurnsToLocation(const TLocationQuery& q, bool& R, bool& S);
  int32_t BuildDynPath(const TLocationQuery& q, int32_t a1, int side);
  float FinishLocationSearch(float result, const TDirect& direct, TLocationOut& out);

  // The node search from inside a link: where it starts and how it relaxes.
  struct TLinkEnds {
    int32_t Link = 0;
    double P = 0;
    bool M = false, N = false;
    bool Hierarchy = false, Heuristic = false;
    double Tx = 0, Ty = 0;
  };
  // Defined in LinkEndSearch.h, with what the hooks do.
  template <class LateSeed, class Admit, class Settled>
  void SearchLinkEnds(const TLinkEnds& e, LateSeed lateSeed, Admit admit, Settled settled);

  // What the last search left for the two ways into a location: index 0 arrives along its link
  // (from the from-node), 1 against it (from the to-node).
  struct TLocationSides {
    float Cost[2] = {kUnreached, kUnreached};
    float Extra[2] = {0, 0};
    bool Open[2] = {true, true};
  };
  // How a location is reached after a search from a location.
  enum class TReach { None, Direct, RoundLoop, BackAlong, BackAgainst, Along, Against, TwoWayStart };
  TLocationSides LocationSides(int32_t L, double x) const;
  TReach ChooseReach(int32_t L, double x, const TLocationSides& s) const;
  int32_t LocationPath(int32_t L, int side);
  int32_t BuildLocationPath(int32_t L, int32_t S, int32_t fromto2);
  // Which end of the start link the built route leaves by: 1 for its to-node.
  int32_t StartSide() const;

  void SettleTurn(const TPQturnItem& r, bool along);
  bool PopOpenTurn(TPQturnItem& r, bool& along);

  // The route list's argument checks in their order: the first failure's code, else 0.
  int32_t CheckRouteListArguments(int32_t tspmode, int32_t listmode, int32_t listnum, int32_t concatmode,
                                  double offroadspeed, int32_t timeformat, int32_t RoadNameID) const;
  void SettleProgress(int32_t node, double tx, double ty, double D, int32_t& last);
  // Per-search constants of the relaxation: cost factors, adjacency rows and the target.
  void PrepareSearch(bool heuristic, double tx, double ty);
  // The cost factors and the arc rows made current.
  void PrepareCosts();
  // What workers read from this calculator made current before any of them starts a search
  // towards a target; its labels and search state stay as they are.
  void PrepareWorkerTargets();
  void EnsureUnitVectors();
  double AirToTarget(int32_t node, double& rank) const;

  // settings
  float FAlpha = 0;
  bool FATSP = false;
  std::string FResultField = "result";
  int32_t FSharpTurnDrivingDirections = 0;
  bool FExtraVar = false;
  bool FRouteReady = false;
  float FCostDist = 0, FCostTime = 0, FExtraDist = 0, FExtraTime = 0;
  TKVnetBase* FNet = nullptr;
  uint8_t FGISFormat = 4;  // gf_None
  std::string FResultFileLink, FResultFileNode;
  bool FUTurnAllowed = false;

  // labels
  // The labels of a node search side by side, so settling or reaching a node touches one
  // cache line. Best is the best cost pushed so far: it prunes pushes that can never settle.
  // Extra is kept only while the extra variable exists.
  struct TNodeLabel {
    float Best = kUnreached;
    int32_t Pred = kOpen;
    float Cost = kUnreached;
    float Extra = kUnreached;
  };
  TNetArray<TNodeLabel> FNodeLab;
  std::vector<float> FLinkCostAlong, FLinkCostAgainst;
  std::vector<float> FLinkExtraAlong, FLinkExtraAgainst;
  std::vector<int32_t> FLinkPredAlong, FLinkPredAgainst;
  // Best cost pushed so far per item: prunes pushes that can never settle.
  std::vector<float> FLinkBestAlong, FLinkBestAgainst;
  // Items whose labels the last search changed, so the next one resets only those.
  std::vector<int32_t> FTouched, FTouchedLinks;
  bool FNodeLabelsClean = false, FTurnLabelsClean = false;

  int32_t FStartLink = 0, FStartNode = 0;
  double FStartPercent = 0;
  std::vector<int32_t> FRouteLinks, FRouteNodes;
  int32_t FRouteCount = 0, FRouteCapacity = 0;
  float FMaxLinkCost = 0;
  std::vector<int32_t> FNodeResult;
  std::vector<float> FLinkResult;

  // lists
  int32_t FNodeListCapacity = 0;
  TBits FMarkedNodes;
  std::vector<int32_t> FNodeList, FNodeNewPos, FNodeOldPos;
  std::vector<uint8_t> FLocationMarks;
  int32_t FLocationListCapacity = 0;
  std::vector<TLocation> FLocationList;
  std::vector<int32_t> FLocationNewPos, FLocationOldPos;
  int32_t FPositionListCapacity = 0;
  TFloatPointArray FPositionList;
  int32_t FViaListCapacity = 0;
  std::vector<TVia> FViaList;
  TStepList FSteps;

  int32_t FTspTimeLimit = 0;
  int32_t FExitMode = 0;
  bool FIsoCostOffset = false;
  uint8_t FLimit1 = 0, FLimit2 = 0, FLimit3 = 0;
  bool FLimitsActive = false;
  float FBestAirDist = kUnreached, FBestAirDist2 = kUnreached;
  int32_t FBestNode = 0;
  TPQ FNodeQueue, FLocationQueue;
  TPQturn FTurnQueue;
  double FAddNodes = 0;
  bool FHierarchy = false;
  double FSearchDist = 0;
  int32_t FHierarchyLevel = 5;
  float FTsp2Extra = 0, FTspExtra = 0;
  int32_t FNearestOpenLink = 0, FNearestOpenNode = 0;
  TPOIList FPOIList;
  double FHierarchyDist[5] = {1e38, 1e38, 1e38, 1e38, 1e38};
  int32_t FApproach1 = 0, FApproach2 = 0;
  bool FApproachVia = false;
  double FK1 = 0, FK2 = 0, FKX1 = 0, FKX2 = 0;
  // The arc rows the relaxation reads: built with the network's load, shared read-only by
  // the workers (FArcRows points at their owner's).
  TArcRows FOwnArcs;
  const TArcRows* FArcRows = &FOwnArcs;
  void EnsureArcs();
  // The preparation started when a load finished; it writes only FOwnArcs and FNodeUnit.
  std::thread FPrepare;
  void WaitPrepared() {
    if (FPrepare.joinable()) FPrepare.join();
  }
  void ComputeUnitVectors(int32_t threads);
  // Unit vectors of the nodes on the sphere (LatLong only): air distances without trigonometry.
  // Workers read their owner's (FUnits points at them), made ready before they start.
  TNetArray<double> FNodeUnit;
  const TNetArray<double>* FUnits = &FNodeUnit;
  bool FUnitLatLong = false;
  double FTargetUnit[3] = {0, 0, 0};
  double FTargetX = 0, FTargetY = 0;
  double FBestRank = 1e300;
  // With Alpha 0 the keys need no air distance, so the nearest pushed node is found from the
  // touched list when asked for, skipping the seeds that were labelled without a push.
  bool FBestPending = false;
  int32_t FSeeds[2] = {0, 0};
  void ResolveBestNode();
  bool FStop = false;  // stop flag of the running member's progress events
  int64_t FSettled = 0;
  int32_t FListLanes = 0;
};

}  // namespace kvnet
