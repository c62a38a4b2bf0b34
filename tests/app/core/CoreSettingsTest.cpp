#include "app/core/CoreSettings.h"

#include <gtest/gtest.h>

#include <QUrlQuery>

#include "tests/app/core/CoreTestSupport.h"
#include "tests/support/LocalHttpServer.h"

using namespace CoreSettings;
using coretest::TestApp;
using tramanta::test::LocalHttpServer;

namespace {
void Set(App& app, const QString& section, const QString& key, const QString& value) {
  app.settings.SaveSetting(kAppName, section, key, value);
}
QString Get(App& app, const QString& section, const QString& key) {
  return app.settings.GetSetting(kAppName, section, key, "<none>");
}
}  // namespace

TEST(CoreSettings, FirstStartGivesTheDefaults) {
  TestApp t;
  ReadStartupSettings(*t);
  // Every preference starts at 1 except the eleventh.
  const int16_t expected[12] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1};
  for (size_t i = 0; i < 12; ++i) EXPECT_EQ(t->core.prefs[i], expected[i]) << kPreferenceKeys[i];
  EXPECT_EQ(t->core.WizardStep, 0);
  EXPECT_EQ(t->core.counters.Loads, 0);
  EXPECT_EQ(t->core.counters.Routes, 0);
}

TEST(CoreSettings, OnlyZeroOrOneIsTakenForAPreference) {
  struct Case {
    const char* stored;
    int16_t value;
  } cases[] = {{"0", 0}, {"1", 1}, {" 1 ", 1}, {"1.0", 1}, {"2", 0}, {"abc", 0}, {"", 0}, {"-1", 0}};
  // A value reads as 1 only when it is numerically one after trimming; any other value, unreadable
  // or out of range, reads as 0 rather than the default of 1 this preference has.
  for (const Case& c : cases) {
    TestApp t;
    Set(*t, kConfig, "Config6", c.stored);
    ReadStartupSettings(*t);
    EXPECT_EQ(t->core.prefs[Confirm], c.value) << c.stored;
  }
}

TEST(CoreSettings, WizardStepAndCountersAreTakenWhenNumeric) {
  TestApp t;
  Set(*t, kConfig, "Config10", "9");
  Set(*t, kStats, "Stat1", "41");
  // Stat2 is unreadable and Stat7 too large, so Paints and Routes keep the values set before the
  // read, 5 and 6.
  Set(*t, kStats, "Stat2", "x");
  Set(*t, kStats, "Stat7", "99999999999");
  t->core.counters.Paints = 5;
  t->core.counters.Routes = 6;
  ReadStartupSettings(*t);
  EXPECT_EQ(t->core.WizardStep, 9);
  EXPECT_EQ(t->core.counters.Loads, 41);
  EXPECT_EQ(t->core.counters.Paints, 5);
  EXPECT_EQ(t->core.counters.Routes, 6);
}

TEST(CoreSettings, PreferencesAndCountersRoundTrip) {
  TestApp t;
  for (size_t i = 0; i < 12; ++i) t->core.prefs[i] = kPreferenceDefaults[i];
  t->core.prefs[ShowPoi] = 0;
  t->core.prefs[TollVat] = 0;
  for (size_t i = 0; i < 12; ++i) ASSERT_TRUE(SavePreference(*t, i));
  // In field order: Loads 1, Paints 2, Locations 3, Vehicles 4, Files 5, Reports 6, Routes 7.
  t->core.counters = {1, 2, 3, 4, 5, 6, 7};
  SaveCounters(*t);
  EXPECT_EQ(Get(*t, kConfig, "Config4"), "0");
  EXPECT_EQ(Get(*t, kStats, "Stat4"), "4");
  App& a = *t;
  // Clearing both first means the checks below can only pass on values read back from the store.
  a.core.prefs = {};
  a.core.counters = {};
  ReadStartupSettings(a);
  EXPECT_EQ(a.core.prefs[ShowPoi], 0);
  EXPECT_EQ(a.core.prefs[Confirm], 1);
  EXPECT_EQ(a.core.prefs[TollVat], 0);
  EXPECT_EQ(a.core.counters.Reports, 6);
  EXPECT_EQ(a.core.counters.Routes, 7);
}

TEST(CoreSettings, ServerBaseIsEmptyUntilAnAddressIsSet) {
  TestApp t;
  EXPECT_EQ(ReadProductConstants(*t).ServerBaseUrl, "");
  EXPECT_EQ(ReadProductConstants(*t).AppName, "Tramanta Mexico");
  Set(*t, kServer, "Address", "https://example.invalid");
  Set(*t, kServer, "WebSiteUrl", "https://example.invalid/web");
  // The address gets PC/V2/ appended, and the web site address a trailing slash.
  EXPECT_EQ(ReadProductConstants(*t).ServerBaseUrl, "https://example.invalid/PC/V2/");
  EXPECT_EQ(ReadProductConstants(*t).WebSiteUrl, "https://example.invalid/web/");
}

TEST(CoreSettings, UsageReportQueryIsOrderedAndEncoded) {
  TestApp t;
  t->core.product.ServerBaseUrl = "http://h/PC/V2/";
  t->core.counters = {1, 2, 3, 4, 5, 6, 7};
  t->core.VersionText = "0.1.31 &x=1";
  QString url = UsageStatsUrl(t->core, QDateTime(QDate(2026, 12, 14), QTime(1, 2, 3, 450)));
  // The query names the counters in its own order, not the field order, and percent-encodes the
  // version's space, ampersand and equals sign so it stays one parameter.
  EXPECT_EQ(url,
            "http://h/PC/V2/licenses/Stats.php?Loads=1&Paints=2&Locations=3&Reports=6&Routes=7&Files=5&Vehicles=4"
            "&Version=0.1.31%20%26x%3D1&Timer=14122026372345");
}

TEST(CoreSettings, UsageReportStoresTheCountersOnlyAfterASuccessfulRequest) {
  TestApp t;
  LocalHttpServer server;
  server.set("/PC/V2/licenses/Stats.php", QByteArray("ok"));
  t->core.counters.Loads = 3;
  EXPECT_FALSE(SendUsageStats(*t));  // no server set
  EXPECT_EQ(Get(*t, kStats, "Stat1"), "<none>");

  // A base under which the server has no report page makes the request fail, so nothing is stored.
  t->core.product.ServerBaseUrl = server.baseUrl() + "nowhere/";
  EXPECT_FALSE(SendUsageStats(*t));
  EXPECT_EQ(Get(*t, kStats, "Stat1"), "<none>");

  t->core.product.ServerBaseUrl = server.baseUrl() + "PC/V2/";
  EXPECT_TRUE(SendUsageStats(*t));
  EXPECT_EQ(Get(*t, kStats, "Stat1"), "3");
  // The last request the server saw carries the counter value that was stored.
  QUrlQuery q(QUrl(server.requests().last().target).query());
  EXPECT_EQ(q.queryItemValue("Loads"), "3");
}
