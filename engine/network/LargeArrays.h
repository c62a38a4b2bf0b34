// The network's big arrays. Their elements are left uninitialised when sized (the loader fills
// every one from the files, so zeroing first would only double the memory traffic), and large
// blocks are asked for transparent huge pages before they are first touched, which saves most of
// the page faults of loading a country network.
#pragma once
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace kvnet {

template <typename T>
struct TNetAllocator {
  using value_type = T;
  TNetAllocator() = default;
  template <typename U>
  TNetAllocator(const TNetAllocator<U>&) {}

  T* allocate(size_t n) {
    constexpr size_t kHugePage = size_t{2} << 20;
    void* p = ::operator new(n * sizeof(T));
    if (n * sizeof(T) >= 2 * kHugePage) {
      const auto begin = reinterpret_cast<uintptr_t>(p);
      const uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
      const uintptr_t last = (begin + n * sizeof(T)) & ~(kHugePage - 1);
      if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t) { ::operator delete(p); }
  // resize() default-initialises: no zeroing of plain numbers.
  template <typename U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  template <typename U>
  bool operator==(const TNetAllocator<U>&) const { return true; }
};

// A 1-based network array: element 0 is allocated and holds nothing.
template <typename T>
using TNetArray = std::vector<T, TNetAllocator<T>>;

// Sizes the array to n elements of unspecified value, with element 0 cleared.
template <typename T>
void SizeLarge(TNetArray<T>& v, size_t n) {
  TNetArray<T>().swap(v);
  v.resize(n);
  if (n > 0) v[0] = T{};
}

}  // namespace kvnet
