// Sees the flushes of a test program that links it: it stands in for the C library's fsync (then
// calls it), so a test can tell what a save flushed, and whether before or after its rename.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tramanta::test {

// One fsync: the name of what it flushed (a file or a folder), the file's size (-1 for a folder)
// and what the watched file held at that moment.
struct Flush {
  std::string name;
  long long size = -1;
  std::string watchedThen;
};

// Records every fsync of the program while it lives.
class FlushWatch {
 public:
  explicit FlushWatch(std::filesystem::path watched);
  ~FlushWatch();
  FlushWatch(const FlushWatch&) = delete;
  FlushWatch& operator=(const FlushWatch&) = delete;
  std::vector<Flush> flushes() const;
  // The index in flushes() of the first flush of what is named with prefix.
  std::optional<size_t> firstOf(std::string_view prefix) const;
};

}  // namespace tramanta::test
