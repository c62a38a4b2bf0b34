// Tile arithmetic, the tiles in view, vertex thinning by zoom band, pens and two view tests.
#pragma once
#include <filesystem>
#include <string>

#include "app/map/MapState.h"

namespace MapView {

// Reads the tile grid "31302.stp" of the install folder; TileCount is set also on failure.
void LoadTileGrid(const std::filesystem::path& installFolder, TileGrid& grid);

// 1 to TileCount, whatever the point (one that is not a number too); 0 when the grid is not loaded.
int32_t TileOfPoint(const TileGrid& grid, float lon, float lat);
void CollectVisibleTiles(MapState& s, const MapSize& map);
int16_t ComputeVertexStep(double scale);

// Colours as decimal texts (R + 256 G + 65536 B), as the settings keep them.
std::string ColourText(int32_t colour);
void SetPen(int fillStyle, const std::string& fillColour, int drawStyle, const std::string& foreColour, int drawWidth,
            PictureBox& target);
void SetPen(int fillStyle, int32_t fillColour, int drawStyle, int32_t foreColour, int drawWidth, PictureBox& target);

bool IsPointInView(const ViewTransform& v, float lon, float lat, const MapSize& map);
bool IsPixelInsideMargin(float x, float y, const MapSize& map);

// The records of a tile, clipped to the layer (a range naming missing records is cut short).
template <typename F>
bool ForEachInTile(const std::vector<TileRange>& index, size_t layerSize, int32_t tile, F&& f) {
  if (tile < 0 || static_cast<size_t>(tile) >= index.size()) return true;
  const TileRange& r = index[static_cast<size_t>(tile)];
  for (int64_t i = r.start; i <= r.end; ++i) {
    if (i < 0 || static_cast<size_t>(i) >= layerSize) return false;
    if (!f(static_cast<size_t>(i))) return false;
  }
  return true;
}

}  // namespace MapView
