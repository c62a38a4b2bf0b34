// Relaxation over link directions (turn mode).
#include <cstdlib>

#include "engine/calc/TKVcalc.h"
#include "engine/network/TTurnRestrictions.h"

namespace kvnet {

// The sign of d gives the direction. A positive d is checked against the no-U-turn bit of its
// to-node, a negative d against that of its from-node. With FUTurnAllowed off, every U-turn is
// refused.
bool TKVcalc::UTurnPermitted(int32_t d) const {
  if (!FUTurnAllowed) return false;
  if (d > 0 && FNet->FNoUTurnAtTo.Get(static_cast<size_t>(d))) return false;
  if (d < 0 && FNet->FNoUTurnAtFrom.Get(static_cast<size_t>(-d))) return false;
  return true;
}

// Returns 0 when the network has no turn restrictions. RelaxTurn treats a negative value as a
// forbidden turn.
float TKVcalc::TurnCost(int32_t d, int32_t e) const {
  return FNet->FTurnRestrictions ? FNet->FTurnRestrictions->TurnCost(d, e) : 0.0f;
}

void TKVcalc::RelaxTurn(int32_t n, int32_t d, float cost, float extra, bool h, bool ignoreClosures,
                        int32_t targetLink, bool heuristic, double tx, double ty) {
  const TKVnetBase& net = *FNet;
  // 5 is the default cap, and it is lowered only when hierarchy is on.
  int32_t allowed = 5;
  if (h) allowed = HierarchyLevelForDistance(FHierarchyLevel, net.AirDistanceInUnits(tx, ty, net.FNodeX[n], net.FNodeY[n]));
  const int32_t levels = net.FLevels;
  // Stops at the first adjacency row whose valency count is below n; neither that row nor any
  // later one is read for n.
  for (int32_t s = 1; s <= levels && net.FValencyCount[s] >= n; ++s) {
    int32_t e = net.FAdjacency[s][n];
    float t = 0;
    if (!ignoreClosures) {
      // Without ignoreClosures, a zero or negative entry is closed. With it, only the sign is
      // dropped.
      if (e <= 0) continue;
      if (h && LinkLevel(e) > allowed) continue;
      if (e == d && !UTurnPermitted(d)) continue;
      if (FLimitsActive && !LinkPassesLimits(e)) continue;
      t = TurnCost(d, e);
      if (t < 0) continue;
    } else {
      e = std::abs(e);
      if (e == 0) continue;
    }
    int32_t exitNode;
    bool along;
    // A link whose two ends are both n is tried along first.
    if (FLinkPredAlong[e] == kOpen && net.FFromNode[e] == n) {
      along = true;
      exitNode = net.FToNode[e];
    } else if (FLinkPredAgainst[e] == kOpen && net.FToNode[e] == n) {
      along = false;
      exitNode = net.FFromNode[e];
    } else {
      continue;
    }
    TPQturnItem r;
    r.Cost = LinkCost(e) + (t + cost);
    float& best = along ? FLinkBestAlong[e] : FLinkBestAgainst[e];
    // A cost that is not below the best pushed cost is dropped, so each direction is queued again
    // only when it gets cheaper.
    if (!(r.Cost < best)) continue;
    TouchLink(e);
    best = r.Cost;
    // PrevLink is signed by how d reached n: positive if n is its to-node. For example, d = -7
    // with FToNode[7] == n gives 7. The start, d = 0, gives 0.
    r.PrevLink = d == 0 ? 0 : (net.FToNode[std::abs(d)] == n ? std::abs(d) : -std::abs(d));
    r.EntryNode = n;
    r.Link = e;
    r.ExitNode = exitNode;
    r.Extra = FExtraVar ? LinkExtra(e) + extra : 0.0f;
    if (heuristic) {
      // The target link gets distance 0. The nearest exit node seen so far is tracked for the
      // best-node query.
      const float dist = e == targetLink ? 0.0f
                                         : static_cast<float>(net.AirDistance(tx, ty, net.FNodeX[exitNode], net.FNodeY[exitNode]));
      r.Key = FAlpha * dist + r.Cost;
      if (dist < FBestAirDist) {
        FBestAirDist = dist;
        FBestAirDist2 = 2 * dist;
        FBestNode = exitNode;
      }
    } else {
      r.Key = r.Cost;
    }
    FTurnQueue.Push(r);
  }
}

void TKVcalc::SettleTurn(const TPQturnItem& r, bool along) {
  TouchLink(r.Link);
  if (along) {
    FLinkCostAlong[r.Link] = r.Cost;
    FLinkPredAlong[r.Link] = r.PrevLink;
    if (FExtraVar) FLinkExtraAlong[r.Link] = r.Extra;
  } else {
    FLinkCostAgainst[r.Link] = r.Cost;
    FLinkPredAgainst[r.Link] = r.PrevLink;
    if (FExtraVar) FLinkExtraAgainst[r.Link] = r.Extra;
  }
  ++FSettled;
}

// Pops until a record of a direction not yet settled; false when the queue ran empty.
bool TKVcalc::PopOpenTurn(TPQturnItem& r, bool& along) {
  // A popped Link of 0 means the queue was empty. Records whose direction is already settled, or
  // whose entry node does not fit that direction, are stale and are skipped.
  for (;;) {
    FTurnQueue.Pop(r);
    if (r.Link == 0) return false;
    if (FLinkPredAlong[r.Link] == kOpen && FNet->FFromNode[r.Link] == r.EntryNode) {
      along = true;
      return true;
    }
    if (FLinkPredAgainst[r.Link] == kOpen && FNet->FToNode[r.Link] == r.EntryNode) {
      along = false;
      return true;
    }
  }
}

}  // namespace kvnet
