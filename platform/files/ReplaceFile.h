// Replacing a file whole: the new contents go to a temporary beside it, are flushed to disk and
// renamed over it, and the rename is flushed with the folder. A failure or a power cut leaves the
// old file or the new one, never a partly written one, and no temporary behind.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform::files {

class ReplaceError : public std::runtime_error {
 public:
  enum class Stage { Write, Replace };
  ReplaceError(Stage stage, const std::string& what) : std::runtime_error(what), stage_(stage) {}
  Stage stage() const { return stage_; }

 private:
  Stage stage_;
};

// A writer's temporary file or work folder is its own: "<prefix><pid>-<random>", created
// exclusively, so no other writer shares it, not even one whose process has the same id (each
// instance in a container of its own, two machines on a shared folder) nor a second save in this
// process. The id tells a later writer whether the entry was left behind (IsAbandoned).
// Both throw std::system_error when nothing can be created there.
std::filesystem::path CreateOwnFile(const std::filesystem::path& prefix);
std::filesystem::path CreateOwnFolder(const std::filesystem::path& prefix);

// The writer's process id in what follows the prefix in such a name: "<pid>-<random>", or
// "<pid>" alone as older writers named theirs; 0 when it is neither.
pid_t WriterOfName(std::string_view rest);

// Replaces path with what write puts into the temporary it is given: the writer's own empty file
// beside path, "<name>.tmp<pid>-<random>", which write overwrites (or replaces). The replaced
// file's permissions are kept. Throws ReplaceError (Write when the temporary cannot be created,
// write throws or the temporary cannot be flushed; Replace when the rename fails), path untouched.
void ReplaceFile(const std::filesystem::path& path, const std::function<void(const std::filesystem::path& temp)>& write);

// Replaces path with bytes.
void ReplaceFileBytes(const std::filesystem::path& path, std::string_view bytes);

// How long a temporary or a work folder must have stood unchanged before it counts as left by a
// writer that ended: a save or a build in progress elsewhere (another machine or container
// sharing the folder, whose processes this one cannot see) is never taken for a dead one.
inline constexpr std::chrono::hours kAbandonedAfter{1};

// Whether entry, written by process writer, was left behind: not this process's, no process of
// that id runs here, and nothing changed it for kAbandonedAfter.
bool IsAbandoned(const std::filesystem::path& entry, pid_t writer);

}  // namespace platform::files
