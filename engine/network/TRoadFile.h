// One road-name slot: per link the index of its name, and the table of distinct names.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kvnet {

class TRoadFile {
 public:
  using ProgressMethod = std::function<void(void* sender, uint8_t progress)>;
  using ProgressProc = void (*)(uint8_t progress);

  TRoadFile();
  ~TRoadFile();

  static std::string NameFileName(int32_t id);    // "roadnameNN.bin"
  static std::string NumberFileName(int32_t id);  // "roadnumberNN.bin"

  int32_t Load(const std::string& folder, bool cache, int32_t linkCount, int32_t id, int32_t key);
  void Close();
  bool IsOpen() const { return open_; }
  uint32_t NameIndex(int32_t link) const { return indexes_[static_cast<size_t>(link) - 1]; }
  std::string LinkName(int32_t link) { return NameByIndex(static_cast<int64_t>(NameIndex(link))); }
  // Empty text for an index that names no record.
  std::string NameByIndex(int64_t index);
  int32_t K() const { return k_; }
  int32_t W() const { return w_; }
  int32_t EntryCount() const { return entryCount_; }

  int32_t CreateFromText(const std::string& input, const std::string& folder, int32_t id,
                         int32_t key);
  int32_t CreateFromTable(const std::string& table, const std::string& folder,
                          const std::string& fieldname1, const std::string& fieldname2,
                          int32_t fieldindex1, int32_t fieldindex2, int32_t id, int32_t key);

  ProgressMethod OnProgress;
  ProgressProc OnProgressProc = nullptr;
  void* Sender = nullptr;

 private:
  void ReportProgress(uint8_t value);
  // Runs both passes of the writers over a source of names.
  template <typename Source>
  int32_t CreateFrom(Source& source, const std::string& folder, int32_t id, int32_t key);

  std::vector<uint32_t> indexes_;
  std::string cachedNames_;  // cached mode: the whole roadname file
  int fd_ = -1;              // on-demand mode: the open roadname file
  int64_t namesSize_ = 0;
  int32_t k_ = 0;
  int32_t w_ = 0;
  int32_t entryCount_ = 0;
  std::vector<char> record_;
  std::mutex lock_;
  uint8_t lastProgress_ = 0;
  bool open_ = false;
};

}  // namespace kvnet
