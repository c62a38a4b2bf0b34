/*
 * Copies three preference values into the paint options as booleans; any value other than 1 turns
 * that layer off.
 */
#include "app/map/MapOptions.h"

#include "app/core/CoreSettings.h"

namespace MapView {

void ApplyPreferences(PaintOptions& options, const Preferences& prefs) {
  options.showPoi = prefs[CoreSettings::ShowPoi] == 1;
  options.showContours = prefs[CoreSettings::ShowContours] == 1;
  options.showStateBorders = prefs[CoreSettings::StateBorders] == 1;
}

}  // namespace MapView
