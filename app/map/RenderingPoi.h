// Points of interest: fuel stations, airports, named points, amber names and kilometre markers.
#pragma once
#include <filesystem>

#include "app/map/MapState.h"

namespace RenderingPoi {

void LoadPoi(const std::filesystem::path& dataFolder, MapView::MapState& s);
void DrawPoi(MapView::MapState& s, MapView::PictureBox& target);
// layer: 31602, 31603, 31605, 31606, 31607 or 31608.
void DrawPoiLayer(MapView::MapState& s, int layer, MapView::PictureBox& target);

}  // namespace RenderingPoi
