// Stop-order optimisation over the node or location list: the cost matrix from searches
// or air distances, the dummy stop of open paths, and the call into the heuristics.
#include <cmath>
#include <new>
#include <stdexcept>
#include <vector>

#include "engine/calc/MatrixRun.h"
#include "engine/calc/TKVcalc.h"
#include "engine/tsp/Tsp.h"

namespace kvnet {

namespace {

struct ENotConnected : std::runtime_error {
  ENotConnected() : std::runtime_error("Nodes in subnet") {}
};
struct EUserBreak : std::runtime_error {
  EUserBreak() : std::runtime_error("Stopped by user") {}
};

// Adapter with the progress signature used by TSymmetricTspRun; the sender is the calculator that
// General stores in run.Sender, and the percent and stop flag are passed on unchanged.
void SymmetricProgress(void* sender, uint8_t p, bool& stop) {
  auto* c = static_cast<TKVcalc*>(sender);
  if (c->OnTSPprogress) c->OnTSPprogress(c, p, stop);
}

struct TatspContext {
  TKVcalc* Calc;
  bool* Stop;
};

// Rounds the solver's fractional progress to a byte and hands the handler the calculator's shared
// FStop through the context, so a handler that sets it stops the run; the flag is then copied into
// the solver's own stop argument. Without a handler the solver's flag is left untouched.
void TatspProgress(void* context, double progress, bool& stop) {
  auto* ctx = static_cast<TatspContext*>(context);
  if (ctx->Calc->OnTSPprogress) {
    ctx->Calc->OnTSPprogress(ctx->Calc, static_cast<uint8_t>(std::nearbyint(progress)), *ctx->Stop);
    stop = *ctx->Stop;
  }
}

// Type codes below 10 use network searches and 10 and above use air distance; 0/10 is a path with
// fixed first and last stops, 1/11 a round trip, and 2/12 a path from the first stop with a free
// end. Any other value is treated as 1.
int32_t NormalType(int32_t type) {
  switch (type) {
    case 0: case 1: case 2: case 10: case 11: case 12: return type;
    default: return 1;
  }
}

}  // namespace

// One optimisation over stops 1..N of either the node list or, when Dyn is set, the location list.
// Run validates the input, then answers two- and three-stop cases directly or builds a cost matrix
// and calls a heuristic.
struct TTspRun {
  TKVcalc& C;
  bool Dyn;
  int32_t N, Type, MaxSeconds;
  bool Old = false;  // the older node-list member: own heuristic, list rewritten in tour order
  // Chooses which calculator member receives the summed extra of the chosen tour.
  float& ExtraOut() { return Old ? C.FTspExtra : C.FTsp2Extra; }

  int32_t Stop(int32_t i) const { return C.FNodeList[static_cast<size_t>(i)]; }
  const TLocation& Loc(int32_t i) const { return C.FLocationList[static_cast<size_t>(i)]; }
  // In General, NewPos[i] receives the original index visited at position i and OldPos[original]
  // its position. OldGeneral fills the node pair the other way round.
  std::vector<int32_t>& NewPos() { return Dyn ? C.FLocationNewPos : C.FNodeNewPos; }
  std::vector<int32_t>& OldPos() { return Dyn ? C.FLocationOldPos : C.FNodeOldPos; }

  // Cost and extra of one leg between two stops by a network search.
  float Leg(int32_t a, int32_t b, float& extra) {
    if (Dyn) return C.RouteDynRecords(Loc(a), Loc(b), extra);
    const float cost = C.Route(Stop(a), Stop(b));
    // Outside Dyn mode the extra is the extra of the destination node b, not of the leg, and stays
    // 0 unless FExtraVar is set.
    extra = C.FExtraVar ? C.GetNodeExtra(Stop(b)) : 0.0f;
    return cost;
  }
  double Air(int32_t a, int32_t b) {
    if (Dyn) return C.FNet->LocationAirDistance(Loc(a).Link, Loc(a).Percent, Loc(b).Link, Loc(b).Percent);
    return C.FNet->NodeAirDistance(Stop(a), Stop(b));
  }

  // The answers for two and three stops that need no heuristic. Returns false for the general case.
  bool Small(float& result) {
    const bool ex = C.FExtraVar;
    float e1 = 0, e2 = 0;
    // A leg of -33 means the search found no route; the two-leg cases then return -38. Example:
    // Type 1 with legs 5 and 7 gives 12.
    if ((Type == 0 || Type == 2) && N == 2) {
      result = Leg(1, 2, e1);
      if (ex) ExtraOut() = e1;
      return true;
    }
    if (Type == 1 && N == 2) {
      const float a = Leg(1, 2, e1);
      // The return search is skipped once the outbound leg has already failed.
      const float b = a == -33.0f ? -33.0f : Leg(2, 1, e2);
      if (a == -33.0f || b == -33.0f) {
        result = -38;
      } else {
        result = a + b;
        if (ex) ExtraOut() = e1 + e2;
      }
      return true;
    }
    if ((Type == 10 || Type == 12) && N == 2) {
      result = static_cast<float>(Air(1, 2));
      // For air types the extra equals the distance itself.
      if (ex) ExtraOut() = result;
      return true;
    }
    if (Type == 11 && N == 2) {
      result = static_cast<float>(2 * Air(1, 2));
      if (ex) ExtraOut() = result;
      return true;
    }
    if (Type == 0 && N == 3) {
      const float a = Leg(1, 2, e1);
      const float b = a == -33.0f ? -33.0f : Leg(2, 3, e2);
      if (a == -33.0f || b == -33.0f) {
        result = -38;
      } else {
        result = a + b;
        if (ex) ExtraOut() = e1 + e2;
      }
      return true;
    }
    if (Type == 10 && N == 3) {
      result = static_cast<float>(Air(1, 2) + Air(2, 3));
      if (ex) ExtraOut() = result;
      return true;
    }
    if (Type == 11 && N == 3) {
      result = static_cast<float>(Air(1, 2) + Air(2, 3) + Air(3, 1));
      if (ex) ExtraOut() = result;
      return true;
    }
    return false;
  }

  // Row i of the matrix by a search from stop i on calc (this calculator or one of its
  // workers): its costs, and extras when kept, to every stop.
  int32_t NetworkRow(TKVcalc& calc, int32_t i, float* cost, float* extra) const {
    // Searches fill the first 30 percent of progress, split evenly over the rows. Example: N = 5
    // gives row 2 the band 6..12.
    const double from = (i - 1) * 30.0 / N, to = i * 30.0 / N;
    int32_t r;
    if (!Dyn) {
      calc.FMarkedNodes.ClearAll();
      // Marks every stop so the search can end once it has reached all of them.
      for (int32_t j = 1; j <= N; ++j) calc.FMarkedNodes.Set(static_cast<size_t>(Stop(j)));
      r = calc.SearchFromNode(Stop(i), -392, 0, from, to, 0);
    } else {
      auto& marks = calc.FLocationMarks;
      // In Dyn mode the stops are counted per link rather than flagged, so several locations on
      // one link are recorded; each count saturates at 255.
      marks.assign(static_cast<size_t>(calc.FNet->FLinkCount) + 1, 0);
      for (int32_t j = 1; j <= N; ++j) {
        uint8_t& m = marks[static_cast<size_t>(Loc(j).Link)];
        if (m < 255) ++m;
      }
      r = calc.SearchFromLocation(Loc(i).Link, -392, Loc(i).Percent, 0, from, to, N);
    }
    // A user break (-50) is passed on as is; any other negative search result becomes -40.
    if (r == -50) return -50;
    if (r < 0) return -40;
    for (int32_t j = 1; j <= N; ++j) {
      float e = 0;
      if (!Dyn) {
        cost[j] = calc.NodeCost(Stop(j));
        if (extra) e = calc.NodeExtra(Stop(j));
      } else {
        cost[j] = calc.LocationRecordCostExtra(Loc(j), e);
      }
      if (extra) extra[j] = e;
      // A forbidden cost to any other stop means that stop is unreachable from i. The row is
      // abandoned with -38.
      if (j != i && cost[j] == TspForbidden) return -38;
    }
    return 0;
  }

  void FillNetworkRows(TspMatrix& c, TspMatrix& x, bool ex) {
    // TMatrixRun calls NetworkRow for every row, possibly on worker calculators. Its result codes
    // are turned into exceptions here, which Run turns back into codes.
    TMatrixRun rows(C, N, Dyn, [this](TKVcalc& calc, int32_t i, float* cost, float* extra) {
      return NetworkRow(calc, i, cost, extra);
    });
    switch (rows.Fill(c, ex ? &x : nullptr)) {
      case 0: return;
      case -50: throw EUserBreak();
      case -38: throw ENotConnected();
      case -41: throw std::bad_alloc();
      default: throw std::runtime_error("search failed");
    }
  }

  void FillAirRows(TspMatrix& c, TspMatrix& x, bool ex) {
    std::vector<TFloatPoint> pts(static_cast<size_t>(N) + 1);
    // Locations are converted to coordinates once, so the N×N loop only measures distances between
    // points.
    if (Dyn)
      for (int32_t i = 1; i <= N; ++i)
        C.FNet->Location2Coordinate(Loc(i).Link, Loc(i).Percent, pts[static_cast<size_t>(i)].X, pts[static_cast<size_t>(i)].Y);
    for (int32_t i = 1; i <= N; ++i)
      for (int32_t j = 1; j <= N; ++j) {
        const double d = Dyn ? C.FNet->AirDistance(pts[static_cast<size_t>(j)].X, pts[static_cast<size_t>(j)].Y,
                                                   pts[static_cast<size_t>(i)].X, pts[static_cast<size_t>(i)].Y)
                             : C.FNet->NodeAirDistance(Stop(i), Stop(j));
        c(i, j) = static_cast<float>(d);
        // For air distance the extra matrix is a copy of the cost.
        if (ex) x(i, j) = c(i, j);
      }
  }

  float General() {
    const bool ex = C.FExtraVar;
    // Open path types get a dummy stop m = N+1. Cutting the tour at the dummy yields the path.
    // Round trips need no dummy.
    const int32_t m = (Type == 1 || Type == 11) ? N : N + 1;
    TspMatrix c(m), x(ex ? m : 0);
    const bool network = Type < 10;
    // Start of the heuristic's progress share: after the searches' 30 percent for network types,
    // from 0 for air.
    const double K = network ? 30 : 0;
    if (network)
      FillNetworkRows(c, x, ex);
    else
      FillAirRows(c, x, ex);
    // Without FATSP the matrix is made symmetric by averaging. Example: c(1,2)=4 and c(2,1)=6 both
    // become 5. The second visit of each pair averages equal values and changes nothing.
    if (!C.FATSP)
      for (int32_t i = 1; i <= N; ++i)
        for (int32_t j = 1; j <= N; ++j) {
          c(i, j) = (c(i, j) + c(j, i)) / 2;
          c(j, i) = c(i, j);
        }
    for (int32_t i = 1; i <= m; ++i) c(i, i) = TspDiagonal;
    // The dummy is first cut off from every stop; each type then opens only the edges it allows.
    if (m > N)
      for (int32_t i = 1; i <= N; ++i) c(i, m) = c(m, i) = TspForbidden;
    std::vector<int32_t> order(static_cast<size_t>(m) + 1, 0);
    const uint32_t startTick = TspTickCount();
    TSymmetricTspRun run;
    run.Matrix = &c;
    run.M = m;
    run.Order = order.data();
    run.MaxSeconds = MaxSeconds;
    run.StartTick = startTick;
    run.StopProcess = &C.FStop;
    run.Sender = &C;
    if (C.OnTSPprogress) run.OnTSPprogress = SymmetricProgress;
    TatspContext ctx{&C, &C.FStop};
    auto runAtsp = [&]() {
      Tatsp t(m);
      t.TimeLimit = TspTimeLimitMs(MaxSeconds);
      t.ProgressStart = K;
      t.ProgressEnd = 100;
      if (C.OnTSPprogress) {
        t.OnProgress = TatspProgress;
        t.ProgressContext = &ctx;
      }
      return t.Run(c, order.data());
    };
    double result = 0;
    if (Type == 0 || Type == 10) {
      // Allowing only N→dummy→1 closes the tour through the dummy, so the path runs from stop 1 to
      // stop N.
      c(N, m) = TspOpen;
      c(m, 1) = TspOpen;
      if (C.FATSP) {
        result = runAtsp();
      } else {
        c(1, m) = TspOpen;
        c(m, N) = TspOpen;
        result = RunSymmetricTsp(run, 100, K);
      }
    } else if (Type == 1 || Type == 11) {
      result = C.FATSP ? runAtsp() : RunSymmetricTsp(run, 100, K);
    } else if (C.FATSP) {
      // Asymmetric free end: every stop may lead into the dummy and the dummy leads only to stop
      // 1, so the solver picks the end.
      c(m, 1) = TspOpen;
      for (int32_t i = 1; i <= N; ++i) c(i, m) = TspOpen;
      result = runAtsp();
    } else {
      c(m, 1) = TspOpen;
      c(1, m) = TspOpen;
      // Symmetric free end: each candidate end k gets its own run and an equal slice of the
      // remaining progress. Example: N = 5 and K = 30 give step 17.5, and k = 2 reports 30 to
      // 47.5.
      const double step = (100 - K) / (N - 1);
      std::vector<int32_t> saved(order.size());
      double best = 0;
      for (int32_t k = 2; k <= N; ++k) {
        c(k, m) = TspOpen;
        c(m, k) = TspOpen;
        const double cost = RunSymmetricTsp(run, K + (k - 1) * step, K + (k - 2) * step);
        c(m, k) = TspForbidden;
        c(k, m) = TspForbidden;
        // The first candidate is always kept, so best and saved are set even if the loop stops
        // after one run.
        if (k == 2 || cost < best) {
          best = cost;
          saved = order;
        }
        // A stop request ends the search early, and the best end found so far is returned.
        if (C.FStop || k == N) break;
      }
      order = saved;
      result = best;
    }
    if (!C.FATSP) {
      // Symmetric tours have no fixed direction. The order is reversed when the dummy comes second
      // or, for round trips, when the last entry is lower than the second, so the same tour always
      // comes out in one orientation.
      if (m > N) {
        if (order[2] == m) ReverseTspOrder(order.data(), m);
      } else if (order[static_cast<size_t>(m)] < order[2]) {
        ReverseTspOrder(order.data(), m);
      }
    }
    auto& np = NewPos();
    auto& op = OldPos();
    for (int32_t i = 1; i <= N; ++i) {
      np[static_cast<size_t>(i)] = order[static_cast<size_t>(i)];
      op[static_cast<size_t>(order[static_cast<size_t>(i)])] = i;
    }
    if (ex) {
      float sum = 0;
      for (int32_t i = 1; i < N; ++i) sum += x(order[static_cast<size_t>(i)], order[static_cast<size_t>(i) + 1]);
      // Only round trips add the closing leg back to the first stop.
      if (Type == 1 || Type == 11) sum += x(order[static_cast<size_t>(N)], order[1]);
      ExtraOut() = sum;
    }
    bool ignored = false;
    // A final report of 0 signals the end of the run. Any stop request at this point is ignored.
    if (C.OnTSPprogress) C.OnTSPprogress(&C, 0, ignored);
    return static_cast<float>(result);
  }

  // The older path builds the matrix with one search per row on this calculator and always
  // symmetrises it. ImproveTour returns successors in S, which become an order, and the node list
  // itself is rewritten in tour order.
  float OldGeneral() {
    const bool ex = C.FExtraVar;
    const int32_t m = (Type == 1 || Type == 11) ? N : N + 1;
    TspMatrix c(m), x(ex ? m : 0);
    if (Type < 10) {
      // Marks the stops so each search ends once it has found all of them.
      C.FMarkedNodes.ClearAll();
      for (int32_t j = 1; j <= N; ++j) C.FMarkedNodes.Set(static_cast<size_t>(Stop(j)));
      for (int32_t i = 1; i <= N; ++i) {
        C.SearchFromNode(Stop(i), -389, 0, 0, 0, 0);
        for (int32_t j = 1; j <= N; ++j) {
          c(i, j) = C.NodeCost(Stop(j));
          if (ex) x(i, j) = C.NodeExtra(Stop(j));
          // Unlike General, an unreachable stop returns -38 directly rather than throwing.
          if (j != i && c(i, j) == TspForbidden) return -38;
        }
      }
      for (int32_t i = 1; i <= N; ++i)
        for (int32_t j = 1; j <= N; ++j)
          if (i != j && Stop(i) == Stop(j)) c(i, j) = c(j, i) = 0.001f;
    } else {
      FillAirRows(c, x, ex);
    }
    for (int32_t i = 1; i <= N; ++i)
      for (int32_t j = 1; j <= N; ++j) {
        c(i, j) = (c(i, j) + c(j, i)) / 2;
        c(j, i) = c(i, j);
      }
    for (int32_t i = 1; i <= m; ++i) c(i, i) = TspDiagonal;
    if (m > N) {
      for (int32_t i = 1; i <= N; ++i) c(i, m) = c(m, i) = TspForbidden;
      // The dummy is always linked to stop 1; the type decides which stop it links to at the other
      // side.
      c(1, m) = c(m, 1) = TspOpen;
    }
    std::vector<int32_t> S(static_cast<size_t>(m) + 1, 0), order(static_cast<size_t>(m) + 1, 0);
    float result;
    if (Type == 0 || Type == 10) {
      c(N, m) = c(m, N) = TspOpen;
      result = ImproveTour(c, m, S.data());
    } else if (Type == 1 || Type == 11) {
      result = ImproveTour(c, m, S.data());
    } else {
      float best = 0;
      int32_t bestK = 2;
      for (int32_t k = 2; k <= N; ++k) {
        c(k, m) = c(m, k) = TspOpen;
        const float cost = ImproveTour(c, m, S.data());
        c(k, m) = c(m, k) = TspForbidden;
        if (k == 2 || cost < best) {
          best = cost;
          bestK = k;
        }
      }
      // S still holds the tour from the last run, with end N. When another end was cheaper, that
      // end is reopened and its tour recomputed so S matches best.
      if (bestK != N) {
        c(bestK, m) = c(m, bestK) = TspOpen;
        ImproveTour(c, m, S.data());
      }
      result = best;
    }
    SuccessorsToOrder(S.data(), m, order.data());
    if (m > N) {
      if (order[2] == m) ReverseTspOrder(order.data(), m);
    } else if (order[static_cast<size_t>(m)] < order[2]) {
      ReverseTspOrder(order.data(), m);
    }
    // Copy of the list, because entries are read by their old index while being overwritten.
    // Example: order[1] = 3 puts former[3] first.
    std::vector<int32_t> former(C.FNodeList.begin(), C.FNodeList.begin() + N + 1);
    for (int32_t k = 1; k <= N; ++k) {
      const int32_t o = order[static_cast<size_t>(k)];
      C.FNodeOldPos[static_cast<size_t>(k)] = o;
      C.FNodeList[static_cast<size_t>(k)] = former[static_cast<size_t>(o)];
      C.FNodeNewPos[static_cast<size_t>(o)] = k;
    }
    if (ex) {
      float sum = 0;
      for (int32_t i = 1; i < N; ++i) sum += x(order[static_cast<size_t>(i)], order[static_cast<size_t>(i) + 1]);
      if (Type == 1 || Type == 11) sum += x(order[static_cast<size_t>(N)], order[1]);
      C.FTspExtra = sum;
    }
    return result;
  }

  float Run() {
    Type = NormalType(Type);
    // Cleared first so that a stop request left over from an earlier call cannot end this one.
    C.FStop = false;
    if (!C.Loaded()) return -10;
    const int32_t capacity = Dyn ? C.FLocationListCapacity : C.FNodeListCapacity;
    // Results are error codes: -10 when nothing is loaded, -30 for a count outside 2..capacity,
    // and -55 when any entry is empty.
    if (N < 2 || N > capacity) return -30;
    bool empty = false;
    for (int32_t i = 1; i <= N; ++i) empty = empty || (Dyn ? Loc(i).Link == 0 : Stop(i) == 0);
    if (empty) return -55;
    // Identity maps, which remain the answer for the direct two- and three-stop cases.
    for (int32_t i = 1; i <= N; ++i) NewPos()[static_cast<size_t>(i)] = OldPos()[static_cast<size_t>(i)] = i;
    float small = 0;
    if (Small(small)) return small;
    if (Old) {
      try {
        return OldGeneral();
      } catch (const std::bad_alloc&) {
        return -41;
      } catch (...) {
        return -40;
      }
    }
    if (C.OnTSPprogress) {
      // The handler gets a chance to cancel before any matrix is built.
      C.OnTSPprogress(&C, 0, C.FStop);
      if (C.FStop) return -50;
    }
    float result;
    try {
      // On success General makes its own end-of-run progress report; the report below covers only
      // the failure paths.
      return General();
    } catch (const ENotConnected&) {
      result = -38;
    } catch (const EUserBreak&) {
      result = -50;
    } catch (const std::bad_alloc&) {
      result = -41;
    } catch (...) {
      result = -40;
    }
    bool ignored = false;
    if (C.OnTSPprogress) C.OnTSPprogress(&C, 0, ignored);
    return result;
  }
};

// Newer node-list optimisation with a time limit, progress reports and stopping.
float TKVcalc::Tsp2(int32_t n, int32_t type, int32_t maxseconds) {
  TTspRun run{*this, false, n, type, maxseconds};
  return run.Run();
}

float TKVcalc::Tsp(int32_t n, int32_t type) {
  TTspRun run{*this, false, n, type, 0};
  run.Old = true;
  // The older member reports no progress and cannot be stopped.
  TProgressEvent2 saved;
  // The handler is swapped out so that Run and everything it calls see none; it is swapped back
  // afterwards.
  saved.swap(OnTSPprogress);
  const float r = run.Run();
  OnTSPprogress.swap(saved);
  return r;
}

float TKVcalc::Tsp2Dyn(int32_t n, int32_t type, int32_t maxseconds) {
  // The same optimisation over the location list, with legs measured between link positions.
  TTspRun run{*this, true, n, type, maxseconds};
  return run.Run();
}

}  // namespace kvnet
