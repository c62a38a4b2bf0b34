// Saved-route files (.trv) of every version, read as opening and merging read them. Whatever a
// damaged file holds, the readers stay inside it; what they accept has finite positions (the map
// works its tiles from them), finite vehicle values, a date, options and amounts (km, minutes,
// money, stays, loads) within their ranges, counts within the limits, and can be saved again.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>

#include "app/core/NomTable.h"
#include "app/core/RecordIO.h"
#include "app/map/MapTiles.h"
#include "app/places/LegacyRouteFile.h"
#include "app/places/SavedRouteFile.h"
#include "app/route/TripRequest.h"
#include "app/vehicles/MyVehicles.h"
#include "tests/app/places/RouteFileSamples.h"
#include "tests/fuzz/FuzzDriver.h"

namespace {

constexpr const char* kFile = "ruta.trv";
const MapView::TileGrid kTiles{10, 100, -118.f, 14.f, -86.f, 33.f};

bool Finite(float lon, float lat) { return std::isfinite(lon) && std::isfinite(lat); }

// What an open or a merge takes: positions that are numbers, texts a save stores.
void CheckPlaces(const MyLocations::SavedLocationList& places, const char* how) {
  fuzz::Check(UpperBound(places) <= SavedRouteFile::kMaxPlaces, std::string(how) + ": more places than a document holds");
  for (const auto& p : places) {
    fuzz::Check(Finite(p.Lon, p.Lat), std::string(how) + ": a place whose position is not a number");
    MapView::TileOfPoint(kTiles, p.Lon, p.Lat);
  }
  try {
    SavedRouteFile::FormatDocument(places, nullptr);
  } catch (const RecordIO::RecordError& e) {
    fuzz::Check(false, std::string(how) + ": places that were read cannot be saved: " + e.what());
  }
}

void CheckTrip(const TripRequest& t) {
  fuzz::Check(Finite(t.OriginLon, t.OriginLat) && Finite(t.DestinationLon, t.DestinationLat),
              "older file: a trip end that is not a number");
  for (const auto* points : {&t.StopPoints, &t.ClosurePoints})
    for (const LonLatPoint& p : *points) fuzz::Check(Finite(p.Lon, p.Lat), "older file: a trip point that is not a number");
  fuzz::Check(t.StopNames.size() == t.StopPoints.size() && t.StopComments.size() == t.StopPoints.size() &&
                  t.StopStayMinutes.size() == t.StopPoints.size(),
              "older file: stop arrays of different lengths");
}

bool Amount(double v) { return v >= -RecordIO::kMaxAmount && v <= RecordIO::kMaxAmount; }

bool AllAmounts(const std::vector<double>& values) { return std::all_of(values.begin(), values.end(), Amount); }

// What an open puts into the trip and the engine: stays and loads that are numbers, counts a
// save writes again.
void CheckRoute(const SavedRouteFile::RouteDocument& d) {
  const RouteResult& r = d.result;
  for (double v : {r.OriginStayMinutes, r.OriginLoad, r.OriginUnload, r.DestinationStayMinutes, r.DestinationLoad,
                   r.DestinationUnload})
    fuzz::Check(Amount(v), "open: a stay or load of an end that is not a number");
  fuzz::Check(AllAmounts(r.StopStayMinutes) && AllAmounts(r.StopLoads) && AllAmounts(r.StopUnloads),
              "open: a stay or load of a stop that is not a number");
  fuzz::Check(MyVehicles::HasFiniteValues(r.Vehicle), "open: a vehicle value that is not a number");
  // What the window, the reports and the profile turn into whole numbers.
  int y, m, day, h, mi, sec;
  fuzz::Check(RecordIO::SerialToDate(r.ResultDate, y, m, day, h, mi, sec) && y >= 100 && y <= 9999,
              "open: a date outside the years 100 to 9999");
  for (float o : r.Options) fuzz::Check(std::fabs(o) <= 32767, "open: a route option beyond a 16-bit value");
  const int row = NomTable::ClassRowOf(r.Vehicle.T[43]);
  fuzz::Check(row >= -1 && row < NomTable::kClassRows, "open: a class row outside the table");
  for (double v : {r.Days, r.TotalKm, r.LoadedKm, r.EmptyKm, r.TotalMinutes, r.DrivingMinutes, r.NonDrivingMinutes,
                   r.RestMinutes, r.StopMinutes, r.FuelMinutes, r.CostTolls, r.CostMaintenance, r.CostDepreciation,
                   r.CostTyres, r.CostFuel, r.CostDriver, r.CostRests, r.CostOther, r.CostFixed, r.CostTotal})
    fuzz::Check(Amount(v), "open: a total beyond its range");
  for (const RoutePiece& p : r.RoutePieces) fuzz::Check(Amount(p.Load), "open: a piece's load beyond its range");
  for (const DirectionItem& i : r.Itinerary)
    fuzz::Check(Amount(i.Km) && Amount(i.Minutes) && Amount(i.TollCost) && Amount(i.Load),
                "open: an itinerary figure beyond its range");
  for (const RouteAlert& a : d.alerts)
    fuzz::Check(Amount(a.Km) && Amount(a.Load), "open: an alert figure beyond its range");
  for (const NomSection& s : d.sections)
    fuzz::Check(Amount(s.Km) && Amount(s.MaxLoad), "open: a section figure beyond its range");
  fuzz::Check(UpperBound(d.alerts) <= SavedRouteFile::kMaxAlerts && UpperBound(d.sections) <= SavedRouteFile::kMaxSections,
              "open: more alert rows or sections than a route holds");
}

void Open(const std::string& bytes) {
  RecordIO::Reader r(bytes);
  try {
    const double version = r.f64();
    if (version == SavedRouteFile::kVersion) {
      const SavedRouteFile::RouteDocument d = SavedRouteFile::ReadDocument(r);
      CheckPlaces(d.places, "open");
      if (d.routeFlag != 1) return;
      CheckRoute(d);
      const SavedRouteFile::HeldRoute held{d.result, d.alerts, d.sections};
      std::string again;
      try {
        again = SavedRouteFile::FormatDocument(d.places, &held);
      } catch (const RecordIO::RecordError& e) {
        fuzz::Check(false, std::string("open: a route that was read cannot be saved: ") + e.what());
      }
      // What is saved opens again, the same.
      try {
        RecordIO::Reader back(again);
        back.f64();
        const SavedRouteFile::RouteDocument d2 = SavedRouteFile::ReadDocument(back);
        const SavedRouteFile::HeldRoute held2{d2.result, d2.alerts, d2.sections};
        fuzz::Check(SavedRouteFile::FormatDocument(d2.places, &held2) == again, "open: a saved route reads back otherwise");
      } catch (const RecordIO::RecordError& e) {
        fuzz::Check(false, std::string("open: a saved route cannot be opened again: ") + e.what());
      }
    } else if (LegacyRouteFile::IsLegacyVersion(version)) {
      const LegacyRouteFile::LegacyDocument d = LegacyRouteFile::ReadDocument(r, version);
      CheckPlaces(d.places, "older file");
      if (d.hasTrip) CheckTrip(d.trip);
    }
  } catch (const RecordIO::RecordError&) {
  }
}

// The copy with one 8-byte double or 4-byte single, at a place the bytes choose, replaced by an
// odd number: not a number, an infinity, far beyond any route, or just past a range's edge. The
// driver's bit flips seldom make these exactly.
std::string WithOddNumber(std::string bytes) {
  static const double kOdd[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(), 1e300, -1e300, 1e19, -1e19,
                                std::nextafter(RecordIO::kMaxAmount, 1e300), RecordIO::kLastDate + 1e-6,
                                RecordIO::kFirstDate - 1, 32768, 7.4e11};
  if (bytes.size() < 16) return bytes;
  const size_t h = std::hash<std::string>{}(bytes);
  const double v = kOdd[h % std::size(kOdd)];
  const bool single = (h >> 8) % 2 == 1;
  const size_t width = single ? 4 : 8;
  const size_t at = 8 + (h >> 9) % (bytes.size() - 8 - width + 1);  // the version stays
  if (single) {
    const float f = std::isfinite(v) && std::fabs(v) > FLT_MAX ? (v > 0 ? FLT_MAX : -FLT_MAX) : static_cast<float>(v);
    bytes.replace(at, 4, reinterpret_cast<const char*>(&f), 4);
  } else {
    bytes.replace(at, 8, reinterpret_cast<const char*>(&v), 8);
  }
  return bytes;
}

void Merge(const std::string& bytes) {
  RecordIO::Reader r(bytes);
  try {
    if (r.f64() != SavedRouteFile::kVersion) return;
    CheckPlaces(SavedRouteFile::ReadMergedPlaces(r), "merge");
  } catch (const RecordIO::RecordError&) {
  }
}

}  // namespace

int main(int argc, char** argv) {
  fuzz::Target t;
  t.name = "route_files";
  t.defaultIterations = 10000;
  const RouteResult route = placestest::SampleRoute();
  const auto alerts = placestest::SampleAlerts();
  const auto sections = placestest::SampleSections();
  const SavedRouteFile::HeldRoute held{route, alerts, sections};
  const auto places = placestest::SamplePlaces();
  t.seeds.push_back({{kFile, SavedRouteFile::FormatDocument(places, &held)}});
  t.seeds.push_back({{kFile, SavedRouteFile::FormatDocument(places, nullptr)}});
  // Every figure at an edge of its range: a flipped bit crosses it.
  RouteResult edges = route;
  edges.ResultDate = RecordIO::kLastDate;
  edges.Options[OptSpeedStep] = 32767;
  for (double* v : {&edges.TotalKm, &edges.CostTotal, &edges.OriginStayMinutes, &edges.Days})
    *v = RecordIO::kMaxAmount;
  edges.Itinerary[1].Km = -RecordIO::kMaxAmount;
  const SavedRouteFile::HeldRoute atEdges{edges, alerts, sections};
  t.seeds.push_back({{kFile, SavedRouteFile::FormatDocument(places, &atEdges)}});
  const std::vector<placestest::LegacyPlaceSpec> older = {{-99.13f, 19.43f, "Oficina México", "Centro\r\nPiso 2", "255"},
                                                          {-100.31f, 25.67f, "Monterrey", "", "65280"}};
  t.seeds.push_back({{kFile, placestest::LegacyFileBytes(1.2, older, 1)}});
  t.seeds.push_back({{kFile, placestest::LegacyFileBytes(1.0, older)}});
  t.run = [](const std::filesystem::path& folder, size_t) {
    const std::string bytes = fuzz::ReadFile(folder / kFile);
    Open(bytes);
    Merge(bytes);
    Open(WithOddNumber(bytes));
  };
  return fuzz::Main(argc, argv, std::move(t));
}
