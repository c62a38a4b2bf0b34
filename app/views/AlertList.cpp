#include "app/views/AlertList.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <unordered_map>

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

// The road of a group key: its name and class, without the leg a later leg's key names.
std::string_view RoadKey(std::string_view groupKey) {
  return groupKey.substr(0, groupKey.find(RouteListRows::kFieldSeparator));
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
  // One pass: each group's row (its first alerted entry) and its sum over every entry, in index
  // order, so a long route costs no more than a pass over it.
  std::unordered_map<std::string, size_t> rowOfKey;
  std::unordered_map<std::string, float> kmOfKey;
  for (size_t i = 1; i < alerts.size(); ++i) {
    const RouteAlert& a = alerts[i];
    kmOfKey[a.GroupKey] += a.Km;
    if (a.AlertText.empty() || rowOfKey.count(a.GroupKey)) continue;
    rowOfKey.emplace(a.GroupKey, grid.rows.size());
    AlertRow& r = grid.rows.emplace_back();
    r.entry = static_cast<int32_t>(i);
    r.name = a.Name;
    r.routeNumber = a.RouteNumber;
    r.nomClass = a.NomClass;
    r.alertText = a.AlertText;
  }
  for (AlertRow& r : grid.rows) {
    const RouteAlert& a = alerts[static_cast<size_t>(r.entry)];
    r.km = kmOfKey[a.GroupKey];
    r.state = places.State(a.Lon, a.Lat);
  }
  // A short section leaves the list unless it is a ferry crossing. Its length is the road's over
  // every leg on which it is alerted: a stop on a road must not split it into pieces too short to
  // list. Removing one row never changes whether another goes, so one sweep does.
  std::unordered_map<std::string_view, float> kmOfRoad;
  for (const AlertRow& r : grid.rows) kmOfRoad[RoadKey(alerts[static_cast<size_t>(r.entry)].GroupKey)] += r.km;
  std::erase_if(grid.rows, [&](const AlertRow& r) {
    const RouteAlert& a = alerts[static_cast<size_t>(r.entry)];
    return kmOfRoad[RoadKey(a.GroupKey)] < kShortSectionKm && KindCode(a.KindCodeText) != kKindFerry;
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
