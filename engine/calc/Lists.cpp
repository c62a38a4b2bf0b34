/*
 * Holds the bodies of the small containers. TStepList keeps values sorted in a fixed vector with
 * its own last index, and POI lists keep count and capacity apart from the vector's size.
 * TPOIcostList sorts by Cost in place.
 */
#include "engine/calc/Lists.h"

#include <utility>

namespace kvnet {

void TStepList::Add(double x) {
  // Duplicates are found by exact equality.
  for (int32_t i = 0; i <= last_; ++i)
    if (values_[static_cast<size_t>(i)] == x) return;
  // A full list grows by 10 slots before the insert.
  if (Count() == Capacity()) values_.resize(values_.size() + 10);
  int32_t at = last_ + 1;
  for (int32_t i = 0; i <= last_; ++i)
    if (values_[static_cast<size_t>(i)] >= x) {
      at = i;
      break;
    }
  // Entries from the insert point to the end shift right one slot, opening the gap at at.
  for (int32_t i = last_ + 1; i > at; --i) values_[static_cast<size_t>(i)] = values_[static_cast<size_t>(i - 1)];
  values_[static_cast<size_t>(at)] = x;
  ++last_;
}

double TStepList::Get(int32_t i) const {
  // Out-of-range indices, including any above 255, give 0.
  if (i < 0 || i > last_ || i > 255) return 0;
  return values_[static_cast<size_t>(i)];
}

int32_t TPOIList::Add(const TPOI& p) {
  if (count_ == capacity_) {
    // Capacity grows 0→4→8→12→28→44→60→76, and after that by a quarter (76→95).
    capacity_ += GrowDelta(capacity_);
    entries_.resize(static_cast<size_t>(capacity_));
  }
  entries_[static_cast<size_t>(count_)] = p;
  const int32_t len = static_cast<int32_t>(p.Text.size());
  if (len > longest_) longest_ = len;
  // Returns the new entry's 0-based index.
  return count_++;
}

void TPOIList::Clear() {
  entries_.clear();
  count_ = capacity_ = longest_ = 0;
}

int32_t TPOIcostList::Add(const TPOIcost& e) {
  if (count_ == capacity_) {
    capacity_ += GrowDelta(capacity_);
    entries_.resize(static_cast<size_t>(capacity_));
  }
  entries_[static_cast<size_t>(count_)] = e;
  return count_++;
}

void TPOIcostList::Clear() {
  entries_.clear();
  count_ = capacity_ = 0;
}

void TPOIcostList::Sort() {
  if (count_ > 1) QuickSort(0, count_ - 1);
}

// Partitions around the middle element's Cost, recurses on the left part and loops on the right.
void TPOIcostList::QuickSort(int32_t lo, int32_t hi) {
  while (lo < hi) {
    int32_t i = lo, j = hi;
    const double pivot = entries_[static_cast<size_t>((lo + hi) / 2)].Cost;
    while (i <= j) {
      while (entries_[static_cast<size_t>(i)].Cost < pivot) ++i;
      while (entries_[static_cast<size_t>(j)].Cost > pivot) --j;
      if (i <= j) {
        std::swap(entries_[static_cast<size_t>(i)], entries_[static_cast<size_t>(j)]);
        ++i;
        --j;
      }
    }
    if (lo < j) QuickSort(lo, j);
    lo = i;
  }
}

}  // namespace kvnet
