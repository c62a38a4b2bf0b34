// The engine's growable list of 32-bit integers; sorts itself and then answers by binary search.
#pragma once
#include <cstdint>
#include <vector>

namespace kvnet {

class TIntegerList {
 public:
  int32_t Add(int32_t value);
  int32_t Get(int32_t index) const { return items_[index]; }
  void Put(int32_t index, int32_t value);
  void Delete(int32_t index);
  void Clear();
  void SetCapacity(int32_t n);
  void Sort();
  int32_t IndexOf(int32_t value) const;
  int32_t Count() const { return count_; }
  int32_t Capacity() const { return static_cast<int32_t>(items_.size()); }
  bool Sorted() const { return sorted_; }
  const int32_t* Data() const { return items_.data(); }

 private:
  void QuickSort(int32_t lo, int32_t hi);
  std::vector<int32_t> items_;  // size() is the capacity
  int32_t count_ = 0;
  bool sorted_ = false;
};

}  // namespace kvnet
