#include "app/places/PlaceSearch.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <set>
#include <tuple>

#include "app/core/TextHelpers.h"
#include "app/map/LabelBitmaps.h"
#include "app/map/RenderingCities.h"
#include "app/map/ReverseGeocoding.h"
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

// The size a town's record tells (its layer, then its place in a layer ordered by size).
MapFiles::TownSize SizeOf(const RenderingCities::CityRow& c) {
  return MapFiles::TownSizeOf(static_cast<size_t>(c.Layer - 1), c.Record);
}

// The postal codes of the loaded table by latitude, for the two questions a town search asks of
// them: the municipality of a town (that of the nearest code of its state) and, where a layer in
// tile order says nothing of a town's size, how many codes lie around it (a city has dozens
// within a few kilometres, a village one or none). Empty without a loaded table.
class PostalCodesNear {
 public:
  static constexpr double kAroundKm = 3;
  static constexpr double kMunicipalityKm = 25;  // farther, no code says where the town belongs

  explicit PostalCodesNear(const RenderingZipCodes::ZipCodeTable* zips) {
    if (!zips || !zips->Loaded()) return;
    for (size_t i = 0; i < zips->Size(); ++i) {
      const RenderingZipCodes::ZipCodeRecord& z = zips->Entry(i);
      if (!z.Place.empty() && std::isfinite(z.Lon) && std::isfinite(z.Lat)) codes_.push_back(&z);
    }
    std::stable_sort(codes_.begin(), codes_.end(), [](auto* a, auto* b) { return a->Lat < b->Lat; });
  }
  bool Empty() const { return codes_.empty(); }

  int CountAround(float lon, float lat) const {
    int n = 0;
    ForEachWithin(lon, lat, kAroundKm, [&](const RenderingZipCodes::ZipCodeRecord&, double) { ++n; });
    return n;
  }

  std::string MunicipalityAt(const std::string& state, float lon, float lat) const {
    const std::string stateKey = ReverseGeocoding::StateKey(state);
    double bestKm = kMunicipalityKm;
    const RenderingZipCodes::ZipCodeRecord* found = nullptr;
    ForEachWithin(lon, lat, kMunicipalityKm, [&](const RenderingZipCodes::ZipCodeRecord& z, double km) {
      if (km < bestKm && ReverseGeocoding::StateKey(z.State) == stateKey) bestKm = km, found = &z;
    });
    return found ? RenderingZipCodes::ShownPlaceName(found->Place) : std::string();
  }

 private:
  // f(code, km) for every code within km of the point, in latitude order.
  template <typename F>
  void ForEachWithin(float lon, float lat, double km, F&& f) const {
    const double reach = km / MapView::kKmPerDegree;
    auto p = std::lower_bound(codes_.begin(), codes_.end(), lat - reach, [](auto* z, double v) { return z->Lat < v; });
    for (; p != codes_.end() && (*p)->Lat <= lat + reach; ++p)
      if (const double d = MapView::GreatCircleKm(lon, lat, (*p)->Lon, (*p)->Lat); d <= km) f(**p, d);
  }

  std::vector<const RenderingZipCodes::ZipCodeRecord*> codes_;
};

// Larger first: the record's layer and place in it, then the postal codes around the town.
struct SizeKey {
  MapFiles::TownSize size;
  int codes = 0;
  bool operator<(const SizeKey& o) const { return size != o.size ? size < o.size : codes > o.codes; }
  bool operator!=(const SizeKey& o) const { return size != o.size || codes != o.codes; }
};

const char* SizeWord(int layer) {
  const size_t l = static_cast<size_t>(std::clamp(layer, 1, 4) - 1);
  return MapFiles::kTownLayers[l].sizeWord;
}

// Two rows of one name and state this close are one place listed twice.
constexpr double kSamePlaceKm = 5;

// Rows that would read the same (name, the other name they were found by, and state) say what
// tells them apart: their municipality where the postal codes tell them apart by it, their size
// where their layers differ, and where neither does, their position. One place listed twice is
// one row, the first (the larger). The notes, by row ("" for a row that needs none).
std::vector<std::string> TellApart(std::vector<RenderingCities::CityRow>& rows, const PostalCodesNear& zips) {
  using Row = RenderingCities::CityRow;
  auto groupsOf = [&rows] {
    std::map<std::tuple<std::string, std::string, std::string>, std::vector<size_t>> same;
    for (size_t i = 0; i < rows.size(); ++i) same[{rows[i].Name, rows[i].FoundAs, rows[i].State}].push_back(i);
    return same;
  };
  std::vector<char> drop(rows.size());
  for (const auto& [text, group] : groupsOf()) {
    for (size_t k = 1; k < group.size(); ++k)
      for (size_t e = 0; e < k && !drop[group[k]]; ++e) {
        const Row &a = rows[group[e]], &b = rows[group[k]];
        drop[group[k]] = !drop[group[e]] && MapView::GreatCircleKm(a.Lon, a.Lat, b.Lon, b.Lat) <= kSamePlaceKm;
      }
  }
  size_t i = 0;
  std::erase_if(rows, [&](const Row&) { return drop[i++]; });

  std::vector<std::string> rowNotes(rows.size());
  for (const auto& [text, group] : groupsOf()) {
    if (group.size() < 2) continue;
    std::vector<std::string> municipality(group.size());
    std::set<std::string> municipalities;
    std::set<int> layers;
    for (size_t k = 0; k < group.size(); ++k) {
      const Row& r = rows[group[k]];
      if (!zips.Empty()) municipality[k] = zips.MunicipalityAt(r.State, r.Lon, r.Lat);
      municipalities.insert(municipality[k]);
      layers.insert(r.Layer);
    }
    // A town no postal code lies near says no municipality.
    const bool byMunicipality = municipalities.size() > 1;
    std::vector<std::string> notes(group.size());
    for (size_t k = 0; k < group.size(); ++k) {
      if (byMunicipality && !municipality[k].empty()) notes[k] = "mpio. " + municipality[k];
      if (layers.size() > 1) notes[k] += std::string(notes[k].empty() ? "" : ", ") + SizeWord(rows[group[k]].Layer);
    }
    std::map<std::string, int> readings;
    for (const std::string& n : notes) ++readings[n];
    for (size_t k = 0; k < group.size(); ++k) {
      const Row& r = rows[group[k]];
      std::string& note = notes[k];
      if (readings[note] > 1) {
        // To the hundredth of a degree (about a kilometre): the places kept apart lie farther.
        auto at = [](float v) { return PlaceText::LocaleNumber(static_cast<float>(std::round(v * 100.0) / 100.0)); };
        note += std::string(note.empty() ? "" : ", ") + "lat. " + at(r.Lat) + " lon. " + at(r.Lon);
      }
      rowNotes[group[k]] = std::move(note);
    }
  }
  return rowNotes;
}

// A name with what is said of it in brackets: "Querétaro (Santiago de Querétaro, población)".
std::string WithNotes(const std::string& name, std::initializer_list<const std::string*> notes) {
  std::string said;
  for (const std::string* n : notes)
    if (!n->empty()) said += (said.empty() ? "" : ", ") + *n;
  return said.empty() ? name : name + " (" + said + ")";
}

}  // namespace

bool SearchTowns(const MapView::MapState& map, const std::string& typed, ResultGrid& grid,
                 const std::function<void(int, int)>& progress, const RenderingZipCodes::ZipCodeTable* zips) {
  const std::string key = TextHelpers::NormalizeSearchText(typed);
  RenderingCities::CitySearch found = RenderingCities::SearchCities(map, key, progress);
  // The places named exactly as typed (by their name or another they are known by) come first,
  // the largest first, so that the one click on the first row picks the city rather than a
  // village of the same name; then the names that begin with the typed text, the largest first
  // ("San Pedro" finds San Pedro Garza García before the villages whose name only holds it). The
  // rest follow by state; within a state the larger places come first, so that a big town is
  // not lost among villages of the same name.
  const PostalCodesNear codes(found.rows.empty() ? nullptr : zips);
  std::vector<size_t> order(found.rows.size());
  std::vector<int> group(found.rows.size());
  std::vector<SizeKey> size(found.rows.size());
  for (size_t i = 0; i < order.size(); ++i) {
    order[i] = i;
    const RenderingCities::CityRow& c = found.rows[i];
    group[i] = c.Match == RenderingCities::NameMatch::Exact ? 0 : c.Match == RenderingCities::NameMatch::Begins ? 1 : 2;
    size[i] = {SizeOf(c), 0};
    if (!codes.Empty() && size[i].size.withinLayer == 0) size[i].codes = codes.CountAround(c.Lon, c.Lat);
  }
  // Equal in size, the file order stays.
  std::stable_sort(order.begin(), order.end(), [&](size_t i, size_t j) {
    const RenderingCities::CityRow &a = found.rows[i], &b = found.rows[j];
    if (group[i] != group[j]) return group[i] < group[j];
    if (group[i] < 2 && size[i] != size[j]) return size[i] < size[j];
    if (a.State != b.State) return a.State < b.State;
    if (size[i] != size[j]) return size[i] < size[j];
    return a.Record < b.Record;
  });
  std::vector<RenderingCities::CityRow> sorted;
  sorted.reserve(order.size());
  for (size_t i : order) sorted.push_back(std::move(found.rows[i]));
  found.rows = std::move(sorted);
  const std::vector<std::string> notes = TellApart(found.rows, codes);
  std::vector<ResultRow> rows;
  rows.reserve(found.rows.size());
  for (size_t i = 0; i < found.rows.size(); ++i) {
    RenderingCities::CityRow& c = found.rows[i];
    ResultRow r;
    // The list says which other name found the town; the balloon names it as the map does.
    r.Title = WithNotes(c.Name, {&notes[i]}) + ", " + c.State;
    r.Lon = c.Lon;
    r.Lat = c.Lat;
    r.cells = WithRouteTexts(
        {WithNotes(c.Name, {&c.FoundAs, &notes[i]}), std::move(c.State), std::move(c.LonText), std::move(c.LatText)});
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
