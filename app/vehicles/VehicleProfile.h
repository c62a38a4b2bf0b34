// One vehicle of the user, in the stored field order: name, search key, plate, then the 101
// single-precision values T(0) to T(100).
#pragma once
#include <array>
#include <string>
#include <vector>

struct VehicleProfile {
  std::string name;   // as entered; "<<Deleted7740>>" marks a vehicle deleted since the last save
  std::string key;    // upper-case name, a blank, upper-case plate
  std::string plate;
  std::array<float, 101> T{};

  bool operator==(const VehicleProfile&) const = default;
};

// Marks in T(44) that the NOM-012 class row T(43) was assigned and in T(47) that the pay per
// loaded kilometre T(46) was; compared exactly.
inline constexpr float AssignedMarker = 7740.0f;
inline constexpr const char* DeletedVehicleName = "<<Deleted7740>>";

// Element 0 always holds the built-in default vehicle; elements 1 to N are the user's.
using VehicleList = std::vector<VehicleProfile>;
