#include "engine/tsp/TspRandom.h"

#include <atomic>

namespace kvnet {
namespace {
// One state for the library. Atomic only so that concurrent callers are not
// undefined behaviour; the sequence itself is not shared safely between threads.
std::atomic<uint64_t> gTspRandomState{0};
}  // namespace

int32_t TspRandom(int32_t r) {
  const uint64_t s = (gTspRandomState.load(std::memory_order_relaxed) * 134775813u + 1u) & 0xFFFFFFFFu;
  gTspRandomState.store(s, std::memory_order_relaxed);
  if (r <= 0) return 0;
  return static_cast<int32_t>((s * static_cast<uint64_t>(r)) >> 32);
}

void SetTspRandomState(uint64_t state) { gTspRandomState.store(state, std::memory_order_relaxed); }

uint64_t TspRandomState() { return gTspRandomState.load(std::memory_order_relaxed); }

}  // namespace kvnet
