#include "app/views/AlertList.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/core/TextHelpers.h"
#include "app/route/RouteListRows.h"

namespace AlertList {
namespace {

constexpr int32_t kKindFerry = 9;
constexpr int32_t kCategoryStreets = 6;

int32_t Separators(const std::string& text) { return static_cast<int32_t>(std::count(text.begin(), text.end(), '|')); }

// The weight of a row's kilometres in the score.
float RowWeight(const AlertRow& row, const RouteAlert& e) {
  if (row.nomClass != "N.C.") return 1;
  const int32_t kind = KindCode(e.KindCodeText);
  if (kind >= 1 && kind <= 3) return 0;
  if (kind == 4 && e.RoadCategory != kCategoryStreets) return 2;
  if (kind == 5 && e.RoadCategory != kCategoryStreets) return 3;
  return 1;
}

// The road of a group key: its name and class. Routes saved by earlier versions may end the key
// of a later leg's row with the field separator and the leg's number.
std::string_view RoadKey(std::string_view groupKey) {
  return groupKey.substr(0, groupKey.find(RouteListRows::kFieldSeparator));
}

// Adds to alerts ("a|b") those of more that it does not hold yet (held), in their order; an
// empty piece is no alert. Each piece is looked up once, so a road of many entries lists in time
// linear in them.
void AddAlerts(std::string& alerts, std::unordered_set<std::string_view>& held, std::string_view more) {
  for (const std::string_view one : TextHelpers::Split(more, "|")) {
    if (one.empty() || !held.insert(one).second) continue;
    if (!alerts.empty()) alerts += '|';
    alerts.append(one);
  }
}

}  // namespace

int32_t KindCode(const std::string& text) {
  const char* b = text.data();
  const char* e = b + text.size();
  while (b < e && *b == ' ') ++b;
  if (b < e && *b == '+') ++b;
  int32_t v = 0;
  std::from_chars(b, e, v);
  return v;
}

void PopulateSCTList(GridSCT& grid, const std::vector<RouteAlert>& alerts, const PlaceNames& places) {
  grid.rows.clear();
  // One row per road, shown with its first alerted entry. Only the alerted entries count: what is
  // driven within the limits (after a delivery, before a load) is no alert, and a stop never parts
  // a road into rows. The alerts of every leg are kept, so joining the legs hides none.
  std::unordered_map<std::string_view, size_t> rowOfRoad;
  std::vector<std::unordered_set<std::string_view>> heldOfRow;  // the alerts each row holds
  for (size_t i = 1; i < alerts.size(); ++i) {
    const RouteAlert& a = alerts[i];
    // An entry of separators alone holds no alert: it neither opens a row nor adds kilometres.
    if (a.AlertText.find_first_not_of('|') == std::string::npos) continue;
    const auto [at, added] = rowOfRoad.try_emplace(RoadKey(a.GroupKey), grid.rows.size());
    if (added) {
      AlertRow& r = grid.rows.emplace_back();
      r.entry = static_cast<int32_t>(i);
      r.name = a.Name;
      r.routeNumber = a.RouteNumber;
      r.nomClass = a.NomClass;
      r.state = places.State(a.Lon, a.Lat);
      heldOfRow.emplace_back();
    }
    AddAlerts(grid.rows[at->second].alertText, heldOfRow[at->second], a.AlertText);
    grid.rows[at->second].km += a.Km;
  }
  // A short section leaves the list unless it is a ferry crossing.
  std::erase_if(grid.rows, [&](const AlertRow& r) {
    return r.km < kShortSectionKm && KindCode(alerts[static_cast<size_t>(r.entry)].KindCodeText) != kKindFerry;
  });
}

void SCTRemoveNC(GridSCT& grid) {
  std::erase_if(grid.rows, [](const AlertRow& r) { return r.nomClass == "N.C."; });
  int32_t n = 0;
  for (AlertRow& r : grid.rows) r.number = ++n;
}

GridSCT BuildAlertList(const std::vector<RouteAlert>& alerts, const PlaceNames& places) {
  GridSCT grid;
  PopulateSCTList(grid, alerts, places);
  SCTRemoveNC(grid);
  return grid;
}

float AlertScore(const GridSCT& grid, const std::vector<RouteAlert>& alerts, double routeKm) {
  float score = 0;
  for (const AlertRow& r : grid.rows) {
    if (r.entry <= 0 || static_cast<size_t>(r.entry) >= alerts.size()) continue;
    score = static_cast<float>(score + RowWeight(r, alerts[static_cast<size_t>(r.entry)]) * r.km);
  }
  return static_cast<float>(score + 0.15 * routeKm);
}

std::string NameCell(const AlertRow& r) {
  if (r.number == 0) return r.name;
  return "  " + std::to_string(r.number) + ".  " + r.name;
}

std::string RouteCell(const AlertRow& r) {
  // A road without a number shows nothing: neither a bare "Mex-" nor a state standing alone in
  // the route column as if it were the road.
  if (TextHelpers::Trim(r.routeNumber).empty()) return {};
  return "  Mex-" + r.routeNumber + "\r\n  " + r.state;
}

std::string AlertsCell(const AlertRow& r) { return " - " + TextHelpers::ReplaceAll(r.alertText, "|", "\r\n - "); }

int32_t AlertCount(const AlertRow& r) { return Separators(r.alertText) + 1; }

int32_t RowHeightTwips(const std::string& alertText) {
  const int32_t s = Separators(alertText);
  if (s >= 4) return 1000;
  if (s == 3) return 850;
  if (s == 2) return 700;
  return 600;
}

}  // namespace AlertList
