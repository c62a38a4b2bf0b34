// Two-way index between link numbers and external IDs, kept in index.bin.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace kvnet {

class TExternID {
 public:
  // Builds directory + "index.bin" from one ID per link (text lines or table values).
  static int32_t Import(const std::vector<std::string>& ids, bool forceNumeric,
                        const std::string& directory);
  int32_t Open(const std::string& directory, bool cache);
  void Close();
  bool IsOpen() const { return open_; }
  int32_t FindIndex(const std::string& id);
  std::string FindID(int32_t link);
  int32_t W() const { return w_; }
  int32_t LastPosition() const { return last_; }

 private:
  bool ReadAt(int64_t offset, void* dst, size_t n);
  std::mutex lock_;
  int32_t w_ = 0;
  int32_t last_ = -1;
  int32_t v_ = 4;
  bool open_ = false;
  bool cached_ = false;
  std::string data_;  // cached mode
  int fd_ = -1;       // on-demand mode
  int64_t size_ = 0;
};

}  // namespace kvnet
