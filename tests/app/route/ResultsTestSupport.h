// What the results tests share: small route outputs (the MID rows of a route list with their
// running distance and time, and the route pieces of its road rows), number texts in the user's
// regional settings, and a NOM-012 class table with a truck to check against it.
#pragma once
#include <QLocale>
#include <cstdio>
#include <string>
#include <vector>

#include "app/core/NomTable.h"
#include "app/core/NumberLocaleQt.h"
#include "app/route/RouteRecords.h"
#include "platform/text/Cp1252.h"

namespace resultstest {

// The text with the grouping and decimal symbols of the shown locale in place of "," and ".".
inline std::string Local(const std::string& text) {
  const QLocale& l = ShownLocale();
  const std::string group = l.groupSeparator().toStdString(), point = l.decimalPoint().toStdString();
  std::string out;
  for (char ch : text) out += ch == ',' ? group : ch == '.' ? point : std::string(1, ch);
  return out;
}

// Class row 8 may carry, on ET, A, B, C and D roads, 40, 38, 30, 0 and 20 t and 25, 20, 18, 20 and
// 15 m; row 0 (cars) 5 t and 10 m everywhere.
inline NomTable::VehicleClassTable Classes() {
  NomTable::VehicleClassTable t{};
  t[8].MaxWeight = {40, 38, 30, 0, 20, 99};
  t[8].MaxLength = {25, 20, 18, 20, 15, 99};
  t[0].MaxWeight = {5, 5, 5, 5, 5, 5};
  t[0].MaxLength = {10, 10, 10, 10, 10, 10};
  return t;
}

// Of class row 8: 15 t empty, one tonne per load unit, 20 m long, 2.6 m wide and 4.25 m high.
inline VehicleProfile Truck() {
  VehicleProfile v;
  v.T[43] = 8;
  v.T[2] = 1000;
  v.T[40] = 15000;
  v.T[45] = 20;
  v.T[1] = 2.6f;
  v.T[0] = 4.25f;
  return v;
}

// A road attribute text: name||category||class||booth||kind||number||route number||section.
inline std::string RoadText(const std::string& name, int category, const std::string& nomClass, int booth = -1,
                            int kind = 0, const std::string& routeNumber = "", const std::string& section = "0") {
  return name + "||" + std::to_string(category) + "||" + nomClass + "||" + std::to_string(booth) + "||" +
         std::to_string(kind) + "||0||" + routeNumber + "||" + section;
}

// Rows appended in driving order, in the Windows code page as the engine writes them; each road row also gets a piece of two vertices starting at the
// given point.
class RouteList {
 public:
  std::string text;
  std::vector<RoutePiece> pieces;
  double km = 0, minutes = 0;

  // A via record (origin: turn -1, destination: turn -3); its time is the stay.
  RouteList& Via(int id, double stay, int turn = 0) { return Add(id, id == 1 ? "Origen" : "Parada", stay, 0, turn); }
  RouteList& Road(const std::string& attributes, double dist, double time, LonLatPoint at = {-100.0f, 20.0f},
                  double load = 0) {
    pieces.push_back(RoutePiece{{at.Lon, at.Lon + 0.1f}, {at.Lat, at.Lat + 0.1f}, load, false});
    return Add(0, attributes, time, dist, 10);
  }

 private:
  RouteList& Add(int id, const std::string& name, double time, double dist, int turn) {
    km += dist;
    minutes += time;
    char line[2048];
    std::snprintf(line, sizeof line, "%d,\"%s\",%.1f,%.1f,\"0:00\",%.3f,%.3f,60.0,%d\r\n", id, platform::text::Utf8ToCp1252(name).c_str(), time,
                  minutes, dist, km, turn);
    text += line;
    return *this;
  }
};

}  // namespace resultstest
