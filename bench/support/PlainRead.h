// Reads a file whole with plain read() calls into buf: the floor a network load is measured
// against.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

namespace benchsupport {

inline void PlainRead(const std::filesystem::path& path, std::vector<char>& buf) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  buf.resize(std::filesystem::file_size(path));
  size_t got = 0;
  while (fd >= 0 && got < buf.size()) {
    const ssize_t r = ::read(fd, buf.data() + got, buf.size() - got);
    if (r <= 0) break;
    got += static_cast<size_t>(r);
  }
  if (fd >= 0) ::close(fd);
}

}  // namespace benchsupport
