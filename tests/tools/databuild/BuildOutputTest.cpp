#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <map>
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

}  // namespace

// A rebuild that fails after the network files leaves the previous folder as it was, byte for byte,
// and nothing beside it; a rebuild that succeeds replaces it whole.
TEST(DataMex2Output, FailedRebuildKeepsThePreviousFolderWhole) {
  TRAMANTA_REQUIRE_SHARED_DATA(data);
  if (!fs::exists(data / "naturalearth" / kRivers)) GTEST_SKIP() << "no Natural Earth rivers in the shared data";
  tramanta::test::TempDir dir;
  const fs::path shared = SharedStandIn(data, dir / "shared");
  const fs::path bin = dir / "bin", folder = bin / "DataMex2";
  BuildOptions opt;
  opt.sharedData = shared;
  std::ostringstream log;
  BuildDataMex2Folder(opt, folder, log);
  tramanta::test::WriteFileBytes(folder / ".built", "");  // the build's stamp
  const std::map<std::string, std::string> before = Contents(folder);
  ASSERT_TRUE(before.count("node.bin") || before.count("31001.stp"));

  // Another network key changes every network file; the rivers, read after them, are cut short.
  // A killed build left its folder behind.
  const fs::path leftover = bin / (".DataMex2.new-" + std::to_string(EndedProcess()));
  fs::create_directories(leftover);
  tramanta::test::WriteFileBytes(leftover / "node.bin", "partial");
  const fs::path rivers = shared / "naturalearth" / kRivers;
  const std::string riverBytes = tramanta::test::ReadFileBytes(rivers);
  tramanta::test::WriteFileBytes(rivers, riverBytes.substr(0, riverBytes.size() / 2));
  opt.networkKey = 7;
  EXPECT_THROW(BuildDataMex2Folder(opt, folder, log), InputError);
  const std::map<std::string, std::string> after = Contents(folder);
  EXPECT_EQ(after.size(), before.size());
  for (const auto& [name, bytes] : before) {
    const auto it = after.find(name);
    EXPECT_TRUE(it != after.end() && it->second == bytes) << name << " changed by the failed rebuild";
  }
  EXPECT_EQ(Names(bin), std::set<std::string>{"DataMex2"});

  // Whole rivers again: the new folder takes the place of the old one, stamp and all.
  tramanta::test::WriteFileBytes(rivers, riverBytes);
  BuildDataMex2Folder(opt, folder, log);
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
  BuildDataMex2Folder(opt, folder, log);
  for (const auto& [name, bytes] : placed) {
    ASSERT_TRUE(fs::exists(folder / name)) << name << " lost by the rebuild";
    EXPECT_EQ(tramanta::test::ReadFileBytes(folder / name), bytes) << name;
  }
  EXPECT_FALSE(fs::exists(folder / ".built"));
  EXPECT_NE(tramanta::test::ReadFileBytes(folder / "31401.stp"), "stale");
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
