#pragma once
// Small operations on a 1-based visiting order order[1..m].
#include <cstdint>

namespace kvnet {

// Reverses order[2..m], keeping stop order[1] first: swaps order[i] and
// order[m - i + 2] for i = 2 .. (m + 1) / 2.
void ReverseTspOrder(int32_t* order, int32_t m);

// Rotates order[1..m] cyclically so that stop 1 comes first (no change when it already does).
void RotateToStopOne(int32_t* order, int32_t m);

}  // namespace kvnet
