// Small route outputs written by the results tests: the MID rows of a route list with their
// running distance and time, and the route pieces that go with its road rows.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "app/route/RouteRecords.h"
#include "platform/text/Cp1252.h"

namespace resultstest {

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
