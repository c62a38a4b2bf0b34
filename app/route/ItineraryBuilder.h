// The itinerary of a calculated route, built from the engine's route list (the MID half of the
// route output): one item for the origin, each stop and the destination, and one each time the
// route enters a new road, bypass, urban area or ferry, passes a toll booth or crosses a border;
// and beside it the NOM-012 alert row of every road row. The builder is the route list's last
// reader and deletes it.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/core/NomTable.h"
#include "app/route/PlaceNames.h"
#include "app/route/RouteRecords.h"
#include "app/route/TollTariffs.h"

namespace Itinerary {

// What the builder reads besides the route list, and what it writes.
struct BuildInputs {
  RouteResult& result;               // the trip, the vehicle and the route pieces in, the itinerary out
  std::vector<RouteAlert>& alerts;   // the NOM-012 alert rows out, one per road row
  const TollTariffs::TollTable& tolls;
  const PlaceNames& places;
  const NomTable::VehicleClassTable& classes;
};

// The largest number of rows read.
inline constexpr int32_t kMaxRows = 1'000'000;

// Replaces the itinerary and the alert rows from "31501.mid" of the data folder and deletes the
// file. A missing file leaves element 0 alone in both; a row that cannot be read ends the build with the items made so far.
void BuildDirections(const std::filesystem::path& dataFolder, const BuildInputs& in);

// The same from the route list's text (the file left alone).
void BuildDirectionsFromText(std::string midText, const BuildInputs& in);

// The first vertex of the n-th road row's piece (piece n - 1); nothing when there is none.
std::optional<LonLatPoint> PieceStartPoint(const std::vector<RoutePiece>& pieces, int32_t n);

}  // namespace Itinerary
