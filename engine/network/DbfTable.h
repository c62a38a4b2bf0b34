// Read-only access to a dBase table: fields, record count and field values as text.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kvnet {

class TDbfTable {
 public:
  // False when the file is missing or is not a dBase table.
  bool Open(const std::string& path);
  int32_t FieldCount() const { return static_cast<int32_t>(fields_.size()); }
  // 1-based index of the field with this name (case-insensitive), 0 when absent.
  int32_t FieldIndex(const std::string& name) const;
  char FieldType(int32_t field) const { return fields_[field - 1].Type; }
  int64_t RecordCount() const { return records_; }
  // Raw text of a field in a record (1-based), trailing and leading blanks removed.
  std::string Value(int64_t record, int32_t field) const;
  // The value as an integer: numbers rounded, anything outside int32 or not a number gives 0.
  int32_t IntValue(int64_t record, int32_t field) const;

 private:
  struct Field {
    std::string Name;
    char Type = 'C';
    uint32_t Offset = 0;
    uint32_t Length = 0;
  };
  std::vector<Field> fields_;
  std::string data_;
  int64_t records_ = 0;
  uint32_t headerSize_ = 0;
  uint32_t recordSize_ = 0;
};

}  // namespace kvnet
