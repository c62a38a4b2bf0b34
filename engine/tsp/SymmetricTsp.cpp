#include "engine/tsp/SymmetricTsp.h"

#include <algorithm>
#include <cmath>

#include "engine/tsp/TspOrder.h"

namespace kvnet {
namespace {

// Gains are taken in extended precision from the Single entries; a move needs a
// gain above this absolute bound, so rounding noise cannot make the passes cycle.
constexpr long double kMinGain = 1e-6L;

struct Costs {
  const TspMatrix& c;
  long double operator()(int32_t i, int32_t j) const { return static_cast<long double>(c(i, j)); }
};

// Nearest neighbour from s: t[1..p-1] are placed, t[p..m] the stops still free.
// Equal costs go to the lowest stop number.
void NearestNeighbour(const TspMatrix& c, int32_t s, int32_t m, int32_t* t) {
  for (int32_t i = 1; i <= m; ++i) t[i] = i;
  std::swap(t[1], t[s]);
  for (int32_t p = 2; p <= m; ++p) {
    const float* row = c.Row(t[p - 1]);
    int32_t bq = p;
    float bc = row[t[p]];
    for (int32_t q = p + 1; q <= m; ++q) {
      const float v = row[t[q]];
      if (v < bc || (v == bc && t[q] < t[bq])) {
        bq = q;
        bc = v;
      }
    }
    std::swap(t[p], t[bq]);
  }
  t[m + 1] = t[1];
}

bool TwoOpt(const Costs& C, int32_t m, int32_t* t) {
  bool moved = false;
  for (int32_t j = 1; j <= m - 2; ++j) {
    for (int32_t k = j + 2; k <= m; ++k) {
      const long double gain = C(t[j], t[j + 1]) + C(t[k], t[k + 1]) - C(t[j], t[k]) - C(t[j + 1], t[k + 1]);
      if (gain > kMinGain) {
        std::reverse(t + j + 1, t + k + 1);
        moved = true;
      }
    }
  }
  return moved;
}

long double RemovalGain(const Costs& C, const int32_t* t, int32_t j) {
  return C(t[j - 1], t[j]) + C(t[j], t[j + 1]) - C(t[j - 1], t[j + 1]);
}

// Moves one stop to a later place in the tour.
bool OrOptForward(const Costs& C, int32_t m, int32_t* t) {
  bool moved = false;
  for (int32_t j = 2; j <= m - 1; ++j) {
    long double d = RemovalGain(C, t, j);
    for (int32_t k = j + 1; k <= m; ++k) {
      const long double gain = d + C(t[k], t[k + 1]) - C(t[k], t[j]) - C(t[j], t[k + 1]);
      if (gain > kMinGain) {
        std::rotate(t + j, t + j + 1, t + k + 1);
        d = RemovalGain(C, t, j);
        moved = true;
      }
    }
  }
  return moved;
}

// Moves one stop to an earlier place in the tour.
bool OrOptBackward(const Costs& C, int32_t m, int32_t* t) {
  bool moved = false;
  for (int32_t j = m; j >= 4; --j) {
    long double d = RemovalGain(C, t, j);
    for (int32_t k = j - 2; k >= 2; --k) {
      const long double gain = d + C(t[k - 1], t[k]) - C(t[k - 1], t[j]) - C(t[j], t[k]);
      if (gain > kMinGain) {
        std::rotate(t + k, t + j, t + j + 1);
        d = RemovalGain(C, t, j);
        moved = true;
      }
    }
  }
  return moved;
}

}  // namespace

double SymmetricTsp(const TspMatrix& c, int32_t s, int32_t m, int32_t* t) {
  if (m <= 0) return 0;
  NearestNeighbour(c, s, m, t);
  const Costs C{c};
  for (;;) {
    bool moved = TwoOpt(C, m, t);
    moved |= OrOptForward(C, m, t);
    moved |= OrOptBackward(C, m, t);
    if (!moved) break;
  }
  double sum = 0;
  for (int32_t j = 1; j <= m; ++j) sum += static_cast<double>(c(t[j], t[j + 1]));
  return sum;
}

double RunSymmetricTsp(TSymmetricTspRun& run, double end, double start) {
  const int32_t m = run.M;
  bool& stop = run.StopProcess ? *run.StopProcess : run.OwnStop;
  if (m <= 0 || !run.Matrix || !run.Order) return 0;
  if (static_cast<int32_t>(run.Work.size()) < m + 2) run.Work.assign(static_cast<size_t>(m) + 2, 0);
  int32_t* work = run.Work.data();
  const bool limited = run.MaxSeconds > 0;
  const double limitMs = static_cast<double>(run.MaxSeconds) * 1000.0;
  double last = std::nearbyint(start);
  double best = static_cast<double>(TspForbidden);

  for (int32_t s = 1; s <= m; ++s) {
    const double cost = SymmetricTsp(*run.Matrix, s, m, work);
    // The first try always sets the order, so it is a tour even when every try
    // has to use a forbidden entry.
    if (s == 1 || cost < best) {
      best = cost;
      std::copy(work + 1, work + m + 1, run.Order + 1);
    }
    const double elapsed = limited ? static_cast<double>(static_cast<uint32_t>(run.Clock() - run.StartTick)) : 0.0;
    if (run.OnTSPprogress) {
      double f = static_cast<double>(s) / m;
      if (limited) f = std::max(f, elapsed / limitMs);
      f = std::min(f, 1.0);  // past the limit the bar stays at its end
      const double p = std::nearbyint(start + f * (end - start));
      if (p > last) {
        last = p;
        run.OnTSPprogress(run.Sender, static_cast<uint8_t>(std::clamp(p, 0.0, 100.0)), stop);
      }
    }
    if (limited && elapsed > limitMs) stop = true;
    if (stop) break;
  }
  RotateToStopOne(run.Order, m);
  return best;
}

}  // namespace kvnet
