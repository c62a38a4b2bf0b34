// Reader of coord3.bin, the intermediate shape points of the links: all in memory (cached) or
// link by link on demand under a lock.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/network/KVTypes.h"
#include "engine/network/Scrambler.h"

namespace kvnet {

class TCoord3Read {
 public:
  explicit TCoord3Read(int32_t key);
  ~TCoord3Read();
  TCoord3Read(const TCoord3Read&) = delete;
  TCoord3Read& operator=(const TCoord3Read&) = delete;

  // Opens directory + "coord3.bin" when it exists; failures leave the reader closed.
  void Open(const std::string& directory, bool cached);
  // Fills points 1..d with the link's d shape points, LastIndex = d + 1. -46 when unavailable.
  int32_t GetPoints(int32_t link, TSegments& segments);
  int32_t PointCount(int32_t link);
  int32_t GetPoint(int32_t link, int32_t index, double& x, double& y);
  int32_t EndPoint(int32_t link, bool first, double& x, double& y);
  int32_t IsOpen() const { return status_; }
  uint32_t LinkCount() const { return k_; }
  bool Cached() const { return cached_; }
  size_t MemoryBytes() const;

 private:
  // Byte range [start, end) of a link's points, clamped to whole records inside the file.
  bool LinkRange(int32_t link, int64_t& start, int64_t& count);
  uint32_t ReadWordAt(int64_t byteOffset);
  TFloatPoint ReadPointAt(int64_t byteOffset);
  void Close();

  int32_t status_ = 0;
  int32_t key_ = 0;
  uint32_t k_ = 0;
  std::mutex lock_;
  bool cached_ = false;
  const uint8_t* map_ = nullptr;  // the mapped file while open on demand (and during a cached open)
  int64_t fileSize_ = 0;
  T32EnCoderArray scrambler_;
  // Cached mode: points of link i are points_[first_[i-1] .. first_[i]-1].
  std::vector<uint32_t> first_;
  std::vector<TFloatPoint> points_;
};

}  // namespace kvnet
