#pragma once
// One numeric column of an existing attribute table beside the network (dBase ".DBF" or a
// native ".DAT" with its ".tab" description), overwritten record by record.
#include <cstdint>
#include <cstdio>
#include <string>

namespace kvnet {

class TResultTable {
 public:
  ~TResultTable();
  // 0, or -32 when the table cannot be opened for reading and writing.
  int32_t Open(const std::string& path);
  // 0; -20 when the column is missing; -21 when it is not numeric with width 11 and 3 decimals.
  int32_t FindColumn(const std::string& name);
  // Writes the value into record k (1-based); records beyond the table's count are skipped.
  void Write(int64_t k, double value);
  void Close();

 private:
  std::FILE* f_ = nullptr;
  std::string path_;
  uint32_t records_ = 0;
  uint16_t headerLength_ = 0, recordLength_ = 0;
  int64_t columnOffset_ = -1;
};

}  // namespace kvnet
