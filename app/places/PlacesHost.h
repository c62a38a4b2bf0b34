// What the places' searches and windows ask of the main window and of route planning: repaints,
// the map's information balloon, the tabs, and setting a route point. The main window provides
// it; tests record the calls.
#pragma once
#include <cstdint>
#include <string>

namespace Places {

enum class RoutePoint { Origin = 1, Stop = 2, Destination = 3 };

class PlacesHost {
 public:
  virtual ~PlacesHost() = default;
  // Every map layer drawn again, then the top layer.
  virtual void PaintMap() = 0;
  // The top layer only: places, route marks, balloon.
  virtual void PaintInfo() = 0;
  virtual void FocusMap() = 0;
  // The main window's tabs show tab (0 route, 2 places).
  virtual void ShowTab(int tab) = 0;
  virtual void ShowInfoBalloon(float lon, float lat, const std::string& title, const std::string& text) = 0;
  // The balloon and its close mark hidden.
  virtual void HideInfoBalloon() = 0;
  // A red dot of radius 30 twips on the visible map at the map point (x, y).
  virtual void MarkPoint(int32_t x, int32_t y) = 0;
  // Sets the origin or the destination, or appends a stop, at the map point (x, y), named from
  // what the map shows there; a non-empty prefix then goes in front of the new point's name.
  virtual void SetRoutePointAt(RoutePoint which, int32_t x, int32_t y, const std::string& namePrefix) = 0;
  // Sets the origin or the destination, or appends a stop, at a found position under its own
  // name, with no stay, load, unload or comment.
  virtual void SetRoutePoint(RoutePoint which, float lon, float lat, const std::string& name) = 0;
};

// The scale at which every search shows what it found, twips per degree.
inline constexpr double kFoundScale = 19000;

}  // namespace Places
