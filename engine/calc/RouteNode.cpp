// Node-to-node search, node relaxation, path rebuilding and label readers.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/calc/ParallelRanges.h"
#include "engine/calc/TKVcalc.h"

namespace kvnet {

namespace {
// The network's sphere, in kilometres.
constexpr double kEarthRadius = 6378.13;
}  // namespace

void TKVcalc::EnsureUnitVectors() {
  WaitPrepared();
  // FUnitLatLong follows the network's coordinate kind on every call, but the vectors are only
  // computed here while FUnits points at this object's own FNodeUnit array.
  FUnitLatLong = FNet->FCoord == LatLong;
  if (FUnitLatLong && FUnits == &FNodeUnit) ComputeUnitVectors(FThreads);
}

// Node coordinates change only with a load, which drops the vectors.
void TKVcalc::ComputeUnitVectors(int32_t threads) {
  const TKVnetBase& net = *FNet;
  const size_t n = static_cast<size_t>(net.FNodeCount) + 1;
  // The array holds three doubles per node plus an unused slot 0, so a matching size means the
  // vectors for this node count are already in place.
  if (FNodeUnit.size() == 3 * n) return;
  FNodeUnit.assign(3 * n, 0);
  constexpr double d2r = 3.14159265358979323846 / 180;
  ParallelRanges(n - 1, threads, [&](size_t lo, size_t hi) {
    // v starts at lo + 1, which is at least 1, so slot 0 keeps the zeros from assign and nodes are
    // read by their one-based numbers.
    for (size_t v = lo + 1; v <= hi; ++v) {
      // X is taken as longitude and Y as latitude in degrees; the result is the point on the unit
      // sphere, e.g. latitude 0 and longitude 90 give (0, 1, 0).
      const double lon = net.FNodeX[v] * d2r, lat = net.FNodeY[v] * d2r;
      FNodeUnit[3 * v] = std::cos(lat) * std::cos(lon);
      FNodeUnit[3 * v + 1] = std::cos(lat) * std::sin(lon);
      FNodeUnit[3 * v + 2] = std::sin(lat);
    }
  });
}

void TKVcalc::PrepareCosts() {
  WaitPrepared();
  const TKVnetBase& net = *FNet;
  // Distance weights are divided by the output unit's length in kilometres, e.g. FCostDist 2 with
  // FOutputUnitKm 0.5 gives FK1 = 4; the time weights are taken as they are.
  FK1 = static_cast<double>(FCostDist) / net.FOutputUnitKm;
  FK2 = FCostTime;
  FKX1 = static_cast<double>(FExtraDist) / net.FOutputUnitKm;
  FKX2 = FExtraTime;
  EnsureArcs();
}

void TKVcalc::PrepareWorkerTargets() {
  EnsureCostWeights();
  // Turn-mode searches read the network's own arrays and measure air distances directly.
  if (FNet->FTurnmode) return;
  // Node mode relaxes over the arc rows that PrepareCosts builds, and for lat-long networks over
  // the unit vectors, so both must exist before any node search.
  PrepareCosts();
  EnsureUnitVectors();
}

void TKVcalc::PrepareSearch(bool heuristic, double tx, double ty) {
  PrepareCosts();
  if (!heuristic) {
    // The labels are about to go: settle the nearest node of the last heuristic search first.
    ResolveBestNode();
    return;
  }
  // Any real squared distance is below 1e300, so the first ranked node always becomes the nearest
  // one so far.
  FBestRank = 1e300;
  FBestPending = FAlpha == 0;
  FSeeds[0] = FSeeds[1] = 0;
  FTargetX = tx;
  FTargetY = ty;
  EnsureUnitVectors();
  if (FUnitLatLong) {
    constexpr double d2r = 3.14159265358979323846 / 180;
    const double lon = tx * d2r, lat = ty * d2r;
    // The same formula as the node vectors, so the difference taken in AirToTarget is a chord of
    // the unit sphere.
    FTargetUnit[0] = std::cos(lat) * std::cos(lon);
    FTargetUnit[1] = std::cos(lat) * std::sin(lon);
    FTargetUnit[2] = std::sin(lat);
  }
}

// Air distance from a node to the search target in output units. rank orders nodes by that
// distance without computing it (chord length on the sphere, or the planar distance).
double TKVcalc::AirToTarget(int32_t node, double& rank) const {
  const TKVnetBase& net = *FNet;
  if (FUnitLatLong) {
    const double* u = FUnits->data() + 3 * static_cast<size_t>(node);
    const double a = u[0] - FTargetUnit[0], b = u[1] - FTargetUnit[1], c = u[2] - FTargetUnit[2];
    // Squared chord length, from 0 for the same point to 4 for opposite points; it grows with the
    // arc between them, so it orders nodes without any trigonometry.
    rank = a * a + b * b + c * c;
    return -1;  // computed on demand by the callers that need it
  }
  const double dx = net.FNodeX[node] - FTargetX, dy = net.FNodeY[node] - FTargetY;
  rank = dx * dx + dy * dy;
  // Planar case: dx 3 and dy 4 give rank 25 and, with FCoordUnitKm 1 and FOutputUnitKm 1, a
  // distance of 5.
  return std::sqrt(rank) * net.FCoordUnitKm / net.FOutputUnitKm;
}

void TKVcalc::RelaxNode(int32_t c, bool h, TPQ& queue, bool ignoreClosures, bool heuristic, double tx,
                        double ty) {
  const TKVnetBase& net = *FNet;
  int32_t allowed = 5;
  // Without h, allowed stays 5 and is never read, because the level test below only runs with h.
  if (h) allowed = HierarchyLevelForDistance(FHierarchyLevel, net.AirDistanceInUnits(tx, ty, net.FNodeX[c], net.FNodeY[c]));
  const float base = FNodeLab[c].Cost;
  const bool extra = FExtraVar;
  const float baseExtra = extra ? FNodeLab[c].Extra : 0.0f;
  const uint32_t* start = FArcRows->Start.data();
  const TArc* rows = FArcRows->Arcs.data();
  // The arcs of node c are the contiguous block from start[c] to start[c + 1], so start must have
  // one more entry than the largest node number.
  const TArc* arcs = rows + start[c];
  const int32_t val = static_cast<int32_t>(start[c + 1] - start[c]);
  TNodeLabel* lab = FNodeLab.data();
  // The far ends lie anywhere in memory: start all their loads before the first is needed.
  const bool air = heuristic && FAlpha != 0 && FUnitLatLong;
  const double* units = FUnits->data();
  for (int32_t s = 0; s < val; ++s) {
    const int32_t o = arcs[s].Other;
    __builtin_prefetch(lab + o);
    __builtin_prefetch(start + o);
    if (air) __builtin_prefetch(units + 3 * static_cast<size_t>(o));
  }
  for (int32_t s = 0; s < val; ++s) {
    const TArc& arc = arcs[s];
    int32_t e = arc.Link;
    if (!ignoreClosures) {
      // Arcs whose link number is not positive are never followed here; with ignoreClosures only
      // link 0 is skipped and the sign is dropped, so r.Link is always positive.
      if (e <= 0) continue;
      if (h && LinkLevel(e) > allowed) continue;
      if (FLimitsActive && !LinkPassesLimits(e)) continue;
    } else {
      if (e == 0) continue;
      e = std::abs(e);
    }
    const int32_t o = arc.Other;
    const float g = arc.Cost + base;
    TNodeLabel& to = lab[o];
    // Only a strictly lower cost is pushed, so on equal costs the first arrival keeps the node;
    // the negated test also rejects a NaN cost.
    if (!(g < to.Best)) continue;
    // Best equals kUnreached only until this search first lowers it, so each node enters FTouched
    // once.
    if (to.Best == kUnreached) FTouched.push_back(o);
    to.Best = g;
    TPQItem r;
    r.FromNode = c;
    r.Node = o;
    r.Link = e;
    r.Cost = g;
    r.Extra = extra ? arc.Extra + baseExtra : 0.0f;
    r.Key = g;
    if (heuristic && FAlpha != 0) {
      double rank;
      double d = AirToTarget(o, rank);
      const bool better = rank < FBestRank;
      if (FAlpha != 0 || better) {
        // The chord under the arc is a lower bound as good as the arc over road distances,
        // and needs no arc sine.
        if (d < 0) d = kEarthRadius * std::sqrt(rank) / net.FOutputUnitKm;
        const float dist = static_cast<float>(d);
        // With FAlpha set, the queue orders by weighted air distance plus cost instead of cost
        // alone; the stored Cost stays the road cost g.
        if (FAlpha != 0) r.Key = FAlpha * dist + g;
        if (better) {
          FBestRank = rank;
          FBestAirDist = dist;
          FBestAirDist2 = 2 * dist;
          FBestNode = o;
        }
      }
    }
    // One node can sit in the queue several times with falling costs; whoever pops them drops the
    // items whose node is already settled.
    queue.Push(r);
  }
  // The next node to settle is most likely the queue's top: fetch its labels and its row
  // (whose start was fetched when it was pushed) while the caller finishes this one.
  if (queue.Count() > 0) {
    const int32_t t = queue.Top().Node;
    __builtin_prefetch(lab + t);
    __builtin_prefetch(rows + start[t]);
  }
}

void TKVcalc::SettleProgress(int32_t node, double tx, double ty, double D, int32_t& last) {
  if (!OnRouteProgress || !(D > 0)) return;
  // Progress is the share of the start-to-target air distance already covered, e.g. D 50 and a
  // node 10 from the target give 100 − 20 = 80; it is only reported when it rises, and at most
  // 100.
  const double r = std::nearbyint(FNet->AirDistanceInUnits(FNet->FNodeX[node], FNet->FNodeY[node], tx, ty) / D * 100.0);
  const int32_t p = 100 - static_cast<int32_t>(r);
  if (p > last) {
    OnRouteProgress(this, static_cast<uint8_t>(std::min(p, 100)));
    last = p;
  }
}

float TKVcalc::Route(int32_t node1, int32_t node2) {
  if (!Loaded()) return -10.0f;
  if (!FNet->CheckNode(node1) || !FNet->CheckNode(node2)) return -30.0f;
  // FStartLink 0 makes NodeCost, NodeExtra and LocationCost treat the last search as one from a
  // node.
  FStartLink = 0;
  FStartPercent = 0;
  if (node1 == node2) {
    LabelStartOnly(node1);
    return 0.0f;
  }
  EnsureCostWeights();
  FBestAirDist = kUnreached;
  FBestNode = 0;
  const double D = FNet->AirDistNode(node1, node2);
  if (OnRouteProgress) OnRouteProgress(this, 0);
  int32_t last = 0;
  FHierarchyLevel = 5;
  const double tx = FNet->FNodeX[node2], ty = FNet->FNodeY[node2];
  // Stays -33 when the search runs out of items before reaching node2.
  float result = -33.0f;
  if (!FNet->FTurnmode) {
    PrepareSearch(true, tx, ty);
    StartNodeLabels(node1);
    FSeeds[0] = node1;
    FNodeQueue.Clear();
    int32_t c = node1;
    for (;;) {
      RelaxNode(c, FHierarchy, FNodeQueue, false, true, tx, ty);
      TPQItem r;
      for (;;) {
        FNodeQueue.Pop(r);
        // RelaxNode always sets FromNode to a node it was given, so an item with FromNode 0 can
        // only come from a pop that yielded nothing, and ends the search.
        if (r.FromNode == 0 || FNodeLab[r.Node].Pred == kOpen) break;
      }
      if (r.FromNode == 0) break;
      if (FHierarchy) FHierarchyLevel = LinkLevel(r.Link);
      FNodeLab[r.Node].Cost = r.Cost;
      if (FExtraVar) FNodeLab[r.Node].Extra = r.Extra;
      FNodeLab[r.Node].Pred = r.FromNode;
      ++FSettled;
      SettleProgress(r.Node, tx, ty, D, last);
      // The search stops as soon as node2 is settled, so labels of farther nodes stay open and
      // their readers answer unreached.
      if (r.Node == node2) {
        result = FNodeLab[node2].Cost;
        break;
      }
      c = r.Node;
    }
  } else {
    ResetTurnLabels();
    FStartNode = 0;
    FTurnQueue.Clear();
    int32_t n = node1, d = 0;
    float cost = 0, extra = 0;
    for (;;) {
      // d is the link the route arrived by, 0 at the start; the search stops once a settled link's
      // exit node is node2, and r.Cost already covers that whole link.
      RelaxTurn(n, d, cost, extra, FHierarchy, false, 0, true, tx, ty);
      TPQturnItem r;
      bool along;
      if (!PopOpenTurn(r, along)) break;
      if (FHierarchy) FHierarchyLevel = LinkLevel(r.Link);
      SettleTurn(r, along);
      n = r.ExitNode;
      SettleProgress(n, tx, ty, D, last);
      if (n == node2) {
        result = r.Cost;
        break;
      }
      d = r.Link;
      cost = r.Cost;
      extra = r.Extra;
    }
  }
  if (OnRouteProgress) OnRouteProgress(this, 0);
  return result;
}

// Fresh node labels with the start settled at cost 0.
void TKVcalc::StartNodeLabels(int32_t node) {
  ResetNodeLabels();
  TouchNode(node);
  FNodeLab[node].Cost = 0;
  FNodeLab[node].Best = 0;
  if (FExtraVar) FNodeLab[node].Extra = 0;
  // Pred 0 marks the start: RouteFind's walk stops at any node whose Pred is not positive, and
  // Best 0 keeps every arc from relabelling it.
  FNodeLab[node].Pred = 0;
}

// A route from a node to itself needs no search, but its labels must say so: otherwise the
// path and label readers would answer from whatever the previous search left.
void TKVcalc::LabelStartOnly(int32_t node) {
  if (!FNet->FTurnmode) {
    ResolveBestNode();  // the previous search's nearest node is found from its labels
    StartNodeLabels(node);
  } else {
    ResetTurnLabels();
    // With FStartNode set, RouteFind gives a one-node path and NodeCost answers 0 for this node.
    FStartNode = node;
  }
}

int32_t TKVcalc::RouteFind(int32_t node) {
  if (!Loaded() || !FNet->CheckNode(node)) return 0;
  const TKVnetBase& net = *FNet;
  if (FRouteCapacity < 1) GrowRouteArrays();
  FRouteCount = 1;
  FRouteNodes[1] = node;
  if (!net.FTurnmode) {
    // An open target was never settled, so there is no path and 0 is returned.
    if (FNodeLab[node].Pred == kOpen) return 0;
    int32_t cur = node;
    while (FNodeLab[cur].Pred > 0) {
      const int32_t p = FNodeLab[cur].Pred;
      // A predecessor beyond the node count, or a chain longer than the node count, means the
      // labels hold a cycle or stale data, and the path is dropped.
      if (p > net.FNodeCount || FRouteCount >= net.FNodeCount) return DropPath(0);
      float best = kUnreached;
      int32_t slot = 1, sign = 1;
      const int32_t val = net.NodeValency(cur);
      for (int32_t s = 1; s <= val; ++s) {
        const int32_t e = net.AdjacentLink(static_cast<uint8_t>(s), cur);
        // One end of e is cur, so the ends summing to p + cur means its other end is p; e.g. cur 7
        // and p 3 accept a link between 3 and 7, but not a loop at 7 (sum 14).
        if (e <= 0 || net.FFromNode[e] + net.FToNode[e] != p + cur) continue;
        const float lc = LinkCost(e);
        if (lc > 0 && lc < best) {
          best = lc;
          slot = s;
          // The sign says whether the link is travelled from its from-node (p) towards cur, i.e.
          // in the direction of the route.
          sign = net.FFromNode[e] == p ? 1 : -1;
        }
      }
      if (FRouteCount >= FRouteCapacity) GrowRouteArrays();
      FRouteLinks[FRouteCount] = sign * net.AdjacentLink(static_cast<uint8_t>(slot), cur);
      ++FRouteCount;
      FRouteNodes[FRouteCount] = p;
      cur = p;
    }
  } else {
    const int32_t val = net.NodeValency(node);
    bool isStart = node == FStartNode;
    for (int32_t s = 1; s <= val; ++s) {
      const int32_t e = std::abs(net.FAdjacency[s][node]);
      if (e == 0) continue;
      // A link leaving this node with predecessor 0 was entered straight from the search start, so
      // the node itself is a start and the path is just this node.
      if ((node == net.FFromNode[e] && FLinkPredAlong[e] == 0) || (node == net.FToNode[e] && FLinkPredAgainst[e] == 0))
        isStart = true;
    }
    if (!isStart) {
      const int32_t c = CheapestArrival(node);
      if (c == 0) return -35;
      // The slot's sign from CheapestArrival becomes the link's sign: positive when the node was
      // reached along the link.
      FRouteLinks[1] = c > 0 ? std::abs(net.FAdjacency[c][node]) : -std::abs(net.FAdjacency[-c][node]);
      for (;;) {
        if (FRouteCount + 1 >= FRouteCapacity) GrowRouteArrays();
        if (!PredLinkValid(FRouteLinks[FRouteCount]) || PathTooLong()) return DropPath(-35);
        const int32_t e = std::abs(FRouteLinks[FRouteCount]);
        // The link's other end is the sum of both ends minus the current node; the next link is
        // the predecessor in the direction just travelled, and 0 ends the walk.
        FRouteNodes[FRouteCount + 1] = net.FFromNode[e] + net.FToNode[e] - FRouteNodes[FRouteCount];
        FRouteLinks[FRouteCount + 1] = FRouteLinks[FRouteCount] > 0 ? FLinkPredAlong[e] : FLinkPredAgainst[e];
        ++FRouteCount;
        if (FRouteLinks[FRouteCount] == 0) break;
      }
    }
  }
  FRouteReady = true;
  return FRouteCount;
}

int32_t TKVcalc::CheapestArrival(int32_t node) const {
  const TKVnetBase& net = *FNet;
  float best = kUnreached;
  int32_t result = 0;
  const int32_t val = net.NodeValency(node);
  for (int32_t s = 1; s <= val; ++s) {
    const int32_t e = std::abs(net.FAdjacency[s][node]);
    if (e == 0) continue;
    // A positive slot means the node was reached along the link, a negative one against it; on
    // equal costs the lower slot wins, and 0 means no link reaches the node.
    if (node == net.FToNode[e] && FLinkCostAlong[e] < best) {
      best = FLinkCostAlong[e];
      result = s;
      continue;
    }
    if (node == net.FFromNode[e] && FLinkCostAgainst[e] < best) {
      best = FLinkCostAgainst[e];
      result = -s;
    }
  }
  return result;
}

int32_t TKVcalc::RouteGetLink(int32_t index) const {
  // A path of FRouteCount nodes has FRouteCount − 1 links between them, so valid indexes run from
  // 1 to FRouteCount − 1.
  if (FRouteReady && index >= 1 && index <= FRouteCount - 1) return FRouteLinks[index];
  return 0;
}

int32_t TKVcalc::RouteGetNode(int32_t index) const {
  if (!FRouteReady) return -35;
  if (index < 1 || index > FRouteCount) return -36;
  return FRouteNodes[index];
}

float TKVcalc::NodeCost(int32_t node) const {
  const TKVnetBase& net = *FNet;
  if (FStartLink != 0) {
    const int32_t flags = net.LinkClosedFlags(FStartLink);
    // For a start link with closure flags, its end is read as location 1.0 (or 0.0) on that link,
    // so LocationCost chooses between the way along the link and the labels.
    if (node == net.FToNode[FStartLink] && flags == 512)
      return const_cast<TKVcalc*>(this)->GetLocationCost(FStartLink, 1.0);
    if (node == net.FFromNode[FStartLink] && flags == 1024)
      return const_cast<TKVcalc*>(this)->GetLocationCost(FStartLink, 0.0);
  }
  if (!net.FTurnmode) return FNodeLab[node].Cost;
  if (node == FStartNode) return 0;
  // A negative FStartNode counts the start nodes held in FNodeList, and each of them costs 0.
  if (FStartNode < 0 && -FStartNode <= FNodeListCapacity)
    for (int32_t k = 1; k <= -FStartNode; ++k)
      if (FNodeList[k] == node) return 0;
  const int32_t c = CheapestArrival(node);
  const float L = c > 0 ? FLinkCostAlong[std::abs(net.FAdjacency[c][node])]
                        : c < 0 ? FLinkCostAgainst[std::abs(net.FAdjacency[-c][node])] : kUnreached;
  if (FStartLink == 0) return L;
  const float r = LinkCost(FStartLink);
  // The start link's partial cost wins when it is lower, e.g. FStartPercent 0.3 and a link cost of
  // 10 give the from-node 3 and the to-node 7 unless a label is lower.
  if (node == net.FFromNode[FStartLink] && FStartPercent * r < L) return static_cast<float>(FStartPercent * r);
  if (node == net.FToNode[FStartLink] && (1 - FStartPercent) * r < L) return static_cast<float>((1 - FStartPercent) * r);
  return L;
}

float TKVcalc::NodeExtra(int32_t node) const {
  const TKVnetBase& net = *FNet;
  if (FStartLink != 0) {
    const int32_t flags = net.LinkClosedFlags(FStartLink);
    if (node == net.FToNode[FStartLink] && flags == 512)
      return const_cast<TKVcalc*>(this)->GetLocationExtra(FStartLink, 1.0);
    if (node == net.FFromNode[FStartLink] && flags == 1024)
      return const_cast<TKVcalc*>(this)->GetLocationExtra(FStartLink, 0.0);
  }
  if (!net.FTurnmode) return FNodeLab[node].Extra;
  if (node == FStartNode) return 0;
  const int32_t c = CheapestArrival(node);
  const int32_t e = c > 0 ? std::abs(net.FAdjacency[c][node]) : c < 0 ? std::abs(net.FAdjacency[-c][node]) : 0;
  // L is only read to repeat NodeCost's choice, so the extra and the cost come from the same
  // arrival.
  const float L = c > 0 ? FLinkCostAlong[e] : c < 0 ? FLinkCostAgainst[e] : kUnreached;
  const float X = c > 0 ? FLinkExtraAlong[e] : c < 0 ? FLinkExtraAgainst[e] : kUnreached;
  if (FStartLink == 0) return X;
  // The extra follows the cost's choice between the start link's partial cost and the label.
  const float r = LinkCost(FStartLink);
  const float re = LinkExtra(FStartLink);
  if (node == net.FFromNode[FStartLink] && FStartPercent * r < L) return static_cast<float>(FStartPercent * re);
  if (node == net.FToNode[FStartLink] && (1 - FStartPercent) * r < L) return static_cast<float>((1 - FStartPercent) * re);
  return X;
}

float TKVcalc::GetNodeCost(int32_t node) const {
  if (!Loaded()) return -10;
  if (!FNet->CheckNode(node)) return -30;
  return NodeCost(node);
}

float TKVcalc::GetNodeExtra(int32_t node) const {
  if (!Loaded()) return -10;
  // -39 means no extra value is kept for the search.
  if (!FExtraVar) return -39;
  if (!FNet->CheckNode(node)) return -30;
  return NodeExtra(node);
}

float TKVcalc::GetLinkCost(int32_t link) const {
  if (!Loaded()) return -10;
  const int32_t l = std::abs(link);
  if (!FNet->CheckLink(l)) return -30;
  if (!FNet->FTurnmode) {
    const float a = FNodeLab[FNet->FFromNode[l]].Cost, b = FNodeLab[FNet->FToNode[l]].Cost;
    // With both ends reached the later end's cost is returned, e.g. 4 and 9 give 9; with one
    // unreached, min returns the reached one, since kUnreached is above any cost.
    if (a == kUnreached || b == kUnreached) return std::min(a, b);
    return std::max(a, b);
  }
  return link > 0 ? FLinkCostAlong[l] : FLinkCostAgainst[l];
}

float TKVcalc::GetLinkExtra(int32_t link) const {
  if (!Loaded()) return -10;
  if (!FExtraVar) return -39;
  const int32_t l = std::abs(link);
  if (!FNet->CheckLink(l)) return -30;
  if (!FNet->FTurnmode) {
    const float a = FNodeLab[FNet->FFromNode[l]].Extra, b = FNodeLab[FNet->FToNode[l]].Extra;
    // The to-node's extra is taken when it is reached and larger; otherwise the from-node's.
    return (b != kUnreached && b > a) ? b : a;
  }
  return link > 0 ? FLinkExtraAlong[l] : FLinkExtraAgainst[l];
}

}  // namespace kvnet
