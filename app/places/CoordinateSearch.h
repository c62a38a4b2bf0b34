// The coordinate search: a typed longitude and latitude read as the user means them, checked
// against the national territory and shown on the map.
#pragma once
#include <string>

#include "app/map/MapState.h"
#include "app/places/PlacesHost.h"

namespace CoordinateSearch {

inline constexpr const char* kOutsideMessage = "Las coordenadas est\u00e1n fuera del Territorio Nacional.";
inline constexpr const char* kFailedMessage = "Imposible localizar coordenadas. Intente nuevamente.";

struct Coordinates {
  float Lon = 0;
  float Lat = 0;
  std::string LonText;  // the values used, as the boxes show them afterwards
  std::string LatText;
  bool InTerritory = false;  // longitude -118 to -85 and latitude 11 to 36, bounds included
};

// "," or "." as the decimal separator; a longitude is always west and a latitude always north.
Coordinates ReadCoordinates(const std::string& lonText, const std::string& latText);

// The balloon on the point ("Lon ..." and "Lat ..."), the map centred on it and repainted.
// Throws when a step fails.
void ShowCoordinates(const Coordinates& c, MapView::MapState& map, Places::PlacesHost& host);

}  // namespace CoordinateSearch
