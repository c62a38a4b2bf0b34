#pragma once
// Millisecond tick count of the time limits, unsigned 32-bit and wrapping like the
// system tick count: elapsed time is always (now - start) in unsigned arithmetic.
#include <cstdint>

namespace kvnet {

using TTickSource = uint32_t (*)();

uint32_t TspTickCount();

// maxseconds of the optimisation members as a limit in milliseconds: 0 (none) for
// zero or negative values, saturated rather than wrapped for huge ones.
uint32_t TspTimeLimitMs(int32_t maxseconds);

}  // namespace kvnet
