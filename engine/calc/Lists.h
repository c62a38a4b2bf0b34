#pragma once
// Small containers of the calculation component: stops, via entries, isochrone
// steps and points of interest.
#include <cstdint>
#include <string>
#include <vector>

namespace kvnet {

struct TLocation {
  int32_t Link = 0;
  double Percent = 0;  // fraction along the link from its from-node
};

struct TVia {
  std::string Name;  // UTF-8
  double Time = 0;   // stop time in minutes
};

// Ascending set of positive doubles without duplicates.
class TStepList {
 public:
  TStepList() : values_(10) {}
  void Add(double x);
  void Clear() { last_ = -1; }
  double Get(int32_t i) const;
  int32_t Count() const { return last_ + 1; }
  int32_t Capacity() const { return static_cast<int32_t>(values_.size()); }

 private:
  int32_t last_ = -1;
  std::vector<double> values_;
};

struct TPOI {
  int32_t Link = 0;
  double Percent = 0;
  std::string Text;
};

// Growth shared by the two point-of-interest containers.
inline int32_t GrowDelta(int32_t capacity) {
  if (capacity > 64) return capacity / 4;
  if (capacity > 8) return 16;
  return 4;
}

class TPOIList {
 public:
  int32_t Add(const TPOI& p);
  void Clear();
  TPOI Get(int32_t i) const { return entries_[static_cast<size_t>(i)]; }
  int32_t Count() const { return count_; }
  int32_t Capacity() const { return capacity_; }
  int32_t LongestText() const { return longest_; }

 private:
  std::vector<TPOI> entries_;
  int32_t count_ = 0, capacity_ = 0, longest_ = 0;
};

struct TPOIcost {
  int32_t Index = 0;
  double Cost = 0;
  double Extra = 0;
};

class TPOIcostList {
 public:
  int32_t Add(const TPOIcost& e);
  void Clear();
  TPOIcost Get(int32_t i) const { return entries_[static_cast<size_t>(i)]; }
  int32_t Count() const { return count_; }
  void Sort();

 private:
  void QuickSort(int32_t lo, int32_t hi);
  std::vector<TPOIcost> entries_;
  int32_t count_ = 0, capacity_ = 0;
};

}  // namespace kvnet
