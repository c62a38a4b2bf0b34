#pragma once
// Binary min-heaps of fixed-size search records, ordered by a float key.
// No decrease-key: searches push a fresh record on every improvement and skip
// stale ones when popping. Capacity is kept between searches.
#include <cmath>
#include <cstdint>
#include <vector>

namespace kvnet {

// Node-mode search record.
struct TPQItem {
  int32_t FromNode = 0;  // 0 in a popped record: the heap was empty
  int32_t Node = 0;
  int32_t Link = 0;
  float Cost = 0;
  float Extra = 0;
  float Key = 0;
};

// Turn-mode search record.
struct TPQturnItem {
  int32_t PrevLink = 0;
  int32_t EntryNode = 0;
  int32_t Link = 0;  // 0 in a popped record: the heap was empty
  int32_t ExitNode = 0;
  float Cost = 0;
  float Extra = 0;
  float Key = 0;
};

inline void MarkPoppedEmpty(TPQItem& o) { o.FromNode = 0; }
inline void MarkPoppedEmpty(TPQturnItem& o) { o.Link = 0; }

template <class Item>
class TBinaryHeap {
 public:
  TBinaryHeap() : capacity_(10000) { Grow(); }

  void Clear() { count_ = 0; }
  // The record the next Pop returns; only while Count() > 0.
  const Item& Top() const { return items_[1]; }
  int32_t Count() const { return count_; }
  int32_t Capacity() const { return capacity_; }

  void Grow() {
    // Round half to even, as the growth sequence 12000, 14400, 17280 ... expects.
    capacity_ = static_cast<int32_t>(std::nearbyint(static_cast<double>(capacity_) * 1.2));
    items_.resize(static_cast<size_t>(capacity_) + 1);
  }

  void Push(const Item& r) {
    if (count_ == capacity_) Grow();
    ++count_;
    uint32_t i = static_cast<uint32_t>(count_);
    Item* a = items_.data();
    while (i > 1) {
      const uint32_t p = i >> 1;
      if (a[p].Key > r.Key) {
        a[i] = a[p];
        i = p;
      } else {
        break;
      }
    }
    a[i] = r;
  }

  void Pop(Item& o) {
    if (count_ == 0) {
      MarkPoppedEmpty(o);
      return;
    }
    Item* a = items_.data();
    o = a[1];
    const Item last = a[count_];
    --count_;
    int32_t b = 1, c = 2;
    while (c <= count_) {
      if (c != count_ && a[c].Key >= a[c + 1].Key) ++c;
      if (last.Key > a[c].Key) {
        a[b] = a[c];
        b = c;
        c = 2 * c;
      } else {
        break;
      }
    }
    a[b] = last;
  }

 private:
  std::vector<Item> items_;
  int32_t count_ = 0;
  int32_t capacity_ = 0;
};

using TPQ = TBinaryHeap<TPQItem>;
using TPQturn = TBinaryHeap<TPQturnItem>;

}  // namespace kvnet
