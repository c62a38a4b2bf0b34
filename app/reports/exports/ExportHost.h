// What the text, Excel, KML and XML exports and the printed summary ask of the windows: the main
// window's lock, the beep, closing an alerts window left open, and the caption of a vehicle
// class picture. The program implements it over its windows; tests script it. Every member does
// nothing (or gives nothing) by default.
#pragma once
#include <optional>
#include <string>

namespace RouteExports {

class ExportHost {
 public:
  virtual ~ExportHost() = default;

  virtual void LockMainWindow() {}
  virtual void UnlockMainWindow() {}
  virtual void Beep() {}
  // The exports list the alerts themselves; an alerts window the user left open closes first.
  virtual void CloseAlertsWindow() {}
  // The kind of vehicle class row's picture shows ("Camión Remolque"), blanks trimmed; none for a
  // row without one.
  virtual std::optional<std::string> VehicleTypeText(int /*row*/) { return std::nullopt; }
};

}  // namespace RouteExports
