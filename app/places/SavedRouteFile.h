// The saved-route file (.trv, version 4.0): the open document's places and, when a route is held,
// the route result with its alert rows and NOM-012 sections, by the stored-record conventions.
// Readers take the whole file or nothing: every count is bounded by the bytes left before
// anything is allocated, and a count the file cannot hold whole is refused rather than read
// from a shifted position.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/core/RecordIO.h"
#include "app/places/MyLocations.h"
#include "app/route/RouteRecords.h"

namespace SavedRouteFile {

inline constexpr double kVersion = 4.0;
inline constexpr int32_t kMaxPlaces = MyLocations::kMaxPlaces;
inline constexpr int32_t kMaxAlerts = 100'000;
inline constexpr int32_t kMaxSections = 100'000;

// A place whose texts are all empty, and a document without places or route.
inline constexpr size_t kEmptyPlaceBytes = 4 + 4 + 4 + 4 * 2 + 1;
inline constexpr size_t kEmptyDocumentBytes = 8 + 4 + 4;

// What a file holds. Places are numbered from 1 as in the list (element 0 unused), with the
// tiles as stored; the route parts are filled only when routeFlag is 1.
struct RouteDocument {
  MyLocations::SavedLocationList places{1};
  int32_t routeFlag = 0;
  RouteResult result;
  std::vector<RouteAlert> alerts{1};
  std::vector<NomSection> sections{1};
};

// The held route a file is written with.
struct HeldRoute {
  const RouteResult& result;
  const std::vector<RouteAlert>& alerts;
  const std::vector<NomSection>& sections;
};

void WritePlace(RecordIO::Writer& w, const MyLocations::SavedLocation& p);
MyLocations::SavedLocation ReadPlace(RecordIO::Reader& r);

// The file image: version, places 1 to Count, then route flag 1 and the route when one is given,
// else flag 0. Throws RecordIO::RecordError, writing nothing, for what ReadDocument would refuse:
// more than kMaxPlaces places, kMaxAlerts alerts or kMaxSections sections, a number that is not
// finite or out of its range (RouteRecordFile.h), a text longer than a record stores.
std::string FormatDocument(const MyLocations::SavedLocationList& places, const HeldRoute* route);

// The rest of a 4.0 file after its version. Throws RecordIO::RecordError for a file that cannot
// be read whole: cut short, a negative place count, more than kMaxPlaces places, more than
// kMaxAlerts alerts or kMaxSections sections, a position (of a place or of the route) that is not
// a finite number, any other number of the route out of its range (RouteRecordFile.h): the date,
// an option, an amount. Negative alert or section counts read as 0, and
// bytes after the last section are ignored.
RouteDocument ReadDocument(RecordIO::Reader& r);

// The places of a 4.0 file after its version, for a merge: a negative count gives none, a count
// above kMaxPlaces reads the first kMaxPlaces. Throws RecordIO::RecordError when they are cut short
// or a position is not a finite number.
MyLocations::SavedLocationList ReadMergedPlaces(RecordIO::Reader& r);

}  // namespace SavedRouteFile
