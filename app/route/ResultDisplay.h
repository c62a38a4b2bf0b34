// What the results tab shows of a calculated route: the captions of its result controls, made
// from the result alone so that an opened saved route shows its stored texts.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "app/core/NomTable.h"
#include "app/route/RouteRecords.h"

namespace ResultDisplay {

struct Captions {
  std::string origin;       // LblTitle(0)
  std::string stopsLine;    // LblTitle(3)
  std::string destination;  // LblTitle(4)
  // LblTitle(1), the vehicle and its NOM-012 class; only for cars, buses and trucks.
  std::optional<std::string> vehicle;
  int32_t vehiclePicture = 0;  // VehPic index: the class row T(43)
  double date = 0;             // Label(54): ResultDate
  std::string distance, loaded, empty;
  std::array<std::string, 4> stops;  // stops, fuel stops, rests, their sum
  std::array<std::string, 5> times;  // driving, rests, stops, fuel stops, total
  // Tolls, fuel, driver, rests, maintenance, tyres, depreciation, other, fixed, total, and
  // the cost per km (empty when the route has no length).
  std::array<std::string, 11> costs;
  bool tollTip = false;  // LblTip(4): the toll cost is shown without VAT
};

Captions RouteCaptions(const RouteResult& r, const NomTable::VehicleClassTable& classes);

}  // namespace ResultDisplay
