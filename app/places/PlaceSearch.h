// The searches of the search window as models: towns over the map's town layers, postal codes
// over the postal-code table and the user's saved places; and what a click on a result row
// does. The window's three grids are views over the ResultGrid models.
#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/StepRunner.h"
#include "app/map/MapState.h"
#include "app/places/MyLocations.h"
#include "app/places/PlacesHost.h"
#include "app/places/ZipCodeTable.h"

namespace PlaceSearch {

using Places::RoutePoint;

// One result row: every cell's text (hidden columns included) and what the row stands for.
struct ResultRow {
  std::vector<std::string> cells;
  float Lon = 0;
  float Lat = 0;
  std::string Title;       // the balloon's title for a town or a postal code
  std::string NamePrefix;  // put in front of a route point's name: "CP: 01000, " for a postal code
  std::string Color;       // saved places: the background of column 0
  int32_t Number = 0;      // saved places: the place's number
};

struct GridLayout {
  std::vector<std::string> header;  // empty: the grid has no header row
  std::vector<int> widths;          // twips; 0 hides the column
  int firstRouteColumn = 0;         // "De", then "Vía" and "Hasta"
};

const GridLayout& CitiesLayout();
const GridLayout& ZipCodesLayout();
const GridLayout& LocationsLayout();

inline constexpr const char* kRouteTexts[3] = {"De", "V\u00eda", "Hasta"};
inline constexpr size_t kMaxRows = 1000;
inline constexpr const char* kLimitMessage = "Mostrando \u00fanicamente los primeros 1,000 resultados.";

class ResultGrid {
 public:
  explicit ResultGrid(const GridLayout& layout) : layout_(layout) {}
  const GridLayout& Layout() const { return layout_; }
  int Columns() const { return static_cast<int>(layout_.widths.size()); }
  int RowCount() const { return static_cast<int>(rows_.size()); }
  // Data rows count from 0, under the header row when there is one.
  const ResultRow* Row(int row) const;
  std::string Text(int row, int column) const;
  // The route point a column stands for, if any.
  std::optional<RoutePoint> RouteColumn(int column) const;

  void Reset(std::vector<ResultRow> rows = {});
  // Ascending by a column: numbers as numbers and before texts; equal cells keep their order.
  void SortBy(int column);

  std::function<void()> filled;

 private:
  const GridLayout& layout_;
  std::vector<ResultRow> rows_;
};

// Town search: the typed text normalised, then the map's town search into the grid (a town is
// also found by the other names it is known by, and by a name that differs from the text only by
// joining words): the places named exactly as typed first, the largest first, then those whose
// name begins with it, the largest first, then the rest by state; at most kMaxRows rows. A town
// listed for an other name that answers the text better than its own name shows that name in
// brackets after its own ("Querétaro (Santiago de Querétaro)"); its balloon and a route point
// set from the row name it as the map does. Rows that would read the same get their
// municipality (from the loaded postal-code table, when given), their size word or at last their
// position, in the same brackets; one place listed twice is one row. True when the list was cut
// at its limit (the caller shows kLimitMessage).
bool SearchTowns(const MapView::MapState& map, const std::string& typed, ResultGrid& grid,
                 const std::function<void(int max, int value)>& progress = {},
                 const RenderingZipCodes::ZipCodeTable* zips = nullptr);

// Postal-code search: false (grid untouched; the caller beeps) for a text under 4 characters;
// otherwise the grid holds the one record of that code, or nothing.
bool SearchZipCodes(RenderingZipCodes::ZipCodeTable& table, const std::filesystem::path& file,
                    const std::string& typed, ResultGrid& grid);

enum class PlaceSearchResult { Beep, Listed, Limit };
// Saved-place search: the typed text in upper case, as typed, found in the keys of the live
// places in number order, at most kMaxRows rows. Beep for an empty text or a single blank.
PlaceSearchResult SearchSavedPlaces(const MyLocations::SavedLocationList& places, const std::string& typed,
                                    ResultGrid& grid);

// A click on a data row of the towns or postal-code grid: the map centred on the row's point;
// a name cell sets the balloon, a route cell sets that route point (with the row's name prefix).
void ClickResult(const ResultGrid& grid, int row, int column, MapView::MapState& map, Places::PlacesHost& host,
                 StepRunner::StepLog* log);
// A click on the saved-places grid: the place as it is now in the list.
void ClickPlace(const ResultGrid& grid, int row, int column, const MyLocations::SavedLocationList& places,
                MapView::MapState& map, Places::PlacesHost& host, StepRunner::StepLog* log);

}  // namespace PlaceSearch
