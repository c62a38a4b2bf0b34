// The places subsystem's owner object: the saved places of the open document and what goes with
// them, and the postal-code table. The application context holds one.
#pragma once
#include <QString>

#include "app/places/MyLocations.h"
#include "app/places/ZipCodeTable.h"

namespace Places {

struct PlacesState {
  MyLocations::PlacesList locations;         // saved places, filter, changed flag, places grid
  RenderingZipCodes::ZipCodeTable zipCodes;  // loaded on the first lookup
  QString CurrentFileName;                   // the saved-route file of the open document; empty when none
};

}  // namespace Places
