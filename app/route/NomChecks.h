// The route vehicle against the NOM-012 weights and dimensions: the largest gross weight and length
// of its class row (T(43)) for each federal road class, and fixed limits of 2.6 m of width and
// 4.25 m of height. Compliance texts join their messages with "|"; empty when the vehicle complies.
#pragma once
#include <string>
#include <string_view>

#include "app/core/NomTable.h"
#include "app/route/RouteRecords.h"

namespace NomChecks {

// An official section's check: the road class found inside its free classification text (a later
// class letter replacing an earlier one; "N/D" or a class R gives no check), the gross weight from
// its largest load. The car row is checked like any other.
std::string CheckNomSection(const NomSection& section, const VehicleProfile& vehicle,
                            const NomTable::VehicleClassTable& classes);

// A route-list row's check: the row's own class code compared exactly, unclassified roads
// ("N.C.") reported; cars and border, ramp, toll-booth and ferry rows (kinds 6 to 9) are exempt.
std::string CheckNomSegment(std::string_view nomClass, double load, int32_t kindCode, const VehicleProfile& vehicle,
                            const NomTable::VehicleClassTable& classes);

}  // namespace NomChecks
