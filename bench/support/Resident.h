// The process's resident memory, for benchmarks that report what their structures cost.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdio>

namespace benchsupport {

inline int64_t ResidentBytes() {
  long pages = 0, resident = 0;
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
  std::fclose(f);
  return static_cast<int64_t>(resident) * sysconf(_SC_PAGESIZE);
}

}  // namespace benchsupport
