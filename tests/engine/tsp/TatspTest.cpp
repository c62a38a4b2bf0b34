/*
 * Tests Tatsp, which is sized at construction and whose Run(c, order) fills order[1..m] starting
 * with stop 1 and returns the tour cost. CheapestInsertion works on a tour of zero-based stops
 * after SetMatrix. Progress goes to OnProgress with ProgressContext, and to OnProgressProc, inside
 * the ProgressStart..ProgressEnd window. TimeLimit is read through Clock, and Stopped() reports an
 * early end. PlainAtsp restates the heuristic on vectors, and the real run must match it exactly.
 * That match needs the same moves, the same acceptance and the same sequence of TspRandom draws.
 */
#include "engine/tsp/Tatsp.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/tsp/TspRandom.h"
#include "tests/engine/tsp/TspTestSupport.h"

using namespace kvnet;
using namespace tsptest;

namespace {

uint32_t gNow = 0;
uint32_t gStep = 0;
// Each read moves the shared time forward by gStep, so tests set gNow and gStep before each run.
uint32_t FakeClock() { return gNow += gStep; }

struct ProgressLog {
  std::vector<double> values;
  bool stopAtFirst = false;
};

// Asks to stop at the first report when stopAtFirst is set.
void Record(void* context, double p, bool& stop) {
  auto* log = static_cast<ProgressLog*>(context);
  log->values.push_back(p);
  if (log->stopAtFirst) stop = true;
}

// Collects the plain-procedure callback's values so they can be compared with the context
// handler's.
std::vector<double> gProcValues;
void RecordProc(double p) { gProcValues.push_back(p); }

double RunTatsp(Tatsp& a, const TspMatrix& c, std::vector<int32_t>& order) {
  // Filled with -1 so unwritten slots stand out. Slot 0 is reset before the whole-vector
  // comparison with PlainAtsp.
  order.assign(a.Size + 1, -1);
  return a.Run(c, order.data());
}

}  // namespace

TEST(Tatsp, CheapestInsertionTakesTheFirstOfEqualPlaces) {
  TspMatrix c(4);
  for (int32_t i = 1; i <= 4; ++i)
    for (int32_t j = 1; j <= 4; ++j) c(i, j) = i == j ? TspDiagonal : 5.0f;
  Tatsp a(4);
  a.SetMatrix(c);
  std::vector<int32_t> tour = {0, 1, 9, 9, 9};
  // Stops are zero-based here, and entries are read as c(u + 1, v + 1). With all costs equal,
  // strict improvement keeps the first place, between stop 0 and stop 1.
  a.CheapestInsertion(tour.data(), 2, 2);
  EXPECT_EQ(tour, (std::vector<int32_t>{0, 2, 1, 9, 9}));
  // The place between the last stop and the first is a candidate too.
  c(2, 3) = 1;  // stop 1 -> stop 2 -> stop 0 is cheap
  c(3, 1) = 1;
  tour = {0, 1, 9, 9};
  // The wrap place costs c(2,3) + c(3,1) - c(2,1) = 1 + 1 - 5 = -3. The first place costs 5 + 5 -
  // 5 = 5. So stop 2 goes after stop 1.
  a.CheapestInsertion(tour.data(), 2, 2);
  EXPECT_EQ(tour, (std::vector<int32_t>{0, 1, 2, 9}));
}

TEST(Tatsp, OptimalUpToThreeStopsAndCloseUpToSeven) {
  for (int32_t m = 2; m <= 7; ++m)
    for (uint32_t seed = 1; seed <= 30; ++seed) {
      const TspMatrix c = Asymmetric(m, seed);
      Tatsp a(m);
      std::vector<int32_t> order;
      const double cost = RunTatsp(a, c, order);
      ASSERT_TRUE(IsTour(order.data(), m));
      ASSERT_EQ(order[1], 1);
      ASSERT_DOUBLE_EQ(cost, ClosedCost(c, order.data(), m));
      const double opt = OptimalClosed(c, m);
      if (m <= 3) {
        ASSERT_DOUBLE_EQ(cost, opt) << "m " << m << " seed " << seed;
      } else {
        ASSERT_LE(cost, opt * 1.15) << "m " << m << " seed " << seed;
      }
    }
}

// One cheap way round in one direction only: the heuristic finds it.
TEST(Tatsp, FindsAPlantedDirectedCycle) {
  for (int32_t m = 4; m <= 7; ++m) {
    TspMatrix c = Asymmetric(m, 100 + m);
    for (int32_t i = 1; i <= m; ++i)
      for (int32_t j = 1; j <= m; ++j)
        if (i != j) c(i, j) += 50;
    const std::vector<int32_t> cycle = {1, 4, 2, 6, 3, 7, 5};
    std::vector<int32_t> ring;
    // Keeps the cycle's order but drops stops above m; for m = 4 the ring is 1, 4, 2, 3. Because
    // the ring starts with 1, order must follow it exactly.
    for (int32_t s : cycle)
      if (s <= m) ring.push_back(s);
    for (size_t k = 0; k < ring.size(); ++k) c(ring[k], ring[(k + 1) % ring.size()]) = 1;
    Tatsp a(m);
    std::vector<int32_t> order;
    EXPECT_DOUBLE_EQ(RunTatsp(a, c, order), m) << "m " << m;
    for (int32_t k = 1; k <= m; ++k) EXPECT_EQ(order[k], ring[k - 1]) << "m " << m;
  }
}

TEST(Tatsp, RepeatsItsResultWhateverTheRandomStateBefore) {
  const int32_t m = 12;
  const TspMatrix c = Asymmetric(m, 77);
  Tatsp a(m);
  std::vector<int32_t> first, second;
  const double c1 = RunTatsp(a, c, first);
  // Changes the shared generator's state between the runs. Equal results show that Run does not
  // depend on the state left by earlier draws.
  SetTspRandomState(123456);
  Tatsp b(m);
  const double c2 = RunTatsp(b, c, second);
  EXPECT_EQ(first, second);
  EXPECT_DOUBLE_EQ(c1, c2);
}

TEST(Tatsp, AvoidsForbiddenEntriesWhenATourExists) {
  for (int32_t m = 4; m <= 7; ++m)
    for (uint32_t seed = 1; seed <= 30; ++seed) {
      std::mt19937 rng(seed * 17 + m);
      std::vector<int32_t> hidden(m);
      std::iota(hidden.begin(), hidden.end(), 1);
      std::shuffle(hidden.begin(), hidden.end(), rng);
      TspMatrix c(m);
      for (int32_t i = 1; i <= m; ++i)
        for (int32_t j = 1; j <= m; ++j)
          c(i, j) = i == j ? TspDiagonal : (rng() % 2 ? TspForbidden : 1.0f + rng() % 50);
      // Each directed entry off the diagonal is forbidden on an odd draw. The hidden cycle's
      // edges, in one direction only, are then made finite, so a tour without forbidden entries
      // exists.
      for (int32_t k = 0; k < m; ++k) c(hidden[k], hidden[(k + 1) % m]) = 1.0f + rng() % 50;
      Tatsp a(m);
      std::vector<int32_t> order;
      RunTatsp(a, c, order);
      ASSERT_TRUE(IsTour(order.data(), m));
      ASSERT_FALSE(UsesForbidden(c, order.data(), m)) << "m " << m << " seed " << seed;
    }
}

TEST(Tatsp, AllForbiddenStillGivesATour) {
  const int32_t m = 5;
  TspMatrix c(m);
  for (int32_t i = 1; i <= m; ++i)
    for (int32_t j = 1; j <= m; ++j) c(i, j) = i == j ? TspDiagonal : TspForbidden;
  Tatsp a(m);
  std::vector<int32_t> order;
  RunTatsp(a, c, order);
  EXPECT_TRUE(IsTour(order.data(), m));
  EXPECT_EQ(order[1], 1);
}

// Free-end path: the dummy stop m is reached from any stop and leads only to
// stop 1, so it ends the order and the path ends where it is cheapest.
TEST(Tatsp, DummyStopMakesAFreeEndPath) {
  for (int32_t n = 2; n <= 6; ++n)
    for (uint32_t seed = 1; seed <= 20; ++seed) {
      const int32_t m = n + 1;
      const TspMatrix e = Asymmetric(n, seed);
      TspMatrix c(m);
      for (int32_t i = 1; i <= n; ++i)
        for (int32_t j = 1; j <= n; ++j) c(i, j) = e(i, j);
      // Every stop may enter the dummy, but the dummy leads only to stop 1. So the path starts at
      // 1, the dummy closes it, and the last real stop is free.
      for (int32_t i = 1; i <= n; ++i) {
        c(i, m) = TspOpen;
        c(m, i) = TspForbidden;
      }
      c(m, m) = TspDiagonal;
      c(m, 1) = TspOpen;
      Tatsp a(m);
      std::vector<int32_t> order;
      const double cost = RunTatsp(a, c, order);
      ASSERT_EQ(order[1], 1);
      ASSERT_EQ(order[m], m);
      std::vector<int32_t> p(n + 1);
      // Permuting p[2..n] keeps p[1] = 1 and lets the path end at any stop.
      std::iota(p.begin(), p.end(), 0);
      double opt = 1e300;
      do {
        double s = 0;
        for (int32_t k = 1; k < n; ++k) s += e(p[k], p[k + 1]);
        opt = std::min(opt, s);
      } while (std::next_permutation(p.begin() + 2, p.end()));
      ASSERT_LE(cost, opt * 1.15 + 1e-6) << "n " << n << " seed " << seed;
      if (n <= 2) {
        ASSERT_NEAR(cost, opt, 1e-6);
      }
    }
}

TEST(Tatsp, TinySizes) {
  TspMatrix c(2);
  c(1, 1) = c(2, 2) = TspDiagonal;
  c(1, 2) = 3;
  c(2, 1) = 4;
  Tatsp two(2);
  std::vector<int32_t> order;
  // Two stops give the single cycle 1 -> 2 -> 1, costing 3 + 4 = 7. One stop gives cost 0 and the
  // order {1}.
  EXPECT_DOUBLE_EQ(RunTatsp(two, c, order), 7.0);
  EXPECT_EQ(order[1], 1);
  EXPECT_EQ(order[2], 2);
  Tatsp one(1);
  TspMatrix c1(1);
  EXPECT_DOUBLE_EQ(RunTatsp(one, c1, order), 0.0);
  EXPECT_EQ(order[1], 1);
}

TEST(Tatsp, ProgressRunsFromStartToEnd) {
  // Round count is the larger of 10 * m and 100, as PlainAtsp computes it.
  const int32_t m = 20;  // 200 rounds
  const TspMatrix c = Asymmetric(m, 4);
  ProgressLog log;
  gProcValues.clear();
  Tatsp a(m);
  a.ProgressStart = 30;
  a.ProgressEnd = 100;
  a.OnProgress = Record;
  a.ProgressContext = &log;
  a.OnProgressProc = RecordProc;
  std::vector<int32_t> order;
  RunTatsp(a, c, order);
  ASSERT_GE(log.values.size(), 3u);
  EXPECT_EQ(log.values.front(), 30);
  EXPECT_EQ(log.values.back(), 100);
  for (size_t k = 1; k < log.values.size(); ++k) {
    EXPECT_GE(log.values[k], log.values[k - 1]);
    EXPECT_LE(log.values[k], 100);
    // Reported values are whole numbers, first at ProgressStart and last at ProgressEnd. The
    // procedure callback receives the same sequence.
    EXPECT_EQ(log.values[k], std::trunc(log.values[k]));
  }
  EXPECT_EQ(gProcValues, log.values);
  EXPECT_FALSE(a.Stopped());
}

TEST(Tatsp, StopFlagEndsAfterOnePass) {
  const int32_t m = 10;
  const TspMatrix c = Asymmetric(m, 5);
  ProgressLog log;
  log.stopAtFirst = true;  // set at the opening report
  Tatsp a(m);
  a.ProgressStart = 30;
  a.OnProgress = Record;
  a.ProgressContext = &log;
  std::vector<int32_t> order;
  RunTatsp(a, c, order);
  EXPECT_TRUE(a.Stopped());
  // Stopping at the opening report still lets one pass run before the flag is seen. The closing
  // report then jumps to the window's end.
  EXPECT_EQ(log.values, (std::vector<double>{30, 100}));  // opening and closing reports only
  EXPECT_TRUE(IsTour(order.data(), m));
  EXPECT_EQ(order[1], 1);
}

TEST(Tatsp, TimeLimitEndsThePassesWithAndWithoutProgress) {
  const int32_t m = 10;
  const TspMatrix c = Asymmetric(m, 6);
  for (bool withProgress : {false, true}) {
    gNow = 0;
    // The first read, 300, is the start tick. Passes end at 600, 900 and 1200, with 300, 600 and
    // 900 ms elapsed, or 30, 60 and 90 %. At 1500, 1200 ms have passed, so the run stops. The
    // final gNow is the same with and without a handler, so reporting adds no clock reads.
    gStep = 300;  // start tick 300; passes end at 600, 900, 1200, 1500 ms
    ProgressLog log;
    Tatsp a(m);
    a.TimeLimit = 1000;
    a.Clock = FakeClock;
    if (withProgress) {
      a.OnProgress = Record;
      a.ProgressContext = &log;
    }
    std::vector<int32_t> order;
    RunTatsp(a, c, order);
    EXPECT_EQ(gNow, 1500u) << withProgress;  // the fourth pass ends past the limit
    EXPECT_TRUE(IsTour(order.data(), m));
    if (withProgress) {
      // Elapsed share drives the bar; past the limit it stays at the end.
      EXPECT_EQ(log.values, (std::vector<double>{0, 30, 60, 90, 100, 100}));
    }
  }
}

namespace {

// The heuristic written plainly, on growing and shrinking vectors, to check the
// in-place bookkeeping of the real one (shifts, copies, rotations, draw order).
struct PlainAtsp {
  // Tours here are vectors of zero-based stops, and matrix entries are read at stop + 1.
  const TspMatrix& c;
  int32_t m;

  double Cost(const std::vector<int32_t>& t) const {
    double s = 0;
    for (size_t i = 0; i < t.size(); ++i) s += c(t[i] + 1, t[(i + 1) % t.size()] + 1);
    return s;
  }
  // Tries each gap between t[i-1] and t[i % L], including the wrap gap at i = L, and inserts at
  // the first strict minimum. Inserting at index L appends.
  void Insert(std::vector<int32_t>& t, int32_t x) const {
    const size_t L = t.size();
    double best = 1e300;
    size_t at = L;
    for (size_t i = 1; i <= L; ++i) {
      const int32_t u = t[i - 1] + 1, v = t[i % L] + 1;
      const double d = double(c(u, x + 1)) + double(c(x + 1, v)) - double(c(u, v));
      if (d < best) {
        best = d;
        at = i;
      }
    }
    t.insert(t.begin() + static_cast<std::ptrdiff_t>(at), x);
  }
  std::vector<int32_t> Run(double& bestCost) const {
    // Seeds the shared generator with 1 and builds the first tour by inserting stops 2..m-1 into
    // {0, 1} in number order.
    SetTspRandomState(1);
    std::vector<int32_t> tour = {0, 1};
    for (int32_t x = 2; x < m; ++x) Insert(tour, x);
    bestCost = Cost(tour);
    const int32_t rounds = std::max(10 * m, 100);
    // Runs rounds + 1 times. Each round cuts the slice [a, b), which is empty when a == b, and
    // reinserts its stops in random draw order. The result is kept only if strictly cheaper.
    for (int32_t d = 0; d <= rounds; ++d) {
      std::vector<int32_t> work = tour;
      // Draw order matters for the exact match: a, then b, then one draw per reinserted stop.
      int32_t a = TspRandom(m), b = TspRandom(m - 1);
      if (a > b) std::swap(a, b);
      std::vector<int32_t> removed(work.begin() + a, work.begin() + b);
      work.erase(work.begin() + a, work.begin() + b);
      while (!removed.empty()) {
        const int32_t j = TspRandom(static_cast<int32_t>(removed.size()));
        const int32_t x = removed[j];
        removed.erase(removed.begin() + j);
        Insert(work, x);
      }
      const double cost = Cost(work);
      if (cost < bestCost) {
        tour = work;
        bestCost = cost;
      }
      // Rotates left by one every round, kept or not, so the positions the cut indexes refer to
      // shift from round to round.
      std::rotate(tour.begin(), tour.begin() + 1, tour.end());
    }
    // Turns the final cycle so stop 0 leads, then writes it out as one-based stops with slot 0 set
    // to 0.
    std::rotate(tour.begin(), std::find(tour.begin(), tour.end(), 0), tour.end());
    std::vector<int32_t> order(m + 1, 0);
    for (int32_t i = 0; i < m; ++i) order[i + 1] = tour[i] + 1;
    return order;
  }
};

}  // namespace

TEST(Tatsp, MatchesThePlainlyWrittenHeuristic) {
  for (int32_t m : {2, 3, 5, 8, 13, 30})
    for (uint32_t seed = 1; seed <= 5; ++seed) {
      const TspMatrix c = seed % 2 ? Asymmetric(m, seed) : Euclidean(m, seed);
      double plainCost = 0;
      const std::vector<int32_t> plain = PlainAtsp{c, m}.Run(plainCost);
      Tatsp a(m);
      std::vector<int32_t> order;
      const double cost = RunTatsp(a, c, order);
      // Slot 0 still holds the -1 from RunTatsp, while the plain order holds 0 there, so slot 0 is
      // aligned before the whole vectors are compared.
      order[0] = 0;
      ASSERT_EQ(order, plain) << "m " << m << " seed " << seed;
      ASSERT_DOUBLE_EQ(cost, plainCost);
    }
}
