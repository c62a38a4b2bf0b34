// The postal-code table in memory: not loaded until the first lookup, then 100,000 entries
// indexed by the code's value for the rest of the run. A failed or partial load is kept, so the
// file is read once at most.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/places/ZipCodeFile.h"

namespace RenderingZipCodes {

class ZipCodeTable {
 public:
  // Back to the not-loaded state: one empty entry.
  void Clear();
  // Fills the table from the file (entries of codes the file lacks stay empty).
  void Load(const std::filesystem::path& file);
  // Load, unless the table is loaded already.
  void LoadOnce(const std::filesystem::path& file) {
    if (!Loaded()) Load(file);
  }
  bool Loaded() const { return entries_.size() > 1; }
  // The number of times the file was read.
  int Loads() const { return loads_; }
  const ZipCodeRecord& Entry(size_t n) const { return entries_[n]; }
  size_t Size() const { return entries_.size(); }

 private:
  std::vector<ZipCodeRecord> entries_{1};
  int loads_ = 0;
};

// The record of a code as typed (blanks around allowed, 1000 and 01000 alike), with place and
// state in proper case and tidied; Place "-" when there is no such code. Loads the table from
// file on first use.
ZipCodeRecord LookupZipCode(ZipCodeTable& table, const std::filesystem::path& file, std::string_view text);

// Place and state texts as the program shows them: proper case, then the known spellings fixed.
std::string ShownPlaceName(std::string_view stored);

}  // namespace RenderingZipCodes
