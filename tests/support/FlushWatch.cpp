/*
 * Records every fsync the test program makes while a FlushWatch lives: this fsync, defined in the
 * program, is found before the C library's, notes what was flushed and then calls the library's.
 * The watch and fsync share the namespace-scope state under one mutex; constructing a watch sets
 * the watched path and clears what was seen, destroying it stops recording, and flushes() copies
 * the list out.
 */
#include "tests/support/FlushWatch.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>

#include "tests/support/TestEnv.h"

namespace tramanta::test {
namespace {

std::mutex mutex;
bool watching = false;
std::filesystem::path watched;
std::vector<Flush> seen;

}  // namespace

FlushWatch::FlushWatch(std::filesystem::path file) {
  const std::lock_guard<std::mutex> lock(mutex);
  watching = true;
  watched = std::move(file);
  seen.clear();
}

FlushWatch::~FlushWatch() {
  const std::lock_guard<std::mutex> lock(mutex);
  watching = false;
}

std::vector<Flush> FlushWatch::flushes() const {
  const std::lock_guard<std::mutex> lock(mutex);
  return seen;
}

std::optional<size_t> FlushWatch::firstOf(std::string_view prefix) const {
  const std::vector<Flush> all = flushes();
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i].name.rfind(prefix, 0) == 0) return i;
  return std::nullopt;
}

}  // namespace tramanta::test

// The program's fsync, in the engine's library too: it is looked up in the program first.
extern "C" int fsync(int fd) {
  using Real = int (*)(int);
  // Looked up once; RTLD_NEXT skips this definition and finds the next fsync, the C library's.
  static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "fsync"));
  {
    using namespace tramanta::test;
    const std::lock_guard<std::mutex> lock(mutex);
    if (watching) {
      Flush f;
      char target[4096];
      // The descriptor's path comes from its /proc link; readlink adds no terminator, so exactly n
      // bytes are taken.
      const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
      if (n > 0) f.name = std::filesystem::path(std::string(target, static_cast<size_t>(n))).filename().string();
      struct stat st {};
      if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) f.size = st.st_size;
      f.watchedThen = ReadFileBytes(watched);
      seen.push_back(std::move(f));
    }
  }
  return real ? real(fd) : 0;
}
