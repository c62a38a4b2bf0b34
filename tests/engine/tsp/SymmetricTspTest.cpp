/*
 * Tests SymmetricTsp, which builds one tour from a given start into t[1..m+1] with t[m+1]
 * repeating the start. It also tests RunSymmetricTsp, which tries several starts through a
 * TSymmetricTspRun and returns the best order with stop 1 first. The run's progress handler, stop
 * flag and time limit are driven by ProgressLog, Record and a fake clock whose shared counter
 * advances by gStep on every read. With that clock, the number of starts a limit allows can be
 * predicted exactly. PlainSymmetric restates the greedy start and the improvement moves with plain
 * vector operations, and the real result must match it element for element.
 */
#include "engine/tsp/SymmetricTsp.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/tsp/TspOrder.h"
#include "tests/engine/tsp/TspTestSupport.h"

using namespace kvnet;
using namespace tsptest;

namespace {

uint32_t gNow = 0;
uint32_t gStep = 0;
// Each read moves the shared time forward by gStep, so a test sets both gNow and gStep before the
// run it times.
uint32_t FakeClock() { return gNow += gStep; }

struct ProgressLog {
  std::vector<int> values;
  int stopAt = -1;  // event index at which the handler asks to stop
};

// Stops the run at the event whose zero-based index equals stopAt. A stopAt of 0 stops at the
// first report, and the default of -1 never stops.
void Record(void* sender, uint8_t p, bool& stop) {
  auto* log = static_cast<ProgressLog*>(sender);
  log->values.push_back(p);
  if (static_cast<int>(log->values.size()) - 1 == log->stopAt) stop = true;
}

// The buffer holds m + 1 zeroed slots, with slot 0 unused. The progress window is 0..100, passed
// as end then start.
double RunAll(const TspMatrix& c, int32_t m, std::vector<int32_t>& order, TSymmetricTspRun& run) {
  order.assign(m + 1, 0);
  run.Matrix = &c;
  run.M = m;
  run.Order = order.data();
  return RunSymmetricTsp(run, 100, 0);
}

// Closed tour where no exchange of two edges and no move of one stop gains more than eps.
bool IsLocalOptimum(const TspMatrix& c, const int32_t* t, int32_t m, double eps) {
  // w is a zero-based copy of the positions 1..m, so the std algorithms can work on it.
  std::vector<int32_t> w(t + 1, t + m + 1);
  const double base = ClosedCost(c, t, m);
  auto costOf = [&](const std::vector<int32_t>& v) {
    std::vector<int32_t> o(m + 1);
    std::copy(v.begin(), v.end(), o.begin() + 1);
    return ClosedCost(c, o.data(), m);
  };
  for (int32_t i = 0; i < m; ++i)
    for (int32_t k = i + 1; k < m; ++k) {
      // Reversing w[i..k] replaces the two edges at the ends of that segment, which is a 2-opt
      // exchange. A gain above eps means the tour is not locally optimal.
      std::vector<int32_t> v = w;
      std::reverse(v.begin() + i, v.begin() + k + 1);
      if (costOf(v) < base - eps) return false;
    }
  // Single-stop moves of every stop but the start, which stays in place.
  for (int32_t i = 1; i < m; ++i)
    for (int32_t dst = 1; dst < m; ++dst) {
      std::vector<int32_t> u = w;
      const int32_t x = u[i];
      // dst indexes the shortened vector and never reaches 0, so the start keeps position 0.
      u.erase(u.begin() + i);
      u.insert(u.begin() + dst, x);
      if (costOf(u) < base - eps) return false;
    }
  return true;
}

}  // namespace

TEST(SymmetricTsp, EqualCostsFollowStopNumbersAndMakeNoMove) {
  TspMatrix c(5);
  for (int32_t i = 1; i <= 5; ++i)
    for (int32_t j = 1; j <= 5; ++j) c(i, j) = i == j ? TspDiagonal : 7.0f;
  std::vector<int32_t> t(7);
  EXPECT_DOUBLE_EQ(SymmetricTsp(c, 3, 5, t.data()), 35.0);
  // With all costs equal to 7, the greedy start takes the lowest unvisited stop each time: 3, 1,
  // 2, 4, 5, then closes with 3. That is five edges of 7, or 35. No move gains anything, so the
  // order stays as built. t needs m + 2 slots for the repeated start.
  EXPECT_EQ(t, (std::vector<int32_t>{0, 3, 1, 2, 4, 5, 3}));
}

TEST(SymmetricTsp, OptimalUpToFourStopsFromEveryStart) {
  for (int32_t m = 2; m <= 4; ++m)
    for (uint32_t seed = 1; seed <= 40; ++seed) {
      // Odd seeds give metric Euclidean costs and even seeds give non-metric random ones. Every
      // start must reach the brute-force optimum.
      const TspMatrix c = seed % 2 ? Euclidean(m, seed) : SymmetricRandom(m, seed);
      const double opt = OptimalClosed(c, m);
      for (int32_t s = 1; s <= m; ++s) {
        std::vector<int32_t> t(m + 2);
        const double cost = SymmetricTsp(c, s, m, t.data());
        ASSERT_TRUE(IsTour(t.data(), m));
        ASSERT_EQ(t[1], s);
        ASSERT_EQ(t[m + 1], s);
        ASSERT_DOUBLE_EQ(cost, ClosedCost(c, t.data(), m));
        ASSERT_NEAR(cost, opt, 1e-3) << "m " << m << " seed " << seed << " start " << s;
      }
    }
}

// Beyond four stops the heuristic promises a local optimum: no 2-opt exchange and
// no single-stop move gains more than 1e-6. On small road-like instances (metric)
// the multi-start run stays within 10 % of the optimum.
TEST(SymmetricTsp, LocalOptimumAndCloseToOptimumUpToSevenStops) {
  // Holds the worst cost-to-optimum ratio seen over the Euclidean multi-start runs; it is reported
  // as the test property worst_ratio.
  double worst = 1;
  for (int32_t m = 5; m <= 7; ++m)
    for (uint32_t seed = 1; seed <= 30; ++seed) {
      for (const TspMatrix& c : {Euclidean(m, seed), SymmetricRandom(m, seed)}) {
        std::vector<int32_t> t(m + 2);
        // The start 1 + seed % m varies the start across seeds. The local-optimum check uses 1e-4,
        // looser than the 1e-6 gain threshold, to absorb float rounding.
        SymmetricTsp(c, 1 + seed % m, m, t.data());
        ASSERT_TRUE(IsTour(t.data(), m));
        ASSERT_TRUE(IsLocalOptimum(c, t.data(), m, 1e-4)) << "m " << m << " seed " << seed;
      }
      const TspMatrix c = Euclidean(m, seed);
      std::vector<int32_t> order;
      TSymmetricTspRun run;
      const double cost = RunAll(c, m, order, run);
      ASSERT_TRUE(IsTour(order.data(), m));
      ASSERT_EQ(order[1], 1);
      ASSERT_NEAR(cost, ClosedCost(c, order.data(), m), 1e-3);
      const double opt = OptimalClosed(c, m);
      worst = std::max(worst, cost / opt);
      ASSERT_LE(cost, opt * 1.10) << "m " << m << " seed " << seed;
    }
  RecordProperty("worst_ratio", std::to_string(worst));
}

TEST(RunSymmetricTsp, KeepsTheFirstCheapestStartAndPutsStopOneFirst) {
  const int32_t m = 7;
  const TspMatrix c = SymmetricRandom(m, 99);
  // Tries every start by hand and keeps the lowest cost. The multi-start run must reach exactly
  // that value. OwnStop stays false when no stop was requested.
  double best = 1e300;
  for (int32_t s = 1; s <= m; ++s) {
    std::vector<int32_t> t(m + 2);
    best = std::min(best, SymmetricTsp(c, s, m, t.data()));
  }
  std::vector<int32_t> order;
  TSymmetricTspRun run;
  EXPECT_DOUBLE_EQ(RunAll(c, m, order, run), best);
  EXPECT_EQ(order[1], 1);
  EXPECT_TRUE(IsTour(order.data(), m));
  EXPECT_FALSE(run.OwnStop);
}

TEST(RunSymmetricTsp, AvoidsForbiddenEntriesWhenATourExists) {
  for (int32_t m = 4; m <= 7; ++m)
    for (uint32_t seed = 1; seed <= 40; ++seed) {
      // A hidden tour of cheap entries; about half the others forbidden.
      std::mt19937 rng(seed * 31 + m);
      std::vector<int32_t> hidden(m);
      std::iota(hidden.begin(), hidden.end(), 1);
      std::shuffle(hidden.begin(), hidden.end(), rng);
      TspMatrix c(m);
      // Each pair off the diagonal is forbidden when the draw is odd; otherwise it gets a cost of
      // 1..50. The hidden cycle's edges are then overwritten with finite costs, so at least one
      // tour avoids every forbidden entry.
      for (int32_t i = 1; i <= m; ++i)
        for (int32_t j = i + 1; j <= m; ++j) c(i, j) = c(j, i) = rng() % 2 ? TspForbidden : 1.0f + rng() % 50;
      for (int32_t k = 0; k < m; ++k) {
        const int32_t a = hidden[k], b = hidden[(k + 1) % m];
        c(a, b) = c(b, a) = 1.0f + rng() % 50;
      }
      // Set separately because the loop above only touches pairs with j > i.
      for (int32_t i = 1; i <= m; ++i) c(i, i) = TspDiagonal;
      std::vector<int32_t> order;
      TSymmetricTspRun run;
      const double cost = RunAll(c, m, order, run);
      ASSERT_TRUE(IsTour(order.data(), m));
      ASSERT_FALSE(UsesForbidden(c, order.data(), m)) << "m " << m << " seed " << seed;
      ASSERT_LT(cost, 1e37);
    }
}

// Every tour needs a forbidden entry: the order is still a tour of all stops.
TEST(RunSymmetricTsp, AllForbiddenStillGivesATour) {
  const int32_t m = 5;
  TspMatrix c(m);
  for (int32_t i = 1; i <= m; ++i)
    for (int32_t j = 1; j <= m; ++j) c(i, j) = i == j ? TspDiagonal : TspForbidden;
  std::vector<int32_t> order;
  TSymmetricTspRun run;
  // All five tour edges are forbidden, so the total is at least 1e38. A full tour is still
  // returned with stop 1 first.
  EXPECT_GE(RunAll(c, m, order, run), 1e38);
  EXPECT_TRUE(IsTour(order.data(), m));
  EXPECT_EQ(order[1], 1);
}

// Path from stop 1 to stop n, both fixed, through a dummy stop m = n + 1 that
// closes the tour: after normalising the direction the dummy comes last and
// stop n just before it.
TEST(RunSymmetricTsp, DummyStopMakesAFixedEndPath) {
  for (int32_t n = 3; n <= 6; ++n)
    for (uint32_t seed = 1; seed <= 20; ++seed) {
      const int32_t m = n + 1;
      const TspMatrix e = Euclidean(n, seed);
      TspMatrix c(m);
      for (int32_t i = 1; i <= n; ++i)
        for (int32_t j = 1; j <= n; ++j) c(i, j) = e(i, j);
      for (int32_t i = 1; i <= m; ++i) c(i, m) = c(m, i) = TspForbidden;
      c(m, m) = TspDiagonal;
      // The dummy m is open only to stops 1 and n, so it must sit between them. The exact match
      // for n ≤ 3 requires these open entries to add no more than 1e-3 to the total.
      c(n, m) = c(m, 1) = c(1, m) = c(m, n) = TspOpen;
      std::vector<int32_t> order;
      TSymmetricTspRun run;
      const double cost = RunAll(c, m, order, run);
      // If the dummy follows stop 1, the cycle was read backwards. Reversing positions 2..m keeps
      // stop 1 first and puts the dummy last.
      if (order[2] == m) ReverseTspOrder(order.data(), m);
      ASSERT_EQ(order[1], 1);
      ASSERT_EQ(order[m], m);
      ASSERT_EQ(order[n], n);
      // Brute force over the inner stops.
      std::vector<int32_t> p(n + 1);
      // p holds 0..n. Permuting only p[2..n-1] keeps p[1] = 1 and p[n] = n, so opt is the cheapest
      // path with both ends fixed.
      std::iota(p.begin(), p.end(), 0);
      double opt = 1e300;
      do {
        double s = 0;
        for (int32_t k = 1; k < n; ++k) s += e(p[k], p[k + 1]);
        opt = std::min(opt, s);
      } while (std::next_permutation(p.begin() + 2, p.end() - 1));
      ASSERT_LE(cost, opt * 1.10 + 1e-3) << "n " << n << " seed " << seed;
      if (n <= 3) {
        ASSERT_NEAR(cost, opt, 1e-3);
      }
    }
}

TEST(RunSymmetricTsp, StopFlagEndsAfterTheCurrentStart) {
  const int32_t m = 6;
  const TspMatrix c = Euclidean(m, 5);
  ProgressLog log;
  // With stopAt 0, the handler asks to stop at the first report, so OwnStop shows that the run
  // itself ended early.
  log.stopAt = 0;
  std::vector<int32_t> order;
  TSymmetricTspRun run;
  run.OnTSPprogress = Record;
  run.Sender = &log;
  RunAll(c, m, order, run);
  EXPECT_TRUE(run.OwnStop);
  ASSERT_EQ(log.values.size(), 1u);  // one start only: progress round(1/6 * 100)
  EXPECT_EQ(log.values[0], 17);
  EXPECT_TRUE(IsTour(order.data(), m));
  EXPECT_EQ(order[1], 1);
}

TEST(RunSymmetricTsp, UsesTheCallersStopFlag) {
  const int32_t m = 5;
  const TspMatrix c = Euclidean(m, 6);
  // The flag is checked only after a start has finished, so exactly one progress event is still
  // logged.
  bool stop = true;  // already set: one start still runs
  ProgressLog log;
  std::vector<int32_t> order;
  TSymmetricTspRun run;
  run.StopProcess = &stop;
  run.OnTSPprogress = Record;
  run.Sender = &log;
  RunAll(c, m, order, run);
  EXPECT_EQ(log.values.size(), 1u);
  EXPECT_TRUE(IsTour(order.data(), m));
}

TEST(RunSymmetricTsp, TimeLimitEndsAfterTheFirstStartPastIt) {
  const int32_t m = 8;
  const TspMatrix c = Euclidean(m, 7);
  gNow = 0;
  gStep = 400;  // each start "takes" 400 ms against a 1 s limit
  std::vector<int32_t> order;
  TSymmetricTspRun run;
  // The clock is read once per start: 400, 800 and 1200 give 40 %, 80 % and then 120 %, which is
  // capped to 100. The third read passes the 1 s limit and ends the run.
  run.MaxSeconds = 1;
  run.Clock = FakeClock;
  run.StartTick = 0;
  ProgressLog log;
  run.OnTSPprogress = Record;
  run.Sender = &log;
  RunAll(c, m, order, run);
  EXPECT_TRUE(run.OwnStop);
  EXPECT_EQ(gNow, 1200u);  // 400, 800, 1200: the third start ends past the limit
  // Elapsed time drives the bar: 40 %, 80 %, then capped at 100 %.
  EXPECT_EQ(log.values, (std::vector<int>{40, 80, 100}));
  EXPECT_TRUE(IsTour(order.data(), m));
}

TEST(RunSymmetricTsp, TickCountWrapDoesNotEndTheRun) {
  const int32_t m = 4;
  const TspMatrix c = Euclidean(m, 8);
  // The four reads give 0xFFFFFFFA, 4, 14 and 24. Measured modulo 2^32 from the start tick, that
  // is only 40 ms elapsed, well under 5 s.
  gNow = 0xFFFFFFF0u;
  gStep = 10;
  std::vector<int32_t> order;
  TSymmetricTspRun run;
  run.MaxSeconds = 5;
  run.Clock = FakeClock;
  run.StartTick = 0xFFFFFFF0u;
  RunAll(c, m, order, run);
  EXPECT_FALSE(run.OwnStop);
  EXPECT_EQ(gNow, 24u);  // all four starts ran, the tick count wrapping past 2^32
}

TEST(RunSymmetricTsp, ProgressRisesWithinItsWindow) {
  struct Case {
    int32_t m;
    double start, end;
    std::vector<int> expected;
  };
  // Each start reports start + (end - start) * k / m, rounded. For m = 5 over 30..44 this gives
  // 32.8, 35.6, 38.4, 41.2 and 44, which round to 33, 36, 38, 41 and 44.
  const std::vector<Case> cases = {
      {4, 30, 100, {48, 65, 82, 100}},  // 47.5 and 82.5 round half to even
      {1, 0, 100, {100}},
      {3, 50, 50, {}},                   // empty window: never raised
      {5, 30, 44, {33, 36, 38, 41, 44}},
  };
  for (const Case& k : cases) {
    const TspMatrix c = Euclidean(k.m, 3);
    ProgressLog log;
    std::vector<int32_t> order(k.m + 1);
    TSymmetricTspRun run;
    run.Matrix = &c;
    run.M = k.m;
    run.Order = order.data();
    run.OnTSPprogress = Record;
    run.Sender = &log;
    // Arguments are passed as the window's end and then its start.
    RunSymmetricTsp(run, k.end, k.start);
    EXPECT_EQ(log.values, k.expected) << "m " << k.m;
    EXPECT_TRUE(IsTour(order.data(), k.m));
  }
}

TEST(TspOrder, ReverseAndRotateKeepStopOneFirst) {
  std::vector<int32_t> o = {0, 1, 5, 2, 4, 3};
  // Reversal keeps position 1 and reverses positions 2..m, which gives the same cycle run the
  // other way. Rotation shifts the cycle cyclically until stop 1 leads.
  ReverseTspOrder(o.data(), 5);
  EXPECT_EQ(o, (std::vector<int32_t>{0, 1, 3, 4, 2, 5}));
  std::vector<int32_t> e = {0, 1, 2, 3, 4};
  ReverseTspOrder(e.data(), 4);
  EXPECT_EQ(e, (std::vector<int32_t>{0, 1, 4, 3, 2}));
  std::vector<int32_t> r = {0, 4, 2, 1, 3};
  RotateToStopOne(r.data(), 4);
  EXPECT_EQ(r, (std::vector<int32_t>{0, 1, 3, 4, 2}));
}

namespace {

// The improvement written plainly (element swaps, erase and insert) to check the
// in-place moves of the real one.
std::vector<int32_t> PlainSymmetric(const TspMatrix& c, int32_t s, int32_t m) {
  // Gains are summed in long double so the comparison with the 1e-6 threshold is not thrown off by
  // float rounding.
  auto C = [&](int32_t i, int32_t j) { return static_cast<long double>(c(i, j)); };
  std::vector<int32_t> t(m + 2, 0);
  std::vector<bool> used(m + 1, false);
  t[1] = s;
  used[s] = true;
  // Greedy start: strict < keeps the lowest-numbered stop among equal costs.
  for (int32_t p = 2; p <= m; ++p) {
    int32_t bj = 0;
    for (int32_t j = 1; j <= m; ++j)
      if (!used[j] && (bj == 0 || c(t[p - 1], j) < c(t[p - 1], bj))) bj = j;
    t[p] = bj;
    used[bj] = true;
  }
  t[m + 1] = t[1];
  // Repeats full passes of all three move kinds until a pass makes no move.
  for (bool moved = true; moved;) {
    moved = false;
    // 2-opt: replaces edges (t[j],t[j+1]) and (t[k],t[k+1]) with (t[j],t[k]) and (t[j+1],t[k+1]).
    // Swapping inward reverses t[j+1..k]. For j = 1 and k = 4, only t[2] and t[4] swap. t[1] and
    // t[m+1] are never touched.
    for (int32_t j = 1; j <= m - 2; ++j)
      for (int32_t k = j + 2; k <= m; ++k)
        if (C(t[j], t[j + 1]) + C(t[k], t[k + 1]) - C(t[j], t[k]) - C(t[j + 1], t[k + 1]) > 1e-6L) {
          for (int32_t l = 1; l <= (k - j) / 2; ++l) std::swap(t[j + l], t[k + 1 - l]);
          moved = true;
        }
    // Forward move: d is the saving from lifting t[j] out from between its neighbours. After
    // erase, old t[k] sits at k - 1, so inserting at k places x between old t[k] and t[k+1].
    for (int32_t j = 2; j <= m - 1; ++j)
      for (int32_t k = j + 1; k <= m; ++k) {
        const long double d = C(t[j - 1], t[j]) + C(t[j], t[j + 1]) - C(t[j - 1], t[j + 1]);
        if (d + C(t[k], t[k + 1]) - C(t[k], t[j]) - C(t[j], t[k + 1]) > 1e-6L) {
          const int32_t x = t[j];
          t.erase(t.begin() + j);
          t.insert(t.begin() + k, x);
          moved = true;
        }
      }
    // Backward move: x is put between t[k-1] and t[k] with k < j, so the erase does not shift
    // index k. k ≥ 2 keeps the start at position 1.
    for (int32_t j = m; j >= 4; --j)
      for (int32_t k = j - 2; k >= 2; --k) {
        const long double d = C(t[j - 1], t[j]) + C(t[j], t[j + 1]) - C(t[j - 1], t[j + 1]);
        if (d + C(t[k - 1], t[k]) - C(t[k - 1], t[j]) - C(t[j], t[k]) > 1e-6L) {
          const int32_t x = t[j];
          t.erase(t.begin() + j);
          t.insert(t.begin() + k, x);
          moved = true;
        }
      }
  }
  return t;
}

}  // namespace

TEST(SymmetricTsp, MatchesThePlainlyWrittenImprovement) {
  for (int32_t m : {3, 5, 8, 13, 30})
    for (uint32_t seed = 1; seed <= 6; ++seed) {
      const TspMatrix c = seed % 2 ? Euclidean(m, seed) : SymmetricRandom(m, seed);
      const int32_t s = 1 + static_cast<int32_t>(seed) % m;
      std::vector<int32_t> t(m + 2, 0);
      SymmetricTsp(c, s, m, t.data());
      // The whole vector must match, including slot 0 and the repeated start in slot m + 1.
      ASSERT_EQ(t, PlainSymmetric(c, s, m)) << "m " << m << " seed " << seed;
    }
}
