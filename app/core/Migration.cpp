/*
 * Copies the previous version's non-zero usage counters into the current Stats keys, marks the
 * migration done and removes the old settings.
 */
#include "app/core/Migration.h"

#include <cmath>
#include <limits>

#include "app/core/CoreContext.h"
#include "app/core/CoreSettings.h"

namespace Migration {

void MigrateLegacySettings(CoreContext& app) {
  const std::pair<const char*, const char*> keys[] = {
      {"VecesUsado", "Stat1"}, {"VecesPintado", "Stat2"}, {"VecesRuta", "Stat7"}, {"PuntosMarcados", "Stat3"}};
  for (auto [oldKey, newKey] : keys) {
    auto v = CoreSettings::NumericValue(app.settings.GetSetting(kLegacyAppName, QStringLiteral("Stat"), oldKey, "0"));
    if (!v) continue;
    double n = std::nearbyint(*v);
    // Zero is skipped, so an absent old key never overwrites a current counter; 12.6 is stored as
    // 13.
    if (n == 0 || n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) continue;
    app.settings.SaveSetting(CoreSettings::kAppName, CoreSettings::kStats, newKey,
                             QString::number(static_cast<int32_t>(n)));
  }
  // The marker is set and the old settings are deleted even when no counter was copied.
  app.settings.SaveSetting(CoreSettings::kAppName, CoreSettings::kLicense, QStringLiteral("Lic5"), QStringLiteral("1"));
  app.settings.DeleteSetting(kLegacyAppName);
}

}  // namespace Migration
