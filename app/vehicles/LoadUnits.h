// The names of the load units a vehicle counts its load in (its code T(42), each unit weighing
// T(2) kilograms), for the windows and reports that show load quantities.
#pragma once
#include <string>

#include "app/vehicles/VehicleGrid.h"
#include "app/vehicles/VehicleProfile.h"

namespace LoadUnits {

// The name of the vehicle's code as a single prints it: "0" to "9" name a unit, any other text
// (a fraction, a code above 9) is "Unidades"; so is no vehicle at all.
std::string LoadUnitName(const VehicleProfile* vehicle);

// which 0: the route vehicle (the one the route result holds); 1: the vehicle selected in the
// vehicles grid ("Unidades" when the grid names none); any other value: "Unidades".
std::string LoadUnitName(int which, const VehicleProfile& routeVehicle, const MyVehicles::VehicleGrid& grid,
                         const VehicleList& vehicles);

}  // namespace LoadUnits
