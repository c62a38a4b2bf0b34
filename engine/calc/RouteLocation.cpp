// Location-to-location search and the cost of any location after a search.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/calc/LinkEndSearch.h"
#include "engine/calc/TKVcalc.h"

namespace kvnet {

namespace {
bool FractionInside(double p) { return p > 0 && p < 1; }
bool ApproachValid(int32_t a) { return a == 0 || a == 512 || a == 1024; }

// Which end of the target link the route arrives by: 0 its from-node (travelling along), 1 its
// to-node, -1 none. fromSet/toSet: the search reached that end; R/S: arriving there is permitted.
// Equal costs arrive by the to-node.
int ArrivalSide(bool fromSet, bool toSet, float viaFrom, float viaTo, bool R, bool S) {
  if (fromSet && toSet) {
    if (R && (viaFrom < viaTo || !S)) return 0;
    return S ? 1 : -1;
  }
  if (fromSet) return R ? 0 : -1;
  if (toSet) return S ? 1 : -1;
  return -1;
}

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

float TKVcalc::RouteDyn_Approach(int32_t link1, int32_t link2, double p1, double p2, int32_t a1, int32_t a2,
                                 int32_t& fromto1, int32_t& fromto2, int32_t& routelength, float& extra) {
  TLocationOut out;
  const float cost = RouteLocations(link1, link2, p1, p2, a1, a2, out);
  fromto1 = out.FromTo1;
  fromto2 = out.FromTo2;
  routelength = out.Length;
  extra = out.Extra;
  return cost;
}

float TKVcalc::RouteLocations(int32_t link1, int32_t link2, double p1, double p2, int32_t a1, int32_t a2,
                              TLocationOut& out) {
  FStartNode = 0;
  if (!Loaded()) return -10.0f;
  const TKVnetBase& net = *FNet;
  if (!net.CheckLink(link1) || !net.CheckLink(link2) || !FractionInside(p1) || !FractionInside(p2)) return -30.0f;
  if (!ApproachValid(a1) || !ApproachValid(a2)) return -30.0f;
  if (link1 == link2 && p1 == p2) return 0.0f;
  TLocationQuery q = BeginLocationQuery(link1, link2, p1, p2);
  if (q.I == q.J && link1 == link2) return RouteRoundLoop(q, out);
  SetLeaveArrive(q, a1, a2);
  const TDirect direct = SameLinkDirect(q);
  if ((!q.M && !q.N) || (FLimitsActive && !LinkPassesLimits(link1))) {
    // The start cannot be left: only the way along the link itself remains.
    if (direct.Cost == 0) return -33.0f;
    if (FExtraVar) out.Extra = direct.Extra;
    FRouteCount = 0;
    return direct.Cost;
  }
  const float result = SearchToLocation(q, a1, out);
  return FinishLocationSearch(result, direct, out);
}

TKVcalc::TLocationQuery TKVcalc::BeginLocationQuery(int32_t link1, int32_t link2, double p1, double p2) {
  const TKVnetBase& net = *FNet;
  FStartLink = link1;
  FStartPercent = p1;
  EnsureCostWeights();
  FBestAirDist = kUnreached;
  FBestNode = 0;
  TLocationQuery q;
  q.Link1 = link1;
  q.Link2 = link2;
  q.P1 = p1;
  q.P2 = p2;
  q.I = net.FFromNode[link1];
  q.J = net.FToNode[link1];
  q.O = net.FFromNode[link2];
  q.Q = net.FToNode[link2];
  q.LC1 = LinkCost(link1);
  q.LC2 = LinkCost(link2);
  q.LE1 = LinkExtra(link1);
  q.LE2 = LinkExtra(link2);
  double sx, sy;
  LocationPoint(link1, p1, sx, sy);
  LocationPoint(link2, p2, q.Tx, q.Ty);
  q.D = net.AirDistance(sx, sy, q.Tx, q.Ty);
  if (OnRouteProgress) OnRouteProgress(this, 0);
  FHierarchyLevel = 5;
  return q;
}

// Both locations on one loop link: along the loop the short way, or round through its node.
float TKVcalc::RouteRoundLoop(const TLocationQuery& q, TLocationOut& out) {
  const double a = q.P1, b = q.P2;
  const bool back = a > b;
  const bool straight = back ? a < b + 0.5 : b < a + 0.5;
  const double share = straight ? (back ? a - b : b - a) : (back ? 1 + b - a : 1 + a - b);
  out.Extra = static_cast<float>(q.LE1 * share);
  if (!straight) {
    (back ? out.FromTo1 : out.FromTo2) = 1;
    out.Length = 1;
    FRouteCount = 1;
    FRouteNodes[1] = q.I;
  }
  return static_cast<float>(q.LC1 * share);
}

void TKVcalc::SetLeaveArrive(TLocationQuery& q, int32_t a1, int32_t a2) const {
  q.M = NodeHasLink(q.J, q.Link1) && a1 != 512;
  q.N = NodeHasLink(q.I, q.Link1) && a1 != 1024;
  if (q.I == q.J && q.M && q.N) (q.P1 > 0.5 ? q.M : q.N) = false;
  q.R = NodeHasLink(q.O, q.Link2) && a2 != 1024;
  q.S = NodeHasLink(q.Q, q.Link2) && a2 != 512;
}

// Both locations on one link: the way along it needs no search, which then only looks for a way
// round.
TKVcalc::TDirect TKVcalc::SameLinkDirect(TLocationQuery& q) const {
  TDirect d;
  if (q.Link1 != q.Link2) return d;
  if (q.P2 > q.P1 && q.N && q.R) {
    d.Cost = static_cast<float>(q.LC1 * (q.P2 - q.P1));
    d.Extra = static_cast<float>(q.LE1 * (q.P2 - q.P1));
    q.N = q.R = false;
  } else if (q.P2 <= q.P1 && q.M && q.S) {
    d.Cost = static_cast<float>(q.LC1 * (q.P1 - q.P2));
    d.Extra = static_cast<float>(q.LE1 * (q.P1 - q.P2));
    q.M = q.S = false;
  }
  return d;
}

// Searches from the start location until the target link is settled, picks the end it is
// reached by and builds the path.
float TKVcalc::SearchToLocation(const TLocationQuery& q, int32_t a1, TLocationOut& out) {
  const bool turn = FNet->FTurnmode;
  bool R = q.R, S = q.S;
  bool loopTarget = false;
  if (turn)
    loopTarget = SearchTurnsToLocation(q, R, S);
  else
    SearchNodesToLocation(q);
  int side;
  float result;
  if (loopTarget) {
    // Only the along direction of a loop is settled; arriving at its other end reads the same label.
    side = ((q.P2 < 0.5 && R && S) || (R && !S)) ? 0 : 1;
    const double rest = side == 0 ? 1 - q.P2 : q.P2;
    result = FLinkCostAlong[q.Link2] - static_cast<float>(q.LC2 * rest);
    if (FExtraVar) out.Extra = FLinkExtraAlong[q.Link2] - static_cast<float>(q.LE2 * rest);
    if (side == 1) FLinkPredAgainst[q.Link2] = FLinkPredAlong[q.Link2];
  } else {
    const TLocationSides s = LocationSides(q.Link2, q.P2);
    side = ArrivalSide(!s.Open[0], !s.Open[1], s.Cost[0], s.Cost[1], R, S);
    if (side < 0) return -33.0f;
    result = s.Cost[side];
    if (FExtraVar) out.Extra = s.Extra[side];
  }
  out.FromTo2 = side;
  out.Length = turn ? BuildDynPath(q, a1, side) : RouteFind(side == 0 ? q.O : q.Q);
  if (out.Length < 1) {
    out = TLocationOut{};
    return -33.0f;
  }
  out.FromTo1 = q.I == q.J ? (q.M ? 0 : 1) : (FRouteNodes[FRouteCount] == q.I ? 0 : 1);
  return result;
}

// Node mode: two queues from the start link's ends, until both ends of the target link are settled.
void TKVcalc::SearchNodesToLocation(const TLocationQuery& q) {
  PrepareSearch(true, q.Tx, q.Ty);
  TLinkEnds ends;
  ends.Link = q.Link1;
  ends.P = q.P1;
  ends.M = q.M;
  ends.N = q.N;
  ends.Hierarchy = FHierarchy;
  ends.Heuristic = true;
  ends.Tx = q.Tx;
  ends.Ty = q.Ty;
  int32_t last = 0;
  const int32_t O = q.O, Q = q.Q;
  const double tx = q.Tx, ty = q.Ty, D = q.D;
  SearchLinkEnds(
      ends, [] {}, [](const TPQItem&) { return true; },
      [&](const TPQItem& r) {
        SettleProgress(r.Node, tx, ty, D, last);
        return FNodeLab[O].Pred == kOpen || FNodeLab[Q].Pred == kOpen;
      });
}

// Turn mode: the start link's two ends enter with their partial costs, and the search runs until
// the target link is settled in every permitted direction; a direction that can no longer beat
// the first arrival is given up (R, S cleared). True when a loop target link ended it.
bool TKVcalc::SearchTurnsToLocation(const TLocationQuery& q, bool& R, bool& S) {
  const int32_t link1 = q.Link1, link2 = q.Link2;
  ResetTurnLabels();
  FTurnQueue.Clear();
  if (q.N) {
    const float c = static_cast<float>((1 - q.P1) * q.LC1), e = static_cast<float>((1 - q.P1) * q.LE1);
    if (link1 != link2) {
      TouchLink(link1);
      FLinkPredAlong[link1] = 0;
    }
    RelaxTurn(q.J, link1, c, e, FHierarchy, false, link2, true, q.Tx, q.Ty);
  }
  if (q.M) {
    const float c = static_cast<float>(q.P1 * q.LC1), e = static_cast<float>(q.P1 * q.LE1);
    if (link1 != link2) {
      TouchLink(link1);
      FLinkPredAgainst[link1] = 0;
    }
    RelaxTurn(q.I, link1, c, e, FHierarchy, false, link2, true, q.Tx, q.Ty);
  }
  float bound = kUnreached;
  int32_t last = 0;
  while ((FLinkPredAlong[link2] == kOpen && R) || (FLinkPredAgainst[link2] == kOpen && S)) {
    TPQturnItem r;
    bool along;
    if (!PopOpenTurn(r, along)) break;
    if (FHierarchy) FHierarchyLevel = LinkLevel(r.Link);
    SettleTurn(r, along);
    if (r.Link == link2 && ((along && r.EntryNode == q.O && R) || (!along && r.EntryNode == q.Q && S))) {
      bound = q.LC2 + r.Cost;
      if (q.O == q.Q) return true;
    }
    if (r.Cost > bound) {
      if (FLinkPredAlong[link2] == kOpen) R = false;
      if (FLinkPredAgainst[link2] == kOpen) S = false;
    }
    SettleProgress(r.ExitNode, q.Tx, q.Ty, q.D, last);
    RelaxTurn(r.ExitNode, r.Link, r.Cost, r.Extra, FHierarchy, false, link2, true, q.Tx, q.Ty);
  }
  return false;
}

// The turn-mode path, from the target link's arrival end back to the start link.
int32_t TKVcalc::BuildDynPath(const TLocationQuery& q, int32_t a1, int side) {
  const TKVnetBase& net = *FNet;
  const int32_t link1 = q.Link1;
  FRouteCount = 1;
  FRouteNodes[1] = side == 0 ? q.O : q.Q;
  int32_t b = side == 0 ? FLinkPredAlong[q.Link2] : FLinkPredAgainst[q.Link2];
  const bool loop1 = q.I == q.J;
  auto predOf = [&](int32_t x) { return x > 0 ? FLinkPredAlong[x] : FLinkPredAgainst[-x]; };
  while (b != 0 && !(std::abs(b) == link1 && predOf(b) == 0) && !(std::abs(b) == link1 && (link1 == q.Link2 || loop1))) {
    if (!PredLinkValid(b) || PathTooLong()) return DropPath(-1);
    if (FRouteCount + 1 >= FRouteCapacity) GrowRouteArrays();
    const int32_t e = std::abs(b);
    FRouteLinks[FRouteCount] = b;
    FRouteNodes[FRouteCount + 1] = net.FFromNode[e] + net.FToNode[e] - FRouteNodes[FRouteCount];
    b = predOf(b);
    ++FRouteCount;
  }
  // With an approach code the start link itself may be the way out: it then ends the path.
  if (!loop1 && a1 != 0 && NodeHasLink(q.I, link1) && NodeHasLink(q.J, link1)) {
    if (FRouteCount + 1 >= FRouteCapacity) GrowRouteArrays();
    if (q.N && FRouteNodes[FRouteCount] == q.I) {
      FRouteLinks[FRouteCount] = -link1;
      FRouteNodes[++FRouteCount] = q.J;
    } else if (q.M && FRouteNodes[FRouteCount] == q.J) {
      FRouteLinks[FRouteCount] = link1;
      FRouteNodes[++FRouteCount] = q.I;
    }
  }
  FRouteReady = true;
  return FRouteCount;
}

float TKVcalc::FinishLocationSearch(float result, const TDirect& direct, TLocationOut& out) {
  if (OnRouteProgress) OnRouteProgress(this, 0);
  if (direct.Cost != 0 && (direct.Cost < result || result < 0)) {
    out = TLocationOut{};
    out.Extra = direct.Extra;
    FRouteCount = 0;
    FRouteReady = true;
    return direct.Cost;
  }
  return result;
}

// Which end of the start link the built route leaves by: 1 for its to-node.
int32_t TKVcalc::StartSide() const {
  const int32_t S = FStartLink;
  if (FNet->FFromNode[S] == FNet->FToNode[S]) return FStartPercent > 0.5 ? 1 : 0;
  return FRouteNodes[FRouteCount] == FNet->FToNode[S] ? 1 : 0;
}

TKVcalc::TLocationSides TKVcalc::LocationSides(int32_t L, double x) const {
  const TKVnetBase& net = *FNet;
  const float LC = LinkCost(L), LE = LinkExtra(L);
  const bool ex = FExtraVar;
  TLocationSides s;
  if (!net.FTurnmode) {
    const TNodeLabel& w = FNodeLab[net.FFromNode[L]];
    const TNodeLabel& v = FNodeLab[net.FToNode[L]];
    s.Cost[0] = static_cast<float>(x * LC) + w.Cost;
    s.Cost[1] = static_cast<float>((1 - x) * LC) + v.Cost;
    s.Extra[0] = static_cast<float>(x * LE) + (ex ? w.Extra : 0.0f);
    s.Extra[1] = static_cast<float>((1 - x) * LE) + (ex ? v.Extra : 0.0f);
    s.Open[0] = w.Pred == kOpen;
    s.Open[1] = v.Pred == kOpen;
  } else {
    s.Cost[0] = FLinkCostAlong[L] - static_cast<float>(LC * (1 - x));
    s.Cost[1] = FLinkCostAgainst[L] - static_cast<float>(LC * x);
    s.Extra[0] = ex ? FLinkExtraAlong[L] - static_cast<float>(LE * (1 - x)) : 0.0f;
    s.Extra[1] = ex ? FLinkExtraAgainst[L] - static_cast<float>(LE * x) : 0.0f;
    s.Open[0] = FLinkPredAlong[L] == kOpen;
    s.Open[1] = FLinkPredAgainst[L] == kOpen;
  }
  return s;
}

// After a search from a location: how the location at x on L is reached, by L's closed flags.
TKVcalc::TReach TKVcalc::ChooseReach(int32_t L, double x, const TLocationSides& s) const {
  const TKVnetBase& net = *FNet;
  const int32_t flags = net.LinkClosedFlags(L);
  const double p = FStartPercent;
  TReach r;
  if (L == FStartLink) {
    const float P = static_cast<float>(std::fabs(x - p));
    switch (flags) {
      case 0: r = (net.FFromNode[L] == net.FToNode[L] && 1 - P < P) ? TReach::RoundLoop : TReach::TwoWayStart; break;
      case 512: r = p > x ? TReach::BackAlong : TReach::Direct; break;
      case 1024: r = p < x ? TReach::BackAgainst : TReach::Direct; break;
      default: r = TReach::None;
    }
  } else {
    switch (flags) {
      case 512: r = TReach::Along; break;
      case 1024: r = TReach::Against; break;
      case 0:
        if (s.Open[0] && s.Open[1])
          r = TReach::None;
        else if (s.Open[0])
          r = TReach::Against;
        else if (s.Open[1])
          r = TReach::Along;
        else
          r = s.Cost[1] > s.Cost[0] ? TReach::Along : TReach::Against;
        break;
      default: r = TReach::None;
    }
  }
  if ((r == TReach::BackAlong || r == TReach::Along) && s.Open[0]) return TReach::None;
  if ((r == TReach::BackAgainst || r == TReach::Against) && s.Open[1]) return TReach::None;
  return r;
}

// The path to the arrival end of L (side 0: its from-node) back to where the search started.
int32_t TKVcalc::LocationPath(int32_t L, int side) {
  if (FNet->FTurnmode) return BuildLocationPath(L, FStartLink, side);
  return RouteFind(side == 0 ? FNet->FFromNode[L] : FNet->FToNode[L]);
}

float TKVcalc::LocationCost(bool build, int32_t L, double x, int32_t& fromto1, int32_t& fromto2,
                            int32_t& routelength, float& extra) {
  const TKVnetBase& net = *FNet;
  if (!net.CheckLink(L)) return 0;
  const TLocationSides s = LocationSides(L, x);
  auto take = [&](int side) {
    extra = s.Extra[side];
    return s.Cost[side];
  };
  if (FStartLink == 0) {
    switch (net.LinkClosedFlags(L)) {
      case 0:
        // Equal costs arrive against the link after a node search, along it after a turn search.
        return take(s.Cost[0] < s.Cost[1] || (s.Cost[0] == s.Cost[1] && net.FTurnmode) ? 0 : 1);
      case 512: return take(0);
      case 1024: return take(1);
      default:
        extra = kUnreached;
        return kUnreached;
    }
  }
  fromto1 = fromto2 = routelength = 0;
  extra = 0;
  const double p = FStartPercent;
  const float LC = LinkCost(L), LE = LinkExtra(L);
  const float P = static_cast<float>(std::fabs(x - p));
  auto unreached = [&] {
    fromto1 = fromto2 = routelength = 0;
    extra = kUnreached;
    return build ? -33.0f : kUnreached;
  };
  // Off the start link and back onto it: by its from-node (side 0) or its to-node.
  auto back = [&](int side) {
    (side == 0 ? fromto1 : fromto2) = 1;
    if (build && (routelength = LocationPath(L, side)) < 1) return unreached();
    return take(side);
  };
  const TReach reach = ChooseReach(L, x, s);
  switch (reach) {
    case TReach::None:
      return unreached();
    case TReach::Direct:
      extra = LE * P;
      return LC * P;
    case TReach::RoundLoop:
      (x > p ? fromto2 : fromto1) = 1;
      extra = LE * (1 - P);
      if (build) {
        routelength = 1;
        FRouteCount = 1;
        FRouteNodes[1] = net.FFromNode[FStartLink];
        FRouteReady = true;
      }
      return LC * (1 - P);
    case TReach::BackAlong: return back(0);
    case TReach::BackAgainst: return back(1);
    case TReach::Along:
    case TReach::Against: {
      const int side = reach == TReach::Along ? 0 : 1;
      fromto2 = side;
      if (build) {
        if ((routelength = LocationPath(L, side)) < 1) return unreached();
        fromto1 = StartSide();
      }
      return take(side);
    }
    case TReach::TwoWayStart:
      // Round the network and back can beat the way along the link only from more than half a link away.
      if (x > p + 0.5 && !s.Open[1] && s.Cost[1] < LC * P) return back(1);
      if (p > x + 0.5 && !s.Open[0] && s.Cost[0] < LC * P) return back(0);
      extra = LE * P;
      return LC * P;
  }
  return 0;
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
    if (!PredLinkValid(b) || PathTooLong()) return DropPath(-1);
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

}  // namespace kvnet
