#pragma once
// Random generator of the asymmetric heuristic: one state for the whole library,
// state := (state * 134775813 + 1) mod 2^32. Tatsp::Run resets it to 1, so its
// results repeat call after call.
#include <cstdint>

namespace kvnet {

// Advances the state once and returns floor(state * r / 2^32), in 0 .. r - 1 (0 when r <= 0).
int32_t TspRandom(int32_t r);
void SetTspRandomState(uint64_t state);
uint64_t TspRandomState();

}  // namespace kvnet
