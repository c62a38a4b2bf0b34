// What the route handlers ask of the main window and of the windows over the route: the progress
// panel, locking, repaints, the route tab's controls, the results tab and the NOM-012 alerts
// window. The main window implements it; tests script it. Every member does nothing by default,
// so a caller without windows (a quiet recalculation, a test) overrides only what it needs.
#pragma once
#include <QString>
#include <cstdint>
#include <optional>

#include "app/route/TripRequest.h"

// The state of the route controls that UpdateRouteButtons sets.
struct RouteButtons {
  bool originSet = false;       // the origin's "+ Info" and "Eliminar" links shown
  bool destinationSet = false;  // the destination's links shown
  bool canCalculate = false;    // calculate button, label and menu entry enabled
  // Report labels, route menus and the vehicle picture: enabled while a route is held, disabled
  // and covered when none is; nothing when the result is in neither state.
  std::optional<bool> routeHeld;
};

class RouteUi {
 public:
  virtual ~RouteUi() = default;

  // The progress panel on the map, and letting pending window events through.
  virtual void ShowProgress(int32_t /*min*/, int32_t /*max*/, int32_t /*value*/, const QString& /*caption*/) {}
  virtual void HideProgress() {}
  virtual void DoEvents() {}
  // Disables (enables) the main window and its menus for a calculation.
  virtual void LockMainWindow() {}
  virtual void UnlockMainWindow() {}
  virtual void PaintMap() {}
  virtual void PaintInfo() {}  // repaints the overlays only
  virtual void Beep() {}
  virtual void SelectTab(int /*tab*/) {}  // 0 route, 1 results, 2 places
  virtual void ShowWizard() {}        // shows the tutorial step and advances it
  // Closes the itinerary, speeds, quote, report, alerts, sections, contour and route vehicle
  // windows when they are open.
  virtual void UnloadResultWindows() {}
  // Map drag mode automatic, normal cursor, hover marker hidden, no tooltip, "Cerrar Tramo"
  // enabled and unticked.
  virtual void LeaveCloseRoadMode() {}

  // The map's name and position for a map point (route point naming); Lon 0 when none.
  virtual DescribedPoint DescribePoint(int32_t /*x*/, int32_t /*y*/) { return {}; }
  // The caption of an end's label: black once the end is set, grey while it is searched for.
  virtual void ShowEndName(TripEnd /*end*/, const QString& /*caption*/, bool /*set*/) {}
  virtual void FillStopsGrid() {}
  virtual void ShowRouteButtons(const RouteButtons& /*buttons*/) {}
  // The option boxes and the speed scroll bar showing the trip's options.
  virtual void ShowTripOptions(const TripRequest& /*trip*/, int16_t /*speedScroll*/) {}
  // The hidden index column of the vehicles grid's selected row, as text.
  virtual QString SelectedVehicleIndex() { return {}; }

  virtual void ShowClearedResults() {}  // zero results on the results tab, today's date
  virtual void ShowRouteResults() {}
  virtual void FillLocationsGrid() {}

  // The NOM-012 alerts window: its list, the removal of unclassified rows, its row count with the
  // header row, and the alternative-route search.
  virtual void PopulateSCTList() {}
  virtual void SCTRemoveNC() {}
  virtual int32_t GridSCTRows() { return 0; }
  virtual void BtnOptimize_Click() {}
};
