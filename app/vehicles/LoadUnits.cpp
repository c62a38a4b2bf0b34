/*
 * Turns a vehicle's load unit code, T[42], into the unit's name, either for a given vehicle or for
 * the route vehicle or the one selected in the grid.
 */
#include "app/vehicles/LoadUnits.h"

#include <cmath>

#include "app/core/NomTable.h"

namespace LoadUnits {

std::string LoadUnitName(const VehicleProfile* vehicle) {
  static const char* const kNames[10] = {"Toneladas", "Cajas",    "Litros",   "Botellas", "Bolsas",
                                         "Kilos",     "Unidades", "Toneladas", "Personas", "Tarimas"};
  // A code that is no number (NaN, infinity in a damaged record) names no unit.
  if (vehicle && !std::isfinite(vehicle->T[42])) return "Unidades";
  // No vehicle reads as code "6", "Unidades", the same code the default vehicle carries.
  const std::string code = vehicle ? NomTable::FormatSingle(vehicle->T[42]) : "6";
  // Only a single digit indexes the table: "3" gives "Botellas", while "12" or "2.5" fall through
  // to "Unidades".
  if (code.size() == 1 && code[0] >= '0' && code[0] <= '9') return kNames[code[0] - '0'];
  return "Unidades";
}

std::string LoadUnitName(int which, const VehicleProfile& routeVehicle, const MyVehicles::VehicleGrid& grid,
                         const VehicleList& vehicles) {
  if (which == 0) return LoadUnitName(&routeVehicle);
  if (which == 1) {
    std::optional<int> e = grid.SelectedElement(vehicles);
    // The grid's selection is an index into vehicles. No selection gives a null vehicle, and so
    // "Unidades".
    return LoadUnitName(e ? &vehicles[static_cast<size_t>(*e)] : nullptr);
  }
  return "Unidades";
}

}  // namespace LoadUnits
