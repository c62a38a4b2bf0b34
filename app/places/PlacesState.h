// The places subsystem's owner object: the saved places of the open document and what goes with
// them. The application context holds one.
#pragma once
#include "app/places/MyLocations.h"

namespace Places {

struct PlacesState {
  MyLocations::PlacesList locations;  // saved places, filter, changed flag, places grid
};

}  // namespace Places
