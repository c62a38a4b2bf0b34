// One-time import of the previous version's counters (settings of "Ostrel31"); its vehicles are
// imported by the vehicles subsystem (VehicleMigration).
#pragma once
#include <QString>

struct CoreContext;

namespace Migration {

inline const QString kLegacyAppName = QStringLiteral("Ostrel31");

// Copies the old counters that are not 0, marks "Lic5" and deletes the old settings.
void MigrateLegacySettings(CoreContext& app);

}  // namespace Migration
