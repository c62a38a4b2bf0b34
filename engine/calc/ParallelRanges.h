#pragma once
// Splits 0 .. n-1 into contiguous ranges and runs fn(lo, hi) on each, the first on the calling
// thread and the others on threads of their own. fn must not throw. A thread that cannot be
// started leaves its range to the calling thread, so the work is always done.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <system_error>
#include <thread>
#include <vector>

namespace kvnet {

// Below this many items a range is not worth a thread.
inline constexpr size_t kMinRangeItems = 1 << 16;

template <class Fn>
void ParallelRanges(size_t n, int32_t threads, Fn fn) {
  const size_t parts = std::clamp<size_t>(n / kMinRangeItems, 1, static_cast<size_t>(std::max(threads, 1)));
  if (parts == 1) {
    fn(size_t{0}, n);
    return;
  }
  const size_t step = (n + parts - 1) / parts;
  std::vector<std::thread> pool;
  pool.reserve(parts - 1);
  std::vector<size_t> left;  // ranges whose thread did not start
  for (size_t lo = step; lo < n; lo += step) {
    const size_t hi = std::min(n, lo + step);
    try {
      pool.emplace_back(fn, lo, hi);
    } catch (const std::system_error&) {
      left.push_back(lo);
    }
  }
  fn(size_t{0}, std::min(n, step));
  for (size_t lo : left) fn(lo, std::min(n, lo + step));
  for (std::thread& t : pool) t.join();
}

}  // namespace kvnet
