// Documents and saved-route files written field by field for the places' tests and the route-file
// fuzz target: a document that uses every field (deleted place slots, stops, closures, a route
// with pieces, itinerary, alerts and sections) and files of the previous generation (1.0 to 1.2).
// No window or program context: plain records only.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/core/RecordIO.h"
#include "app/places/MyLocations.h"
#include "app/route/RouteRecords.h"

namespace placestest {

// Five places; place 2 deleted (blanked, key, colour, tile and shown flag kept), place 4 hidden
// with a 300-character description over two lines and accented letters.
MyLocations::SavedLocationList SamplePlaces();

// A held route (RouteCalculated -1) from an origin through two stops to a destination, with a
// closure, two pieces (one a ferry), four itinerary items and every total and text set.
RouteResult SampleRoute();
std::vector<RouteAlert> SampleAlerts();      // two alerts after the unused entry 0
std::vector<NomSection> SampleSections();    // three sections after the unused entry 0

// One place of an older file.
struct LegacyPlaceSpec {
  float lon = 0, lat = 0;
  std::string name, description, colour;
};

// The trip stored in a 1.2 file's route record; array bounds as the older program wrote them
// (element 0 of the stop arrays unused), an empty vector written as an array that holds nothing.
struct LegacyRouteSpec {
  std::string originName = "Inicio en Puebla";
  std::string destinationName = "Fin en Veracruz";
  int16_t avoidTolls = 1, avoidFerries = 0, speedStep = 2, stopOrderMode = 3, truckRouting = 1;
  float originLon = -98.2f, originLat = 19.04f, destinationLon = -96.13f, destinationLat = 19.2f;
  int32_t originStay = 15, destinationStay = 45;
  int32_t originNumber = 0, destinationNumber = 7;
  // Stops from index 1 (index 0 is written as an unused element).
  std::vector<float> stopLons = {-97.5f, -97.1f};
  std::vector<float> stopLats = {19.3f, 19.5f};
  std::vector<int32_t> stopStays = {20, 30};
  std::vector<std::string> stopComments = {"uno", "dos"};
  // When set, the stop longitudes are written as this header followed by its count of elements
  // (from stopLons, then zeros) in place of the array above.
  std::optional<RecordIO::ArrayDim> stopLonsHeader;
  // Closures from index 0.
  std::vector<float> closureLons = {0.f, -97.8f, -97.6f};
  std::vector<float> closureLats = {0.f, 19.1f, 19.2f};
};

// A whole older file: version, places and, for 1.2, the route flag and record.
std::string LegacyFileBytes(double version, const std::vector<LegacyPlaceSpec>& places, int32_t routeFlag = 0,
                            const LegacyRouteSpec& route = {});

}  // namespace placestest
