#include "app/places/PlaceSearch.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "app/core/TextHelpers.h"
#include "app/map/RenderingCities.h"
#include "app/map/ViewTransform.h"
#include "app/places/GridSort.h"
#include "app/places/NumberText.h"
#include "platform/text/Cp1252.h"

namespace PlaceSearch {

const GridLayout& CitiesLayout() {
  static const GridLayout l{{"Poblaci\u00f3n", "Estado", "", "", "", "", ""}, {4210, 2800, 0, 0, 610, 610, 610}, 4};
  return l;
}

const GridLayout& ZipCodesLayout() {
  static const GridLayout l{
      {"C.P.", "Poblaci\u00f3n", "Estado", "", "", "", "", ""}, {1300, 4195, 1500, 0, 0, 610, 610, 610}, 5};
  return l;
}

const GridLayout& LocationsLayout() {
  static const GridLayout l{{}, {1000, 5995, 610, 610, 610, 0}, 2};
  return l;
}

const ResultRow* ResultGrid::Row(int row) const {
  if (row < 0 || row >= RowCount()) return nullptr;
  return &rows_[static_cast<size_t>(row)];
}

std::string ResultGrid::Text(int row, int column) const {
  const ResultRow* r = Row(row);
  if (!r || column < 0 || static_cast<size_t>(column) >= r->cells.size()) return {};
  return r->cells[static_cast<size_t>(column)];
}

std::optional<RoutePoint> ResultGrid::RouteColumn(int column) const {
  switch (column - layout_.firstRouteColumn) {
    case 0: return RoutePoint::Origin;
    case 1: return RoutePoint::Stop;
    case 2: return RoutePoint::Destination;
    default: return std::nullopt;
  }
}

void ResultGrid::Reset(std::vector<ResultRow> rows) {
  rows_ = std::move(rows);
  if (filled) filled();
}

void ResultGrid::SortBy(int column) {
  if (column < 0 || column >= Columns()) return;
  const size_t c = static_cast<size_t>(column);
  std::stable_sort(rows_.begin(), rows_.end(), [c](const ResultRow& a, const ResultRow& b) {
    return PlaceGrids::GenericLess(a.cells[c], b.cells[c]);
  });
  if (filled) filled();
}

namespace {

std::vector<std::string> WithRouteTexts(std::vector<std::string> cells) {
  for (const char* t : kRouteTexts) cells.emplace_back(t);
  return cells;
}

size_t Characters(const std::string& utf8) { return platform::text::Utf8ToCodePoints(utf8).size(); }

void CenterAt(MapView::MapState& map, float lon, float lat) {
  MapView::CenterMapAt(map.view, lon, lat, Places::kFoundScale, map.map);
}

void SetRoutePointAt(MapView::MapState& map, Places::PlacesHost& host, RoutePoint which, float lon, float lat,
                     const std::string& prefix) {
  host.SetRoutePointAt(which, MapView::LonToMapX(map.view, lon), MapView::LatToMapY(map.view, lat), prefix);
}

}  // namespace

namespace {

// A town's name read as the typed text: the same, or the same after "Ciudad" ("Victoria" is
// Ciudad Victoria as much as the villages called Victoria).
bool NamedExactly(const std::string& name, const std::string& key) {
  const std::string k = TextHelpers::NormalizeSearchText(name);
  return k == key || k == "CIUDAD " + key || k == "CD  " + key || k == "CD " + key;
}

// The size a town's record tells: its layer (31051 the largest towns), then its place in the
// layer where the builder ranks it: 31051 holds its largest last (drawn last to first), 31052
// its largest first; 31053 and 31054 are ordered by map tile, so their rank says nothing.
std::pair<int, int64_t> SizeRank(const RenderingCities::CityRow& c) {
  const auto record = static_cast<int64_t>(c.Record);
  if (c.Layer == 1) return {1, -record};
  if (c.Layer == 2) return {2, record};
  return {c.Layer, 0};
}

const char* SizeClass(int layer) {
  switch (layer) {
    case 1: return "ciudad principal";
    case 2: return "ciudad";
    case 3: return "poblaci\u00f3n";
    default: return "localidad";
  }
}

// The municipality of a town: that of the nearest postal code of its state.
std::string MunicipalityAt(const RenderingZipCodes::ZipCodeTable& zips, const std::string& state, float lon, float lat) {
  const std::string stateKey = TextHelpers::NormalizeSearchText(state);
  const double c = std::cos(lat * 3.14159265358979 / 180.0);
  double best = 0.05;  // about 25 km: farther, no code says where the town belongs
  const RenderingZipCodes::ZipCodeRecord* found = nullptr;
  for (size_t i = 0; i < zips.Size(); ++i) {
    const RenderingZipCodes::ZipCodeRecord& z = zips.Entry(i);
    if (z.Place.empty()) continue;
    const double dx = (z.Lon - lon) * c, dy = z.Lat - lat;
    const double d = dx * dx + dy * dy;
    if (d >= best) continue;
    if (TextHelpers::NormalizeSearchText(z.State).rfind(stateKey, 0) != 0) continue;
    best = d;
    found = &z;
  }
  return found ? RenderingZipCodes::ShownPlaceName(found->Place) : std::string();
}

// Rows that would read the same (name and state) say what tells them apart: their
// municipality where the postal codes tell them apart by it, else their size class.
void TellApart(std::vector<RenderingCities::CityRow>& rows, const RenderingZipCodes::ZipCodeTable* zips) {
  std::map<std::pair<std::string, std::string>, std::vector<size_t>> same;
  for (size_t i = 0; i < rows.size(); ++i) same[{rows[i].Name, rows[i].State}].push_back(i);
  for (const auto& [text, group] : same) {
    if (group.size() < 2) continue;
    std::vector<std::string> municipality(group.size());
    std::set<std::string> municipalities;
    std::set<int> layers;
    for (size_t k = 0; k < group.size(); ++k) {
      const RenderingCities::CityRow& r = rows[group[k]];
      if (zips && zips->Loaded()) municipality[k] = MunicipalityAt(*zips, r.State, r.Lon, r.Lat);
      municipalities.insert(municipality[k]);
      layers.insert(r.Layer);
    }
    const bool byMunicipality = municipalities.size() > 1 && !municipalities.count("");
    for (size_t k = 0; k < group.size(); ++k) {
      RenderingCities::CityRow& r = rows[group[k]];
      std::string note;
      if (byMunicipality) note = "mpio. " + municipality[k];
      if (layers.size() > 1) note += std::string(note.empty() ? "" : ", ") + SizeClass(r.Layer);
      if (!note.empty()) r.Name += " (" + note + ")";
    }
  }
}

}  // namespace

bool SearchTowns(const MapView::MapState& map, const std::string& typed, ResultGrid& grid,
                 const std::function<void(int, int)>& progress, const RenderingZipCodes::ZipCodeTable* zips) {
  const std::string key = TextHelpers::NormalizeSearchText(typed);
  RenderingCities::CitySearch found = RenderingCities::SearchCities(map, key, progress);
  // The places named exactly as typed come first, the largest first, so that the one click on
  // the first row picks the city rather than a village of the same name. The rest follow by
  // state; within a state the larger places come first, so that a big town is not lost among
  // villages of the same name.
  std::vector<size_t> order(found.rows.size());
  std::vector<char> exact(found.rows.size());
  for (size_t i = 0; i < order.size(); ++i) {
    order[i] = i;
    exact[i] = NamedExactly(found.rows[i].Name, key);
  }
  // Within a state the tile-ordered layers keep their file order.
  auto inState = [](const RenderingCities::CityRow& c) { return std::pair{SizeRank(c), c.Record}; };
  std::stable_sort(order.begin(), order.end(), [&](size_t i, size_t j) {
    const RenderingCities::CityRow &a = found.rows[i], &b = found.rows[j];
    if (exact[i] != exact[j]) return exact[i] > exact[j];
    if (exact[i] && SizeRank(a) != SizeRank(b)) return SizeRank(a) < SizeRank(b);
    if (a.State != b.State) return a.State < b.State;
    return inState(a) < inState(b);
  });
  std::vector<RenderingCities::CityRow> sorted;
  sorted.reserve(order.size());
  for (size_t i : order) sorted.push_back(std::move(found.rows[i]));
  found.rows = std::move(sorted);
  TellApart(found.rows, zips);
  std::vector<ResultRow> rows;
  rows.reserve(found.rows.size());
  for (RenderingCities::CityRow& c : found.rows) {
    ResultRow r;
    r.Title = c.Name + ", " + c.State;
    r.Lon = c.Lon;
    r.Lat = c.Lat;
    r.cells = WithRouteTexts({std::move(c.Name), std::move(c.State), std::move(c.LonText), std::move(c.LatText)});
    rows.push_back(std::move(r));
  }
  grid.Reset(std::move(rows));
  return found.showLimitMessage;
}

bool SearchZipCodes(RenderingZipCodes::ZipCodeTable& table, const std::filesystem::path& file,
                    const std::string& typed, ResultGrid& grid) {
  if (Characters(typed) < 4) return false;
  std::vector<ResultRow> rows;
  const RenderingZipCodes::ZipCodeRecord z = RenderingZipCodes::LookupZipCode(table, file, typed);
  if (z.Place != "-") {
    ResultRow r;
    const std::string place = RenderingZipCodes::ShownPlaceName(z.Place);
    const std::string state = RenderingZipCodes::ShownPlaceName(z.State);
    r.Title = z.Code + " - " + place + ", " + state;
    r.NamePrefix = "CP: " + z.Code + ", ";
    r.Lon = z.Lon;
    r.Lat = z.Lat;
    r.cells = WithRouteTexts({z.Code, place, state, PlaceText::LocaleNumber(z.Lon), PlaceText::LocaleNumber(z.Lat)});
    rows.push_back(std::move(r));
  }
  grid.Reset(std::move(rows));
  return true;
}

PlaceSearchResult SearchSavedPlaces(const MyLocations::SavedLocationList& places, const std::string& typed,
                                    ResultGrid& grid) {
  const std::string text = MyLocations::UpperCase(typed);
  if (text.empty() || text == " ") return PlaceSearchResult::Beep;
  std::vector<ResultRow> rows;
  for (size_t i = 1; i < places.size() && rows.size() < kMaxRows; ++i) {
    const MyLocations::SavedLocation& p = places[i];
    if (p.Lon == 0 || p.Key.find(text) == std::string::npos) continue;
    ResultRow r;
    r.Color = p.Color;
    r.Number = static_cast<int32_t>(i);
    r.Lon = p.Lon;
    r.Lat = p.Lat;
    r.cells = WithRouteTexts({"", " " + p.Name});
    r.cells.push_back(std::to_string(i));
    rows.push_back(std::move(r));
  }
  const bool limit = rows.size() >= kMaxRows;
  grid.Reset(std::move(rows));
  return limit ? PlaceSearchResult::Limit : PlaceSearchResult::Listed;
}

void ClickResult(const ResultGrid& grid, int row, int column, MapView::MapState& map, Places::PlacesHost& host,
                 StepRunner::StepLog* log) {
  const ResultRow* r = grid.Row(row);
  if (!r) return;
  const std::optional<RoutePoint> route = grid.RouteColumn(column);
  StepRunner::RunStep(log, "CenterMapAt", [&] { CenterAt(map, r->Lon, r->Lat); });
  if (!route) StepRunner::RunStep(log, "InfoBalloon", [&] { host.ShowInfoBalloon(r->Lon, r->Lat, r->Title, ""); });
  StepRunner::RunStep(log, "PaintMap", [&] { host.PaintMap(); });
  if (route)
    StepRunner::RunStep(log, "SetRoutePoint", [&] { SetRoutePointAt(map, host, *route, r->Lon, r->Lat, r->NamePrefix); });
}

void ClickPlace(const ResultGrid& grid, int row, int column, const MyLocations::SavedLocationList& places,
                MapView::MapState& map, Places::PlacesHost& host, StepRunner::StepLog* log) {
  const ResultRow* r = grid.Row(row);
  if (!r || r->Number < 1 || static_cast<size_t>(r->Number) >= places.size()) return;
  const MyLocations::SavedLocation& p = places[static_cast<size_t>(r->Number)];
  const std::optional<RoutePoint> route = grid.RouteColumn(column);
  if (column == 0 || column == 1)
    StepRunner::RunStep(log, "InfoBalloon", [&] { host.ShowInfoBalloon(p.Lon, p.Lat, p.Name, ""); });
  else if (!route)
    return;
  StepRunner::RunStep(log, "CenterMapAt", [&] { CenterAt(map, p.Lon, p.Lat); });
  StepRunner::RunStep(log, "PaintMap", [&] { host.PaintMap(); });
  if (route) StepRunner::RunStep(log, "SetRoutePoint", [&] { SetRoutePointAt(map, host, *route, p.Lon, p.Lat, ""); });
}

}  // namespace PlaceSearch
