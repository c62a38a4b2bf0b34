/*
 * Opens path without blocking and uses that same descriptor to check that it is a regular file no
 * larger than maxBytes. It then reads the file in 64 KiB chunks into one string. A missing file
 * gives no value, and any other failure throws a ReadError of the matching kind.
 */
#include "platform/files/ReadRegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform::files {
namespace {

// Closes the descriptor on every return and on every throw below.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes) {
  Fd f;
  f.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (f.fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    throw ReadError(ReadError::Kind::Unreadable, "cannot open " + path.string());
  }
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) throw ReadError(ReadError::Kind::Unreadable, "cannot read " + path.string());
  if (!S_ISREG(st.st_mode)) throw ReadError(ReadError::Kind::NotRegular, path.string() + " is not a regular file");
  if (static_cast<std::uintmax_t>(st.st_size) > maxBytes)
    throw ReadError(ReadError::Kind::TooLarge, path.string() + " is too large");
  std::string bytes;
  // The stat size only presizes the buffer; the loop below decides how much is read.
  bytes.reserve(static_cast<size_t>(st.st_size));
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(f.fd, buf, sizeof buf);
    // A read cut short by a signal is retried rather than reported.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw ReadError(ReadError::Kind::Unreadable, "cannot read " + path.string());
    if (n == 0) break;
    // A file that grows while it is read is held to the same bound.
    if (bytes.size() + static_cast<size_t>(n) > maxBytes)
      throw ReadError(ReadError::Kind::TooLarge, path.string() + " is too large");
    bytes.append(buf, static_cast<size_t>(n));
  }
  return bytes;
}

}  // namespace platform::files
