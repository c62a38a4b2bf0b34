// The program's keys in the settings store: preferences, wizard step and usage counters, the
// one-time markers, the server and product settings; their reading at start-up, their saving at
// exit, and the usage report sent to the server.
#pragma once
#include <QDateTime>
#include <QString>
#include <optional>

#include "app/core/CoreState.h"

struct CoreContext;

namespace CoreSettings {

inline const QString kAppName = QStringLiteral("Tramanta Mexico");
inline const QString kConfig = QStringLiteral("Config");
inline const QString kStats = QStringLiteral("Stats");
inline const QString kLicense = QStringLiteral("License");
inline const QString kServer = QStringLiteral("Server");

// Preference element i is stored under kPreferenceKeys[i] with the default kPreferenceDefaults[i].
inline const char* const kPreferenceKeys[12] = {"Config4", "Config5",  "Config6", "Config7", "Config8", "Config9",
                                                "Config11", "Config12", "Config1", "Config2", "Config3", "Config15"};
inline constexpr int16_t kPreferenceDefaults[12] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1};
enum PreferenceIndex : size_t {
  ShowPoi = 0, SwitchTabs = 1, Confirm = 2, ShowContours = 3, RestStops = 4, FuelStops = 5,
  StateBorders = 6, FitRoute = 7, ShowPlaces = 8, ShowPlaceNames = 9, LockPlaces = 10, TollVat = 11,
};

// A value as a number when it is one (blanks around allowed, '.' decimal separator); empty or
// any other text is not.
std::optional<double> NumericValue(const QString& text);

// Product constants from the settings (section "Server": "Address", "WebSiteUrl",
// "WebSiteText", "CreditLine"). Without an address every server exchange is skipped.
ProductConstants ReadProductConstants(const CoreContext& app);

// Start-up: preferences, wizard step and counters, each kept when its stored value is not
// acceptable.
void ReadStartupSettings(CoreContext& app);
// Stores one preference element (and the wizard step).
bool SavePreference(CoreContext& app, size_t index);
void SaveWizardStep(CoreContext& app);
// Stores Stat1 to Stat7.
void SaveCounters(CoreContext& app);

// The report address with its URL-encoded query, for the given moment.
QString UsageStatsUrl(const CoreState& core, const QDateTime& now);
// Sends the counters to the server, then stores them; a failed request stores nothing (the
// counters are stored again at exit). False when nothing was sent.
bool SendUsageStats(CoreContext& app);

}  // namespace CoreSettings
