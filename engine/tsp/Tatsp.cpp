/*
 * Runs the asymmetric heuristic on 0-based stops. Run builds a cheapest-insertion tour, then each
 * pass copies it to work_, cuts out a random segment, reinserts those stops one by one in random
 * order at their cheapest place, and keeps the result only if it is strictly cheaper. The step
 * methods read c_ and the buffers that SetMatrix sets up, so SetMatrix must be called first.
 */
#include "engine/tsp/Tatsp.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/tsp/TspRandom.h"

namespace kvnet {

void Tatsp::SetMatrix(const TspMatrix& c) {
  c_ = &c;
  // Buffers only grow, so a later, smaller Size reuses them; a negative Size still gets one entry.
  const size_t n = static_cast<size_t>(std::max(Size, 0)) + 1;
  if (work_.size() < n) work_.assign(n, 0);
  if (removed_.size() < n) removed_.assign(n, 0);
}

void Tatsp::CheapestInsertion(int32_t* tour, int32_t x, int32_t L) const {
  const TspMatrix& c = *c_;
  // Copies the first stop past the end so that edge L closes back to the start; the shift below
  // overwrites this copy.
  tour[L] = tour[0];
  // Starts above every finite delta: even when all ways in are forbidden the stop
  // still gets a place (the first of the equal ones).
  double best = std::numeric_limits<double>::infinity();
  int32_t at = L;
  for (int32_t i = 1; i <= L; ++i) {
    const int32_t u = tour[i - 1] + 1;
    const int32_t v = tour[i] + 1;
    const double delta = static_cast<double>(c(u, x + 1)) + static_cast<double>(c(x + 1, v)) -
                         static_cast<double>(c(u, v));
    if (delta < best) {
      best = delta;
      at = i;
    }
  }
  for (int32_t q = L; q > at; --q) tour[q] = tour[q - 1];
  tour[at] = x;
}

double Tatsp::TourCost(const int32_t* t) const {
  const TspMatrix& c = *c_;
  const int32_t m = Size;
  double sum = 0;
  for (int32_t i = 1; i <= m - 1; ++i) sum += static_cast<double>(c(t[i - 1] + 1, t[i] + 1));
  sum += static_cast<double>(c(t[m - 1] + 1, t[0] + 1));
  return sum;
}

double Tatsp::ReinsertSegment(int32_t* work) {
  const int32_t m = Size;
  int32_t a = TspRandom(m);
  // b is drawn from 0..m-2, so positions m-2 and m-1 are never cut; the rotation after each pass
  // in Run brings other stops into reach.
  int32_t b = TspRandom(m - 1);
  if (a > b) std::swap(a, b);
  int32_t r = b - a;
  if (r > 0) {
    int32_t* removed = removed_.data();
    std::copy(work + a, work + b, removed);
    std::copy(work + b, work + m, work + a);
    while (r > 0) {
      const int32_t j = TspRandom(r);
      const int32_t x = removed[j];
      // Drops removed[j] by closing the gap, so the next draw picks among the r - 1 stops left.
      std::copy(removed + j + 1, removed + r, removed + j);
      CheapestInsertion(work, x, m - r);
      --r;
    }
  }
  return TourCost(work);
}

void Tatsp::RotateTour(int32_t* t) const {
  if (Size > 1) std::rotate(t, t + 1, t + Size);
}

void Tatsp::ReportProgress() {
  reported_ = std::trunc(progress_);
  if (OnProgress) OnProgress(ProgressContext, reported_, stop_);
  if (OnProgressProc) OnProgressProc(reported_);
}

double Tatsp::Run(const TspMatrix& c, int32_t* order) {
  const int32_t m = Size;
  stop_ = false;
  if (m <= 1) {
    if (m == 1) order[1] = 1;
    return 0;
  }
  SetMatrix(c);
  const int32_t rounds = std::max(10 * m, 100);
  const uint32_t startTick = Clock();
  SetTspRandomState(1);

  order[0] = 0;
  order[1] = 1;
  for (int32_t x = 2; x <= m - 1; ++x) CheapestInsertion(order, x, x);
  double best = TourCost(order);
  progress_ = ProgressStart;
  ReportProgress();

  const bool reporting = OnProgress || OnProgressProc;
  int32_t* work = work_.data();
  for (int32_t d = 0; d <= rounds; ++d) {
    std::copy(order, order + m, work);
    const double cost = ReinsertSegment(work);
    if (cost < best) {
      std::copy(work, work + m, order);
      best = cost;
    }
    // Unsigned subtraction keeps the elapsed time right across a tick wrap.
    const uint32_t elapsed = TimeLimit ? static_cast<uint32_t>(Clock() - startTick) : 0;
    const bool pastLimit = TimeLimit && elapsed > TimeLimit;
    if (reporting) {
      double f = static_cast<double>(d) / rounds;
      if (TimeLimit) f = std::max(f, static_cast<double>(elapsed) / TimeLimit);
      f = std::min(f, 1.0);  // past the limit the bar stays at its end
      progress_ = ProgressStart + (ProgressEnd - ProgressStart) * f;
      // Handlers are called only when the whole-number part changes, e.g. from 36.9 to 37.2.
      if (std::trunc(progress_) != reported_) ReportProgress();
      if (stop_ || pastLimit) break;
    } else if (pastLimit) {
      break;
    }
    RotateTour(order);
  }

  // Turns the tour so stop 0 comes first, then shifts it up one place while adding 1, walking
  // downward so each entry is read before it is overwritten: [0,2,1] becomes order[1..3] =
  // [1,3,2].
  std::rotate(order, std::find(order, order + m, 0), order + m);
  for (int32_t i = m; i >= 1; --i) order[i] = order[i - 1] + 1;
  progress_ = ProgressEnd;
  ReportProgress();
  return best;
}

}  // namespace kvnet
