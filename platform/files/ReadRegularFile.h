// Reading a file whole that the user names, or that an earlier version left: only a regular file
// of a size the program can hold is read, so a pipe, a device or a folder in its place never
// blocks the program nor fills its memory.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace platform::files {

class ReadError : public std::runtime_error {
 public:
  enum class Kind {
    NotRegular,  // a pipe, a device, a socket or a folder
    TooLarge,    // more than the reader takes
    Unreadable,  // it could not be opened or read (permissions, an I/O error)
  };
  ReadError(Kind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

// The bytes of path; none when there is no such file. Throws ReadError otherwise. The file is
// opened without waiting (a pipe with no writer opens at once) and checked before it is read.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes);

}  // namespace platform::files
