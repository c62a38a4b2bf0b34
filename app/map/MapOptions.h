// The preferences that decide what the map draws.
#pragma once
#include "app/core/CoreState.h"
#include "app/map/MapState.h"

namespace MapView {

// Points of interest (Config4), elevation contours (Config7) and state borders (Config11): a
// preference is on when its value is 1.
void ApplyPreferences(PaintOptions& options, const Preferences& prefs);

}  // namespace MapView
