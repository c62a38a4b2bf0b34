// Location-to-location search and the cost of any location after a search.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/calc/TKVcalc.h"

namespace kvnet {

namespace {
bool FractionInside(double p) { return p > 0 && p < 1; }
bool ApproachValid(int32_t a) { return a == 0 || a == 512 || a == 1024; }
}  // namespace

bool TKVcalc::NodeHasLink(int32_t node, int32_t link) const {
  const TKVnetBase& net = *FNet;
  for (int32_t s = 1; s <= net.FLevels && net.FValencyCount[s] >= node; ++s)
    if (net.FAdjacency[s][node] == link) return true;
  return false;
}

void TKVcalc::LocationPoint(int32_t link, double p, double& x, double& y) const {
  const TKVnetBase& net = *FNet;
  const int32_t a = net.FFromNode[link], b = net.FToNode[link];
  x = net.FNodeX[a] + p * (net.FNodeX[b] - net.FNodeX[a]);
  y = net.FNodeY[a] + p * (net.FNodeY[b] - net.FNodeY[a]);
}

// Enters one end of the start link with its partial cost and expands it.
void TKVcalc::SeedEnd(int32_t X, float c, float e, TPQ& queue, TPQItem& pending, double tx, double ty) {
  if (FNodeLab[X].Best == kUnreached) (FSeeds[0] == 0 ? FSeeds[0] : FSeeds[1]) = X;
  TouchNode(X);
  FNodeLab[X].Cost = c;
  FNodeLab[X].Best = std::min(FNodeLab[X].Best, c);
  if (FExtraVar) FNodeLab[X].Extra = e;
  FNodeLab[X].Pred = 0;
  RelaxNode(X, FHierarchy, queue, false, true, tx, ty);
  queue.Pop(pending);
  if (pending.FromNode != 0 && FHierarchy) FHierarchyLevel = LinkLevel(pending.Link);
}

float TKVcalc::RouteDyn_Approach(int32_t link1, int32_t link2, double p1, double p2, int32_t a1, int32_t a2,
                                 int32_t& fromto1, int32_t& fromto2, int32_t& routelength, float& extra) {
  FStartNode = 0;
  fromto1 = fromto2 = routelength = 0;
  extra = 0;
  if (!Loaded()) return -10.0f;
  const TKVnetBase& net = *FNet;
  if (!net.CheckLink(link1) || !net.CheckLink(link2) || !FractionInside(p1) || !FractionInside(p2)) return -30.0f;
  if (!ApproachValid(a1) || !ApproachValid(a2)) return -30.0f;
  if (link1 == link2 && p1 == p2) return 0.0f;
  FStartLink = link1;
  FStartPercent = p1;
  EnsureCostWeights();
  FBestAirDist = kUnreached;
  FBestNode = 0;
  float direct = 0, directExtra = 0;
  const int32_t I = net.FFromNode[link1], J = net.FToNode[link1];
  const float LC1 = LinkCost(link1), LC2 = LinkCost(link2);
  const float LE1 = LinkExtra(link1), LE2 = LinkExtra(link2);
  if (OnRouteProgress) OnRouteProgress(this, 0);
  FHierarchyLevel = 5;

  // A loop start link that is also the target: answered along the loop itself.
  if (I == J && link1 == link2) {
    float cost;
    if (p1 > p2) {
      if (p1 < p2 + 0.5) {
        cost = static_cast<float>(LC1 * (p1 - p2));
        extra = static_cast<float>(LE1 * (p1 - p2));
      } else {
        cost = static_cast<float>(LC1 * (1 + p2 - p1));
        extra = static_cast<float>(LE1 * (1 + p2 - p1));
        fromto1 = 1;
        routelength = 1;
        FRouteCount = 1;
        FRouteNodes[1] = I;
      }
    } else {
      if (p2 < p1 + 0.5) {
        cost = static_cast<float>(LC1 * (p2 - p1));
        extra = static_cast<float>(LE1 * (p2 - p1));
      } else {
        cost = static_cast<float>(LC1 * (1 + p1 - p2));
        extra = static_cast<float>(LE1 * (1 + p1 - p2));
        fromto2 = 1;
        routelength = 1;
        FRouteCount = 1;
        FRouteNodes[1] = I;
      }
    }
    return cost;
  }

  bool M = NodeHasLink(J, link1), N = NodeHasLink(I, link1);
  if (a1 == 512) M = false;
  if (a1 == 1024) N = false;
  if (I == J && M && N) (p1 > 0.5 ? M : N) = false;
  const int32_t O = net.FFromNode[link2], Q = net.FToNode[link2];
  bool R = NodeHasLink(O, link2) && a2 != 1024;
  bool S = NodeHasLink(Q, link2) && a2 != 512;

  if (link1 == link2) {
    if (p2 > p1 && N && R) {
      direct = static_cast<float>(LC1 * (p2 - p1));
      directExtra = static_cast<float>(LE1 * (p2 - p1));
      N = R = false;
    } else if (p2 <= p1 && M && S) {
      direct = static_cast<float>(LC1 * (p1 - p2));
      directExtra = static_cast<float>(LE1 * (p1 - p2));
      M = S = false;
    }
  }
  if ((!M && !N) || (FLimitsActive && !LinkPassesLimits(link1))) {
    if (direct != 0) {
      if (FExtraVar) extra = directExtra;
      routelength = 0;
      FRouteCount = 0;
      fromto1 = fromto2 = 0;
      return direct;
    }
    return -33.0f;
  }
  double sx, sy, tx, ty;
  LocationPoint(link1, p1, sx, sy);
  LocationPoint(link2, p2, tx, ty);
  const double D = net.AirDistance(sx, sy, tx, ty);

  if (net.FTurnmode) {
    const float result = RouteDynTurn(link1, link2, p1, p2, a1, M, N, R, S, fromto1, fromto2, routelength, extra, tx,
                                      ty, D);
    return FinishLocationSearch(result, direct, directExtra, fromto1, fromto2, routelength, extra);
  }
  PrepareSearch(true, tx, ty);
  ResetNodeLabels();
  FNodeQueue.Clear();
  FLocationQueue.Clear();
  TPQ& A = FNodeQueue;
  TPQ& B = FLocationQueue;
  TPQItem pa, pb;
  pa.FromNode = pb.FromNode = 0;
  const float cI = static_cast<float>(LC1 * p1), cJ = static_cast<float>(LC1 * (1 - p1));
  const float eI = static_cast<float>(LE1 * p1), eJ = static_cast<float>(LE1 * (1 - p1));
  bool seedI = M, seedJ = N;
  if (seedI && seedJ) (p1 > 0.5 ? seedI : seedJ) = false;
  bool seededI = false, seededJ = false;
  auto pendingCost = [](const TPQItem& r) { return r.FromNode == 0 ? kUnreached * 2 : r.Cost; };
  auto lateJ = [&]() {
    if (N && !seededJ && pendingCost(pa) > cJ && FNodeLab[J].Cost > cJ) {
      seededJ = true;
      SeedEnd(J, cJ, eJ, B, pb, tx, ty);
    }
  };
  auto lateI = [&]() {
    if (M && !seededI && pendingCost(pb) > cI && FNodeLab[I].Cost > cI) {
      seededI = true;
      SeedEnd(I, cI, eI, A, pa, tx, ty);
    }
  };
  if (seedI) {
    seededI = true;
    SeedEnd(I, cI, eI, A, pa, tx, ty);
    lateJ();
  }
  if (seedJ && !seededJ) {
    seededJ = true;
    SeedEnd(J, cJ, eJ, B, pb, tx, ty);
    lateI();
  }
  int32_t last = 0;
  int used = 0;  // 1: A, 2: B
  for (;;) {
    if (used == 1) {
      A.Pop(pa);
      if (pa.FromNode != 0 && FHierarchy) FHierarchyLevel = LinkLevel(pa.Link);
      lateJ();
    } else if (used == 2) {
      B.Pop(pb);
      if (pb.FromNode != 0 && FHierarchy) FHierarchyLevel = LinkLevel(pb.Link);
      lateI();
    }
    if (pa.FromNode == 0 && pb.FromNode == 0) break;
    const bool takeA = pa.FromNode != 0 && (pb.FromNode == 0 || pa.Key <= pb.Key);
    const TPQItem r = takeA ? pa : pb;
    used = takeA ? 1 : 2;
    if (FNodeLab[r.Node].Cost > r.Cost) {
      TouchNode(r.Node);
      FNodeLab[r.Node].Cost = r.Cost;
      if (FExtraVar) FNodeLab[r.Node].Extra = r.Extra;
      FNodeLab[r.Node].Pred = r.FromNode;
      ++FSettled;
      RelaxNode(r.Node, FHierarchy, takeA ? A : B, false, true, tx, ty);
      SettleProgress(r.Node, tx, ty, D, last);
      if (FNodeLab[O].Pred != kOpen && FNodeLab[Q].Pred != kOpen) break;
    }
  }
  const float cO = static_cast<float>(LC2 * p2) + FNodeLab[O].Cost;
  const float cQ = static_cast<float>(LC2 * (1 - p2)) + FNodeLab[Q].Cost;
  const bool oSet = FNodeLab[O].Pred != kOpen, qSet = FNodeLab[Q].Pred != kOpen;
  int via = 0;  // 1: O, 2: Q
  if (oSet && qSet) {
    if (R && (cO < cQ || !S))
      via = 1;
    else if (S)
      via = 2;
  } else if (oSet) {
    if (R) via = 1;
  } else if (qSet) {
    if (S) via = 2;
  }
  float result = -33.0f;
  if (via != 0) {
    const int32_t end = via == 1 ? O : Q;
    fromto2 = via == 1 ? 0 : 1;
    result = via == 1 ? cO : cQ;
    if (FExtraVar)
      extra = via == 1 ? static_cast<float>(LE2 * p2) + FNodeLab[O].Extra : static_cast<float>(LE2 * (1 - p2)) + FNodeLab[Q].Extra;
    routelength = RouteFind(end);
    if (I == J)
      fromto1 = M ? 0 : 1;
    else
      fromto1 = FRouteNodes[FRouteCount] == I ? 0 : 1;
  }
  return FinishLocationSearch(result, direct, directExtra, fromto1, fromto2, routelength, extra);
}

float TKVcalc::FinishLocationSearch(float result, float direct, float directExtra, int32_t& fromto1, int32_t& fromto2,
                                    int32_t& routelength, float& extra) {
  if (OnRouteProgress) OnRouteProgress(this, 0);
  if (direct != 0 && (direct < result || result < 0)) {
    result = direct;
    extra = directExtra;
    routelength = 0;
    FRouteCount = 0;
    fromto1 = fromto2 = 0;
    FRouteReady = true;
  }
  return result;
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

bool TKVcalc::PopOpenTurn(TPQturnItem& r, bool& along) {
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

// The location search over link directions: the start link's two ends enter with their partial
// costs, and the search runs until the target link is settled in every permitted direction.
float TKVcalc::RouteDynTurn(int32_t link1, int32_t link2, double p1, double p2, int32_t a1, bool M, bool N, bool R,
                            bool S, int32_t& fromto1, int32_t& fromto2, int32_t& routelength, float& extra, double tx,
                            double ty, double D) {
  const TKVnetBase& net = *FNet;
  const int32_t I = net.FFromNode[link1], J = net.FToNode[link1];
  const int32_t O = net.FFromNode[link2], Q = net.FToNode[link2];
  const float LC1 = LinkCost(link1), LC2 = LinkCost(link2);
  const float LE1 = LinkExtra(link1), LE2 = LinkExtra(link2);
  const bool loop2 = O == Q;
  ResetTurnLabels();
  FTurnQueue.Clear();
  if (N) {
    const float c = static_cast<float>((1 - p1) * LC1), e = static_cast<float>((1 - p1) * LE1);
    if (link1 != link2) {
      TouchLink(link1);
      FLinkPredAlong[link1] = 0;
    }
    RelaxTurn(J, link1, c, e, FHierarchy, false, link2, true, tx, ty);
  }
  if (M) {
    const float c = static_cast<float>(p1 * LC1), e = static_cast<float>(p1 * LE1);
    if (link1 != link2) {
      TouchLink(link1);
      FLinkPredAgainst[link1] = 0;
    }
    RelaxTurn(I, link1, c, e, FHierarchy, false, link2, true, tx, ty);
  }
  float bound = kUnreached;
  int32_t last = 0;
  bool loopCase = false;
  while ((FLinkPredAlong[link2] == kOpen && R) || (FLinkPredAgainst[link2] == kOpen && S)) {
    TPQturnItem r;
    bool along;
    if (!PopOpenTurn(r, along)) break;
    if (FHierarchy) FHierarchyLevel = LinkLevel(r.Link);
    SettleTurn(r, along);
    if (r.Link == link2 && ((along && r.EntryNode == O && R) || (!along && r.EntryNode == Q && S))) {
      bound = LC2 + r.Cost;
      if (loop2) {
        loopCase = true;
        break;
      }
    }
    if (r.Cost > bound) {
      if (FLinkPredAlong[link2] == kOpen) R = false;
      if (FLinkPredAgainst[link2] == kOpen) S = false;
    }
    SettleProgress(r.ExitNode, tx, ty, D, last);
    RelaxTurn(r.ExitNode, r.Link, r.Cost, r.Extra, FHierarchy, false, link2, true, tx, ty);
  }
  float result;
  bool viaAlong;
  if (loopCase) {
    if ((p2 < 0.5 && R && S) || (R && !S)) {
      fromto2 = 0;
      result = FLinkCostAlong[link2] - static_cast<float>(LC2 * (1 - p2));
      if (FExtraVar) extra = FLinkExtraAlong[link2] - static_cast<float>(LE2 * (1 - p2));
      viaAlong = true;
    } else {
      fromto2 = 1;
      result = FLinkCostAlong[link2] - static_cast<float>(LC2 * p2);
      if (FExtraVar) extra = FLinkExtraAlong[link2] - static_cast<float>(LE2 * p2);
      FLinkPredAgainst[link2] = FLinkPredAlong[link2];
      viaAlong = false;
    }
  } else {
    const bool aSet = FLinkPredAlong[link2] != kOpen, gSet = FLinkPredAgainst[link2] != kOpen;
    const float cA = FLinkCostAlong[link2] - static_cast<float>(LC2 * (1 - p2));
    const float cG = FLinkCostAgainst[link2] - static_cast<float>(LC2 * p2);
    int choice = 0;  // 1 along, 2 against
    if (aSet && gSet) {
      if (R && (cA < cG || !S))
        choice = 1;
      else if (S)
        choice = 2;
    } else if (aSet) {
      if (R) choice = 1;
    } else if (gSet) {
      if (S) choice = 2;
    }
    if (choice == 0) return -33.0f;
    viaAlong = choice == 1;
    fromto2 = viaAlong ? 0 : 1;
    result = viaAlong ? cA : cG;
    if (FExtraVar)
      extra = viaAlong ? FLinkExtraAlong[link2] - static_cast<float>(LE2 * (1 - p2))
                       : FLinkExtraAgainst[link2] - static_cast<float>(LE2 * p2);
  }
  // The path, from the target link's arrival end back to the start link.
  FRouteCount = 1;
  FRouteNodes[1] = viaAlong ? O : Q;
  int32_t b = viaAlong ? FLinkPredAlong[link2] : FLinkPredAgainst[link2];
  const bool loop1 = I == J;
  auto predOf = [&](int32_t x) { return x > 0 ? FLinkPredAlong[x] : FLinkPredAgainst[-x]; };
  while (b != 0 && !(std::abs(b) == link1 && predOf(b) == 0) && !(std::abs(b) == link1 && (link1 == link2 || loop1))) {
    if (FRouteCount + 1 >= FRouteCapacity) GrowRouteArrays();
    const int32_t e = std::abs(b);
    FRouteLinks[FRouteCount] = b;
    FRouteNodes[FRouteCount + 1] = net.FFromNode[e] + net.FToNode[e] - FRouteNodes[FRouteCount];
    b = predOf(b);
    ++FRouteCount;
  }
  if (!loop1 && a1 != 0 && NodeHasLink(I, link1) && NodeHasLink(J, link1)) {
    if (FRouteCount + 1 >= FRouteCapacity) GrowRouteArrays();
    if (N && FRouteNodes[FRouteCount] == I) {
      FRouteLinks[FRouteCount] = -link1;
      FRouteNodes[++FRouteCount] = J;
    } else if (M && FRouteNodes[FRouteCount] == J) {
      FRouteLinks[FRouteCount] = link1;
      FRouteNodes[++FRouteCount] = I;
    }
  }
  FRouteReady = true;
  fromto1 = loop1 ? (M ? 0 : 1) : (FRouteNodes[FRouteCount] == I ? 0 : 1);
  routelength = FRouteCount;
  return result;
}

bool TKVcalc::StartLinkLocation(int kase, bool build, int32_t L, double x, float P, int32_t& fromto1,
                                int32_t& fromto2, int32_t& routelength, float& extra, float& result) {
  const float LC = LinkCost(L), LE = LinkExtra(L);
  switch (kase) {
    case 0:
      extra = kUnreached;
      result = build ? -33.0f : kUnreached;
      return true;
    case 1:
      extra = LE * P;
      result = LC * P;
      return true;
    case 2:
      if (x > FStartPercent)
        fromto2 = 1;
      else
        fromto1 = 1;
      extra = LE * (1 - P);
      if (build) {
        routelength = 1;
        FRouteCount = 1;
        FRouteNodes[1] = FNet->FFromNode[FStartLink];
        FRouteReady = true;
      }
      result = LC * (1 - P);
      return true;
    default:
      return false;
  }
}

int32_t TKVcalc::StartSide() const {
  const int32_t S = FStartLink;
  if (FNet->FFromNode[S] == FNet->FToNode[S]) return FStartPercent > 0.5 ? 1 : 0;
  return FRouteNodes[FRouteCount] == FNet->FToNode[S] ? 1 : 0;
}

float TKVcalc::LocationCost(bool build, int32_t L, double x, int32_t& fromto1, int32_t& fromto2,
                            int32_t& routelength, float& extra) {
  const TKVnetBase& net = *FNet;
  if (!net.CheckLink(L)) return 0;
  const float LC = LinkCost(L), LE = LinkExtra(L);
  const int32_t W = net.FFromNode[L], X = net.FToNode[L];
  const int32_t flags = net.LinkClosedFlags(L);
  const bool ex = FExtraVar;
  auto cost = [&](int32_t n) { return FNodeLab[n].Cost; };
  auto xtra = [&](int32_t n) { return ex ? FNodeLab[n].Extra : 0.0f; };
  if (net.FTurnmode) return LocationCostTurn(build, L, x, fromto1, fromto2, routelength, extra);
  if (FStartLink == 0) {
    const float viaW = static_cast<float>(x * LC) + cost(W), viaX = static_cast<float>((1 - x) * LC) + cost(X);
    const float eW = static_cast<float>(x * LE) + xtra(W), eX = static_cast<float>((1 - x) * LE) + xtra(X);
    switch (flags) {
      case 0:
        if (viaX > viaW) {
          extra = eW;
          return viaW;
        }
        extra = eX;
        return viaX;
      case 512:
        extra = eW;
        return viaW;
      case 1024:
        extra = eX;
        return viaX;
      default:
        extra = kUnreached;
        return kUnreached;
    }
  }
  fromto1 = fromto2 = routelength = 0;
  extra = 0;
  const int32_t S = FStartLink;
  const double p = FStartPercent;
  const int32_t U = net.FFromNode[S], V = net.FToNode[S];
  int kase = 0;
  float P = 0;
  if (L == S) {
    P = static_cast<float>(std::fabs(x - p));
    switch (flags) {
      case 0: kase = (W == X && 1 - P < P) ? 2 : 11; break;
      case 512: kase = p > x ? 3 : 1; break;
      case 1024: kase = p < x ? 4 : 1; break;
      default: kase = 0;
    }
  } else {
    switch (flags) {
      case 512: kase = 7; break;
      case 1024: kase = 8; break;
      case 0:
        if (FNodeLab[W].Pred == kOpen && FNodeLab[X].Pred == kOpen)
          kase = 0;
        else
          kase = (static_cast<float>((1 - x) * LC) + cost(X) > static_cast<float>(x * LC) + cost(W)) ? 7 : 8;
        break;
      default: kase = 0;
    }
  }
  if ((kase == 3 || kase == 7) && FNodeLab[W].Pred == kOpen) kase = 0;
  if ((kase == 4 || kase == 8) && FNodeLab[X].Pred == kOpen) kase = 0;
  if (float r; StartLinkLocation(kase, build, L, x, P, fromto1, fromto2, routelength, extra, r)) return r;
  switch (kase) {
    case 3:
      fromto1 = 1;
      extra = static_cast<float>(x * LE) + xtra(W);
      if (build) routelength = RouteFind(W);
      return static_cast<float>(x * LC) + cost(W);
    case 4:
      fromto2 = 1;
      extra = static_cast<float>((1 - x) * LE) + xtra(X);
      if (build) routelength = RouteFind(X);
      return static_cast<float>((1 - x) * LC) + cost(X);
    case 7:
      extra = static_cast<float>(x * LE) + xtra(W);
      if (build) {
        routelength = RouteFind(W);
        fromto1 = StartSide();
      }
      return static_cast<float>(x * LC) + cost(W);
    case 8:
      fromto2 = 1;
      extra = static_cast<float>((1 - x) * LE) + xtra(X);
      if (build) {
        routelength = RouteFind(X);
        fromto1 = StartSide();
      }
      return static_cast<float>((1 - x) * LC) + cost(X);
    default:  // 11: target on the two-way start link
      if (x > p + 0.5 && FNodeLab[V].Pred != kOpen) {
        const float Y = static_cast<float>((1 - x) * LC) + cost(V);
        if (Y < LC * P) {
          extra = static_cast<float>((1 - x) * LE) + xtra(V);
          fromto2 = 1;
          if (build) routelength = RouteFind(V);
          return Y;
        }
      } else if (p > x + 0.5 && FNodeLab[U].Pred != kOpen) {
        const float Y = static_cast<float>(x * LC) + cost(U);
        if (Y < LC * P) {
          extra = static_cast<float>(x * LE) + xtra(U);
          fromto1 = 1;
          if (build) routelength = RouteFind(U);
          return Y;
        }
      }
      extra = LE * P;
      return LC * P;
  }
}

float TKVcalc::RouteFindDyn(int32_t link, double percent, int32_t& fromto1, int32_t& fromto2, int32_t& routelength,
                            float& extra) {
  fromto1 = fromto2 = routelength = 0;
  extra = 0;
  if (!Loaded()) return -10.0f;
  if (!FNet->CheckLink(link) || !FractionInside(percent)) return -30.0f;
  return LocationCost(true, link, percent, fromto1, fromto2, routelength, extra);
}

float TKVcalc::GetLocationCost(int32_t link, double x) {
  int32_t a = 0, b = 0, c = 0;
  float e = 0;
  return LocationCost(false, link, x, a, b, c, e);
}

float TKVcalc::GetLocationExtra(int32_t link, double x) {
  int32_t a = 0, b = 0, c = 0;
  float e = 0;
  const float cost = LocationCost(false, link, x, a, b, c, e);
  return cost >= 0 ? e : cost;
}

float TKVcalc::GetLinkCostDyn(int32_t link, double percent) {
  if (!Loaded()) return -10;
  if (!FNet->CheckLink(link) || !FractionInside(percent)) return -30;
  return GetLocationCost(link, percent);
}

float TKVcalc::GetLinkExtraDyn(int32_t link, double percent) {
  if (!Loaded()) return -10;
  if (!FNet->CheckLink(link) || !(percent >= 0 && percent <= 1)) return -30;
  return GetLocationExtra(link, percent);
}

float TKVcalc::LocationRecordCostExtra(const TLocation& loc, float& extra) {
  int32_t a = 0, b = 0, c = 0;
  extra = 0;
  return LocationCost(false, loc.Link, loc.Percent, a, b, c, extra);
}

float TKVcalc::RouteDynRecords(const TLocation& a, const TLocation& b, float& extra) {
  int32_t f1 = 0, f2 = 0, rl = 0;
  return RouteDyn(a.Link, b.Link, a.Percent, b.Percent, f1, f2, rl, extra);
}

int32_t TKVcalc::BuildLocationPath(int32_t L, int32_t S, int32_t fromto2) {
  const TKVnetBase& net = *FNet;
  FRouteCount = 1;
  FRouteNodes[1] = fromto2 == 0 ? net.FFromNode[L] : net.FToNode[L];
  int32_t b = fromto2 == 0 ? FLinkPredAlong[L] : FLinkPredAgainst[L];
  while (b != 0 && std::abs(b) != S) {
    if (FRouteCount + 1 >= FRouteCapacity) GrowRouteArrays();
    const int32_t e = std::abs(b);
    FRouteLinks[FRouteCount] = b;
    FRouteNodes[FRouteCount + 1] = net.FFromNode[e] + net.FToNode[e] - FRouteNodes[FRouteCount];
    b = b > 0 ? FLinkPredAlong[e] : FLinkPredAgainst[e];
    ++FRouteCount;
  }
  FRouteReady = true;
  return FRouteCount;
}

float TKVcalc::LocationCostTurn(bool build, int32_t L, double x, int32_t& fromto1, int32_t& fromto2,
                                int32_t& routelength, float& extra) {
  const TKVnetBase& net = *FNet;
  const float LC = LinkCost(L), LE = LinkExtra(L);
  const int32_t flags = net.LinkClosedFlags(L);
  const bool ex = FExtraVar;
  const float along = FLinkCostAlong[L] - static_cast<float>(LC * (1 - x));
  const float against = FLinkCostAgainst[L] - static_cast<float>(LC * x);
  const float alongE = ex ? FLinkExtraAlong[L] - static_cast<float>(LE * (1 - x)) : 0.0f;
  const float againstE = ex ? FLinkExtraAgainst[L] - static_cast<float>(LE * x) : 0.0f;
  const bool alongOpen = FLinkPredAlong[L] == kOpen, againstOpen = FLinkPredAgainst[L] == kOpen;
  if (FStartLink == 0) {
    switch (flags) {
      case 0:
        if (along <= against) {
          extra = alongE;
          return along;
        }
        extra = againstE;
        return against;
      case 512:
        extra = alongE;
        return along;
      case 1024:
        extra = againstE;
        return against;
      default:
        extra = kUnreached;
        return kUnreached;
    }
  }
  fromto1 = fromto2 = routelength = 0;
  extra = 0;
  const int32_t S = FStartLink;
  const double p = FStartPercent;
  int kase = 0;
  const float P = static_cast<float>(std::fabs(x - p));
  if (L == S) {
    switch (flags) {
      case 0: kase = (net.FFromNode[L] == net.FToNode[L] && 1 - P < P) ? 2 : 12; break;
      case 512: kase = p > x ? 5 : 1; break;
      case 1024: kase = p < x ? 6 : 1; break;
      default: kase = 0;
    }
  } else {
    switch (flags) {
      case 512: kase = alongOpen ? 0 : 9; break;
      case 1024: kase = againstOpen ? 0 : 10; break;
      case 0:
        if (alongOpen && againstOpen)
          kase = 0;
        else if (alongOpen)
          kase = 10;
        else if (againstOpen)
          kase = 9;
        else
          kase = against > along ? 9 : 10;
        break;
      default: kase = 0;
    }
  }
  if ((kase == 5 && alongOpen) || (kase == 6 && againstOpen)) kase = 0;
  if (float r; StartLinkLocation(kase, build, L, x, P, fromto1, fromto2, routelength, extra, r)) return r;
  switch (kase) {
    case 5:
      fromto1 = 1;
      extra = alongE;
      if (build) routelength = BuildLocationPath(L, S, 0);
      return along;
    case 6:
      fromto2 = 1;
      extra = againstE;
      if (build) routelength = BuildLocationPath(L, S, 1);
      return against;
    case 9:
      extra = alongE;
      if (build) {
        routelength = BuildLocationPath(L, S, 0);
        fromto1 = StartSide();
      }
      return along;
    case 10:
      fromto2 = 1;
      extra = againstE;
      if (build) {
        routelength = BuildLocationPath(L, S, 1);
        fromto1 = StartSide();
      }
      return against;
    default:  // 12: target on the two-way start link
      if (x > p + 0.5 && !againstOpen && against < LC * P) {
        fromto2 = 1;
        extra = againstE;
        if (build) routelength = BuildLocationPath(L, S, 1);
        return against;
      }
      if (p > x + 0.5 && !alongOpen && along < LC * P) {
        fromto1 = 1;
        extra = alongE;
        if (build) routelength = BuildLocationPath(L, S, 0);
        return along;
      }
      extra = LE * P;
      return LC * P;
  }
}

}  // namespace kvnet
