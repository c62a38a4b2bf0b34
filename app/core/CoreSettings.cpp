/*
 * Reads and writes the program's preferences, wizard step and usage counters in the settings store
 * under the program's name, and builds and sends the usage report. Stored text goes through
 * NumericValue, which refuses empty or non-numeric text, and WholeValue, which rounds and refuses
 * numbers outside the target integer type. A bad stored value therefore leaves the value in memory
 * as it was. ReadProductConstants must have filled ServerBaseUrl before SendUsageStats is called,
 * because without it nothing is sent.
 */
#include "app/core/CoreSettings.h"

#include <QTime>
#include <QUrl>
#include <cmath>
#include <limits>

#include "app/core/CoreContext.h"
#include "app/core/ItemReader.h"
#include "platform/ui/MessageBox.h"

namespace CoreSettings {
namespace {

// Every key is read under kAppName; def is passed to the store as the default.
QString Get(const CoreContext& app, const QString& section, const QString& key, const QString& def) {
  return app.settings.GetSetting(kAppName, section, key, def);
}

template <typename Int>
std::optional<Int> WholeValue(const QString& text) {
  auto v = NumericValue(text);
  if (!v) return std::nullopt;
  // Rounds to the nearest whole number, ties to even in the default rounding mode, so 2.5 gives 2
  // and 3.5 gives 4. A value such as 40000 for int16_t then falls outside the range and gives
  // nothing.
  double n = std::nearbyint(*v);
  if (n < static_cast<double>(std::numeric_limits<Int>::min()) || n > static_cast<double>(std::numeric_limits<Int>::max()))
    return std::nullopt;
  return static_cast<Int>(n);
}

}  // namespace

std::optional<double> NumericValue(const QString& text) {
  QString t = text.trimmed();
  // Blank text is refused here because ParseNumber would read it as 0.
  if (t.isEmpty()) return std::nullopt;
  return ItemReader::ParseNumber(t.toStdString());
}

ProductConstants ReadProductConstants(const CoreContext& app) {
  ProductConstants p;
  p.AppName = kAppName;
  p.AppTitle = kAppName;
  p.CreditLine = Get(app, kServer, QStringLiteral("CreditLine"), QStringLiteral("Tramanta"));
  p.WebSiteText = Get(app, kServer, QStringLiteral("WebSiteText"), {});
  p.WebSiteUrl = Get(app, kServer, QStringLiteral("WebSiteUrl"), {}).trimmed();
  // A value without a trailing slash gets one, so page names can be appended directly.
  if (!p.WebSiteUrl.isEmpty() && !p.WebSiteUrl.endsWith(QLatin1Char('/'))) p.WebSiteUrl += QLatin1Char('/');
  QString address = Get(app, kServer, QStringLiteral("Address"), {}).trimmed();
  if (!address.isEmpty()) {
    if (!address.endsWith(QLatin1Char('/'))) address += QLatin1Char('/');
    // With no address ServerBaseUrl stays empty, which SendUsageStats takes to mean there is no
    // server.
    p.ServerBaseUrl = address + QStringLiteral("PC/V2/");
  }
  return p;
}

void ReadStartupSettings(CoreContext& app) {
  CoreState& c = app.core;
  for (size_t i = 0; i < 12; ++i) {
    // A missing key yields the default. A stored value other than exactly 0 or 1, such as 2 or
    // 0.5, leaves the element unchanged.
    auto v = NumericValue(Get(app, kConfig, kPreferenceKeys[i], QString::number(kPreferenceDefaults[i])));
    if (v && (*v == 0 || *v == 1)) c.prefs[i] = static_cast<int16_t>(*v);
    if (i == 10) {  // the wizard step is read between Config3 and Config15
      if (auto w = WholeValue<int16_t>(Get(app, kConfig, QStringLiteral("Config10"), QStringLiteral("0"))))
        c.WizardStep = *w;
    }
  }
  // Stat1 to Stat7 map to the counters in this order, and SaveCounters uses the same order.
  int32_t* counters[7] = {&c.counters.Loads, &c.counters.Paints, &c.counters.Locations, &c.counters.Vehicles,
                          &c.counters.Files, &c.counters.Reports, &c.counters.Routes};
  for (int i = 0; i < 7; ++i)
    if (auto v = WholeValue<int32_t>(Get(app, kStats, QStringLiteral("Stat%1").arg(i + 1), QStringLiteral("0"))))
      *counters[i] = *v;
}

bool SavePreference(CoreContext& app, size_t index) {
  // Returns the store's result so the caller can tell when a save failed.
  return app.settings.SaveSetting(kAppName, kConfig, kPreferenceKeys[index], QString::number(app.core.prefs[index]));
}

void SaveWizardStep(CoreContext& app) {
  app.settings.SaveSetting(kAppName, kConfig, QStringLiteral("Config10"), QString::number(app.core.WizardStep));
}

void SaveCounters(CoreContext& app) {
  const UsageCounters& u = app.core.counters;
  const int32_t values[7] = {u.Loads, u.Paints, u.Locations, u.Vehicles, u.Files, u.Reports, u.Routes};
  for (int i = 0; i < 7; ++i)
    app.settings.SaveSetting(kAppName, kStats, QStringLiteral("Stat%1").arg(i + 1), QString::number(values[i]));
}

QString UsageStatsUrl(const CoreState& core, const QDateTime& now) {
  const UsageCounters& u = core.counters;
  // A value unique to the moment: the short date without "/" and the seconds since midnight
  // without ".".
  double seconds = QTime(0, 0).msecsTo(now.time()) / 1000.0;
  QString timer = now.date().toString(QStringLiteral("dd/MM/yyyy")).remove(QLatin1Char('/')) +
                  QString::number(seconds, 'f', 2).remove(QLatin1Char('.'));
  const std::pair<const char*, QString> pairs[] = {
      {"Loads", QString::number(u.Loads)},   {"Paints", QString::number(u.Paints)},
      {"Locations", QString::number(u.Locations)}, {"Reports", QString::number(u.Reports)},
      {"Routes", QString::number(u.Routes)}, {"Files", QString::number(u.Files)},
      {"Vehicles", QString::number(u.Vehicles)}, {"Version", core.VersionText},
      {"Timer", timer},
  };
  QString query;
  for (const auto& [key, value] : pairs) {
    if (!query.isEmpty()) query += QLatin1Char('&');
    // Each value is percent-encoded, so spaces or '&' in the version text cannot break the query;
    // the keys are plain ASCII.
    query += QLatin1String(key) + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value));
  }
  return core.product.ServerBaseUrl + QStringLiteral("licenses/Stats.php?") + query;
}

bool SendUsageStats(CoreContext& app) {
  // With no configured server nothing is sent, and the counters are not stored here.
  if (app.core.product.ServerBaseUrl.isEmpty()) return false;
  // Pending window events are let through around the request and the save so the window keeps
  // responding.
  platform::ui::DoEvents();
  try {
    app.inet->OpenURL(UsageStatsUrl(app.core, QDateTime::currentDateTime()));
  } catch (const platform::inet::InetError&) {
    return false;
  }
  platform::ui::DoEvents();
  SaveCounters(app);
  platform::ui::DoEvents();
  return true;
}

}  // namespace CoreSettings
