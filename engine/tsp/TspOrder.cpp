#include "engine/tsp/TspOrder.h"

#include <algorithm>

namespace kvnet {

void ReverseTspOrder(int32_t* order, int32_t m) {
  for (int32_t i = 2; i <= (m + 1) / 2; ++i) std::swap(order[i], order[m - i + 2]);
}

void RotateToStopOne(int32_t* order, int32_t m) {
  if (m < 2 || order[1] == 1) return;
  int32_t k = 1;
  while (k <= m && order[k] != 1) ++k;
  if (k > m) return;  // stop 1 not in the order: leave it as it is
  std::rotate(order + 1, order + k, order + m + 1);
}

}  // namespace kvnet
