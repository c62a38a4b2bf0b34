#pragma once
// The node search from a location inside a link, run by the location-to-location search and
// by the one-to-many search from a location.
#include <algorithm>

#include "engine/calc/TKVcalc.h"

namespace kvnet {

// The start link's ends I and J grow in two queues, A from I and B from J. Only the nearer
// permitted end is seeded at first; the other enters with its partial cost once neither the
// pending record of the first queue nor its own label is cheaper, so no end is ever seeded
// with a worse value than the search found. The hooks, inlined into the loop:
//   lateSeed()   an end is about to be seeded from inside the loop;
//   admit(r)     r is about to be settled; false ends the search before it;
//   settled(r)   r was settled and relaxed; false ends the search.
template <class LateSeed, class Admit, class Settled>
void TKVcalc::SearchLinkEnds(const TLinkEnds& e, LateSeed lateSeed, Admit admit, Settled settled) {
  // Locals, so the loop keeps them in registers across the calls that relax.
  const bool h = e.Hierarchy, heuristic = e.Heuristic;
  const double tx = e.Tx, ty = e.Ty, p = e.P;
  const bool M = e.M, N = e.N;
  const int32_t I = FNet->FFromNode[e.Link], J = FNet->FToNode[e.Link];
  const float LC = LinkCost(e.Link), LE = LinkExtra(e.Link);
  const float cI = static_cast<float>(LC * p), cJ = static_cast<float>(LC * (1 - p));
  const float eI = static_cast<float>(LE * p), eJ = static_cast<float>(LE * (1 - p));
  ResetNodeLabels();
  FNodeQueue.Clear();
  FLocationQueue.Clear();
  TPQ& A = FNodeQueue;
  TPQ& B = FLocationQueue;
  TPQItem pa, pb;
  pa.FromNode = pb.FromNode = 0;
  auto pop = [&](TPQ& queue, TPQItem& pending) {
    queue.Pop(pending);
    if (pending.FromNode != 0 && h) FHierarchyLevel = LinkLevel(pending.Link);
  };
  auto seed = [&](int32_t X, float c, float x, TPQ& queue, TPQItem& pending) {
    if (heuristic && FNodeLab[X].Best == kUnreached) (FSeeds[0] == 0 ? FSeeds[0] : FSeeds[1]) = X;
    TouchNode(X);
    FNodeLab[X].Cost = c;
    FNodeLab[X].Best = std::min(FNodeLab[X].Best, c);
    if (FExtraVar) FNodeLab[X].Extra = x;
    FNodeLab[X].Pred = 0;
    RelaxNode(X, h, queue, false, heuristic, tx, ty);
    pop(queue, pending);
  };
  bool seededI = false, seededJ = false, inLoop = false;
  auto pendingCost = [](const TPQItem& r) { return r.FromNode == 0 ? kUnreached * 2 : r.Cost; };
  auto lateJ = [&]() {
    if (N && !seededJ && pendingCost(pa) > cJ && FNodeLab[J].Cost > cJ) {
      seededJ = true;
      if (inLoop) lateSeed();
      seed(J, cJ, eJ, B, pb);
    }
  };
  auto lateI = [&]() {
    if (M && !seededI && pendingCost(pb) > cI && FNodeLab[I].Cost > cI) {
      seededI = true;
      if (inLoop) lateSeed();
      seed(I, cI, eI, A, pa);
    }
  };
  bool seedI = M, seedJ = N;
  if (seedI && seedJ) (p > 0.5 ? seedI : seedJ) = false;
  if (seedI) {
    seededI = true;
    seed(I, cI, eI, A, pa);
    lateJ();
  }
  if (seedJ && !seededJ) {
    seededJ = true;
    seed(J, cJ, eJ, B, pb);
    lateI();
  }
  inLoop = true;
  int used = 0;  // 1: A, 2: B
  for (;;) {
    if (used == 1) {
      pop(A, pa);
      lateJ();
    } else if (used == 2) {
      pop(B, pb);
      lateI();
    }
    if (pa.FromNode == 0 && pb.FromNode == 0) break;
    const bool takeA = pa.FromNode != 0 && (pb.FromNode == 0 || pa.Key <= pb.Key);
    const TPQItem r = takeA ? pa : pb;
    used = takeA ? 1 : 2;
    if (FNodeLab[r.Node].Cost > r.Cost) {
      if (!admit(r)) break;
      TouchNode(r.Node);
      FNodeLab[r.Node].Cost = r.Cost;
      if (FExtraVar) FNodeLab[r.Node].Extra = r.Extra;
      FNodeLab[r.Node].Pred = r.FromNode;
      ++FSettled;
      RelaxNode(r.Node, h, takeA ? A : B, false, heuristic, tx, ty);
      if (!settled(r)) break;
    }
  }
}

}  // namespace kvnet
