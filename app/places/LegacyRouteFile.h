// Saved-route files of the previous generation (versions 1.0, 1.1 and 1.2), read only: their
// places and, from a 1.2 file's stored route, the trip request (ends, stops, closed sections and
// options). The stored route itself is not taken; it is calculated again. A place list that
// cannot be read whole is refused; a damaged route record costs only the trip.
#pragma once
#include "app/core/RecordIO.h"
#include "app/places/MyLocations.h"
#include "app/route/TripRequest.h"

namespace LegacyRouteFile {

bool IsLegacyVersion(double version);

// The smallest place record of these files (all its texts empty).
inline constexpr size_t kEmptyPlaceBytes = 40;

struct LegacyDocument {
  // Shown places with their keys; tiles are left to the caller.
  MyLocations::SavedLocationList places{1};
  bool hasTrip = false;  // a 1.2 file with a stored route
  TripRequest trip;      // stops named "Parada #" and their number, loads 0
};

// The rest of a file after its version (1.0, 1.1 or 1.2). A negative place count or a place list
// cut short throws RecordIO::RecordError. An array of the stored trip that holds nothing gives no
// stops (or no closures); a route record that cannot be read whole (cut short, an index the
// trip's parallel arrays lack, array bounds beyond 32 bits) gives the places without a trip.
LegacyDocument ReadDocument(RecordIO::Reader& r, double version);

}  // namespace LegacyRouteFile
