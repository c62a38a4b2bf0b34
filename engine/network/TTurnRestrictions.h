// Turn costs of link sequences, looked up by the searches in turn mode.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/network/TBits.h"
#include "engine/network/TIntegerList.h"

namespace kvnet {

class TTurnRestrictions {
 public:
  static constexpr int32_t kBuckets = 65003;

  explicit TTurnRestrictions(int32_t linkCount);

  // Sets, replaces (same sequence) or, with cost 0, deletes one restriction.
  void Add(float cost, const std::vector<int32_t>& links);
  void AddPair(int32_t first, int32_t second, float cost) { Add(cost, {first, second}); }
  // Cost of the two-link restriction (from, to); 0 when none. Negative = move forbidden.
  float TurnCost(int32_t fromLink, int32_t toLink) const {
    if (toLink < 0 || !lastLink_.Get(static_cast<size_t>(toLink))) return 0;
    return BucketCost(fromLink, toLink);
  }
  void Reset();
  // Throws std::ios_base::failure when the file cannot be written.
  void ExportText(const std::string& fileName) const;
  int32_t ExportBinary(const std::string& fileName) const;
  int32_t ImportBinary(const std::string& fileName);
  int32_t ExportPairs(const std::string& fileName) const;
  int32_t ImportPairs(bool clear, const std::string& fileName);

  int32_t Count() const { return count_; }
  int32_t LinkCount() const { return linkCount_; }

 private:
  struct Item {
    float Cost = 0;
    std::vector<int32_t> Links;
  };
  float BucketCost(int32_t fromLink, int32_t toLink) const;
  template <typename Fn> void ForEachLive(Fn fn) const;

  std::vector<Item> items_;
  TBits lastLink_;
  std::vector<TIntegerList> buckets_;  // kBuckets lists of item indexes
  int32_t linkCount_ = 0;
  int32_t count_ = 0;
  int32_t capacity_ = 0;
};

}  // namespace kvnet
