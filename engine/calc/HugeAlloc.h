#pragma once
// Allocator for the large per-node and per-arc search arrays. A search touches them at random,
// so with small pages nearly every access also misses the TLB; blocks of a few megabytes and
// more are aligned to 2 MiB and offered to the kernel for transparent huge pages.
#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <new>

namespace kvnet {

template <class T>
struct THugeAlloc {
  using value_type = T;
  THugeAlloc() = default;
  template <class U>
  THugeAlloc(const THugeAlloc<U>&) {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    const std::size_t bytes = n * sizeof(T);
    constexpr std::size_t kHuge = std::size_t{2} << 20;
    void* p = nullptr;
    if (bytes >= 2 * kHuge) {
      const std::size_t rounded = (bytes + kHuge - 1) / kHuge * kHuge;
      p = std::aligned_alloc(kHuge, rounded);
      if (p) madvise(p, rounded, MADV_HUGEPAGE);  // advice only: failure leaves small pages
    } else {
      p = std::malloc(bytes == 0 ? 1 : bytes);
    }
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t) noexcept { std::free(p); }

  template <class U>
  bool operator==(const THugeAlloc<U>&) const noexcept { return true; }
};

}  // namespace kvnet
