// The NOM-012 connectivity alert rows: one per road row of the route list, with where it lies,
// which road it is, its length, class and load, the vehicle's compliance on it and whether the
// NOM-012 alternative-route search may close it.
#pragma once
#include <string>
#include <vector>

#include "app/core/NomTable.h"
#include "app/route/PlaceNames.h"
#include "app/route/RouteRecords.h"

namespace AlertRows {

// The values of one road row, as the itinerary builder derived them.
struct RoadRow {
  std::string roadName;  // tidied place names
  int32_t category = 0;
  std::string nomClass;
  int32_t kindCode = 0;
  std::string routeNumber;
  double km = 0;
};

// What every row is checked and placed with.
struct Inputs {
  const std::vector<RoutePiece>& pieces;
  const VehicleProfile& vehicle;
  const NomTable::VehicleClassTable& classes;
  const PlaceNames& places;
};

// Appends the row of a road row; piece is the number of road rows before it (its piece's index).
void AddAlertRow(std::vector<RouteAlert>& alerts, const Inputs& in, const RoadRow& row, double load, int32_t piece);

// The last row before the destination is never closed.
void KeepLastAlertOpen(std::vector<RouteAlert>& alerts);

}  // namespace AlertRows
