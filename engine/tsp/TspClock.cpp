/*
 * Supplies the wrapping millisecond tick and converts a seconds limit to milliseconds.
 */
#include "engine/tsp/TspClock.h"

#include <chrono>

namespace kvnet {

uint32_t TspTickCount() {
  // Truncating to 32 bits wraps after about 49.7 days; unsigned differences still give elapsed
  // time.
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

uint32_t TspTimeLimitMs(int32_t maxseconds) {
  if (maxseconds <= 0) return 0;
  const uint64_t ms = static_cast<uint64_t>(maxseconds) * 1000u;
  return ms > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(ms);
}

}  // namespace kvnet
