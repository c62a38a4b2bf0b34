/*
 * Seeds three legacy counters under the old Ostrel31 Stat keys and runs MigrateLegacySettings. It
 * then checks that only the non-zero numeric counter reaches the new Stats section, while the zero
 * and the non-numeric ones do not. It also checks that a license flag is set and that the old key
 * is deleted.
 */
#include "app/core/Migration.h"

#include <gtest/gtest.h>

#include "app/core/CoreSettings.h"
#include "tests/app/core/CoreTestSupport.h"

using coretest::TestApp;

TEST(Migration, OldCountersAreCopiedWhenNotZeroAndTheOldSettingsDeleted) {
  TestApp t;
  auto& s = t->settings;
  s.SaveSetting("Ostrel31", "Stat", "VecesRuta", "12");
  s.SaveSetting("Ostrel31", "Stat", "VecesUsado", "0");
  s.SaveSetting("Ostrel31", "Stat", "PuntosMarcados", "abc");
  Migration::MigrateLegacySettings(*t);
  EXPECT_EQ(s.GetSetting(CoreSettings::kAppName, "Stats", "Stat7"), "12");
  EXPECT_EQ(s.GetSetting(CoreSettings::kAppName, "Stats", "Stat1", "-"), "-");
  EXPECT_EQ(s.GetSetting(CoreSettings::kAppName, "Stats", "Stat3", "-"), "-");
  EXPECT_EQ(s.GetSetting(CoreSettings::kAppName, "License", "Lic5"), "1");
  EXPECT_EQ(s.GetSetting("Ostrel31", "Stat", "VecesRuta", "gone"), "gone");
}
