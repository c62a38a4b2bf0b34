// What the PDF report and quote ask of the windows: the main window's lock and progress panel,
// the beep, and the pictures the windows draw (the route vehicle's class picture, the itinerary
// icons, the route map and the elevation profile rendered off screen) with the NOM-012 alert
// rows as the alerts window lists them. The program implements it over its windows; tests
// script it. Every member does nothing (or gives nothing) by default.
#pragma once
#include <QImage>
#include <QSize>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace PdfReports {

// One row of the NOM-012 alerts list, its cells as the list shows them.
struct AlertLine {
  std::string name;      // "  3.  " and the section's name
  std::string route;     // "  Mex-45" CR LF "  Jalisco"
  std::string nomClass;  // "ET", "A" ... "N.C."
  std::string km;        // at most two decimals
  std::string alerts;    // " - " and one alert per line
};

class ReportHost {
 public:
  virtual ~ReportHost() = default;

  virtual void LockMainWindow() {}
  virtual void UnlockMainWindow() {}
  virtual void ShowProgress(int32_t /*min*/, int32_t /*max*/, int32_t /*value*/, const QString& /*caption*/) {}
  virtual void HideProgress() {}
  virtual void Beep() {}

  // The picture of the route vehicle's class (the results tab's vehicle picture).
  virtual QImage VehiclePicture() { return {}; }
  // The caption of a class row's picture, blanks trimmed; none for a row without one.
  virtual std::optional<std::string> VehicleTypeText(int /*row*/) { return std::nullopt; }
  // The 32 x 32 icon of an itinerary item type (0 to 11).
  virtual QImage DirectionIcon(int /*type*/) { return {}; }
  // The map fitted to the route, with the route, the places and the markers, drawn at this size
  // in pixels without touching the map on screen.
  virtual QImage RouteMap(QSize /*pixels*/) { return {}; }
  // The route's elevation profile chart, 787 x 235 pixels; closes a profile window left open.
  virtual QImage ProfileChart() { return {}; }
  // The NOM-012 alerts list refreshed from the route (closing an alerts window left open).
  virtual std::vector<AlertLine> AlertLines() { return {}; }
};

}  // namespace PdfReports
