/*
 * Reads a file with pread through one cached 8192-byte block, and throws TNetFileError on any read
 * outside the file. Typed reads go through ReadTyped, which loads the block holding the position.
 * ReadBulk first drains what the cached block already holds, then reads the rest straight into the
 * caller's memory without replacing the block. The position moves only through reads and Seek. The
 * descriptor opened by the constructor is closed by the destructor.
 */
#include "engine/network/FileStreamBuffer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kvnet {

namespace {
// Reads exactly n bytes at offset, or throws.
void PreadAll(int fd, void* dst, int64_t n, int64_t offset) {
  auto* p = static_cast<uint8_t*>(dst);
  while (n > 0) {
    // Each call is capped at 1 GiB; short reads loop with the offset advanced, and an interrupted
    // call is retried.
    const ssize_t r = ::pread(fd, p, static_cast<size_t>(std::min<int64_t>(n, 1 << 30)), offset);
    if (r < 0) {
      if (errno == EINTR) continue;
      throw TNetFileError("read error");
    }
    if (r == 0) throw TNetFileError("unexpected end of file");
    p += r;
    n -= r;
    offset += r;
  }
}
}  // namespace

TFileStreamBuffer::TFileStreamBuffer(const std::string& fileName) {
  fd_ = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) throw TNetFileError("cannot open " + fileName);
  struct stat st {};
  // Only regular files are accepted, and their size is fixed at open time.
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    throw TNetFileError("not a readable file: " + fileName);
  }
  size_ = st.st_size;
}

TFileStreamBuffer::~TFileStreamBuffer() {
  if (fd_ >= 0) ::close(fd_);
}

void TFileStreamBuffer::LoadBlock(int64_t b) {
  const int64_t start = b * kBlockSize;
  // The last block may be partial: with a 20000-byte file, block 2 starts at 16384 and holds 3616
  // bytes.
  const int64_t n = std::clamp<int64_t>(size_ - start, 0, kBlockSize);
  if (n > 0) PreadAll(fd_, block_, n, start);
  blockNumber_ = b;
  blockBytes_ = n;
}

int TFileStreamBuffer::ReadTyped(void* dst, int n) {
  if (position_ < 0 || position_ + n > size_) throw TNetFileError("read beyond end of file");
  const int64_t b = position_ / kBlockSize;
  if (b != blockNumber_) LoadBlock(b);
  const int64_t off = position_ % kBlockSize;
  // A typed value must lie within one block: at position 8190, a 4-byte read would need bytes up
  // to 8194 and throws.
  if (off + n > blockBytes_) throw TNetFileError("read beyond end of file");
  std::memcpy(dst, block_ + off, static_cast<size_t>(n));
  position_ += n;
  return n;
}

void TFileStreamBuffer::ReadBulk(void* dst, int64_t n) {
  if (n <= 0) return;
  if (position_ < 0 || n > size_ - position_) throw TNetFileError("read beyond end of file");
  auto* p = static_cast<uint8_t*>(dst);
  // Serve what the current block holds, then read whole runs straight into the caller's memory.
  if (position_ / kBlockSize == blockNumber_) {
    const int64_t off = position_ % kBlockSize;
    const int64_t take = std::min(n, blockBytes_ - off);
    if (take > 0) {
      std::memcpy(p, block_ + off, static_cast<size_t>(take));
      p += take;
      n -= take;
      position_ += take;
    }
  }
  if (n > 0) {
    PreadAll(fd_, p, n, position_);
    position_ += n;
  }
}

int64_t TFileStreamBuffer::Seek(int origin, int64_t offset) {
  // No range check here; an out-of-range position is rejected by the next read.
  if (origin == 0) position_ = offset;
  else if (origin == 1) position_ += offset;
  else position_ = size_ + offset;
  return position_;
}

std::string TFileStreamBuffer::ReadTextBlock() {
  // Length byte at offset 4, then 239 bytes; only min(length, 239) of them are kept, and the
  // position ends at 244.
  Seek(0, 4);
  uint8_t len = 0;
  ReadByte(len);
  char text[239];
  for (int i = 0; i < 239; ++i) {
    uint8_t c;
    ReadByte(c);
    text[i] = static_cast<char>(c);
  }
  return std::string(text, std::min<int>(len, 239));
}

}  // namespace kvnet
