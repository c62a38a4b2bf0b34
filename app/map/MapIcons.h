// The map's small icons, drawn from code at their natural sizes.
#pragma once
#include "app/map/MapState.h"

namespace MapView {

MapIcons MakeMapIcons();

}  // namespace MapView
