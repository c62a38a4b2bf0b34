#include "platform/files/ReplaceFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>

namespace platform::files {
namespace fs = std::filesystem;

namespace {

fs::path FolderOf(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

// Temporaries of earlier saves of path that were cut short stay beside it for good unless a later
// save removes them; only those left by a writer that ended are.
void RemoveLeftoverTemporaries(const fs::path& path) {
  const std::string prefix = path.filename().string() + ".tmp";
  std::error_code ec;
  fs::directory_iterator it(FolderOf(path), ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const pid_t writer = WriterOfName(std::string_view(name).substr(prefix.size()));
    if (writer == 0 || !IsAbandoned(it->path(), writer)) continue;
    std::error_code removeError;
    fs::remove(it->path(), removeError);
  }
}

constexpr std::string_view kNameChars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr size_t kRandomChars = 8;

// Tries names "<prefix><pid>-<random>" until create (an exclusive creation, false with errno set
// when it fails) makes one.
fs::path CreateOwn(const fs::path& prefix, bool (*create)(const fs::path&)) {
  std::random_device random;
  std::uniform_int_distribution<size_t> pick(0, kNameChars.size() - 1);
  for (int attempt = 0;; ++attempt) {
    std::string rest = std::to_string(::getpid()) + '-';
    for (size_t i = 0; i < kRandomChars; ++i) rest += kNameChars[pick(random)];
    fs::path path = prefix;
    path += rest;
    if (create(path)) return path;
    if (errno != EEXIST || attempt == 100)
      throw std::system_error(errno, std::generic_category(), "cannot create " + path.string());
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

fs::path CreateOwnFile(const fs::path& prefix) {
  return CreateOwn(prefix, [](const fs::path& p) {
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    ::close(fd);
    return true;
  });
}

fs::path CreateOwnFolder(const fs::path& prefix) {
  return CreateOwn(prefix, [](const fs::path& p) { return ::mkdir(p.c_str(), 0777) == 0; });
}

pid_t WriterOfName(std::string_view rest) {
  const size_t dash = rest.find('-');
  const std::string_view digits = rest.substr(0, dash);
  if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos) return 0;
  if (dash != std::string_view::npos) {
    const std::string_view random = rest.substr(dash + 1);
    if (random.size() != kRandomChars || random.find_first_not_of(kNameChars) != std::string_view::npos) return 0;
  }
  return static_cast<pid_t>(std::stol(std::string(digits)));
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
  fs::path tmp = path;
  tmp += ".tmp";
  try {
    tmp = CreateOwnFile(tmp);
  } catch (const std::exception& e) {
    throw ReplaceError(ReplaceError::Stage::Write, "cannot write " + path.string() + ": " + e.what());
  }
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
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "cannot open " + tmp.string());
    const bool written = WriteAll(fd, bytes);
    const int writeErrno = errno;
    if (::close(fd) != 0 || !written)
      throw std::system_error(written ? errno : writeErrno, std::generic_category(), "cannot write " + tmp.string());
  });
}

}  // namespace platform::files
