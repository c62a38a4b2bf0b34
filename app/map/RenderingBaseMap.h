// The base map under the roads: land, neighbouring countries, green and urban areas, water,
// watercourses, borders, sea names and the area names.
#pragma once
#include <filesystem>

#include "app/map/MapState.h"

namespace RenderingBaseMap {

// Reads the thirteen tile indexes and sixteen layers of the install folder.
void LoadBaseMap(const std::filesystem::path& installFolder, MapView::MapState& s);
void DrawBaseMap(MapView::MapState& s, MapView::PictureBox& target);
void DrawSeaLabels(MapView::MapState& s, MapView::PictureBox& target);
// layer: 31070, 31055 or 31062.
void DrawAreaLabels(MapView::MapState& s, int layer, MapView::PictureBox& target);

}  // namespace RenderingBaseMap
