// Two-way index between link numbers and external IDs, kept in index.bin: per link its ID by
// position, and the links sorted by ID for binary search.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace kvnet {

class TExternID {
 public:
  ~TExternID() { Close(); }
  // Builds directory + "index.bin" from one ID per link, the n-th for link n. Numeric IDs are
  // int32 values sorted by value; any other input is text cut to at most 100 bytes.
  // `forceNumeric` takes the IDs as numbers without scanning (integer table fields).
  int32_t Import(const std::vector<std::string>& ids, bool forceNumeric, const std::string& directory);
  int32_t Open(const std::string& directory, bool cache);
  void Close();
  bool IsOpen() const { return open_; }
  // The link of an ID, 0 when absent; -19 when the index is not open.
  int32_t FindIndex(const std::string& id);
  // The ID of a link; empty when absent or the index is not open.
  std::string FindID(int32_t link);
  int32_t W() const { return w_; }
  int32_t LastPosition() const { return last_; }

  // Pairs sorted in memory at a time; longer inputs are merged from temporary runs.
  static constexpr size_t kRunSize = 100000;
  // Folder of the last import's temporary runs (removed when the import ends).
  const std::string& LastTempFolder() const { return lastTemp_; }
  int32_t LastRunCount() const { return lastRuns_; }

 private:
  bool ReadAt(int64_t offset, void* dst, size_t n);
  std::mutex lock_;
  int32_t w_ = 0;
  int32_t last_ = -1;
  int32_t v_ = 4;
  bool open_ = false;
  std::string data_;  // cached mode
  int fd_ = -1;       // on-demand mode
  int64_t size_ = 0;
  std::string lastTemp_;
  int32_t lastRuns_ = 0;
};

}  // namespace kvnet
