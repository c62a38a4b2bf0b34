// The user's saved places ("Mis Puntos") of the open document: the records, the places filter,
// the changed flag, the places grid as a model, and the operations that add, change, delete,
// hit-test, draw, list and clear places. Text is UTF-8 in memory.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/map/MapState.h"

struct UsageCounters;

namespace MyLocations {

// One saved place, fields in their stored order.
struct SavedLocation {
  float Lon = 0;  // 0 marks a deleted entry
  float Lat = 0;
  int32_t Tile = 0;
  std::string Name;
  std::string Key;          // Name in upper case: what the filter and the place search match
  std::string Description;  // may hold CR LF
  std::string Color;        // decimal text of a colour value (R + 256 G + 65536 B)
  uint8_t Shown = 1;
  bool operator==(const SavedLocation&) const = default;
};

// Places numbered from 1 (element 0 is never a place). Numbers stay valid for the life of the
// list: a deleted place is blanked, not removed.
using SavedLocationList = std::vector<SavedLocation>;

// One row of the main window's places grid.
struct LocationGridRow {
  std::string Color;  // column 0: the swatch, the place's colour
  std::string Name;   // column 1: two blanks, then the name
  bool Shown = true;  // column 2: "o" when shown
  int32_t Number = 0; // column 4 (hidden): the place's number
  bool operator==(const LocationGridRow&) const = default;
};

// The places grid: rows sorted by name and the two captions above it. The main window's grid is
// a view over it; it redraws when filled is called.
class LocationsGrid {
 public:
  static constexpr int kColumns = 5;
  static constexpr int kColumnWidths[kColumns] = {300, 5400, 700, 1900, 0};  // twips
  static constexpr int kRowHeight = 320;                                     // twips
  static constexpr const char* kEditText = "  Editar";                       // column 3

  int RowCount() const { return static_cast<int>(rows_.size()); }
  const std::vector<LocationGridRow>& Rows() const { return rows_; }
  // The text of a cell as the grid shows it; empty outside the grid.
  std::string Text(int row, int column) const;
  // The place number of a row, or -1 outside the grid.
  int32_t NumberAt(int row) const;

  void Reset(std::vector<LocationGridRow> rows, std::string totalCaption, std::string filterCaption);

  const std::string& TotalCaption() const { return totalCaption_; }    // Label(11)
  const std::string& FilterCaption() const { return filterCaption_; }  // Label(12)

  std::function<void()> filled;

 private:
  std::vector<LocationGridRow> rows_;
  std::string totalCaption_ = "Mis Puntos (0)";
  std::string filterCaption_ = "Filtrar puntos por palabra clave";
};

// The places of the open document and what goes with them.
struct PlacesList {
  SavedLocationList SavedLocations{1};
  uint8_t PlacesDirty = 0;
  std::string Filter;  // the places filter: the filter box's text in upper case
  LocationsGrid grid;

  int32_t Count() const { return static_cast<int32_t>(SavedLocations.size()) - 1; }
};

// Upper case by the full Unicode rules (accented letters too).
std::string UpperCase(std::string_view text);

// The place's key is not empty and holds the filter (an empty filter matches every such key).
bool MatchesFilter(const SavedLocation& place, const std::string& filter);

// The colour value a Color text stands for: its number, a window-system colour for a value
// with the top bit set, and the default green for a text that is not a number.
int32_t PlaceColour(const std::string& color);

inline constexpr const char* kDefaultColor = "65280";  // pure green

// The most places a document holds: a saved file with more is never opened again, so no path
// adds past it.
inline constexpr int32_t kMaxPlaces = 500'000;
// The places that can still be added to the document.
size_t RoomForPlaces(const PlacesList& places);
// What an import or merge stopped at the limit tells, with the places it added.
std::string PlaceLimitMessage(size_t added);

// Appends a place (refresh 1 refills the grid), counts it and marks the places changed. False,
// with nothing changed, when the document already holds kMaxPlaces places.
bool AddLocation(PlacesList& places, const MapView::TileGrid& tiles, UsageCounters& counters, float lon, float lat,
                 const std::string& name, const std::string& description, const std::string& color, int16_t refresh);
// Rewrites place index; an index outside 1 to Count leaves everything unchanged.
void UpdateLocation(PlacesList& places, const MapView::TileGrid& tiles, float lon, float lat, const std::string& name,
                    const std::string& description, const std::string& color, int32_t index, uint8_t shown,
                    int16_t refresh);
// Blanks place index (name, description and position emptied), refills the grid and marks the
// places changed; an index outside 1 to Count changes nothing.
void DeleteLocation(PlacesList& places, int32_t index);

// The nearest shown place that matches the filter within 100 twips of the map point (x, y), or
// -1; -1 as well while the places are not shown on the map.
int32_t HitTestLocation(const PlacesList& places, const MapView::ViewTransform& view, bool showPlaces, int32_t x,
                        int32_t y);

// Draws the shown places that match the filter and lie inside the view, with their names when
// labels is 1.
void DrawLocations(const PlacesList& places, const MapView::ViewTransform& view, const MapView::MapSize& map,
                   MapView::PictureBox& picture, int16_t labels);

// Refills the grid from the places that match the filter, sorted by name, with its captions.
void FillLocationsGrid(PlacesList& places);

// Empties the list, the filter and the grid; the places are no longer changed.
void ClearLocations(PlacesList& places);

}  // namespace MyLocations
