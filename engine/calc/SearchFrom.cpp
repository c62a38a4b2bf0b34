// One-to-many searches, the largest link cost and the result arrays.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <cstdlib>

#include "engine/calc/LinkEndSearch.h"
#include "engine/calc/ResultTable.h"
#include "engine/calc/TKVcalc.h"

namespace kvnet {

namespace {
// Rounds and clamps to 0..100: 100.6 gives 100 and -3 gives 0.
uint8_t ProgressByte(double v) { return static_cast<uint8_t>(std::clamp(std::nearbyint(v), 0.0, 100.0)); }
}  // namespace

int32_t TKVcalc::SearchFromNode(int32_t s, int32_t mode, float limit, double start, double end, int32_t count) {
  FStartLink = 0;
  FStartPercent = 0;
  EnsureCostWeights();
  const TKVnetBase& net = *FNet;
  // -392 reports through the TSP event, which can also stop the search. 0 and -389 report through
  // the isochrone event, but only when end is non-zero.
  const bool tsp = OnTSPprogress && mode == -392;
  const bool iso = end != 0 && OnIsoChroneProgress && (mode == 0 || mode == -389);
  FStop = false;
  if (iso) {
    OnIsoChroneProgress(this, ProgressByte(start));
  } else if (tsp) {
    OnTSPprogress(this, ProgressByte(start), FStop);
    if (FStop) return -50;
  }
  const bool turn = net.FTurnmode;
  int32_t c = -1;
  // -391 counts count targets, and -389 and -392 count every marked node. All three then run as
  // -387, which ends once c reaches 0. In node mode a marked start is subtracted because it is
  // labelled without being popped. In turn mode it is not, because a link direction ending at the
  // start can still reach it and count it.
  if (mode == -391) {
    c = count - ((FMarkedNodes.Get(static_cast<size_t>(s)) && !turn) ? 1 : 0);
    mode = -387;
  } else if (mode == -389 || mode == -392) {
    c = 0;
    for (int32_t n = 1; n <= net.FNodeCount; ++n)
      if (FMarkedNodes.Get(static_cast<size_t>(n))) ++c;
    if (FMarkedNodes.Get(static_cast<size_t>(s)) && !turn) --c;
    mode = -387;
  }
  // r0 is the initial number of targets, used for the found fraction. With start 20, end 60, r0 4
  // and c 1, q is 0.75 and the progress value is 50.
  const int32_t r0 = c < 0 ? 0 : c;
  int32_t lastProgress = -1;
  int64_t k = 0;
  auto progress = [&](float cost) -> bool {
    if (iso) {
      double q;
      if (mode == -387)
        q = r0 != 0 ? static_cast<double>(r0 - c) / r0 : 1;
      else if (limit <= 0)
        q = static_cast<double>(k) / std::max(net.FNodeCount, 1);
      else
        q = cost / limit;
      const int32_t p = ProgressByte(start + (end - start) * q);
      if (p != lastProgress) {
        OnIsoChroneProgress(this, static_cast<uint8_t>(p));
        lastProgress = p;
      }
    } else if (tsp) {
      // No marked target other than the start: the search is all there is.
      const double q = r0 != 0 ? static_cast<double>(r0 - c) / r0 : 1;
      const int32_t p = ProgressByte(start + (end - start) * q);
      if (p != lastProgress) {
        OnTSPprogress(this, static_cast<uint8_t>(p), FStop);
        lastProgress = p;
        if (FStop) return false;
      }
    }
    return true;
  };
  int32_t result = 0;
  TPQItem last{};
  if (!turn) {
    PrepareSearch(false, 0, 0);
    StartNodeLabels(s);
    FNodeQueue.Clear();
    int32_t n = s;
    do {
      RelaxNode(n, false, FNodeQueue, mode == -390, false, 0, 0);
      TPQItem r;
      for (;;) {
        FNodeQueue.Pop(r);
        // Skips records for nodes that are already settled. A FromNode of 0 marks an empty queue.
        if (r.FromNode == 0 || FNodeLab[r.Node].Pred == kOpen) break;
      }
      if (r.FromNode == 0) break;
      // The first popped cost above a positive limit ends the search.
      if (limit > 0 && r.Cost > limit) break;
      FNodeLab[r.Node].Cost = r.Cost;
      if (FExtraVar) FNodeLab[r.Node].Extra = r.Extra;
      FNodeLab[r.Node].Pred = r.FromNode;
      ++FSettled;
      ++k;
      n = r.Node;
      last = r;
      // -388 stops at the first marked node. -390 stops at the first node that NodeHasLink accepts
      // for the link it was reached by.
      if (mode == -388 && FMarkedNodes.Get(static_cast<size_t>(n))) break;
      if (mode == -387 && FMarkedNodes.Get(static_cast<size_t>(n))) --c;
      if (mode == -390 && (NodeHasLink(r.FromNode, r.Link) || NodeHasLink(n, r.Link))) break;
      if (!progress(r.Cost)) return -50;
    } while (c != 0);
  } else {
    FStartNode = s;
    ResetTurnLabels();
    FTurnQueue.Clear();
    int32_t n = s, d = 0;
    float cost = 0, extra = 0;
    TPQturnItem r{};
    do {
      RelaxTurn(n, d, cost, extra, false, mode == -390, 0, false, 0, 0);
      bool along;
      if (!PopOpenTurn(r, along)) break;
      if (limit > 0 && r.Cost > limit) break;
      SettleTurn(r, along);
      ++k;
      n = r.ExitNode;
      // The record's entry and exit nodes stand for the from-node and node of a node search.
      last.FromNode = r.EntryNode;
      last.Node = r.ExitNode;
      last.Link = r.Link;
      if (mode == -388 && FMarkedNodes.Get(static_cast<size_t>(n))) break;
      if (mode == -387 && FMarkedNodes.Get(static_cast<size_t>(n))) {
        --c;
        // The mark is cleared so that the same node, reached again by another link direction, is
        // not counted twice. This consumes FMarkedNodes.
        FMarkedNodes.Reset(static_cast<size_t>(n));
      }
      if (mode == -390 && (NodeHasLink(r.EntryNode, r.Link) || NodeHasLink(n, r.Link))) break;
      if (!progress(r.Cost)) return -50;
      d = r.Link;
      cost = r.Cost;
      extra = r.Extra;
    } while (c != 0);
  }
  // The from-node of the last item is checked before its node. -45 means no such open end was
  // found.
  if (mode == -390) {
    if (last.FromNode != 0 && NodeHasLink(last.FromNode, last.Link)) {
      FNearestOpenLink = last.Link;
      FNearestOpenNode = last.FromNode;
    } else if (last.FromNode != 0 && NodeHasLink(last.Node, last.Link)) {
      FNearestOpenLink = last.Link;
      FNearestOpenNode = last.Node;
    } else {
      FNearestOpenLink = FNearestOpenNode = 0;
      result = -45;
    }
  }
  if (iso) OnIsoChroneProgress(this, end == 100 ? 0 : ProgressByte(end));
  return result;
}

void TKVcalc::MaxLinkCost() {
  // When both weights are zero, distance weight 1 is set so that link costs are not all zero. This
  // changes FCostDist itself.
  if (FCostTime + FCostDist == 0) FCostDist = 1;
  const int32_t L = FNet->FLinkCount;
  if (L < 1) {
    FMaxLinkCost = 0;
    return;
  }
  FMaxLinkCost = LinkCost(1);
  for (int32_t l = 2; l <= L; ++l) {
    const float c = LinkCost(l);
    if (c > FMaxLinkCost) FMaxLinkCost = c;
  }
}

int32_t TKVcalc::SearchFromLocation(int32_t L, int32_t mode, double p, float limit, double start, double end,
                                    int32_t count) {
  // Starts from a point at fraction p along link L, which runs from U to V. N lets the search
  // leave towards V, and M lets it leave towards U.
  FStartLink = L;
  FStartPercent = p;
  FStartNode = 0;
  EnsureCostWeights();
  const TKVnetBase& net = *FNet;
  const int32_t U = net.FFromNode[L], V = net.FToNode[L];
  const float LC = LinkCost(L), LE = LinkExtra(L);
  FStop = false;
  const bool tsp = mode == -392 && OnTSPprogress;
  const bool iso = !tsp && OnIsoChroneProgress && (mode == -389 || mode == 0);
  if (tsp)
    OnTSPprogress(this, ProgressByte(start), FStop);
  else if (iso)
    OnIsoChroneProgress(this, ProgressByte(start));
  bool M = NodeHasLink(V, L), N = NodeHasLink(U, L);
  // On a loop link open both ways, only one way is kept: p > 0.5 clears M, otherwise N.
  if (U == V && M && N) (p > 0.5 ? M : N) = false;
  // Needed because reach extends the limit by the largest link cost in these modes.
  if ((mode == -388 || mode == -389 || mode == -392) && FMaxLinkCost == 0) MaxLinkCost();
  int32_t remaining = count;
  int64_t k = 0;
  // Returns 0 without searching when neither end can be left or the start link fails the limits.
  if ((!M && !N) || (FLimitsActive && !LinkPassesLimits(L))) return 0;
  // Marks are indexed by link number. New entries start unmarked.
  if (FLocationMarks.size() < static_cast<size_t>(net.FLinkCount) + 1) FLocationMarks.resize(static_cast<size_t>(net.FLinkCount) + 1, 0);
  // Every settled item asks whether its link is marked, and the marks lie anywhere in a
  // large array: a bit per link number modulo 2^16, in the first-level cache, answers the
  // common "no" without touching it.
  std::array<uint64_t, 1024> marked{};
  if (mode == -388 || mode == -389 || mode == -392) {
    const uint8_t* m = FLocationMarks.data();
    const size_t size = FLocationMarks.size();
    // There are 65536 filter bits. Link j sets bit j & 63 of word (j >> 6) & 1023, so link 70000
    // and link 4464 share word 69, bit 48. A set bit can therefore be a false hit, which the real
    // mark then settles.
    for (size_t i = 0; i < size; i += 8) {
      const size_t end = std::min(i + 8, size);
      if (end == i + 8) {
        uint64_t w;
        std::memcpy(&w, m + i, 8);
        if (w == 0) continue;  // eight unmarked links at once
      }
      for (size_t j = i; j < end; ++j)
        if (m[j] != 0) marked[(j >> 6) & 1023] |= uint64_t{1} << (j & 63);
    }
  }
  auto reach = [&](int32_t l, float c) {
    const uint32_t u = static_cast<uint32_t>(l);
    if ((marked[(u >> 6) & 1023] >> (u & 63) & 1) == 0) return;
    const uint8_t m = FLocationMarks[static_cast<size_t>(l)];
    if (m == 0) return;
    // For -388 without a limit, the first marked link sets the limit one largest link cost past
    // its cost. For -389 and -392 each mark is consumed, and its value is subtracted from
    // remaining. When remaining reaches 0, the limit becomes the current cost plus one largest
    // link cost.
    if (mode == -388) {
      if (limit == 0) limit = c + FMaxLinkCost;
    } else if (mode == -389 || mode == -392) {
      FLocationMarks[static_cast<size_t>(l)] = 0;
      remaining -= m;
      if (remaining <= 0) limit = c + FMaxLinkCost;
    }
  };
  int32_t lastProgress = 0;
  auto progress = [&](float cost) {
    if (!tsp && !iso) return;
    double q;
    const bool targets = count > 0 && remaining > 0;
    if (limit > 0 && targets)
      q = std::max(std::nearbyint((1 - static_cast<double>(remaining) / count) * 100), std::nearbyint(100.0 * cost / limit));
    else if (targets || (count > 0 && limit <= 0))
      q = std::nearbyint((1 - static_cast<double>(remaining) / count) * 100);
    else if (limit > 0)
      q = std::nearbyint(100.0 * cost / limit);
    else
      q = std::nearbyint((k + 1) * 100.0 / std::max(net.FNodeCount, 1));
    const int32_t v = ProgressByte(start + (end - start) * q / 100);
    // Only a rising value is reported, so progress never goes backwards.
    if (v > lastProgress) {
      lastProgress = v;
      if (tsp)
        OnTSPprogress(this, static_cast<uint8_t>(v), FStop);
      else
        OnIsoChroneProgress(this, static_cast<uint8_t>(v));
    }
  };

  // The stops on the start link itself are found with the start; counting them here lets
  // the search end once the other stops are found instead of running over the whole network.
  if (mode == -389 || mode == -392) reach(L, 0);
  if (net.FTurnmode) {
    ResetTurnLabels();
    FTurnQueue.Clear();
    if (N) {
      // Costs are the share of the link left to each end. With p = 0.25 and LC = 8, leaving
      // towards V costs 6 and leaving towards U costs 2.
      const float c = static_cast<float>((1 - p) * LC), e = static_cast<float>((1 - p) * LE);
      if (M) {
        TouchLink(L);
        FLinkCostAlong[L] = c;
      }
      RelaxTurn(V, L, c, e, false, false, 0, false, 0, 0);
    }
    if (M) {
      const float c = static_cast<float>(p * LC), e = static_cast<float>(p * LE);
      if (N) {
        TouchLink(L);
        FLinkCostAgainst[L] = c;
      }
      RelaxTurn(U, L, c, e, false, false, 0, false, 0, 0);
    }
    bool first = true;
    for (;;) {
      TPQturnItem r;
      bool along;
      if (!PopOpenTurn(r, along)) break;
      // before is the cost at entry to the link. While first holds, each settled item is expanded.
      // The first settled item whose entry cost exceeds a positive limit clears first. After that,
      // queued items are only settled if they entered below the limit, and nothing more is pushed.
      // limit can change inside reach.
      const float before = r.Cost - LinkCost(r.Link);
      if (first || before < limit) {
        if (limit > 0 && r.Cost > limit) break;
        reach(r.Link, r.Cost);
        SettleTurn(r, along);
        ++k;
        if (limit > 0 && limit < before) first = false;
      }
      progress(r.Cost);
      if (first) RelaxTurn(r.ExitNode, r.Link, r.Cost, r.Extra, false, false, 0, false, 0, 0);
      if (FStop) break;
    }
  } else {
    PrepareSearch(false, 0, 0);
    TLinkEnds ends;
    ends.Link = L;
    ends.P = p;
    ends.M = M;
    ends.N = N;
    // In node mode, the late seed reaches L at its full cost, admit rejects costs above the limit,
    // and the settled hook counts items, reports progress and stops the search once FStop is set.
    SearchLinkEnds(
        ends, [&] { reach(L, LC); },
        [&](const TPQItem& r) {
          if (limit > 0 && r.Cost > limit) return false;
          reach(r.Link, r.Cost);
          return true;
        },
        [&](const TPQItem& r) {
          ++k;
          progress(r.Cost);
          return !FStop;
        });
  }
  // The stop flag is captured before the final event. The final TSP event cannot change the
  // result.
  const bool stopped = FStop;
  bool ignored = false;
  if (tsp)
    OnTSPprogress(this, ProgressByte(end), ignored);
  else if (iso)
    OnIsoChroneProgress(this, ProgressByte(end));
  return stopped ? -50 : 0;
}

void TKVcalc::ResultDrop() {
  FLinkResult.clear();
  FNodeResult.clear();
}

float TKVcalc::ResultGetLink(int32_t link) const {
  // -10 means no network is loaded, -30 an invalid link number, and -37 no results held.
  if (!Loaded()) return -10;
  if (!FNet->CheckLink(link)) return -30;
  if (FLinkResult.empty()) return -37;
  return FLinkResult[static_cast<size_t>(link)];
}

float TKVcalc::ResultGetNode(int32_t node) const {
  if (!Loaded()) return -10;
  if (!FNet->CheckNode(node)) return -30;
  if (FNodeResult.empty()) return -37;
  return static_cast<float>(FNodeResult[static_cast<size_t>(node)]);
}

namespace {

// Opens the table, finds the column and writes values through fill; the first failure's code.
template <class Fill>
int32_t WriteColumn(const std::string& path, const std::string& field, Fill fill) {
  TResultTable t;
  int32_t r = t.Open(path);
  if (r != 0) return r;
  r = t.FindColumn(field);
  if (r != 0) return r;
  fill(t);
  return 0;
}

}  // namespace

// Every route link is written with the value 1, with its direction sign dropped. For nodes, with
// FRouteCount 4, nodes 2 and 3 get 1 and the two ends, nodes 1 and 4, get 2.
int32_t TKVcalc::RouteSave(bool link, bool node) {
  if (!Loaded()) return -10;
  if (!FRouteReady) return -35;
  int32_t result = 0;
  try {
    if (link) {
      result = WriteColumn(FNet->FDirectory + FResultFileLink, FResultField, [&](TResultTable& t) {
        for (int32_t i = 1; i <= FRouteCount - 1; ++i) t.Write(std::abs(FRouteLinks[static_cast<size_t>(i)]), 1);
      });
    }
    if (node) {
      const int32_t r = WriteColumn(FNet->FDirectory + FResultFileNode, FResultField, [&](TResultTable& t) {
        for (int32_t i = 2; i <= FRouteCount - 1; ++i) t.Write(FRouteNodes[static_cast<size_t>(i)], 1);
        t.Write(FRouteNodes[1], 2);
        t.Write(FRouteNodes[static_cast<size_t>(FRouteCount)], 2);
      });
      // A node write failure replaces the link write's code. Otherwise the link code stands.
      if (r != 0) result = r;
    }
  } catch (...) {
    // Any exception while opening or writing becomes -32.
    return -32;
  }
  return result;
}

int32_t TKVcalc::ResultSaveLink() {
  if (!Loaded()) return -10;
  if (FLinkResult.empty()) return -37;
  try {
    return WriteColumn(FNet->FDirectory + FResultFileLink, FResultField, [&](TResultTable& t) {
      // Stops at whichever ends first, the link count or the result array.
      for (int32_t i = 1; i <= FNet->FLinkCount && static_cast<size_t>(i) < FLinkResult.size(); ++i)
        t.Write(i, FLinkResult[static_cast<size_t>(i)]);
    });
  } catch (...) {
    return -32;
  }
}

int32_t TKVcalc::ResultSaveNode() {
  if (!Loaded()) return -10;
  if (FNodeResult.empty()) return -37;
  try {
    return WriteColumn(FNet->FDirectory + FResultFileNode, FResultField, [&](TResultTable& t) {
      // Node results are integers but are written as doubles.
      for (int32_t i = 1; i <= FNet->FNodeCount && static_cast<size_t>(i) < FNodeResult.size(); ++i)
        t.Write(i, static_cast<double>(FNodeResult[static_cast<size_t>(i)]));
    });
  } catch (...) {
    return -32;
  }
}

}  // namespace kvnet
