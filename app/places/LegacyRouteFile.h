// Saved-route files of the previous generation (versions 1.0, 1.1 and 1.2), read only: their
// places and, from a 1.2 file's stored route, the trip request (ends, stops, closed sections and
// options). The stored route itself is not taken; it is calculated again. A file that cannot be
// read whole is refused.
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

// The rest of a file after its version (1.0, 1.1 or 1.2). An array of the stored trip that holds
// nothing gives no stops (or no closures); an index the trip's parallel arrays lack, a negative
// count, or a file cut short throws RecordIO::RecordError.
LegacyDocument ReadDocument(RecordIO::Reader& r, double version);

}  // namespace LegacyRouteFile
