// Keyed scramblers of the network files. Scrambling is an exclusive-or with a keystream, so the
// same call scrambles (writers) and unscrambles (readers). Key 0 means the files are plain.
#pragma once
#include <cstdint>
#include <cstring>

namespace kvnet {

// Fixed constants of the network file format: every writer and reader must use these.
namespace scrambler {
// state = (state * M + C) mod Q with the product taken modulo 2^64 and a signed remainder.
// M and Q are both even and C is odd, so every state after the first step is odd: the stream
// never falls to state 0, which would leave the rest of a file plain.
inline constexpr uint64_t M = 0x9E3779B8u;                 // 2654435768
inline constexpr uint64_t C = 11;
inline constexpr int64_t Q = 4611686018427387902LL;        // 2 * (2^61 - 1)
inline constexpr int64_t S = 4294967296LL;                 // 2^32: every 32-bit key is advanced
// Seeds advance at most this many times; a bound both sides share, never reached in practice.
inline constexpr int kMaxSeedSteps = 1000;
extern const uint32_t kTable[1024];
}  // namespace scrambler

// Sequential scrambler: one keystream step per 32-bit, 16-bit or 8-bit value.
class T32EnCoder {
 public:
  explicit T32EnCoder(int32_t key);
  void ResetKeystream() { state_ = start_; }
  void Advance() {
    const uint64_t x = static_cast<uint64_t>(state_) * scrambler::M + scrambler::C;
    state_ = static_cast<int64_t>(x) % scrambler::Q;
  }
  uint32_t DecodeWord(uint32_t w) {
    if (state_ == 0) return w;
    w ^= static_cast<uint32_t>(state_);
    Advance();
    return w;
  }
  uint32_t DecodeWord16(uint32_t w) {
    if (state_ == 0) return w;
    w ^= static_cast<uint32_t>(state_) & 0xFFFFu;
    Advance();
    return w;
  }
  uint32_t DecodeByte(uint32_t w) {
    if (state_ == 0) return w;
    w ^= static_cast<uint32_t>(state_) & 0xFFu;
    Advance();
    return w;
  }
  float DecodeSingle(uint32_t w) {
    const uint32_t d = DecodeWord(w);
    float f;
    std::memcpy(&f, &d, 4);
    return f;
  }
  int64_t DecodeInt64(uint32_t lo, uint32_t hi) {
    const uint64_t l = DecodeWord(lo);
    const uint64_t h = DecodeWord(hi);
    return static_cast<int64_t>(l | (h << 32));
  }
  double DecodeDouble(uint32_t lo, uint32_t hi) {
    const int64_t v = DecodeInt64(lo, hi);
    double d;
    std::memcpy(&d, &v, 8);
    return d;
  }
  // Decodes n words in place, in file order.
  void DecodeWords(uint32_t* w, size_t n) {
    if (state_ == 0) return;
    for (size_t i = 0; i < n; ++i) w[i] = DecodeWord(w[i]);
  }
  void DecodeWords16(uint16_t* w, size_t n) {
    if (state_ == 0) return;
    for (size_t i = 0; i < n; ++i) w[i] = static_cast<uint16_t>(DecodeWord16(w[i]));
  }
  bool Plain() const { return start_ == 0; }
  int64_t State() const { return state_; }

 private:
  int64_t state_ = 0;
  int64_t start_ = 0;
};

// Position-keyed scrambler: every 32-bit word by its own position (byte offset div 4).
class T32EnCoderArray {
 public:
  explicit T32EnCoderArray(int32_t key) : key_(static_cast<uint32_t>(key)) {}
  uint32_t DecodeWordAt(uint32_t w, uint64_t p) const {
    if (key_ == 0) return w;
    return w ^ scrambler::kTable[(key_ + p) & 1023u];
  }
  int64_t DecodeInt64At(uint32_t lo, uint32_t hi, uint64_t p) const {
    const uint64_t l = DecodeWordAt(lo, p);
    const uint64_t h = DecodeWordAt(hi, p + 1);
    return static_cast<int64_t>(l | (h << 32));
  }
  double DecodeDoubleAt(uint32_t lo, uint32_t hi, uint64_t p) const {
    const int64_t v = DecodeInt64At(lo, hi, p);
    double d;
    std::memcpy(&d, &v, 8);
    return d;
  }
  bool Plain() const { return key_ == 0; }

 private:
  uint32_t key_;
};

}  // namespace kvnet
