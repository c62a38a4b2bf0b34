#include "engine/tsp/ImproveTour.h"

#include <limits>

namespace kvnet {
namespace {

// A move must take off a relative share of the removed cost, and something
// absolute too, so zero-cost edges (stops on one spot) cannot swap forever.
constexpr double kKeep = 0.999999;

double D(const TspMatrix& c, int32_t i, int32_t j) { return static_cast<double>(c(i, j)); }

float Cost(const TspMatrix& c, int32_t m, const int32_t* S) {
  float sum = 0;
  for (int32_t i = 1; i <= m; ++i) sum += c(i, S[i]);
  return sum;
}

// Tries moving the segment after a to a later place; applies the first move found.
bool TryMovesFrom(const TspMatrix& c, int32_t m, int32_t* S, int32_t a) {
  const int32_t t = S[a];
  int32_t e = a;
  for (int32_t j = 1; j <= m - 3; ++j) {
    e = S[e];  // e: the j-th stop after a, segment t .. e
    const int32_t p = S[e];
    const double cut = D(c, a, t) + D(c, e, p);
    const double close = D(c, a, p);
    for (int32_t f = p; f != a; f = S[f]) {
      const int32_t q = S[f];
      const double removed = cut + D(c, f, q);
      const double asIs = close + D(c, f, t) + D(c, e, q);
      const double reversed = close + D(c, f, e) + D(c, t, q);
      const bool rev = reversed < asIs;
      const double added = rev ? reversed : asIs;
      if (!(added <= kKeep * removed && added < removed)) continue;
      S[a] = p;
      if (!rev) {
        S[f] = t;
        S[e] = q;
      } else {
        int32_t x = t, next = q;
        for (int32_t i = 0; i < j; ++i) {
          const int32_t y = S[x];
          S[x] = next;
          next = x;
          x = y;
        }
        S[f] = e;
      }
      return true;
    }
  }
  return false;
}

}  // namespace

float NearestNeighbourTour(const TspMatrix& c, int32_t m, int32_t s, int32_t* S) {
  for (int32_t i = 1; i <= m; ++i) S[i] = 0;
  if (m <= 0) return 0;
  float sum = 0;
  int32_t cur = s;
  for (int32_t step = 1; step < m; ++step) {
    // Strictly smaller replaces, so equal costs go to the lowest stop number.
    float best = std::numeric_limits<float>::infinity();
    int32_t next = 0;
    for (int32_t j = 1; j <= m; ++j) {
      if (j == cur || j == s || S[j] != 0) continue;
      const float v = c(cur, j);
      if (next == 0 || v < best) {
        best = v;
        next = j;
      }
    }
    S[cur] = next;
    sum += c(cur, next);
    cur = next;
  }
  S[cur] = s;
  sum += c(cur, s);
  return sum;
}

float ImproveTour(const TspMatrix& c, int32_t m, int32_t* S) {
  if (m <= 0) return 0;
  int32_t bestStart = 1;
  float best = 0;
  for (int32_t s = 1; s <= m; ++s) {
    const float cost = NearestNeighbourTour(c, m, s, S);
    if (s == 1 || cost < best) {
      best = cost;
      bestStart = s;
    }
  }
  NearestNeighbourTour(c, m, bestStart, S);
  if (m >= 4) {
    bool moved = true;
    while (moved) {
      moved = false;
      int32_t a = S[m - 1];
      for (int32_t walk = 0; walk < m && !moved; ++walk) {
        moved = TryMovesFrom(c, m, S, a);
        a = S[a];
      }
    }
  }
  return Cost(c, m, S);
}

void SuccessorsToOrder(const int32_t* S, int32_t m, int32_t* order) {
  if (m <= 0) return;
  order[1] = 1;
  for (int32_t k = 2; k <= m; ++k) order[k] = S[order[k - 1]];
}

}  // namespace kvnet
