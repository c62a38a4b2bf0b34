/*
 * Builds the sample records for the places' tests field by field, and writes byte images of older
 * saved-route files with RecordIO's writer. The sample places, route, alerts and sections each
 * keep an unused default entry at index 0. Tests compare what a saved and reopened document gives
 * back with fresh copies of these samples. LegacyFileBytes writes the version and the place
 * records, and for 1.2 only, the route flag and the record LegacyRoute builds. In that record,
 * filler bytes and throwaway texts fill the fields the reader passes over.
 */
#include "tests/app/places/RouteFileSamples.h"

#include "app/core/RecordIO.h"

namespace placestest {

using MyLocations::SavedLocation;
using RecordIO::Writer;

MyLocations::SavedLocationList SamplePlaces() {
  // Starts with one default element, so the first real place is index 1.
  MyLocations::SavedLocationList p(1);
  p.push_back({-99.13f, 19.43f, 17, "Bodega Puebla", "BODEGA PUEBLA", "Andén 3", "255", 1});
  p.push_back({0, 0, 23, "", "BORRADO", "", "65280", 1});  // deleted: blanked, not removed
  p.push_back({-103.35f, 20.67f, 41, "Guadalajara", "GUADALAJARA", "", "-2147483645", 1});
  // 300 characters (11 + 288 + 1), stored as 300 bytes.
  const std::string longText = "Línea uno\r\n" + std::string(288, 'x') + "é";
  // The last field is 0 here and 1 on every other place, which makes this index 4, the hidden
  // place.
  p.push_back({-100.31f, 25.67f, 55, "Cliente Ñandú", "CLIENTE ÑANDÚ", longText, "16711680", 0});
  p.push_back({-86.85f, 21.16f, 90, "Cancún", "CANCÚN", "Zona hotelera", "12345", 1});
  return p;
}

RouteResult SampleRoute() {
  RouteResult r;
  r.Title = "Puebla - Veracruz";
  // A fixed date and time, so a saved and reopened route compares equal.
  r.ResultDate = RecordIO::DateToSerial(2024, 3, 15, 10, 30, 0);
  r.Options[OptAvoidTolls] = 1;
  r.Options[OptAvoidFerries] = 0;
  r.Options[OptTruckRouting] = 1;
  r.Options[OptSpeedStep] = 2;
  r.Options[OptOptimiseStopOrder] = 0;
  r.Options[OptNomOptimisation] = 1;
  r.Vehicle.name = "Tráiler 53";
  r.Vehicle.key = "TRÁILER 53 ABC123";
  r.Vehicle.plate = "ABC123";
  // Every vehicle value differs (0, 0.5, 1.0, ...), so a value read back into the wrong slot shows
  // up as a mismatch.
  for (size_t i = 0; i < r.Vehicle.T.size(); ++i) r.Vehicle.T[i] = 0.5f * static_cast<float>(i);
  r.OriginPoint = {-98.2f, 19.04f};
  r.DestinationPoint = {-96.13f, 19.2f};
  // Element 0 is empty and the two stops are indexes 1 and 2, matching the three-element per-stop
  // arrays below.
  r.StopPoints = {{}, {-97.5f, 19.3f}, {-97.1f, 19.5f}};
  r.OriginStayMinutes = 15;
  r.OriginLoad = 20;
  r.OriginUnload = 0;
  r.OriginComment = "carga";
  r.OriginName = "Puebla";
  r.DestinationStayMinutes = 45;
  r.DestinationLoad = 0;
  r.DestinationUnload = 12;
  r.DestinationComment = "entrega";
  r.DestinationName = "Veracruz";
  r.StopStayMinutes = {0, 20, 30};
  r.StopLoads = {0, 0, 3};
  r.StopUnloads = {0, 8, 0};
  r.StopComments = {"", "uno", "dos"};
  r.StopNames = {"", "Perote", "Xalapa"};
  // One closure at index 1, after the unused element 0.
  r.ClosurePoints = {{}, {-97.8f, 19.1f}};
  // The two pieces join at (-97.5, 19.3): the first piece ends there and the second starts there.
  r.RoutePieces = {{{-98.2f, -97.5f}, {19.04f, 19.3f}, 20, false}, {{-97.5f, -96.13f}, {19.3f, 19.2f}, 12, true}};
  r.StopOrderMode = kStopOrderKept;
  r.RouteCalculated = -1;
  r.Stops = 2;
  r.Rests = 1;
  r.FuelStops = 1;
  r.Days = 0.5;
  r.TotalKm = 301.25;
  r.LoadedKm = 250.5;
  r.EmptyKm = 50.75;
  r.TotalKmText = "301.25 Kms";
  r.LoadedKmText = "250.50 Kms";
  r.EmptyKmText = "50.75 Kms";
  // The minutes agree with their texts: 400 minutes is 06h:40m, 280 + 120 = 400, and 30 + 50 + 40
  // = 120.
  r.TotalMinutes = 400;
  r.DrivingMinutes = 280;
  r.NonDrivingMinutes = 120;
  r.RestMinutes = 30;
  r.StopMinutes = 50;
  r.FuelMinutes = 40;
  r.TotalTimeText = "06h:40m";
  r.DrivingTimeText = "04h:40m";
  r.NonDrivingTimeText = "02h:00m";
  r.RestTimeText = "00h:30m";
  r.StopTimeText = "00h:50m";
  r.FuelTimeText = "00h:40m";
  // The last cost is the sum of the nine before it: 512.5 + 100 + 200 + 50 + 1500 + 400 + 80 + 60
  // + 300 = 3202.5.
  const double costs[] = {512.5, 100, 200, 50, 1500, 400, 80, 60, 300, 3202.5};
  double* fields[] = {&r.CostTolls, &r.CostMaintenance, &r.CostDepreciation, &r.CostTyres, &r.CostFuel,
                      &r.CostDriver, &r.CostRests, &r.CostOther, &r.CostFixed, &r.CostTotal};
  // costs and fields are parallel arrays. CostTexts[i] gets the same value in std::to_string's
  // six-decimal form, for example "$ 512.500000".
  for (size_t i = 0; i < 10; ++i) {
    *fields[i] = costs[i];
    r.CostTexts[i] = "$ " + std::to_string(costs[i]);
  }
  // The items follow the route: the origin at 0 km, the toll booth at the closure point at 80 km,
  // the stop at 150 km, and the end at the route's 301.25 km and 400 minutes.
  DirectionItem origin{-98.2f, 19.04f, 0, "0 Kms", 0, "00h:00m", ItemOrigin, "Inicio en Puebla", "00h:15m", "PUEBLA",
                      0, "", -1, 0, 0, 0, 20};
  DirectionItem booth{-97.8f, 19.1f, 80, "80 Kms", 60, "01h:00m", ItemTollBooth, "Caseta Esperanza", "$ 512.50", "ESPERANZA",
                      8, "A", 412, 1, 0, 512.5, 20};
  DirectionItem stop{-97.5f, 19.3f, 150, "150 Kms", 150, "02h:30m", ItemStop, "Parada en Perote", "00h:20m", "PEROTE",
                     0, "", -1, 0, 1, 0, 12};
  DirectionItem end{-96.13f, 19.2f, 301.25, "301.25 Kms", 400, "06h:40m", ItemDestination, "Fin en Veracruz", "", "VERACRUZ",
                    0, "", -1, 0, 0, 0, 0};
  // Entry 0 is the unused default item.
  r.Itinerary = {{}, origin, booth, stop, end};
  return r;
}

std::vector<RouteAlert> SampleAlerts() {
  // After the default entry 0, the second alert carries two texts joined by '|' in a single field.
  return {{},
          {-97.8f, 19.1f, "Caseta", "150D", "8", "A", "", "", 0.5f, 1, 20, "ESPERANZA - A", 1},
          {-97.3f, 19.4f, "Carretera Federal", "140", "2", "C", "", "Peso excedido|Longitud excedida", 35.25f, 3, 12,
           "PEROTE - XALAPA - C", 0}};
}

std::vector<NomSection> SampleSections() {
  // The section km values add up to the route total: 80 + 70 + 151.25 = 301.25. The middle section
  // has empty texts.
  return {{},
          {-98.2f, 19.04f, -97.8f, 19.1f, "12", "Puebla - Esperanza", "150D", "150D", "A", "", "Puebla, Pue.", "Esperanza, Pue.", 20, 80},
          {-97.8f, 19.1f, -97.1f, 19.5f, "0", "", "", "", "N/D", "", "", "", 12, 70},
          {-97.1f, 19.5f, -96.13f, 19.2f, "31", "Xalapa - Veracruz", "140D", "140D", "B", "Peso excedido",
           "Xalapa, Ver.", "Veracruz, Ver.", 12, 151.25}};
}

namespace {

// Writes n distinct short texts t0, t1, ...; no test checks their content, the reader only has to
// get past them.
void Texts(Writer& w, int n) {
  for (int i = 0; i < n; ++i) w.str("t" + std::to_string(i));
}

// Writes n copies of a single byte, filling fields whose content no test reads.
void Filler(Writer& w, size_t n) { w.rawBytes(std::string(n, '\x5A')); }

// A one-dimensional array from lower bound `lower`; an empty vector holds nothing.
template <class T, class F>
void Array(Writer& w, const std::vector<T>& v, int32_t lower, F writeOne) {
  // An empty vector is written as a 16-bit zero in place of an array header.
  if (v.empty()) {
    w.i16(0);
    return;
  }
  // Writes one dimension (element count and lower bound), then the elements in order.
  w.arrayHeader({{static_cast<int32_t>(v.size()), lower}});
  for (const T& e : v) writeOne(w, e);
}

// A stop array from index 0, element 0 unused.
template <class T, class F>
void StopArray(Writer& w, const std::vector<T>& v, F writeOne) {
  // An empty stop list stays empty, with no unused element 0 added in front.
  if (v.empty()) return Array(w, v, 0, writeOne);
  // Puts one default element in front, so v[0] is written at index 1.
  std::vector<T> all(1);
  all.insert(all.end(), v.begin(), v.end());
  Array(w, all, 0, writeOne);
}

void Single(Writer& w, float v) { w.f32(v); }

// Writes a 1.2 route record in this order: the title, filler and texts, the end names and trip
// options from s, the vehicle block, and the trip's positions, stays, closures and comments. The
// arrays after the trip come last.
void LegacyRoute(Writer& w, const LegacyRouteSpec& s) {
  w.str("title");
  Filler(w, 76);
  Texts(w, 8);
  Filler(w, 8);
  w.str("x");
  Filler(w, 88);
  Texts(w, 11);
  w.str(s.originName);
  w.str(s.destinationName);
  w.i16(9);
  w.i16(s.avoidTolls);
  w.i16(s.avoidFerries);
  w.i16(9);
  w.i16(s.speedStep);
  w.i16(s.stopOrderMode);
  w.i16(9);
  w.i16(s.truckRouting);
  Texts(w, 5);
  Filler(w, 40);
  Filler(w, 234);  // vehicle
  w.str("vehículo");
  // The trip.
  w.f32(s.originLon);
  w.f32(s.originLat);
  w.f32(s.destinationLon);
  w.f32(s.destinationLat);
  // With a header set, the header is written exactly as given, then count floats from stopLons
  // padded with zeros. A test can therefore write a header that disagrees with the other stop
  // arrays.
  if (s.stopLonsHeader) {
    w.arrayHeader({*s.stopLonsHeader});
    for (int32_t i = 0; i < s.stopLonsHeader->count; ++i)
      w.f32(static_cast<size_t>(i) < s.stopLons.size() ? s.stopLons[static_cast<size_t>(i)] : 0.f);
  } else {
    StopArray(w, s.stopLons, Single);
  }
  StopArray(w, s.stopLats, Single);
  w.i32(s.originStay);
  w.i32(s.destinationStay);
  StopArray(w, s.stopStays, [](Writer& o, int32_t v) { o.i32(v); });
  Filler(w, 8);
  // A fixed three-element array that does not come from the spec.
  Array(w, std::vector<int32_t>{1, 2, 3}, 0, [](Writer& o, int32_t v) { o.i32(v); });
  Array(w, s.closureLons, 0, Single);
  Array(w, s.closureLats, 0, Single);
  w.i16(9);
  Filler(w, 16);
  w.i32(s.originNumber);
  w.i32(s.destinationNumber);
  StopArray(w, s.stopComments, [](Writer& o, const std::string& t) { o.str(t); });
  // The parts after the trip, only read past.
  Array(w, std::vector<int>{1, 2}, 0, [](Writer& o, int) {
    Filler(o, 10);
    o.str("a");
  });
  Array(w, std::vector<int>{1}, 0, [](Writer& o, int) {
    Filler(o, 24);
    Texts(o, 2);
    Filler(o, 4);
    Texts(o, 2);
    Filler(o, 2);
    Texts(o, 2);
    Filler(o, 4);
    Texts(o, 1);
    Filler(o, 4);
    Texts(o, 5);
  });
  Array(w, std::vector<std::string>{"m", "n"}, 0, [](Writer& o, const std::string& t) { o.str(t); });
}

}  // namespace

std::string LegacyFileBytes(double version, const std::vector<LegacyPlaceSpec>& places, int32_t routeFlag,
                            const LegacyRouteSpec& route) {
  Writer w;
  w.f64(version);
  w.i32(static_cast<int32_t>(places.size()));
  // Each place is written as 4 filler bytes, its position, name, description and colour, then
  // texts and filler that the reader passes over.
  for (const LegacyPlaceSpec& p : places) {
    Filler(w, 4);
    w.f32(p.lon);
    w.f32(p.lat);
    w.str(p.name);
    w.str(p.description);
    w.str(p.colour);
    Texts(w, 2);
    Filler(w, 4);
    Texts(w, 7);
  }
  // Only a 1.2 file has the route flag; files of other versions end after the places. The record
  // follows the flag only when the flag is positive.
  if (version == 1.2) {
    w.i32(routeFlag);
    if (routeFlag > 0) LegacyRoute(w, route);
  }
  return w.bytes();
}

}  // namespace placestest
