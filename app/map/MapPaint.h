// Loading every map layer at start-up and the full repaint of the map into its back buffer.
#pragma once
#include <filesystem>
#include <functional>
#include <string>

#include "app/map/MapState.h"

namespace MapPaint {

// Cities, base map, roads, points of interest and contours, in that order. Towns, base map,
// contours and the tile grid come from the install folder; roads and points of interest from
// the writable data folder. status(text) announces each step; step() advances the progress bar.
void LoadMapLayers(const std::filesystem::path& installFolder, const std::filesystem::path& dataFolder,
                   MapView::MapState& s, const std::function<void(const std::string&)>& status = {},
                   const std::function<void()>& step = {});

// Redraws every layer into Map2 in label-priority order, then the scale bar, then composes the
// visible map through the options' paintInfo hook.
void PaintMap(MapView::MapState& s);
// The scale bar in the lower-left corner of Map2.
void PaintScale(MapView::MapState& s);
// The text of the scale bar for a ground length in kilometres.
std::string ScaleText(float km);

}  // namespace MapPaint
