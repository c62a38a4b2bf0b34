// coord3.bin: K offset words, then the 16-byte points of link 1, 2, ... K. Every word is
// scrambled by its own position, so one link's points are read without what precedes them.
// On-demand mode maps the file and reads a link's words from the mapping under the lock.
#include "engine/network/TCoord3Read.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "engine/network/NetworkFiles.h"

namespace kvnet {

// The scrambler is built from the same key; until Open succeeds status_ stays 0, so every lookup
// returns its error code without touching map_.
TCoord3Read::TCoord3Read(int32_t key) : key_(key), scrambler_(key) {}

TCoord3Read::~TCoord3Read() { Close(); }

void TCoord3Read::Close() {
  // Close unmaps only when a mapping exists and resets status_, but leaves first_, points_ and k_
  // alone, which is why the cached branch of Open saves and restores status_ around its own call.
  if (map_ != nullptr) ::munmap(const_cast<uint8_t*>(map_), static_cast<size_t>(fileSize_));
  map_ = nullptr;
  status_ = 0;
}

size_t TCoord3Read::MemoryBytes() const {
  // Counts the capacity reserved by the two cached vectors; the mapping used in on-demand mode is
  // not part of the figure.
  return first_.capacity() * sizeof(uint32_t) + points_.capacity() * sizeof(TFloatPoint);
}

uint32_t TCoord3Read::ReadWordAt(int64_t byteOffset) {
  uint32_t w;
  std::memcpy(&w, map_ + byteOffset, 4);
  // A word's position is its index in 32-bit words from the start of the file, so the offset word
  // of link 3 at byte 8 decodes with position 2; memcpy avoids an unaligned load from the mapping.
  return scrambler_.DecodeWordAt(w, static_cast<uint64_t>(byteOffset) / 4);
}

TFloatPoint TCoord3Read::ReadPointAt(int64_t byteOffset) {
  uint32_t w[4];
  std::memcpy(w, map_ + byteOffset, 16);
  const uint64_t p = static_cast<uint64_t>(byteOffset) / 4;
  // X decodes from words p and p + 1 and Y from p + 2 and p + 3, so a record at byte 32 uses
  // positions 8 and 10; callers keep the 16 bytes inside the file through LinkRange's count.
  return {scrambler_.DecodeDoubleAt(w[0], w[1], p), scrambler_.DecodeDoubleAt(w[2], w[3], p + 2)};
}

bool TCoord3Read::LinkRange(int32_t link, int64_t& start, int64_t& count) {
  // Offsets are not trusted: a range outside the file or running backwards holds no points.
  start = ReadWordAt(4 * (static_cast<int64_t>(link) - 1));
  // Link K has no following offset word, so it runs to the end of the file. Example: start 100,
  // end 150, file 140 bytes gives (140 - 100) / 16 = 2 records, and the trailing 8 bytes are
  // dropped.
  const int64_t end = static_cast<uint32_t>(link) == k_ ? fileSize_ : ReadWordAt(4 * static_cast<int64_t>(link));
  if (start > fileSize_ || end <= start) {
    count = 0;
    return true;
  }
  count = (std::min(end, fileSize_) - start) / 16;
  // Every outcome returns true; the reported count is the only result callers rely on.
  return true;
}

void TCoord3Read::Open(const std::string& directory, bool cached) {
  // Reopening drops the previous mapping and any cached points before anything new is read.
  Close();
  first_.clear();
  points_.clear();
  const std::string path = directory + kCoord3File;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  // A file shorter than one word has no first offset, so it is rejected and the reader stays
  // closed.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 4) {
    ::close(fd);
    return;
  }
  fileSize_ = st.st_size;
  // The mapping stays valid after the descriptor is closed on the next line.
  void* m = ::mmap(nullptr, static_cast<size_t>(fileSize_), PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (m == MAP_FAILED) return;
  map_ = static_cast<const uint8_t*>(m);
  // The first offset word is where link 1's points begin, right after the K offset words; a first
  // word of 40 gives 10 links.
  k_ = ReadWordAt(0) / 4;
  // The offset table cannot run past the file.
  k_ = static_cast<uint32_t>(std::min<int64_t>(k_, fileSize_ / 4));
  cached_ = cached;
  status_ = 1;
  // In on-demand mode the mapping is kept, and the MADV_RANDOM hint suits reads that jump from
  // link to link.
  if (!cached) {
    ::madvise(const_cast<uint8_t*>(map_), static_cast<size_t>(fileSize_), MADV_RANDOM);
    return;
  }
  try {
    // first_ holds running totals with first_[0] = 0, so link l owns cached points first_[l-1] up
    // to first_[l] - 1.
    first_.assign(static_cast<size_t>(k_) + 1, 0);
    uint64_t total = 0;
    for (uint32_t l = 1; l <= k_; ++l) {
      int64_t start, count;
      LinkRange(static_cast<int32_t>(l), start, count);
      total += static_cast<uint64_t>(count);
      // Ranges that overlap claim more points than the file holds: such a file is read on
      // demand rather than copied many times over.
      if (total > static_cast<uint64_t>(fileSize_) / 16) {
        // The reader stays open and falls back to on-demand mode with the mapping still in place.
        first_.clear();
        cached_ = false;
        return;
      }
      first_[l] = static_cast<uint32_t>(total);
    }
    points_.resize(total);
    for (uint32_t l = 1; l <= k_; ++l) {
      int64_t start, count;
      LinkRange(static_cast<int32_t>(l), start, count);
      for (int64_t i = 0; i < count; ++i) points_[first_[l - 1] + i] = ReadPointAt(start + 16 * i);
    }
  } catch (...) {
    // An allocation failure leaves the reader closed and both vectors empty.
    first_.clear();
    points_.clear();
    Close();
    return;
  }
  const int32_t keep = status_;
  // Cached queries read only first_ and points_, so status_ must survive Close even though map_
  // becomes null.
  Close();  // cached mode does not keep the file
  status_ = keep;
}

int32_t TCoord3Read::GetPoints(int32_t link, TSegments& segments) {
  if (status_ != 1 || link < 1 || static_cast<uint32_t>(link) > k_) return -46;
  auto fill = [&](int64_t d, auto pointAt) {
    // Points grows to d + 2 entries but never shrinks; only entries 1..d and LastIndex are
    // written. A link with 3 points fills Points[1..3] and sets LastIndex to 4.
    if (segments.Points.size() < static_cast<size_t>(d) + 2) segments.Points.resize(static_cast<size_t>(d) + 2);
    segments.LastIndex = static_cast<int32_t>(d + 1);
    for (int64_t i = 1; i <= d; ++i) segments.Points[i] = pointAt(i);
  };
  if (cached_) {
    const uint64_t f = first_[link - 1], d = first_[link] - f;
    fill(static_cast<int64_t>(d), [&](int64_t i) { return points_[f + i - 1]; });
    return 0;
  }
  // Only the on-demand path takes lock_ for its reads of the mapping; the cached path reads
  // vectors filled during Open.
  std::lock_guard<std::mutex> guard(lock_);
  int64_t start, count;
  LinkRange(link, start, count);
  fill(count, [&](int64_t i) { return ReadPointAt(start + 16 * (i - 1)); });
  return 0;
}

int32_t TCoord3Read::PointCount(int32_t link) {
  if (status_ != 1 || link < 1 || static_cast<uint32_t>(link) > k_) return -46;
  if (cached_) return static_cast<int32_t>(first_[link] - first_[link - 1]);
  std::lock_guard<std::mutex> guard(lock_);
  int64_t start, count;
  LinkRange(link, start, count);
  return static_cast<int32_t>(count);
}

int32_t TCoord3Read::GetPoint(int32_t link, int32_t index, double& x, double& y) {
  if (status_ != 1 || link < 1 || static_cast<uint32_t>(link) > k_) return -46;
  if (cached_) {
    const uint64_t f = first_[link - 1], d = first_[link] - f;
    // Index is 1-based; -30 marks an index outside 1..d, and a link with no points rejects every
    // index.
    if (index < 1 || static_cast<uint64_t>(index) > d) return -30;
    x = points_[f + index - 1].X;
    y = points_[f + index - 1].Y;
    return 0;
  }
  std::lock_guard<std::mutex> guard(lock_);
  int64_t start, count;
  LinkRange(link, start, count);
  if (index < 1 || index > count) return -30;
  const TFloatPoint p = ReadPointAt(start + 16 * (static_cast<int64_t>(index) - 1));
  x = p.X;
  y = p.Y;
  return 0;
}

int32_t TCoord3Read::EndPoint(int32_t link, bool first, double& x, double& y) {
  // Unlike the other lookups, an unavailable reader or bad link here returns -10, and -1 means the
  // link has no points.
  if (status_ != 1 || link < 1 || static_cast<uint32_t>(link) > k_) return -10;
  if (cached_) {
    const uint64_t f = first_[link - 1], d = first_[link] - f;
    if (d == 0) return -1;
    // first picks the link's first point, otherwise its last; a link with one point gives the same
    // point both ways.
    const TFloatPoint& p = points_[first ? f : f + d - 1];
    x = p.X;
    y = p.Y;
    return 0;
  }
  std::lock_guard<std::mutex> guard(lock_);
  int64_t start, count;
  LinkRange(link, start, count);
  if (count == 0) return -1;
  const TFloatPoint p = ReadPointAt(first ? start : start + 16 * (count - 1));
  x = p.X;
  y = p.Y;
  return 0;
}

}  // namespace kvnet
