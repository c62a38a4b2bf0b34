/*
 * Writes and reads the places and the held route of a saved-route file through RecordIO's Writer
 * and Reader. Place lists and companion arrays are vectors numbered from 1 whose element 0 is a
 * blank entry, so a count n yields n+1 elements. Before reserving room, the readers check each
 * count against its limit and against the bytes left, counting each entry at the smallest size it
 * can take. The route records themselves are written and read by RouteRecordFile.
 */
#include "app/places/SavedRouteFile.h"

#include "app/route/RouteRecordFile.h"

namespace SavedRouteFile {
namespace {

using MyLocations::SavedLocation;
using MyLocations::SavedLocationList;
using RecordIO::Reader;
using RecordIO::RecordError;
using RecordIO::Writer;

SavedLocationList ReadPlaceEntries(Reader& r, int32_t n) {
  // Widening to 64 bits keeps the product from overflowing; for example, 1000 places need at least
  // 21000 bytes left, since a place with empty texts takes 21. Callers pass only n of 0 or more.
  if (static_cast<uint64_t>(n) * kEmptyPlaceBytes > r.remaining()) throw RecordError("places exceed the file");
  SavedLocationList places;
  places.reserve(static_cast<size_t>(n) + 1);
  places.emplace_back();
  for (int32_t i = 0; i < n; ++i) places.push_back(ReadPlace(r));
  return places;
}

// The upper bound of a companion array, then its entries from 1: a negative bound holds none.
template <class T, class ReadOne>
std::vector<T> ReadCompanion(Reader& r, int32_t max, size_t minBytes, ReadOne readOne) {
  // A negative bound is read as 0 entries rather than refused, unlike a negative place count.
  int32_t n = r.i32();
  if (n < 0) n = 0;
  if (n > max) throw RecordError("route file: more entries than a route holds");
  if (static_cast<uint64_t>(n) * minBytes > r.remaining()) throw RecordError("route file: entries exceed the file");
  std::vector<T> v;
  v.reserve(static_cast<size_t>(n) + 1);
  v.emplace_back();
  for (int32_t i = 0; i < n; ++i) v.push_back(readOne(r));
  return v;
}

}  // namespace

// The field order must match ReadPlace exactly: two coordinates, the tile as 32 bits, four texts,
// then the shown flag as one byte.
void WritePlace(Writer& w, const SavedLocation& p) {
  w.coordinate(p.Lon);
  w.coordinate(p.Lat);
  w.i32(p.Tile);
  w.str(p.Name);
  w.str(p.Key);
  w.str(p.Description);
  w.str(p.Color);
  w.u8(p.Shown);
}

SavedLocation ReadPlace(Reader& r) {
  SavedLocation p;
  p.Lon = r.coordinate();
  p.Lat = r.coordinate();
  p.Tile = r.i32();
  p.Name = r.str();
  p.Key = r.str();
  p.Description = r.str();
  p.Color = r.str();
  p.Shown = r.u8();
  return p;
}

std::string FormatDocument(const SavedLocationList& places, const HeldRoute* route) {
  Writer w;
  w.f64(kVersion);
  // The count is the list's upper bound, so element 0 is never written.
  const int32_t n = UpperBound(places);
  if (n > kMaxPlaces) throw RecordError("route file: more places than a document holds");
  w.i32(n);
  for (int32_t i = 1; i <= n; ++i) WritePlace(w, places[static_cast<size_t>(i)]);
  w.i32(route ? 1 : 0);
  if (route) {
    if (UpperBound(route->alerts) > kMaxAlerts || UpperBound(route->sections) > kMaxSections)
      throw RecordError("route file: more entries than a route holds");
    RouteRecordFile::WriteRouteResult(w, route->result);
    RouteRecordFile::WriteRouteAlerts(w, route->alerts);
    RouteRecordFile::WriteNomSections(w, route->sections);
  }
  return w.bytes();
}

RouteDocument ReadDocument(Reader& r) {
  RouteDocument d;
  const int32_t n = r.i32();
  if (n < 0) throw RecordError("route file: negative place count");
  if (n > kMaxPlaces) throw RecordError("route file: more places than a document holds");
  d.places = ReadPlaceEntries(r, n);
  d.routeFlag = r.i32();
  // Any flag other than 1 ends the read, and the bytes that remain are not looked at.
  if (d.routeFlag != 1) return d;
  d.result = RouteRecordFile::ReadRouteResult(r);
  d.alerts = ReadCompanion<RouteAlert>(r, kMaxAlerts, RouteRecordFile::kEmptyRouteAlertBytes,
                                       RouteRecordFile::ReadRouteAlert);
  d.sections = ReadCompanion<NomSection>(r, kMaxSections, RouteRecordFile::kEmptyNomSectionBytes,
                                         RouteRecordFile::ReadNomSection);
  return d;
}

SavedLocationList ReadMergedPlaces(Reader& r) {
  int32_t n = r.i32();
  // A merge reads more leniently than ReadDocument: a negative count gives only the blank element
  // 0, and a count over the limit is cut to kMaxPlaces instead of refused.
  if (n < 0) return SavedLocationList(1);
  if (n > kMaxPlaces) n = kMaxPlaces;
  return ReadPlaceEntries(r, n);
}

}  // namespace SavedRouteFile
