// The network's big arrays, and the calculator's per-node and per-arc search arrays. Their
// elements are left uninitialised when sized (the loader fills every one from the files, so
// zeroing first would only double the memory traffic), and large blocks are asked for
// transparent huge pages before they are first touched: that saves most of the page faults of
// loading a country network, and the TLB misses of searches that touch those arrays at random.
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

  static constexpr size_t kHugePage = size_t{2} << 20;
  // Blocks of two huge pages and more start on a huge-page boundary, so all of them can be
  // huge pages.
  static bool Large(size_t n) { return n >= 2 * kHugePage / sizeof(T); }

  T* allocate(size_t n) {
    if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    if (!Large(n)) return static_cast<T*>(::operator new(n * sizeof(T)));
    const size_t bytes = (n * sizeof(T) + kHugePage - 1) / kHugePage * kHugePage;
    void* p = ::operator new(bytes, std::align_val_t{kHugePage});
    ::madvise(p, bytes, MADV_HUGEPAGE);  // advice only: failure leaves small pages
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t n) {
    if (Large(n))
      ::operator delete(p, std::align_val_t{kHugePage});
    else
      ::operator delete(p);
  }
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
