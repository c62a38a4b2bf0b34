#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

#include "platform/files/ReplaceFile.h"
#include "tests/support/TestEnv.h"

using namespace platform::files;
namespace fs = std::filesystem;
using tramanta::test::ReadFileBytes;
using tramanta::test::TempDir;
using tramanta::test::WriteFileBytes;

namespace {

pid_t EndedProcess() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

void Age(const fs::path& p, std::chrono::minutes by) {
  fs::last_write_time(p, fs::file_time_type::clock::now() - by);
}

long Entries(const fs::path& dir) { return std::distance(fs::directory_iterator(dir), {}); }

}  // namespace

TEST(ReplaceFile, ReplacesTheWholeFileAndKeepsItsPermissions) {
  TempDir dir;
  const fs::path target = dir / "31810.stp";
  WriteFileBytes(target, "old contents, longer than the new");
  ::chmod(target.c_str(), 0640);
  ReplaceFileBytes(target, "new");
  EXPECT_EQ(ReadFileBytes(target), "new");
  struct stat st;
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  ReplaceFile(dir / "nuevo.xlsx", [](const fs::path& temp) { WriteFileBytes(temp, "zip"); });
  EXPECT_EQ(ReadFileBytes(dir / "nuevo.xlsx"), "zip");
  EXPECT_EQ(Entries(dir.path()), 2);
}

// Whatever fails, the previous file stays as it was and no temporary is left behind; the error
// says which step failed.
TEST(ReplaceFile, AFailureKeepsThePreviousFileAndLeavesNoTemporary) {
  TempDir dir;
  const fs::path target = dir / "r.xlsx";
  WriteFileBytes(target, "previous");
  const struct {
    const char* what;
    std::function<void(const fs::path&)> write;
  } writes[] = {
      {"the writer throws after half", [](const fs::path& t) { WriteFileBytes(t, "half"); throw std::runtime_error("disk full"); }},
      {"the writer removes the temporary", [](const fs::path& t) { fs::remove(t); }},
  };
  for (const auto& w : writes) {
    SCOPED_TRACE(w.what);
    try {
      ReplaceFile(target, w.write);
      ADD_FAILURE() << "no error";
    } catch (const ReplaceError& e) {
      EXPECT_EQ(e.stage(), ReplaceError::Stage::Write);
      EXPECT_NE(std::string(e.what()).find(target.string()), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadFileBytes(target), "previous");
    EXPECT_EQ(Entries(dir.path()), 1);
  }
  // A folder in the file's place cannot be replaced by a file.
  fs::create_directory(dir / "carpeta.xlsx");
  WriteFileBytes(dir / "carpeta.xlsx" / "dentro", "x");
  try {
    ReplaceFileBytes(dir / "carpeta.xlsx", "new");
    ADD_FAILURE() << "replaced a folder";
  } catch (const ReplaceError& e) {
    EXPECT_EQ(e.stage(), ReplaceError::Stage::Replace);
  }
  EXPECT_THROW(ReplaceFileBytes(dir / "no-such-folder" / "x.stp", "new"), ReplaceError);
  EXPECT_EQ(Entries(dir.path()), 2);
}

// A save removes the temporaries that earlier saves of the same file left when they were cut
// short, but never one that a save still running may be writing: one of a process that runs here,
// or one changed within the hour (a save on another machine sharing the folder, whose process this
// one cannot see).
TEST(ReplaceFile, OnlyTemporariesLeftByEndedSavesAreRemoved) {
  TempDir dir;
  const std::string dead = std::to_string(EndedProcess()), running = std::to_string(::getppid());
  const struct {
    std::string name;
    int minutesOld;
    bool removed;
  } cases[] = {
      {"31810.stp.tmp" + dead + "-a1B2c3D4", 120, true},
      {"31810.stp.tmp99999999-zzzzzzzz", 61, true},
      {"31810.stp.tmp" + dead, 120, true},  // named as older saves named theirs
      {"31810.stp.tmp99999999", 61, true},
      {"31810.stp.tmp" + dead + "-a1B2c3D4", 0, false},       // another machine's save in progress
      {"31810.stp.tmp99999998-a1B2c3D4", 59, false},          // not yet an hour
      {"31810.stp.tmp" + running + "-a1B2c3D4", 120, false},  // a process of that id runs here
      {"31810.stp.tmp" + running, 120, false},
      {"31804.stp.tmp" + dead + "-a1B2c3D4", 120, false},  // another file's
      {"31810.stp.tmp" + dead + "-a1B2", 120, false},
      {"31810.stp.tmp" + dead + "-a1B2c3D4.x", 120, false},
      {"31810.stp.tmp-a1B2c3D4", 120, false},
      {"31810.stp.tmpx", 120, false},
      {"31810.stp.tmp", 120, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir one;
    WriteFileBytes(one / c.name, "half");
    Age(one / c.name, std::chrono::minutes(c.minutesOld));
    ReplaceFileBytes(one / "31810.stp", "new");
    EXPECT_EQ(fs::exists(one / c.name), !c.removed);
    EXPECT_EQ(ReadFileBytes(one / "31810.stp"), "new");
  }
}

// Two writers whose processes have one id (each instance in a container of its own, two machines
// on a shared folder) never share a temporary: a temporary that another writer holds at the name
// older saves used stays as it is, and a second save run while the first is half written (here
// within it, by this very process) leaves one whole version, then the first leaves its own.
TEST(ReplaceFile, WritersWithOneProcessIdNeverShareATemporary) {
  TempDir dir;
  const fs::path target = dir / "31810.stp";
  const fs::path others = dir / ("31810.stp.tmp" + std::to_string(::getpid()));
  WriteFileBytes(others, "another writer's half");
  const std::string first(1 << 20, 'a'), second(1 << 19, 'b');
  ReplaceFile(target, [&](const fs::path& temp) {
    const std::string name = temp.filename().string();
    ASSERT_EQ(name.rfind("31810.stp.tmp", 0), 0u) << name;
    EXPECT_EQ(WriterOfName(std::string_view(name).substr(13)), ::getpid()) << name;
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << first.substr(0, first.size() / 2) << std::flush;
    ReplaceFileBytes(target, second);
    EXPECT_EQ(ReadFileBytes(target), second);
    out << first.substr(first.size() / 2);
  });
  EXPECT_EQ(ReadFileBytes(target), first);
  EXPECT_EQ(ReadFileBytes(others), "another writer's half");
  EXPECT_EQ(Entries(dir.path()), 2);
}

TEST(ReplaceFile, AWorkFolderIsAbandonedOnlyWhenItsWriterEndedAnHourAgo) {
  TempDir dir;
  const fs::path folder = dir / ".DataMex2.new-1";
  fs::create_directory(folder);
  const pid_t dead = EndedProcess();
  EXPECT_FALSE(IsAbandoned(folder, dead));
  Age(folder, std::chrono::minutes(90));
  EXPECT_TRUE(IsAbandoned(folder, dead));
  EXPECT_FALSE(IsAbandoned(folder, ::getpid()));
  EXPECT_FALSE(IsAbandoned(folder, ::getppid()));
  EXPECT_FALSE(IsAbandoned(dir / "missing", dead));
}
