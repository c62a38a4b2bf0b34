#pragma once
// Cost matrix of the stop-order heuristics: (m + 1) x (m + 1) Singles, 1-based,
// row and column 0 unused. Entry (i, j) is the cost of going from stop i to stop j.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kvnet {

// Forbids an entry: the network's unreachable value.
inline constexpr float TspForbidden = 1e38f;
// Fills the diagonal, so a stop never follows itself but the sums stay finite.
inline constexpr float TspDiagonal = TspForbidden / 2.0f;
// Opens an entry between the dummy stop and a stop that may end a path. Not 0, so
// a cost of 0 between two real stops is never mistaken for a dummy entry.
inline constexpr float TspOpen = 1e-37f;

class TspMatrix {
 public:
  TspMatrix() = default;
  explicit TspMatrix(int32_t m) { Resize(m); }

  // Sizes for stops 1..m and sets every entry to 0.
  void Resize(int32_t m) {
    m_ = m < 0 ? 0 : m;
    stride_ = m_ + 1;
    a_.assign(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(stride_), 0.0f);
  }
  int32_t Size() const { return m_; }

  float& operator()(int32_t i, int32_t j) { return a_[static_cast<std::size_t>(i) * stride_ + j]; }
  float operator()(int32_t i, int32_t j) const { return a_[static_cast<std::size_t>(i) * stride_ + j]; }
  const float* Row(int32_t i) const { return a_.data() + static_cast<std::size_t>(i) * stride_; }
  float* Row(int32_t i) { return a_.data() + static_cast<std::size_t>(i) * stride_; }

 private:
  int32_t m_ = 0;
  int32_t stride_ = 1;
  std::vector<float> a_ = std::vector<float>(1, 0.0f);
};

}  // namespace kvnet
