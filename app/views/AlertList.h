// The NOM-012 connectivity alerts list (GridSCT): one row per road section of the route that
// carries alerts for the route's vehicle, with the section's length along the route. The alerts
// window shows it; the alternative-route search scores it; the reports and exports copy it. It is
// built from the route's alert rows alone, without any window.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/route/PlaceNames.h"
#include "app/route/RouteRecords.h"

namespace AlertList {

// One listed section, numbers kept as numbers.
struct AlertRow {
  int32_t entry = 0;      // the RouteAlerts entry that made the row (its first alerted entry)
  int32_t number = 0;     // running number once numbered (SCTRemoveNC), 0 before
  std::string name;       // section name
  std::string routeNumber;
  std::string state;      // state that holds the entry's point, empty when none
  std::string nomClass;
  std::string alertText;  // every alert of the road's entries, once each, joined by "|"
  float km = 0;           // the road's alerted kilometres, summed in single precision
};

struct GridSCT {
  std::vector<AlertRow> rows;  // data rows 1..n are rows[0..n-1]
  // The grid's row count with its header row, as the readers test it (1 when empty).
  int32_t Rows() const { return static_cast<int32_t>(rows.size()) + 1; }
  bool Empty() const { return rows.empty(); }
};

// Roads alerted along less than this over the whole route leave the list (ferries excepted).
inline constexpr float kShortSectionKm = 2.0F;
inline constexpr const char* kNoAlertsNotice = "No se han detectado alertas de conectividad en esta ruta";

// Rebuilds the list from the alert rows: one row per road (name and class) with an alerted entry,
// over every leg, with the kilometres and the alerts of its alerted entries alone. A road alerted
// along less than kShortSectionKm leaves the list. "N.C." rows stay.
void PopulateSCTList(GridSCT& grid, const std::vector<RouteAlert>& alerts, const PlaceNames& places);

// Drops the unclassified rows and numbers the rest from 1.
void SCTRemoveNC(GridSCT& grid);

// The list as the user sees it: PopulateSCTList then SCTRemoveNC.
GridSCT BuildAlertList(const std::vector<RouteAlert>& alerts, const PlaceNames& places);

// The score of the list as the alternative-route search weighs it (lower is better): each row's
// kilometres by the weight of its kind, plus 0.15 of the route's total kilometres.
float AlertScore(const GridSCT& grid, const std::vector<RouteAlert>& alerts, double routeKm);

// The whole number at the start of a kind code text ("9" gives 9, "" gives 0).
int32_t KindCode(const std::string& text);

// Display of a row (texts as the window's grid cells and the exports show them).
std::string NameCell(const AlertRow& r);     // "  n.  name" once numbered, the name before
std::string RouteCell(const AlertRow& r);    // "  Mex-<route>\r\n  <state>"; "  \r\n  <state>" without a number
std::string AlertsCell(const AlertRow& r);   // " - a\r\n - b" one alert a line
int32_t AlertCount(const AlertRow& r);       // the number of alerts (separators + 1)
int32_t RowHeightTwips(const std::string& alertText);  // 600, 700, 850 or 1000 by the alerts

}  // namespace AlertList
