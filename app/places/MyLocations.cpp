/*
 * Keeps a document's saved places in PlacesList::SavedLocations, where slot 0 is a placeholder and
 * places sit in slots 1 to Count(). A deleted place stays as a slot with longitude 0, so indices
 * stay stable, and the grid, the hit test and the drawing skip it. AddLocation and UpdateLocation
 * store through SetPlace, which also derives the upper-case Key that filters match and the map
 * tile; each change sets PlacesDirty. FillLocationsGrid turns live places into sorted grid rows.
 */
#include "app/places/MyLocations.h"

#include <QString>
#include <algorithm>
#include <charconv>
#include <limits>

#include "app/core/CoreState.h"
#include "app/core/NumberFormat.h"
#include "app/core/RecordIO.h"
#include "app/map/LabelBitmaps.h"
#include "app/map/MapTiles.h"
#include "app/places/GridSort.h"

namespace MyLocations {

using platform::gdi::RGB;

// Out-of-range rows and unknown columns read as empty; column 4 gives the place's slot in
// SavedLocations, not the row position.
std::string LocationsGrid::Text(int row, int column) const {
  if (row < 0 || row >= RowCount()) return {};
  const LocationGridRow& r = rows_[static_cast<size_t>(row)];
  switch (column) {
    case 1: return r.Name;
    case 2: return r.Shown ? "o" : "";
    case 3: return kEditText;
    case 4: return std::to_string(r.Number);
    default: return {};
  }
}

int32_t LocationsGrid::NumberAt(int row) const {
  if (row < 0 || row >= RowCount()) return -1;
  return rows_[static_cast<size_t>(row)].Number;
}

// filled is called after rows and captions are replaced, so a listener reads the new state.
void LocationsGrid::Reset(std::vector<LocationGridRow> rows, std::string totalCaption, std::string filterCaption) {
  rows_ = std::move(rows);
  totalCaption_ = std::move(totalCaption);
  filterCaption_ = std::move(filterCaption);
  if (filled) filled();
}

// Upper-casing goes through Qt, so "ñandú" becomes "ÑANDÚ"; MatchesFilter compares the filter with
// Key as is, so it ignores case only when the filter is upper-cased the same way.
std::string UpperCase(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUpper().toStdString();
}

bool MatchesFilter(const SavedLocation& place, const std::string& filter) {
  // A place with an empty Key never matches, not even an empty filter; otherwise an empty filter
  // matches every place.
  return !place.Key.empty() && place.Key.find(filter) != std::string::npos;
}

namespace {

// Window-system colours by index, as a classic desktop shows them; the import window's untouched
// swatch holds index 3, the inactive title bar.
int32_t SystemColour(uint32_t index) {
  // Any index other than 3, 5 and 8 gives light grey.
  switch (index) {
    case 3: return RGB(191, 205, 219);
    case 5: return RGB(255, 255, 255);
    case 8: return RGB(0, 0, 0);
    default: return RGB(240, 240, 240);
  }
}

bool ValidIndex(const PlacesList& places, int32_t index) { return index >= 1 && index <= places.Count(); }

void SetPlace(PlacesList& places, const MapView::TileGrid& tiles, int32_t index, float lon, float lat,
              const std::string& name, const std::string& description, const std::string& color, uint8_t shown) {
  SavedLocation& p = places.SavedLocations[static_cast<size_t>(index)];
  p.Lon = lon;
  p.Lat = lat;
  // Texts enter the document here from the editor and the import: cut to what a save stores.
  p.Name = RecordIO::StorableText(name);
  p.Key = RecordIO::StorableText(UpperCase(p.Name));
  p.Description = RecordIO::StorableText(description);
  p.Color = RecordIO::StorableText(color);
  p.Tile = MapView::TileOfPoint(tiles, lon, lat);
  p.Shown = shown;
}

}  // namespace

int32_t PlaceColour(const std::string& color) {
  int64_t v = 0;
  const char* first = color.data();
  const char* last = color.data() + color.size();
  while (first < last && *first == ' ') ++first;
  while (last > first && last[-1] == ' ') --last;
  // Signed and unsigned 32-bit texts are both accepted: "-2147483645" becomes the bits 0x80000003,
  // system colour index 3.
  auto [ptr, ec] = std::from_chars(first, last, v);
  if (ec != std::errc() || ptr != last || v < std::numeric_limits<int32_t>::min() ||
      v > std::numeric_limits<uint32_t>::max())
    return PlaceColour(kDefaultColor);
  const auto bits = static_cast<uint32_t>(v);
  if (bits & 0x80000000u) return SystemColour(bits & 0x7FFFFFFFu);
  // Otherwise only the low 24 bits count: "16777471" (0x10000FF) gives 0x0000FF.
  return static_cast<int32_t>(bits & 0xFFFFFF);
}

size_t RoomForPlaces(const PlacesList& places) {
  // A negative count is taken as 0; at or above kMaxPlaces there is no room.
  const auto count = static_cast<size_t>(std::max(places.Count(), 0));
  return count >= static_cast<size_t>(kMaxPlaces) ? 0 : static_cast<size_t>(kMaxPlaces) - count;
}

std::string PlaceLimitMessage(size_t added) {
  return "L\u00edmite excedido. Un documento guarda hasta " + NumberFormat::Whole(kMaxPlaces) +
         " puntos; se agregaron " + NumberFormat::Whole(static_cast<double>(added)) + ".";
}

bool AddLocation(PlacesList& places, const MapView::TileGrid& tiles, UsageCounters& counters, float lon, float lat,
                 const std::string& name, const std::string& description, const std::string& color, int16_t refresh) {
  if (RoomForPlaces(places) == 0) return false;
  places.SavedLocations.emplace_back();
  SetPlace(places, tiles, places.Count(), lon, lat, name, description, color, 1);
  // Only refresh 1 refills the grid, so a bulk adder passes 0 and refills once.
  if (refresh == 1) FillLocationsGrid(places);
  ++counters.Locations;
  places.PlacesDirty = 1;
  return true;
}

void UpdateLocation(PlacesList& places, const MapView::TileGrid& tiles, float lon, float lat, const std::string& name,
                    const std::string& description, const std::string& color, int32_t index, uint8_t shown,
                    int16_t refresh) {
  if (!ValidIndex(places, index)) return;
  SetPlace(places, tiles, index, lon, lat, name, description, color, shown);
  if (refresh == 1) FillLocationsGrid(places);
  places.PlacesDirty = 1;
}

void DeleteLocation(PlacesList& places, int32_t index) {
  if (!ValidIndex(places, index)) return;
  SavedLocation& p = places.SavedLocations[static_cast<size_t>(index)];
  // The slot keeps its colour, key and tile; zeroing the coordinates is what marks it deleted, and
  // later places keep their indices.
  p.Name.clear();
  p.Description.clear();
  p.Lon = 0;
  p.Lat = 0;
  FillLocationsGrid(places);
  places.PlacesDirty = 1;
}

int32_t HitTestLocation(const PlacesList& places, const MapView::ViewTransform& view, bool showPlaces, int32_t x,
                        int32_t y) {
  if (!showPlaces) return -1;
  int32_t best = -1;
  // Only places within 100 units of the point are candidates; the strict < keeps the lower index
  // on a tie.
  float bestDistance = 100;
  for (int32_t i = 1; i <= places.Count(); ++i) {
    const SavedLocation& p = places.SavedLocations[static_cast<size_t>(i)];
    if (p.Lon == 0 || p.Shown != 1 || !MatchesFilter(p, places.Filter)) continue;
    const float d = MapView::PlanarDistance(static_cast<float>(x), static_cast<float>(y),
                                            static_cast<float>(MapView::LonToMapX(view, p.Lon)),
                                            static_cast<float>(MapView::LatToMapY(view, p.Lat)));
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

void DrawLocations(const PlacesList& places, const MapView::ViewTransform& view, const MapView::MapSize& map,
                   MapView::PictureBox& picture, int16_t labels) {
  picture.FontName = "Arial";
  picture.FontSize = 8.5;
  picture.FontBold = false;
  MapView::SetPen(platform::gdi::FillSolid, 0, platform::gdi::DrawSolid, 0, 1, picture);
  for (int32_t i = 1; i <= places.Count(); ++i) {
    const SavedLocation& p = places.SavedLocations[static_cast<size_t>(i)];
    if (p.Lon == 0 || p.Shown != 1) continue;
    // Unlike the hit test, the filter is checked only when set, so a nameless place is still
    // drawn.
    if (!places.Filter.empty() && !MatchesFilter(p, places.Filter)) continue;
    if (!MapView::IsPointInView(view, p.Lon, p.Lat, map)) continue;
    const double x = MapView::LonToMapX(view, p.Lon);
    const double y = MapView::LatToMapY(view, p.Lat);
    picture.FillColor = PlaceColour(p.Color);
    if (labels != 1) {
      picture.Circle(x, y, 60, 0);
      continue;
    }
    const double w = picture.TextWidth(p.Name);
    picture.Box(x, y + 60, x + w + 100, y + 270, RGB(70, 70, 70));
    picture.ForeColor = 0;
    picture.CurrentX = x + 60;
    picture.CurrentY = y + 60;
    picture.Print(p.Name);
    picture.Circle(x, y, 30, 0);
  }
}

void FillLocationsGrid(PlacesList& places) {
  std::vector<LocationGridRow> rows;
  int total = 0;
  for (int32_t i = 1; i <= places.Count(); ++i) {
    const SavedLocation& p = places.SavedLocations[static_cast<size_t>(i)];
    if (p.Lon == 0) continue;
    ++total;
    // The two-space prefix leaves the order unchanged, because GenericLess skips blanks when
    // reading numbers and the prefix is common to every text; i lets a grid row lead back to its
    // slot.
    if (MatchesFilter(p, places.Filter)) rows.push_back({p.Color, "  " + p.Name, p.Shown == 1, i});
  }
  // A stable sort keeps equal names in slot order; "10", "9" and "Casa" sort as "9", "10", "Casa".
  std::stable_sort(rows.begin(), rows.end(), [](const LocationGridRow& a, const LocationGridRow& b) {
    return PlaceGrids::GenericLess(a.Name, b.Name);
  });
  const std::string listed = std::to_string(rows.size());
  places.grid.Reset(std::move(rows), "Mis Puntos (" + std::to_string(total) + " puntos)",
                    "Filtrar puntos por palabra clave    (Mostrando " + listed + " puntos)");
}

void ClearLocations(PlacesList& places) {
  places.SavedLocations.assign(1, SavedLocation{});
  const bool filtered = !places.Filter.empty();
  places.Filter.clear();
  // Emptying a filter box that held text refills the grid, which writes the counting captions.
  if (filtered) FillLocationsGrid(places);
  else places.grid.Reset({}, "Mis Puntos (0)", "Filtrar puntos por palabra clave");
  // A cleared document counts as unchanged.
  places.PlacesDirty = 0;
}

}  // namespace MyLocations
