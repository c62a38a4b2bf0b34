/*
 * Checks SettingsStore, which keeps values by application, section and key in one .ini file per
 * application under a root folder. Reads of anything absent return the given default or an empty
 * string. Writes report success, and deletes remove a key, a whole section or a whole application.
 * Each test uses its own temporary root.
 */
#include "platform/settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <QDir>

#include "tests/support/TestEnv.h"

using platform::settings::SettingsStore;
using tramanta::test::TempDir;

namespace {
QString Root(const TempDir& d) { return QString::fromStdString(d.path().string()); }
}  // namespace

TEST(SettingsStore, MissingKeysGiveTheDefault) {
  TempDir dir;
  SettingsStore s(Root(dir));
  EXPECT_EQ(s.GetSetting("Tramanta Mexico", "Config", "Config4", "1"), "1");
  EXPECT_EQ(s.GetSetting("Tramanta Mexico", "Stats", "Stat1"), "");
}

TEST(SettingsStore, ValuesRoundTripPerApplicationAndSection) {
  TempDir dir;
  {
    SettingsStore s(Root(dir));
    ASSERT_TRUE(s.SaveSetting("Tramanta Mexico", "Config", "Config13", "Fletes del Baj\u00edo, S.A. de C.V."));
    ASSERT_TRUE(s.SaveSetting("Tramanta Mexico", "Stats", "Stat1", "12"));
    ASSERT_TRUE(s.SaveSetting("Ostrel31", "Stat", "VecesRuta", "7"));
  }
  SettingsStore s(Root(dir));
  EXPECT_EQ(s.GetSetting("Tramanta Mexico", "Config", "Config13"), "Fletes del Baj\u00edo, S.A. de C.V.");
  EXPECT_EQ(s.GetSetting("Tramanta Mexico", "Stats", "Stat1"), "12");
  // The same key under another application does not show through.
  EXPECT_EQ(s.GetSetting("Tramanta Mexico", "Stat", "VecesRuta", "0"), "0");
  EXPECT_EQ(s.GetSetting("Ostrel31", "Stat", "VecesRuta"), "7");
  EXPECT_TRUE(QFile::exists(Root(dir) + "/Tramanta Mexico.ini"));
}

TEST(SettingsStore, DeletesKeysSectionsAndWholeApplications) {
  TempDir dir;
  SettingsStore s(Root(dir));
  s.SaveSetting("A", "S1", "k1", "1");
  s.SaveSetting("A", "S1", "k2", "2");
  s.SaveSetting("A", "S2", "k1", "3");
  s.SaveSetting("B", "S1", "k1", "4");
  EXPECT_TRUE(s.DeleteSetting("A", "S1", "k1"));
  EXPECT_EQ(s.GetSetting("A", "S1", "k1", "-"), "-");
  EXPECT_EQ(s.GetSetting("A", "S1", "k2"), "2");
  EXPECT_TRUE(s.DeleteSetting("A", "S1"));
  EXPECT_EQ(s.GetSetting("A", "S1", "k2", "-"), "-");
  EXPECT_EQ(s.GetSetting("A", "S2", "k1"), "3");
  EXPECT_TRUE(s.DeleteSetting("A"));
  EXPECT_EQ(s.GetSetting("A", "S2", "k1", "-"), "-");
  EXPECT_EQ(s.GetSetting("B", "S1", "k1"), "4");
}

TEST(SettingsStore, UnwritableRootFailsQuietly) {
  TempDir dir;
  // A regular file stands where a folder is needed, so the root cannot be created; saving then
  // returns false and reads give the default.
  tramanta::test::WriteFileBytes(dir / "file", "x");
  SettingsStore s(Root(dir) + "/file/sub");
  EXPECT_FALSE(s.SaveSetting("A", "S", "k", "v"));
  EXPECT_EQ(s.GetSetting("A", "S", "k", "d"), "d");
}

TEST(SettingsStore, DefaultsToTheUsersConfigFolder) {
  EXPECT_TRUE(SettingsStore().root().endsWith("/tramanta"));
  EXPECT_EQ(SettingsStore().root(), SettingsStore::DefaultRoot());
}
