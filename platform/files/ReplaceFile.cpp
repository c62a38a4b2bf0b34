#include "platform/files/ReplaceFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace platform::files {
namespace fs = std::filesystem;

namespace {

fs::path FolderOf(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

// Temporaries of earlier saves of path that were cut short (<name>.tmp<pid>) stay beside it for
// good unless a later save removes them; only those left by a writer that ended are.
void RemoveLeftoverTemporaries(const fs::path& path) {
  const std::string prefix = path.filename().string() + ".tmp";
  std::error_code ec;
  fs::directory_iterator it(FolderOf(path), ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string digits = name.substr(prefix.size());
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    if (!IsAbandoned(it->path(), static_cast<pid_t>(std::stol(digits)))) continue;
    std::error_code removeError;
    fs::remove(it->path(), removeError);
  }
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool FlushToDisk(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  return ::close(fd) == 0 && synced;
}

}  // namespace

fs::path TemporaryOf(const fs::path& path) {
  fs::path tmp = path;
  tmp += ".tmp" + std::to_string(::getpid());
  return tmp;
}

bool IsAbandoned(const fs::path& entry, pid_t writer) {
  if (writer <= 0 || writer == ::getpid()) return false;
  if (::kill(writer, 0) == 0 || errno != ESRCH) return false;  // that writer may still run here
  struct stat st;
  if (::lstat(entry.c_str(), &st) != 0) return false;
  const auto changed = std::chrono::system_clock::from_time_t(st.st_mtim.tv_sec);
  return std::chrono::system_clock::now() - changed >= kAbandonedAfter;
}

void ReplaceFile(const fs::path& path, const std::function<void(const fs::path& temp)>& write) {
  RemoveLeftoverTemporaries(path);
  const fs::path tmp = TemporaryOf(path);
  std::error_code ec;
  try {
    write(tmp);
  } catch (const std::exception& e) {
    fs::remove(tmp, ec);
    throw ReplaceError(ReplaceError::Stage::Write, "cannot write " + path.string() + ": " + e.what());
  }
  // A replaced file keeps its permissions.
  struct stat old;
  if (::stat(path.c_str(), &old) == 0) ::chmod(tmp.c_str(), old.st_mode & 07777);
  // On disk before the rename: a power cut then leaves the old file or the new one, never an
  // empty or partly written one under the file's name.
  if (!FlushToDisk(tmp)) {
    const std::string why = std::strerror(errno);
    fs::remove(tmp, ec);
    throw ReplaceError(ReplaceError::Stage::Write, "cannot write " + path.string() + ": " + why);
  }
  fs::rename(tmp, path, ec);
  if (ec) {
    const std::string why = ec.message();
    fs::remove(tmp, ec);
    throw ReplaceError(ReplaceError::Stage::Replace, "cannot replace " + path.string() + ": " + why);
  }
  // The rename itself is made lasting with the folder; a folder that cannot be synced still
  // holds the old or the new file.
  const int dirFd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
}

void ReplaceFileBytes(const fs::path& path, std::string_view bytes) {
  ReplaceFile(path, [&](const fs::path& tmp) {
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "cannot create " + tmp.string());
    const bool written = WriteAll(fd, bytes);
    const int writeErrno = errno;
    if (::close(fd) != 0 || !written)
      throw std::system_error(written ? errno : writeErrno, std::generic_category(), "cannot write " + tmp.string());
  });
}

}  // namespace platform::files
