// A resizable set of bits indexed from 0, one bit per link or node.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kvnet {

class TBits {
 public:
  size_t Size() const { return size_; }
  // Keeps the bits below the new size; new bits are clear.
  void Resize(size_t n) {
    words_.resize((n + 63) / 64, 0);
    if (n < size_ && n % 64 != 0) words_[n / 64] &= (uint64_t{1} << (n % 64)) - 1;
    size_ = n;
  }
  void Clear() { words_.clear(); size_ = 0; }
  void ClearAll() { std::fill(words_.begin(), words_.end(), uint64_t{0}); }
  bool Get(size_t i) const { return i < size_ && (words_[i >> 6] >> (i & 63)) & 1; }
  void Set(size_t i) { if (i < size_) words_[i >> 6] |= uint64_t{1} << (i & 63); }
  void Reset(size_t i) { if (i < size_) words_[i >> 6] &= ~(uint64_t{1} << (i & 63)); }
  void Put(size_t i, bool v) { v ? Set(i) : Reset(i); }
  const std::vector<uint64_t>& Words() const { return words_; }
  void AssignWords(const TBits& other) { words_ = other.words_; size_ = other.size_; }
  size_t MemoryBytes() const { return words_.capacity() * sizeof(uint64_t); }

 private:
  std::vector<uint64_t> words_;
  size_t size_ = 0;
};

}  // namespace kvnet
