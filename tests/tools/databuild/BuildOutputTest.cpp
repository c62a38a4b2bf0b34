#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "tests/support/TestEnv.h"
#include "tools/databuild/DataMex2Builder.h"
#include "tools/databuild/VectorReader.h"

using namespace databuild;
namespace fs = std::filesystem;

namespace {

const char* const kRivers = "ne_10m_rivers_lake_centerlines.mx.geojson";

// A small stand-in for the shared data (Natural Earth, NOM-012, elevation; no streets, postal codes
// or fuel stations, so that a build takes about a second), with its own copy of the rivers.
fs::path SharedStandIn(const fs::path& data, const fs::path& dir) {
  fs::create_directories(dir / "naturalearth");
  for (const fs::directory_entry& e : fs::directory_iterator(data / "naturalearth"))
    if (e.path().filename() != kRivers) fs::create_symlink(e.path(), dir / "naturalearth" / e.path().filename());
  tramanta::test::WriteFileBytes(dir / "naturalearth" / kRivers,
                                 tramanta::test::ReadFileBytes(data / "naturalearth" / kRivers));
  for (const char* sub : {"nom012", "elevation"})
    if (fs::exists(data / sub)) fs::create_symlink(data / sub, dir / sub);
  return dir;
}

std::map<std::string, std::string> Contents(const fs::path& folder) {
  std::map<std::string, std::string> out;
  for (const fs::directory_entry& e : fs::directory_iterator(folder))
    out[e.path().filename().string()] = tramanta::test::ReadFileBytes(e.path());
  return out;
}

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> out;
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
  return out;
}

// The id of a process that has ended.
pid_t EndedProcess() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

// The stand-in data and a folder to build it into, dir/bin/DataMex2.
struct StandIn {
  tramanta::test::TempDir dir;
  const fs::path bin = dir / "bin", folder = bin / "DataMex2";
  BuildOptions opt;
  std::ostringstream log;
  explicit StandIn(const fs::path& data) { opt.sharedData = SharedStandIn(data, dir / "shared"); }
  BuildReport build() { return BuildDataMex2Folder(opt, folder, log); }
  // Cuts the rivers, read after the network files, in half; gives their whole bytes back.
  std::string cutRivers() {
    const fs::path rivers = opt.sharedData / "naturalearth" / kRivers;
    const std::string bytes = tramanta::test::ReadFileBytes(rivers);
    tramanta::test::WriteFileBytes(rivers, bytes.substr(0, bytes.size() / 2));
    return bytes;
  }
};

void Age(const fs::path& p, std::chrono::minutes by) { fs::last_write_time(p, fs::file_time_type::clock::now() - by); }

}  // namespace

// A rebuild that fails after the network files leaves the previous folder as it was, byte for byte,
// and nothing beside it; a rebuild that succeeds replaces it whole.
TEST(DataMex2Output, FailedRebuildKeepsThePreviousFolderWhole) {
  TRAMANTA_REQUIRE_SHARED_DATA(data);
  if (!fs::exists(data / "naturalearth" / kRivers)) GTEST_SKIP() << "no Natural Earth rivers in the shared data";
  StandIn s(data);
  const fs::path &bin = s.bin, &folder = s.folder;
  BuildOptions& opt = s.opt;
  s.build();
  tramanta::test::WriteFileBytes(folder / ".built", "");  // the build's stamp
  const std::map<std::string, std::string> before = Contents(folder);
  ASSERT_TRUE(before.count("node.bin") || before.count("31001.stp"));

  // Another network key changes every network file; the rivers, read after them, are cut short.
  // A killed build left its folder behind.
  const fs::path leftover = bin / (".DataMex2.new-" + std::to_string(EndedProcess()));
  fs::create_directories(leftover);
  tramanta::test::WriteFileBytes(leftover / "node.bin", "partial");
  Age(leftover, std::chrono::hours(2));
  const std::string riverBytes = s.cutRivers();
  opt.networkKey = 7;
  EXPECT_THROW(s.build(), InputError);
  const std::map<std::string, std::string> after = Contents(folder);
  EXPECT_EQ(after.size(), before.size());
  for (const auto& [name, bytes] : before) {
    const auto it = after.find(name);
    EXPECT_TRUE(it != after.end() && it->second == bytes) << name << " changed by the failed rebuild";
  }
  EXPECT_EQ(Names(bin), std::set<std::string>{"DataMex2"});

  // Whole rivers again: the new folder takes the place of the old one, stamp and all.
  tramanta::test::WriteFileBytes(opt.sharedData / "naturalearth" / kRivers, riverBytes);
  s.build();
  EXPECT_EQ(Names(bin), std::set<std::string>{"DataMex2"});
  EXPECT_FALSE(fs::exists(folder / ".built"));
  const std::map<std::string, std::string> rebuilt = Contents(folder);
  EXPECT_EQ(rebuilt.size() + 1, before.size());
  if (before.count("node.bin")) {
    EXPECT_NE(rebuilt.at("node.bin"), before.at("node.bin"));
  }
}

// What others put in the folder (the report templates, the header font, a file of the user's)
// stays through a rebuild; the old stamp does not, and what the build writes is the new build's.
TEST(DataMex2Output, ARebuildKeepsWhatTheBuildDoesNotWrite) {
  TRAMANTA_REQUIRE_SHARED_DATA(data);
  tramanta::test::TempDir dir;
  const fs::path shared = SharedStandIn(data, dir / "shared");
  const fs::path folder = dir / "bin" / "DataMex2";
  BuildOptions opt;
  opt.sharedData = shared;
  std::ostringstream log;
  BuildDataMex2Folder(opt, folder, log);
  const std::map<std::string, std::string> placed = {
      {"Reporte4.xlsx", "template"}, {"BKANT.TTF", "font"}, {"logos/empresa.png", "logo"}};
  for (const auto& [name, bytes] : placed) {
    fs::create_directories((folder / name).parent_path());
    tramanta::test::WriteFileBytes(folder / name, bytes);
  }
  tramanta::test::WriteFileBytes(folder / ".built", "");
  tramanta::test::WriteFileBytes(folder / "31401.stp", "stale");
  // What an older build wrote from an input this one lacks (the stand-in has no postal codes).
  tramanta::test::WriteFileBytes(folder / "31305.stp", "older build's postal codes");
  const BuildReport r = BuildDataMex2Folder(opt, folder, log);
  for (const auto& [name, bytes] : placed) {
    ASSERT_TRUE(fs::exists(folder / name)) << name << " lost by the rebuild";
    EXPECT_EQ(tramanta::test::ReadFileBytes(folder / name), bytes) << name;
  }
  EXPECT_FALSE(fs::exists(folder / ".built"));
  EXPECT_NE(tramanta::test::ReadFileBytes(folder / "31401.stp"), "stale");
  EXPECT_FALSE(fs::exists(folder / "31305.stp")) << "the folder mixes two builds";
  EXPECT_TRUE(std::any_of(r.notWritten.begin(), r.notWritten.end(),
                          [](const std::string& n) { return n.rfind("31305.stp", 0) == 0; }));
  EXPECT_EQ(tramanta::test::ReadFileBytes(folder / kTownsSourceFile), "naturalearth\n");
}

// Every file a build with all its inputs writes is one it owns; what it owns is all it may write.
TEST(DataMex2Output, TheBuildOwnsEveryFileItWritesAndThoseLeftOut) {
  TRAMANTA_REQUIRE_SHARED_DATA(data);
  tramanta::test::TempDir dir;
  const fs::path shared = SharedStandIn(data, dir / "shared");
  BuildOptions opt;
  opt.sharedData = shared;
  std::ostringstream log;
  const BuildReport r = BuildDataMex2(opt, dir / "DataMex2", log);
  const std::set<std::string> owned(r.owned.begin(), r.owned.end());
  for (const std::string& f : r.written) EXPECT_TRUE(owned.count(f)) << f;
  for (const std::string& f : Names(dir / "DataMex2")) EXPECT_TRUE(owned.count(f)) << f << " written but not owned";
  EXPECT_TRUE(owned.count("31305.stp")) << "the postal codes, left out here, are still the build's";
}

// A build killed between the two renames of a swap leaves no folder and the previous one aside:
// the next build puts that one back (here the next build fails, so the folder it keeps is the one
// put back, byte for byte), whether it was named by this builder or by an older one.
TEST(DataMex2Output, APreviousFolderLeftAsideByAKilledSwapIsPutBack) {
  TRAMANTA_REQUIRE_SHARED_DATA(data);
  if (!fs::exists(data / "naturalearth" / kRivers)) GTEST_SKIP() << "no Natural Earth rivers in the shared data";
  for (const std::string random : {"-a1B2c3D4", ""}) {
    SCOPED_TRACE("work folder .DataMex2.new-<pid>" + random);
    StandIn s(data);
    const fs::path &bin = s.bin, &folder = s.folder;
    s.build();
    const std::map<std::string, std::string> before = Contents(folder);
    const fs::path work = bin / (".DataMex2.new-" + std::to_string(EndedProcess()) + random);
    fs::rename(folder, work.string() + ".old");
    fs::create_directories(work);  // the new folder it was putting in place
    tramanta::test::WriteFileBytes(work / "node.bin", "new");

    s.cutRivers();
    EXPECT_THROW(s.build(), InputError);
    EXPECT_EQ(Contents(folder), before);
    EXPECT_NE(s.log.str().find("put back"), std::string::npos) << s.log.str();
    EXPECT_FALSE(fs::exists(work.string() + ".old"));
  }
}

// Work folders beside the data folder are removed, or a previous folder put back, only when their
// build has ended: not one changed within the hour (a build on another machine sharing the folder,
// whose process this one cannot see), nor one whose lock a build holds.
TEST(DataMex2Output, OnlyTheWorkFoldersOfEndedBuildsAreRemoved) {
  TRAMANTA_REQUIRE_SHARED_DATA(data);
  StandIn s(data);
  const fs::path& bin = s.bin;
  const std::string dead = std::to_string(EndedProcess());
  const fs::path fresh = bin / (".DataMex2.new-" + dead + "-a1B2c3D4"), old = bin / ".DataMex2.new-99999999-zzzzzzzz",
                 olderBuilders = bin / ".DataMex2.new-99999999", locked = bin / ".DataMex2.new-99999998-a1B2c3D4";
  // The previous folder that the locked build is putting aside is its own, not one to put back.
  const fs::path lockedPrevious = bin / ".DataMex2.new-99999998-a1B2c3D4.old";
  for (const fs::path& p : {fresh, old, olderBuilders, locked, lockedPrevious}) fs::create_directories(p);
  tramanta::test::WriteFileBytes(lockedPrevious / "31001.stp", "previous");
  for (const fs::path& p : {old, olderBuilders, locked}) Age(p, std::chrono::hours(2));
  const int fd = ::open(locked.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  s.build();
  ::close(fd);
  EXPECT_TRUE(fs::exists(fresh));
  EXPECT_FALSE(fs::exists(old));
  EXPECT_FALSE(fs::exists(olderBuilders));
  EXPECT_TRUE(fs::exists(locked));
  EXPECT_TRUE(fs::exists(lockedPrevious / "31001.stp"));
  EXPECT_NE(tramanta::test::ReadFileBytes(s.folder / "31001.stp"), "previous");
  EXPECT_EQ(Names(bin), (std::set<std::string>{"DataMex2", fresh.filename().string(), locked.filename().string(),
                                               lockedPrevious.filename().string()}));
}

// Two builds whose processes have one id (each in a container of its own, or on two machines
// sharing the folder) work in folders of their own: a build never empties nor writes into the
// folder of another, here one at the name builds used to take, ".DataMex2.new-<pid>", locked and
// half written; and the folder it puts in place holds everything it wrote.
TEST(DataMex2Output, ABuildNeverTakesTheWorkFolderOfAnotherWithItsProcessId) {
  TRAMANTA_REQUIRE_SHARED_DATA(data);
  StandIn s(data);
  const fs::path other = s.bin / (".DataMex2.new-" + std::to_string(::getpid()));
  fs::create_directories(other);
  tramanta::test::WriteFileBytes(other / "node.bin", "the other build's");
  const int fd = ::open(other.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  std::optional<BuildReport> r;
  EXPECT_NO_THROW(r = s.build());
  ASSERT_TRUE(fs::is_directory(other)) << "the other build's folder was removed";
  EXPECT_EQ(Contents(other), (std::map<std::string, std::string>{{"node.bin", "the other build's"}}));
  ::close(fd);
  ASSERT_TRUE(r);
  ASSERT_FALSE(r->written.empty());
  for (const std::string& f : r->written) {
    ASSERT_TRUE(fs::exists(s.folder / f)) << f << " missing from the folder put in place";
    EXPECT_NE(tramanta::test::ReadFileBytes(s.folder / f), "the other build's") << f;
  }
  EXPECT_EQ(Names(s.bin), (std::set<std::string>{"DataMex2", other.filename().string()}));
}

// A file the builder cannot write fails the build, naming the file: from the map files' writer, the
// network writer and the contours' writer alike.
TEST(DataMex2Output, AFileThatCannotBeWrittenFailsTheBuild) {
  TRAMANTA_REQUIRE_SHARED_DATA(data);
  tramanta::test::TempDir dir;
  const fs::path shared = SharedStandIn(data, dir / "shared");
  // The file made unwritable, and what the refusal names.
  std::vector<std::pair<std::string, std::string>> cases = {{"31302.stp", "31302.stp"}, {"31401.stp", "31401.stp"}};
  if (fs::exists(shared / "elevation")) cases.push_back({"31058.stp", "contour files"});
#ifdef TRAMANTA_HAVE_NETWRITER
  cases.push_back({"node.bin", "network files"});
#endif
  for (const auto& [name, named] : cases) {
    SCOPED_TRACE(name);
    const fs::path folder = dir / ("out-" + name);
    // A folder where the file should go: not even the superuser can write it.
    fs::create_directories(folder / name);
    tramanta::test::WriteFileBytes(folder / name / "keep", "");
    BuildOptions opt;
    opt.sharedData = shared;
    std::ostringstream log;
    try {
      const BuildReport r = BuildDataMex2(opt, folder, log);
      ADD_FAILURE() << "the build succeeded with " << r.written.size() << " files written";
    } catch (const OutputError& e) {
      EXPECT_NE(std::string(e.what()).find(named), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(folder.string()), std::string::npos) << e.what();
    }
  }
}
