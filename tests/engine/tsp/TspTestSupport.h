#pragma once
// Small matrices and brute force for the stop-order heuristics' tests.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

#include "engine/tsp/TspMatrix.h"

namespace tsptest {

using kvnet::TspMatrix;

// Stops at integer points of a 1000 x 1000 square; symmetric, metric.
inline TspMatrix Euclidean(int32_t m, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<double> x(m + 1), y(m + 1);
  for (int32_t i = 1; i <= m; ++i) {
    x[i] = static_cast<double>(rng() % 1000);
    y[i] = static_cast<double>(rng() % 1000);
  }
  TspMatrix c(m);
  for (int32_t i = 1; i <= m; ++i)
    for (int32_t j = 1; j <= m; ++j)
      c(i, j) = i == j ? kvnet::TspDiagonal : static_cast<float>(std::hypot(x[i] - x[j], y[i] - y[j]));
  return c;
}

// Independent random costs 1..100 in each direction.
inline TspMatrix Asymmetric(int32_t m, uint32_t seed) {
  std::mt19937 rng(seed);
  TspMatrix c(m);
  for (int32_t i = 1; i <= m; ++i)
    for (int32_t j = 1; j <= m; ++j) c(i, j) = i == j ? kvnet::TspDiagonal : static_cast<float>(1 + rng() % 100);
  return c;
}

// Random costs 1..100, the same both ways; not metric.
inline TspMatrix SymmetricRandom(int32_t m, uint32_t seed) {
  TspMatrix c = Asymmetric(m, seed);
  for (int32_t i = 1; i <= m; ++i)
    for (int32_t j = i + 1; j <= m; ++j) c(j, i) = c(i, j);
  return c;
}

inline double ClosedCost(const TspMatrix& c, const int32_t* order, int32_t m) {
  double sum = 0;
  for (int32_t k = 1; k < m; ++k) sum += c(order[k], order[k + 1]);
  return sum + c(order[m], order[1]);
}

inline bool IsTour(const int32_t* order, int32_t m) {
  std::vector<bool> seen(m + 1, false);
  for (int32_t k = 1; k <= m; ++k) {
    if (order[k] < 1 || order[k] > m || seen[order[k]]) return false;
    seen[order[k]] = true;
  }
  return true;
}

inline bool UsesForbidden(const TspMatrix& c, const int32_t* order, int32_t m) {
  for (int32_t k = 1; k <= m; ++k)
    if (c(order[k], order[k % m + 1]) >= kvnet::TspForbidden) return true;
  return false;
}

// Cheapest closed tour through stops 1..m, by trying every order.
inline double OptimalClosed(const TspMatrix& c, int32_t m) {
  std::vector<int32_t> p(m + 1);
  std::iota(p.begin(), p.end(), 0);
  double best = 1e300;
  do best = std::min(best, ClosedCost(c, p.data(), m));
  while (std::next_permutation(p.begin() + 2, p.end()));
  return best;
}

}  // namespace tsptest
