/*
 * Writes and reads the route's record: the result with its pieces and itinerary, and the alerts
 * and NOM sections beside it. Each Write function emits its fields in exactly the order its Read
 * counterpart consumes them, so adding or moving a field means changing both. Arrays take two
 * forms: dynamic arrays with a dimension header (WriteArray and ReadArray), and counted lists that
 * store elements 1 to n and rebuild an empty element 0 on reading (WriteCounted and ReadCounted).
 * Readers throw RecordError on a broken form and check an element count against the bytes left
 * before reserving.
 */
#include "app/route/RouteRecordFile.h"

#include "app/vehicles/MyVehicles.h"

namespace RouteRecordFile {
namespace {

using RecordIO::RecordError;

// A route option is read back into a 16-bit check-box value.
constexpr float kMaxOption = 32767;
// The bound of an amount stored as a single (an alert's km).
constexpr float kMaxSingleAmount = static_cast<float>(RecordIO::kMaxAmount);

// A one-dimensional dynamic array: the dimension count 0 alone when it has no elements, else
// count 1, the element count, lower bound 0 and the elements.
template <class T, class WriteOne>
void WriteArray(Writer& w, const std::vector<T>& v, WriteOne writeOne) {
  if (v.empty()) {
    w.i16(0);
    return;
  }
  w.arrayHeader({{static_cast<int32_t>(v.size()), 0}});
  for (const T& e : v) writeOne(w, e);
}

template <class T, class ReadOne>
std::vector<T> ReadArray(Reader& r, size_t minBytesPerElement, ReadOne readOne) {
  // A dimension count of 0 is the whole record of an empty array.
  const int16_t dims = r.i16();
  if (dims == 0) return {};
  // Only one-dimensional arrays are accepted.
  if (dims != 1) throw RecordError("route record: array of more than one dimension");
  const int32_t count = r.i32();
  const int32_t lowerBound = r.i32();
  if (count < 0 || lowerBound != 0) throw RecordError("route record: array bounds out of form");
  // The product is taken in 64 bits, so a huge count cannot wrap; for example, 1000 points at 8
  // bytes each need 8000 bytes still unread.
  if (static_cast<uint64_t>(count) * minBytesPerElement > r.remaining())
    throw RecordError("route record: array exceeds the file");
  std::vector<T> v;
  v.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) v.push_back(readOne(r));
  return v;
}

template <class T, class WriteOne>
void WriteCounted(Writer& w, const std::vector<T>& v, WriteOne writeOne) {
  // Element 0 is not written; only elements 1 to n follow the count.
  const int32_t n = UpperBound(v);
  w.i32(n);
  for (int32_t i = 1; i <= n; ++i) writeOne(w, v[static_cast<size_t>(i)]);
}

template <class T, class ReadOne>
std::vector<T> ReadCounted(Reader& r, size_t minBytesPerElement, ReadOne readOne) {
  const int32_t n = r.count(minBytesPerElement);
  // A default element 0 is placed first, so each read element returns to the index WriteCounted
  // took it from.
  std::vector<T> v(1);
  v.reserve(static_cast<size_t>(n) + 1);
  for (int32_t i = 0; i < n; ++i) v.push_back(readOne(r));
  return v;
}

// Every number is written as the reader checks it (positions finite, amounts and dates within
// their ranges), so a file never holds what it would refuse on opening.
void WritePoint(Writer& w, const LonLatPoint& p) {
  // Longitude comes before latitude here and in ReadPoint.
  w.coordinate(p.Lon);
  w.coordinate(p.Lat);
}

LonLatPoint ReadPoint(Reader& r) {
  LonLatPoint p;
  p.Lon = r.coordinate();
  p.Lat = r.coordinate();
  return p;
}

// These wrappers adapt the Writer and Reader methods to the per-element callbacks of the array
// templates.
void WriteFiniteDouble(Writer& w, double v) { w.finiteF64(v); }
void WriteCoordinate(Writer& w, float v) { w.coordinate(v); }
void WriteText(Writer& w, const std::string& s) { w.str(s); }
double ReadFiniteDouble(Reader& r) { return r.finiteF64(); }
float ReadCoordinate(Reader& r) { return r.coordinate(); }
std::string ReadText(Reader& r) { return r.str(); }

}  // namespace

// Order: longitudes, latitudes, load, ferry flag.
void WriteRoutePiece(Writer& w, const RoutePiece& p) {
  WriteArray(w, p.Lons, WriteCoordinate);
  WriteArray(w, p.Lats, WriteCoordinate);
  w.finiteF64(p.Load);
  w.boolean(p.IsFerry);
}

RoutePiece ReadRoutePiece(Reader& r) {
  RoutePiece p;
  // Each coordinate is counted as at least 4 bytes when checking the element count against the
  // file.
  p.Lons = ReadArray<float>(r, 4, ReadCoordinate);
  p.Lats = ReadArray<float>(r, 4, ReadCoordinate);
  p.Load = r.finiteF64();
  p.IsFerry = r.boolean();
  return p;
}

// Seventeen fields, matched one for one by ReadDirectionItem.
void WriteDirectionItem(Writer& w, const DirectionItem& d) {
  w.coordinate(d.Lon);
  w.coordinate(d.Lat);
  w.finiteF64(d.Km);
  w.str(d.KmText);
  w.finiteF64(d.Minutes);
  w.str(d.MinutesText);
  w.i32(d.ItemType);
  w.str(d.Instruction);
  w.str(d.Info);
  w.str(d.NameKey);
  w.i16(d.KindCode);
  w.str(d.NomClass);
  w.i16(d.TollBoothNumber);
  w.i16(d.Multitag);
  w.i32(d.StopIndex);
  w.finiteF64(d.TollCost);
  w.finiteF64(d.Load);
}

DirectionItem ReadDirectionItem(Reader& r) {
  DirectionItem d;
  d.Lon = r.coordinate();
  d.Lat = r.coordinate();
  d.Km = r.finiteF64();
  d.KmText = r.str();
  d.Minutes = r.finiteF64();
  d.MinutesText = r.str();
  d.ItemType = r.i32();
  d.Instruction = r.str();
  d.Info = r.str();
  d.NameKey = r.str();
  d.KindCode = r.i16();
  d.NomClass = r.str();
  d.TollBoothNumber = r.i16();
  d.Multitag = r.i16();
  d.StopIndex = r.i32();
  d.TollCost = r.finiteF64();
  d.Load = r.finiteF64();
  return d;
}

void WriteRouteAlert(Writer& w, const RouteAlert& a) {
  w.coordinate(a.Lon);
  w.coordinate(a.Lat);
  w.str(a.Name);
  w.str(a.RouteNumber);
  w.str(a.KindCodeText);
  w.str(a.NomClass);
  w.str(a.Reserved);
  w.str(a.AlertText);
  // The km is written within the same bounds ReadRouteAlert applies.
  w.finiteF32(a.Km, 0, kMaxSingleAmount);
  w.i32(a.RoadCategory);
  w.finiteF64(a.Load);
  w.str(a.GroupKey);
  w.i16(a.KeepOpen);
}

RouteAlert ReadRouteAlert(Reader& r) {
  RouteAlert a;
  a.Lon = r.coordinate();
  a.Lat = r.coordinate();
  a.Name = r.str();
  a.RouteNumber = r.str();
  a.KindCodeText = r.str();
  a.NomClass = r.str();
  a.Reserved = r.str();
  a.AlertText = r.str();
  a.Km = r.finiteF32(0, kMaxSingleAmount);  // a length; the alerts list sums it
  a.RoadCategory = r.i32();
  a.Load = r.finiteF64();
  a.GroupKey = r.str();
  a.KeepOpen = r.i16();
  return a;
}

void WriteNomSection(Writer& w, const NomSection& s) {
  w.coordinate(s.StartLon);
  w.coordinate(s.StartLat);
  w.coordinate(s.EndLon);
  w.coordinate(s.EndLat);
  // The eight texts are written in the order of this list, which must match the list in
  // ReadNomSection.
  for (const std::string* t : {&s.SectionId, &s.Name, &s.OfficialRoute, &s.RouteNumber, &s.Classification,
                               &s.Compliance, &s.StartPlace, &s.EndPlace})
    w.str(*t);
  w.finiteF64(s.MaxLoad);
  w.finiteF64(s.Km);
}

NomSection ReadNomSection(Reader& r) {
  NomSection s;
  s.StartLon = r.coordinate();
  s.StartLat = r.coordinate();
  s.EndLon = r.coordinate();
  s.EndLat = r.coordinate();
  for (std::string* t : {&s.SectionId, &s.Name, &s.OfficialRoute, &s.RouteNumber, &s.Classification, &s.Compliance,
                         &s.StartPlace, &s.EndPlace})
    *t = r.str();
  s.MaxLoad = r.finiteF64();
  s.Km = r.finiteF64();
  return s;
}

void WriteRouteResult(Writer& w, const RouteResult& r) {
  w.str(r.Title);
  w.date(r.ResultDate);
  w.str(r.Note);
  // Each option is bounded to the 16-bit range the reader accepts.
  for (float o : r.Options) w.finiteF32(o, -kMaxOption, kMaxOption);
  MyVehicles::WriteVehicleRecord(w, r.Vehicle);
  WritePoint(w, r.OriginPoint);
  WritePoint(w, r.DestinationPoint);
  // Stop arrays go out whole as dynamic arrays, element 0 included, so their indices survive a
  // save and load.
  WriteArray(w, r.StopPoints, WritePoint);
  w.finiteF64(r.OriginStayMinutes);
  w.finiteF64(r.OriginLoad);
  w.finiteF64(r.OriginUnload);
  w.str(r.OriginComment);
  w.str(r.OriginName);
  w.finiteF64(r.DestinationStayMinutes);
  w.finiteF64(r.DestinationLoad);
  w.finiteF64(r.DestinationUnload);
  w.str(r.DestinationComment);
  w.str(r.DestinationName);
  WriteArray(w, r.StopStayMinutes, WriteFiniteDouble);
  WriteArray(w, r.StopLoads, WriteFiniteDouble);
  WriteArray(w, r.StopUnloads, WriteFiniteDouble);
  WriteArray(w, r.StopComments, WriteText);
  WriteArray(w, r.StopNames, WriteText);
  WriteArray(w, r.ClosurePoints, WritePoint);
  WriteArray(w, r.RoutePieces, WriteRoutePiece);
  // StopOrderMode takes one byte and RouteCalculated a 16-bit value.
  w.u8(r.StopOrderMode);
  w.i16(r.RouteCalculated);
  w.i32(r.Stops);
  w.i32(r.Rests);
  w.i32(r.FuelStops);
  // Each grouped list writes its values in list order; the matching list in ReadRouteResult must
  // keep that order.
  for (double v : {r.Days, r.TotalKm, r.LoadedKm, r.EmptyKm}) w.finiteF64(v);
  for (const std::string* t : {&r.TotalKmText, &r.LoadedKmText, &r.EmptyKmText}) w.str(*t);
  for (double v : {r.TotalMinutes, r.DrivingMinutes, r.NonDrivingMinutes, r.RestMinutes, r.StopMinutes, r.FuelMinutes})
    w.finiteF64(v);
  for (const std::string* t : {&r.TotalTimeText, &r.DrivingTimeText, &r.NonDrivingTimeText, &r.RestTimeText,
                               &r.StopTimeText, &r.FuelTimeText})
    w.str(*t);
  for (double v : {r.CostTolls, r.CostMaintenance, r.CostDepreciation, r.CostTyres, r.CostFuel, r.CostDriver,
                   r.CostRests, r.CostOther, r.CostFixed, r.CostTotal})
    w.finiteF64(v);
  // The count of cost texts is fixed by the array, so no count is stored.
  for (const std::string& t : r.CostTexts) w.str(t);
  WriteArray(w, r.Itinerary, WriteDirectionItem);
}

RouteResult ReadRouteResult(Reader& in) {
  RouteResult r;
  r.Title = in.str();
  r.ResultDate = in.date();
  r.Note = in.str();
  // Reading follows WriteRouteResult field for field.
  for (float& o : r.Options) o = in.finiteF32(-kMaxOption, kMaxOption);
  r.Vehicle = MyVehicles::ReadVehicleRecord(in);
  r.OriginPoint = ReadPoint(in);
  r.DestinationPoint = ReadPoint(in);
  // A point is counted as at least 8 bytes, matching two coordinates of 4 bytes.
  r.StopPoints = ReadArray<LonLatPoint>(in, 8, ReadPoint);
  r.OriginStayMinutes = in.finiteF64();
  r.OriginLoad = in.finiteF64();
  r.OriginUnload = in.finiteF64();
  r.OriginComment = in.str();
  r.OriginName = in.str();
  r.DestinationStayMinutes = in.finiteF64();
  r.DestinationLoad = in.finiteF64();
  r.DestinationUnload = in.finiteF64();
  r.DestinationComment = in.str();
  r.DestinationName = in.str();
  r.StopStayMinutes = ReadArray<double>(in, 8, ReadFiniteDouble);
  r.StopLoads = ReadArray<double>(in, 8, ReadFiniteDouble);
  r.StopUnloads = ReadArray<double>(in, 8, ReadFiniteDouble);
  // A text is counted as at least 2 bytes when checking the element count.
  r.StopComments = ReadArray<std::string>(in, 2, ReadText);
  r.StopNames = ReadArray<std::string>(in, 2, ReadText);
  r.ClosurePoints = ReadArray<LonLatPoint>(in, 8, ReadPoint);
  // Pieces and itinerary items use their empty-record sizes as the minimum per element.
  r.RoutePieces = ReadArray<RoutePiece>(in, kEmptyRoutePieceBytes, ReadRoutePiece);
  r.StopOrderMode = in.u8();
  r.RouteCalculated = in.i16();
  r.Stops = in.i32();
  r.Rests = in.i32();
  r.FuelStops = in.i32();
  for (double* v : {&r.Days, &r.TotalKm, &r.LoadedKm, &r.EmptyKm}) *v = in.finiteF64();
  for (std::string* t : {&r.TotalKmText, &r.LoadedKmText, &r.EmptyKmText}) *t = in.str();
  for (double* v : {&r.TotalMinutes, &r.DrivingMinutes, &r.NonDrivingMinutes, &r.RestMinutes, &r.StopMinutes,
                    &r.FuelMinutes})
    *v = in.finiteF64();
  for (std::string* t : {&r.TotalTimeText, &r.DrivingTimeText, &r.NonDrivingTimeText, &r.RestTimeText,
                         &r.StopTimeText, &r.FuelTimeText})
    *t = in.str();
  for (double* v : {&r.CostTolls, &r.CostMaintenance, &r.CostDepreciation, &r.CostTyres, &r.CostFuel, &r.CostDriver,
                    &r.CostRests, &r.CostOther, &r.CostFixed, &r.CostTotal})
    *v = in.finiteF64();
  for (std::string& t : r.CostTexts) t = in.str();
  r.Itinerary = ReadArray<DirectionItem>(in, kEmptyDirectionItemBytes, ReadDirectionItem);
  return r;
}

// Alerts, like the NOM sections, use the counted form, so their element 0 is not stored.
void WriteRouteAlerts(Writer& w, const std::vector<RouteAlert>& alerts) { WriteCounted(w, alerts, WriteRouteAlert); }

std::vector<RouteAlert> ReadRouteAlerts(Reader& r) {
  return ReadCounted<RouteAlert>(r, kEmptyRouteAlertBytes, ReadRouteAlert);
}

void WriteNomSections(Writer& w, const std::vector<NomSection>& sections) {
  WriteCounted(w, sections, WriteNomSection);
}

std::vector<NomSection> ReadNomSections(Reader& r) {
  return ReadCounted<NomSection>(r, kEmptyNomSectionBytes, ReadNomSection);
}

}  // namespace RouteRecordFile
