/*
 * Keeps int32 values in a vector whose size is the capacity, with count_ marking the used prefix.
 * Add and Put grow storage and clear sorted_; Delete shifts the tail down, which keeps any order.
 * IndexOf uses binary search only while sorted_ is set after Sort, and scans linearly otherwise.
 */
#include "engine/network/TIntegerList.h"

#include <cstddef>
#include <utility>

namespace kvnet {

int32_t TIntegerList::Add(int32_t value) {
  if (count_ == Capacity()) {
    const int32_t cap = Capacity();
    // Capacities up to 8 grow by 4, up to 64 by 16, and beyond that by a quarter: 100 grows to
    // 125.
    const int32_t grow = cap > 64 ? cap / 4 : (cap > 8 ? 16 : 4);
    items_.resize(static_cast<size_t>(cap) + grow, 0);
  }
  items_[count_] = value;
  sorted_ = false;
  return count_++;
}

void TIntegerList::Put(int32_t index, int32_t value) {
  if (index < 0) return;
  // Growth rounds past the index to a multiple of 32: index 40 gives capacity 64, and the skipped
  // slots become zero entries inside count_.
  if (index >= Capacity()) items_.resize((static_cast<size_t>(index) / 32 + 1) * 32, 0);
  items_[index] = value;
  if (index >= count_) count_ = index + 1;
  sorted_ = false;
}

void TIntegerList::Delete(int32_t index) {
  if (index < 0 || index >= count_) return;
  for (int32_t i = index; i + 1 < count_; ++i) items_[i] = items_[i + 1];
  // The vacated last slot is zeroed, so slots beyond count_ stay 0.
  items_[--count_] = 0;
}

void TIntegerList::Clear() {
  items_.clear();
  items_.shrink_to_fit();
  count_ = 0;
}

void TIntegerList::SetCapacity(int32_t n) {
  if (n < 0) return;
  items_.resize(static_cast<size_t>(n), 0);
  if (count_ > n) count_ = n;
}

void TIntegerList::QuickSort(int32_t lo, int32_t hi) {
  while (lo < hi) {
    int32_t i = lo, j = hi;
    // The 64-bit sum keeps lo + hi from overflowing when the middle index is computed.
    const int32_t pivot = items_[(static_cast<int64_t>(lo) + hi) / 2];
    while (i <= j) {
      while (items_[i] < pivot) ++i;
      while (pivot < items_[j]) --j;
      if (i <= j) {
        std::swap(items_[i], items_[j]);
        ++i;
        --j;
      }
    }
    // Recurse on the smaller side so the stack stays shallow on any input.
    if (j - lo < hi - i) {
      if (lo < j) QuickSort(lo, j);
      lo = i;
    } else {
      if (i < hi) QuickSort(i, hi);
      hi = j;
    }
  }
}

void TIntegerList::Sort() {
  if (count_ > 1) QuickSort(0, count_ - 1);
  sorted_ = true;
}

int32_t TIntegerList::IndexOf(int32_t value) const {
  if (sorted_) {
    int32_t lo = 0, hi = count_ - 1;
    while (lo <= hi) {
      const int32_t mid = lo + (hi - lo) / 2;
      if (items_[mid] == value) return mid;
      if (value < items_[mid]) hi = mid - 1; else lo = mid + 1;
    }
    return -1;
  }
  for (int32_t i = 0; i < count_; ++i)
    if (items_[i] == value) return i;
  return -1;
}

}  // namespace kvnet
