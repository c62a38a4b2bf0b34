// Reads a file through one 8192-byte block held in memory. Reads beyond the end throw
// TNetFileError, which the loading members turn into their file error code.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

namespace kvnet {

class TNetFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TFileStreamBuffer {
 public:
  static constexpr int64_t kBlockSize = 8192;

  // Throws TNetFileError when the file cannot be opened for reading.
  explicit TFileStreamBuffer(const std::string& fileName);
  ~TFileStreamBuffer();
  TFileStreamBuffer(const TFileStreamBuffer&) = delete;
  TFileStreamBuffer& operator=(const TFileStreamBuffer&) = delete;

  int ReadByte(uint8_t& v) { return ReadTyped(&v, 1); }
  int ReadWord(uint16_t& v) { return ReadTyped(&v, 2); }
  int ReadLong(uint32_t& v) { return ReadTyped(&v, 4); }
  int ReadInt64(uint64_t& v) { return ReadTyped(&v, 8); }
  // Copies n bytes at the position, crossing blocks; large runs bypass the block.
  void ReadBulk(void* dst, int64_t n);
  // Origin 0: from the start; 1: from the position; other: from the end.
  int64_t Seek(int origin, int64_t offset);
  int64_t Size() const { return size_; }
  int64_t Position() const { return position_; }
  int64_t Remaining() const { return size_ > position_ ? size_ - position_ : 0; }
  // The coordinate-system text block at offset 4: a length byte and 239 bytes.
  std::string ReadTextBlock();

 private:
  int ReadTyped(void* dst, int n);
  void LoadBlock(int64_t b);

  int fd_ = -1;
  uint8_t block_[kBlockSize];
  int64_t position_ = 0;
  int64_t size_ = 0;
  int64_t blockNumber_ = -1;
  int64_t blockBytes_ = 0;  // bytes of the current block actually in the file
};

}  // namespace kvnet
