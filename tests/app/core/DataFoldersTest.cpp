/*
 * Tests how the program prepares and refreshes its user data folder from the bundled install
 * folder, inside TestApp's temporary folders. The tests check which folder the run ends up using,
 * which files are copied or kept, when the legacy import callback runs, when the marker setting
 * Lic6 is written, and the message shown when it cannot be stored.
 */
#include "app/core/DataFolders.h"

#include <gtest/gtest.h>

#include "app/core/CoreSettings.h"
#include "app/core/DataVersion.h"
#include "tests/app/core/CoreTestSupport.h"

using coretest::TestApp;
using DataFolders::LegacyImport;
using tramanta::test::ReadFileBytes;
using tramanta::test::WriteFileBytes;

namespace {
std::filesystem::path P(const QString& s) { return s.toStdString(); }
size_t FilesIn(const QString& folder) {
  size_t n = 0;
  // Only regular files count, so subfolders do not change the total.
  for (auto& e : std::filesystem::directory_iterator(P(folder))) n += e.is_regular_file();
  return n;
}
}  // namespace

TEST(DataFolders, TheRefreshListsHoldTheirFiles) {
  EXPECT_EQ(DataFolders::RefreshedFiles().size(), 45);
  // The two refreshed files left out of the updates are the ones checked below: 45 less 2 gives
  // 43.
  EXPECT_EQ(DataFolders::UpdatedFiles().size(), 43);
  EXPECT_TRUE(DataFolders::RefreshedFiles().contains("attribute.bin"));
  EXPECT_FALSE(DataFolders::UpdatedFiles().contains("31810.stp"));
  EXPECT_FALSE(DataFolders::UpdatedFiles().contains("31803B.stp"));
}

TEST(DataFolders, FirstStartCopiesEveryFileAndASecondStartNothing) {
  TestApp t;
  t.writeInstallFolder(31);
  int imports = 0;
  LegacyImport done = LegacyImport::NotDone;  // the import's save failed
  auto import = [&] {
    ++imports;
    return done;
  };
  DataFolders::PrepareDataFolder(*t, import);
  EXPECT_EQ(t->core.DataFolder, t.dataFolder());
  EXPECT_EQ(t->core.InstallDataFolder, t.installFolder());
  // All 45 refreshed files land in the data folder, and with the import not done the marker stays
  // empty.
  EXPECT_EQ(FilesIn(t.dataFolder()), 45u);
  EXPECT_EQ(t->settings.GetSetting(CoreSettings::kAppName, CoreSettings::kLicense, "Lic6"), "");
  EXPECT_EQ(imports, 1);

  // An import not done is tried again at the next start; once done, never again.
  done = LegacyImport::Saved;
  DataFolders::PrepareDataFolder(*t, import);
  EXPECT_EQ(imports, 2);
  EXPECT_EQ(t->settings.GetSetting(CoreSettings::kAppName, CoreSettings::kLicense, "Lic6"), "1");

  // A file the user changed survives a later start, which copies nothing and runs no import.
  WriteFileBytes(P(t.dataFolder()) / "31001.stp", "user copy");
  DataFolders::PrepareDataFolder(*t, import);
  EXPECT_EQ(imports, 2);  // the previous version's vehicles are imported once
  EXPECT_EQ(t->core.DataFolder, t.dataFolder());
  EXPECT_EQ(ReadFileBytes(P(t.dataFolder()) / "31001.stp"), "user copy");
}

TEST(DataFolders, ANewerBundledVersionOverwritesAllButTheUsersFiles) {
  TestApp t;
  t.writeInstallFolder(31);
  DataFolders::PrepareDataFolder(*t);
  // Every refreshed file but the version file is marked old, and the bundled version is raised
  // from 31 to 32.
  for (const QString& f : DataFolders::RefreshedFiles())
    if (f != "31401.stp") WriteFileBytes(P(t.dataFolder()) / f.toStdString(), "old");
  DataVersion::WriteDataVersion(P(t.installFolder()) / "31401.stp", 32);
  ASSERT_TRUE(DataFolders::SyncDataFiles(*t));
  size_t replaced = 0;
  for (const QString& f : DataFolders::RefreshedFiles())
    replaced += ReadFileBytes(P(t.dataFolder()) / f.toStdString()) != "old";
  // 43 is the version file, rewritten to 32, plus the 42 other replaced files; the two user files
  // keep old.
  EXPECT_EQ(replaced, 43u);
  EXPECT_EQ(ReadFileBytes(P(t.dataFolder()) / "31810.stp"), "old");
  EXPECT_EQ(ReadFileBytes(P(t.dataFolder()) / "31803B.stp"), "old");
  EXPECT_EQ(DataVersion::ReadDataVersion(P(t.dataFolder()) / "31401.stp"), 32);
}

TEST(DataFolders, VersionZeroNeverTriggersTheOverwrite) {
  TestApp t;
  t.writeInstallFolder(40);
  std::filesystem::create_directories(P(t.dataFolder()));
  // A data version of 0 leaves the user's file alone although the bundle is at 40.
  DataVersion::WriteDataVersion(P(t.dataFolder()) / "31401.stp", 0);
  WriteFileBytes(P(t.dataFolder()) / "31001.stp", "mine");
  t->core.DataFolder = t.dataFolder();
  t->core.InstallDataFolder = t.installFolder();
  ASSERT_TRUE(DataFolders::SyncDataFiles(*t));
  EXPECT_EQ(ReadFileBytes(P(t.dataFolder()) / "31001.stp"), "mine");
}

// The run works in the install folder, whose files are the installation's: the previous
// version's vehicles wait for a start with a data folder of its own.
TEST(DataFolders, AnUnreadableVersionSwitchesTheRunToTheInstallFolder) {
  TestApp t;
  t.writeInstallFolder(31);
  std::filesystem::create_directories(P(t.dataFolder()));
  // The first item, abc, is not a number, so the version cannot be read.
  WriteFileBytes(P(t.dataFolder()) / "31401.stp", "abc,1\r\n");
  int imports = 0;
  DataFolders::PrepareDataFolder(*t, [&] {
    ++imports;
    return LegacyImport::Saved;
  });
  EXPECT_EQ(t->core.DataFolder, t.installFolder());
  EXPECT_EQ(imports, 0);
  EXPECT_EQ(t->settings.GetSetting(CoreSettings::kAppName, CoreSettings::kLicense, "Lic6"), "");
}

// Settings that cannot be stored lose the marker: the user is told, with the settings file,
// after an import that wrote the list, and not after one that wrote nothing.
TEST(DataFolders, AMarkerThatCannotBeStoredIsToldAfterAnImportThatWroteTheList) {
  for (const LegacyImport outcome : {LegacyImport::Saved, LegacyImport::Nothing}) {
    TestApp t;
    t.writeInstallFolder(31);
    // A file in place of the settings folder makes every save of the marker fail.
    const std::filesystem::path settings = P(t->settings.root());
    std::filesystem::remove_all(settings);
    WriteFileBytes(settings, "a file where the settings folder should be");
    DataFolders::PrepareDataFolder(*t, [&] { return outcome; });
    if (outcome == LegacyImport::Nothing) {
      EXPECT_TRUE(t.boxes->messages.empty());
      continue;
    }
    ASSERT_EQ(t.boxes->messages.size(), 1u);
    EXPECT_EQ(t.boxes->messages[0].text,
              DataFolders::MarkerNotStoredMessage(t->settings.fileOf(CoreSettings::kAppName)));
    // The message names the settings file, whose path lies under the settings root.
    EXPECT_TRUE(t.boxes->messages[0].text.contains(t->settings.root()));
  }
}

TEST(DataFolders, AMissingBundledFileStopsTheCopyAndKeepsWhatWasCopied) {
  TestApp t;
  t.writeInstallFolder(31);
  // With 31005.stp gone the copy stops there: the test expects the file before it copied, the one
  // after it absent, and no .tmp leftovers.
  std::filesystem::remove(P(t.installFolder()) / "31005.stp");
  DataFolders::PrepareDataFolder(*t);
  EXPECT_EQ(t->core.DataFolder, t.installFolder());
  EXPECT_TRUE(std::filesystem::exists(P(t.dataFolder()) / "31004.stp"));
  EXPECT_FALSE(std::filesystem::exists(P(t.dataFolder()) / "31006.stp"));
  for (const auto& e : std::filesystem::directory_iterator(P(t.dataFolder())))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST(DataFolders, AFolderThatCannotBeCreatedFallsBackToTheInstallFolder) {
  TestApp t;
  t.writeInstallFolder(31);
  // A file named user blocks creating the data folder below it.
  WriteFileBytes(t.dir / "user", "a file where the folder should be");
  int imports = 0;
  DataFolders::PrepareDataFolder(*t, [&] {
    ++imports;
    return LegacyImport::Saved;
  });
  EXPECT_EQ(imports, 0);
  EXPECT_EQ(t->core.DataFolder, t.installFolder());
  // No copying and no marker: the next start tries again.
  EXPECT_EQ(t->settings.GetSetting(CoreSettings::kAppName, CoreSettings::kLicense, "Lic6"), "");
}
