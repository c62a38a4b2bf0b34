// Elevation contours: the count and tile index are read at start-up, a tile's records the first
// time it comes into view; the elevation lookup reads the point's tile straight from the file.
#pragma once
#include <cstdint>
#include <filesystem>

#include "app/map/MapState.h"

namespace Contours {

void LoadContours(const std::filesystem::path& installFolder, MapView::MapState& s);
void LoadContourTiles(MapView::MapState& s);
void DrawContours(MapView::MapState& s, MapView::PictureBox& target);
// Metres of the nearest contour vertex of the point's tile within 100 km, or -1.
int16_t ElevationAt(const MapView::MapState& s, float lon, float lat);

}  // namespace Contours
