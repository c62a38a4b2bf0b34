// Saved-route files (.trv) of every version, read as opening and merging read them. Whatever a
// damaged file holds, the readers stay inside it; what they accept has finite positions (the map
// works its tiles from them), finite stays, loads and vehicle values, counts within the limits,
// and can be saved again.
#include <algorithm>
#include <cmath>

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

bool AllFinite(const std::vector<double>& values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// What an open puts into the trip and the engine: stays and loads that are numbers, counts a
// save writes again.
void CheckRoute(const SavedRouteFile::RouteDocument& d) {
  const RouteResult& r = d.result;
  for (double v : {r.OriginStayMinutes, r.OriginLoad, r.OriginUnload, r.DestinationStayMinutes, r.DestinationLoad,
                   r.DestinationUnload})
    fuzz::Check(std::isfinite(v), "open: a stay or load of an end that is not a number");
  fuzz::Check(AllFinite(r.StopStayMinutes) && AllFinite(r.StopLoads) && AllFinite(r.StopUnloads),
              "open: a stay or load of a stop that is not a number");
  fuzz::Check(MyVehicles::HasFiniteValues(r.Vehicle), "open: a vehicle value that is not a number");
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
  const std::vector<placestest::LegacyPlaceSpec> older = {{-99.13f, 19.43f, "Oficina México", "Centro\r\nPiso 2", "255"},
                                                          {-100.31f, 25.67f, "Monterrey", "", "65280"}};
  t.seeds.push_back({{kFile, placestest::LegacyFileBytes(1.2, older, 1)}});
  t.seeds.push_back({{kFile, placestest::LegacyFileBytes(1.0, older)}});
  t.run = [](const std::filesystem::path& folder, size_t) {
    const std::string bytes = fuzz::ReadFile(folder / kFile);
    Open(bytes);
    Merge(bytes);
  };
  return fuzz::Main(argc, argv, std::move(t));
}
