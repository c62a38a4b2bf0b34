#include "app/places/LegacyRouteFile.h"

#include <cstdint>
#include <functional>
#include <limits>

#include "app/core/TextHelpers.h"

namespace LegacyRouteFile {
namespace {

using RecordIO::Reader;
using RecordIO::RecordError;

// A stored array with its own lower bound; one that holds nothing has no indices. Bounds are
// worked in 64 bits: a lower bound near the 32-bit ends must not wrap round.
template <class T>
struct StoredArray {
  int64_t lower = 0;
  std::vector<T> items;

  int64_t Highest() const { return lower + static_cast<int64_t>(items.size()) - 1; }
  const T& At(int64_t i) const {
    if (i < lower || i > Highest()) throw RecordError("older route file: trip arrays do not match");
    return items[static_cast<size_t>(i - lower)];
  }
};

template <class T>
StoredArray<T> ReadArray(Reader& r, size_t minBytes, const std::function<T(Reader&)>& readOne) {
  StoredArray<T> a;
  const int16_t dims = r.i16();
  if (dims == 0) return a;
  if (dims != 1) throw RecordError("older route file: array of more than one dimension");
  const int32_t count = r.i32();
  a.lower = r.i32();
  if (count < 0) throw RecordError("older route file: negative array size");
  // The older program's indices are 32-bit: both bounds must be one.
  const int64_t highest = a.lower + count - 1;
  if (highest < std::numeric_limits<int32_t>::min() || highest > std::numeric_limits<int32_t>::max())
    throw RecordError("older route file: array bounds");
  if (static_cast<uint64_t>(count) * minBytes > r.remaining()) throw RecordError("older route file: array exceeds the file");
  a.items.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) a.items.push_back(readOne(r));
  return a;
}

void SkipTexts(Reader& r, int n) {
  for (int i = 0; i < n; ++i) r.str();
}

// An array whose elements are only read past.
void SkipArray(Reader& r, size_t minBytes, const std::function<void(Reader&)>& skipOne) {
  ReadArray<bool>(r, minBytes, [&](Reader& in) {
    skipOne(in);
    return true;
  });
}

float ReadCoordinate(Reader& r) { return r.coordinate(); }
int32_t ReadLong(Reader& r) { return r.i32(); }
std::string ReadText(Reader& r) { return r.str(); }

MyLocations::SavedLocation ReadPlace(Reader& r) {
  MyLocations::SavedLocation p;
  r.skip(4);
  p.Lon = r.coordinate();
  p.Lat = r.coordinate();
  p.Name = r.str();
  p.Key = RecordIO::StorableText(MyLocations::UpperCase(p.Name));
  p.Description = r.str();
  p.Color = r.str();
  p.Shown = 1;
  SkipTexts(r, 2);
  r.skip(4);
  SkipTexts(r, 7);
  return p;
}

// The stored trip: ends, stops, stays, closures and the ends' numbers, into the request.
void ReadTrip(Reader& r, TripRequest& t) {
  t.OriginLon = r.coordinate();
  t.OriginLat = r.coordinate();
  t.DestinationLon = r.coordinate();
  t.DestinationLat = r.coordinate();
  const auto stopLons = ReadArray<float>(r, 4, ReadCoordinate);
  const auto stopLats = ReadArray<float>(r, 4, ReadCoordinate);
  t.OriginStayMinutes = r.i32();
  t.DestinationStayMinutes = r.i32();
  const auto stopStays = ReadArray<int32_t>(r, 4, ReadLong);
  r.skip(8);
  SkipArray(r, 4, [](Reader& in) { in.skip(4); });
  const auto closureLons = ReadArray<float>(r, 4, ReadCoordinate);
  const auto closureLats = ReadArray<float>(r, 4, ReadCoordinate);
  r.skip(2 + 16);
  t.OriginComment = std::to_string(r.i32());
  t.DestinationComment = std::to_string(r.i32());
  const auto stopComments = ReadArray<std::string>(r, 2, ReadText);

  for (int64_t i = 1; i <= stopLons.Highest(); ++i) {
    t.StopPoints.push_back({stopLons.At(i), stopLats.At(i)});
    t.StopNames.push_back("Parada #" + std::to_string(i));
    t.StopStayMinutes.push_back(stopStays.At(i));
    t.StopLoads.push_back(0);
    t.StopUnloads.push_back(0);
    t.StopComments.push_back(stopComments.At(i));
  }
  if (closureLons.Highest() >= 0) {
    t.ClosurePoints.clear();
    for (int64_t i = 0; i <= closureLons.Highest(); ++i) t.ClosurePoints.push_back({closureLons.At(i), closureLats.At(i)});
  }
}

// The stored route record: the names and options of the trip, the trip, and the parts after it
// that are only read past.
TripRequest ReadRoute(Reader& r) {
  TripRequest t;
  r.str();
  r.skip(76);
  SkipTexts(r, 8);
  r.skip(8);
  r.str();
  r.skip(88);
  SkipTexts(r, 11);
  t.OriginName = TextHelpers::ReplaceAll(r.str(), "Inicio en ", "");
  t.DestinationName = TextHelpers::ReplaceAll(r.str(), "Fin en ", "");
  r.i16();
  t.AvoidTolls = r.i16();
  t.AvoidFerries = r.i16();
  r.i16();
  t.SpeedStep = r.i16();
  t.OptimiseStopOrder = r.i16() == 3 ? 0 : 1;
  r.i16();
  t.TruckRouting = r.i16();
  t.NomOptimisation = 0;
  SkipTexts(r, 5);
  r.skip(40);
  r.skip(234);  // the previous generation's vehicle record
  r.str();
  ReadTrip(r, t);
  SkipArray(r, 10 + 2, [](Reader& in) {
    in.skip(10);
    in.str();
  });
  SkipArray(r, 24 + 4 + 2 + 4 + 4 + 13 * 2, [](Reader& in) {
    in.skip(24);
    SkipTexts(in, 2);
    in.skip(4);
    SkipTexts(in, 2);
    in.skip(2);
    SkipTexts(in, 2);
    in.skip(4);
    SkipTexts(in, 1);
    in.skip(4);
    SkipTexts(in, 5);
  });
  SkipArray(r, 2, [](Reader& in) { in.str(); });
  return t;
}

}  // namespace

bool IsLegacyVersion(double version) { return version == 1.0 || version == 1.1 || version == 1.2; }

LegacyDocument ReadDocument(Reader& r, double version) {
  LegacyDocument d;
  const int32_t n = r.count(kEmptyPlaceBytes);
  d.places.reserve(static_cast<size_t>(n) + 1);
  for (int32_t i = 0; i < n; ++i) d.places.push_back(ReadPlace(r));
  if (version != 1.2) return d;
  if (r.i32() <= 0) return d;
  // A damaged route record costs the trip only: the places before it were read whole.
  try {
    d.trip = ReadRoute(r);
    d.hasTrip = true;
  } catch (const RecordError&) {
    d.hasTrip = false;
  }
  return d;
}

}  // namespace LegacyRouteFile
