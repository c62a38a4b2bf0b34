// Vehicles and kept copies of the vehicle list as the list tests make and find them.
#pragma once
#include <QString>
#include <filesystem>
#include <string>
#include <vector>

#include "app/vehicles/MyVehicles.h"

namespace vehtest {

// A vehicle as the editor makes it: its search key is its name in capitals and a blank (no plate).
inline VehicleProfile Named(const std::string& name) {
  VehicleProfile v = MyVehicles::DefaultVehicle();
  v.name = name;
  v.key = QString::fromStdString(name).toUpper().toStdString() + " ";
  return v;
}

// The names of the user's vehicles, elements 1 to N.
inline std::vector<std::string> Names(const VehicleList& list) {
  std::vector<std::string> names;
  for (size_t i = 1; i < list.size(); ++i) names.push_back(list[i].name);
  return names;
}

// The copies of the list kept beside it in the data folder, of either name.
inline std::vector<std::filesystem::path> KeptCopies(const std::filesystem::path& data) {
  std::vector<std::filesystem::path> copies;
  for (const auto& e : std::filesystem::directory_iterator(data))
    if (MyVehicles::IsKeptListName(e.path().filename().string())) copies.push_back(e.path());
  return copies;
}

}  // namespace vehtest
