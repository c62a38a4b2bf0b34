/*
 * Builds MapState and sizes its buffers, and provides the tile arithmetic used for painting.
 * TileOfPoint numbers tiles from 1, row by row from the south-west. CollectVisibleTiles applies
 * TileOfPoint to three padded view corners to list the rectangle of tiles in view. The rest are
 * zoom-band vertex thinning, pen setters and view tests.
 */
#include "app/map/MapTiles.h"

#include <cmath>
#include <stdexcept>

#include "app/map/MapFiles.h"
#include "app/map/MapIcons.h"

namespace MapView {

MapState::MapState()
    : icons(MakeMapIcons()),
      RoadPoints(kPointBufferSize + 1),
      RoadPolyCounts(kPointBufferSize + 1),
      ShapePoints(200'000 + 1) {
  Resize(800, 600);
}

void MapState::Resize(int widthPx, int heightPx) {
  // A new size has no toolbar over it until the window lays one out.
  map = {double(widthPx) * TwipsPerPixelX, double(heightPx) * TwipsPerPixelY, 0};
  // The occupancy bitmaps are 10% larger, truncated, so 800 x 600 gives 880 x 660.
  int w3 = static_cast<int>(widthPx * 1.1), h3 = static_cast<int>(heightPx * 1.1);
  if (!Map2) {
    Map2 = std::make_unique<PictureBox>(widthPx, heightPx);
    Map3 = std::make_unique<PictureBox>(w3, h3, platform::gdi::ScaleMode::Pixels);
    Map4 = std::make_unique<PictureBox>(w3, h3, platform::gdi::ScaleMode::Pixels);
  } else {
    Map2->Resize(widthPx, heightPx);
    Map3->Resize(w3, h3);
    Map4->Resize(w3, h3);
  }
}

void LoadTileGrid(const std::filesystem::path& folder, TileGrid& grid) {
  MapFiles::TileGridFile f;
  f.N = grid.N;
  MapFiles::ReadTileGridFile(folder / "31302.stp", f);
  grid.N = f.N;
  grid.MaxLon = f.MaxLon;
  grid.MaxLat = f.MaxLat;
  grid.MinLon = f.MinLon;
  grid.MinLat = f.MinLat;
  // Every tiled layer sizes its index to the whole grid: an absurd N is no grid at all.
  if (grid.N < 0 || grid.N > MapFiles::kMaxTilesPerSide) grid.N = 0;
  grid.TileCount = grid.N * grid.N;
}

int32_t TileOfPoint(const TileGrid& g, float lonIn, float latIn) {
  if (g.N <= 0) return 0;
  double dLon = (double(g.MaxLon) - g.MinLon) / g.N;
  double dLat = (double(g.MaxLat) - g.MinLat) / g.N;
  // An inverted or flat grid, or bounds that are not numbers, returns 0 instead of dividing by
  // zero.
  if (!(dLon > 0) || !(dLat > 0)) return 0;
  double lon = lonIn, lat = latIn;
  // A coordinate that is not a number goes with those west or south of the grid, never into the
  // integer conversion below.
  if (!(lon >= g.MinLon)) lon = g.MinLon + dLon / 2;
  // Coordinates outside the grid move half a tile inside it; with MinLon -118 and dLon 1, lon -130
  // becomes -117.5, which is column 0.
  if (lon > g.MaxLon) lon = g.MaxLon - dLon / 2;
  if (lat > g.MaxLat) lat = g.MaxLat - dLat / 2;
  if (!(lat >= g.MinLat)) lat = g.MinLat + dLat / 2;
  int64_t col = static_cast<int64_t>(std::floor((lon - g.MinLon) / dLon));
  int64_t row = static_cast<int64_t>(std::floor((lat - g.MinLat) / dLat));
  // A longitude on the east edge belongs to the last column, not to the next row.
  if (col >= g.N) col = g.N - 1;
  // On a 10 x 10 grid, row 2 and column 3 give 2 * 10 + 3 + 1 = 24.
  int64_t tile = row * g.N + col + 1;
  if (tile > g.TileCount) tile = g.TileCount;
  if (tile < 1) tile = 1;
  return static_cast<int32_t>(tile);
}

void CollectVisibleTiles(MapState& s, const MapSize& map) {
  s.VisibleTiles.assign(1, 0);
  const TileGrid& g = s.grid;
  if (g.N <= 0) return;
  float west = float(MapXToLon(s.view, -1000));
  float north = float(MapYToLat(s.view, -1000));
  float east = float(MapXToLon(s.view, map.Width + 1000));
  float south = float(MapYToLat(s.view, map.Height + 1000));
  int32_t nw = TileOfPoint(g, west, north), ne = TileOfPoint(g, east, north), sw = TileOfPoint(g, west, south);
  // With N 10, sw 23, nw 43 and ne 45 give rows 2 and span 2, so the tiles are 23-25, 33-35 and
  // 43-45.
  int32_t span = ne - nw;
  int32_t rows = static_cast<int32_t>(std::floor(double(nw - sw) / g.N));
  bool first = true;
  for (int32_t r = 0; r <= rows; ++r)
    for (int32_t t = sw + r * g.N; t <= sw + r * g.N + span; ++t) {
      // The first tile overwrites the placeholder; if rows is negative, VisibleTiles keeps its
      // single 0.
      if (first) {
        s.VisibleTiles[0] = t;
        first = false;
      } else {
        s.VisibleTiles.push_back(t);
      }
    }
}

// Each threshold passed replaces k, so scale 5000 passes the 20290, 11450 and 6465 tests and gives
// 5.
int16_t ComputeVertexStep(double scale) {
  int16_t k = 1;
  if (scale < 20290) k = 2;
  if (scale < 11450) k = 3;
  if (scale < 6465) k = 5;
  if (scale < 3645) k = 7;
  if (scale < 2055) k = 9;
  if (scale < 1160) k = 12;
  if (scale < 655) k = 16;
  return k;
}

std::string ColourText(int32_t colour) { return std::to_string(colour); }

void SetPen(int fillStyle, const std::string& fillColour, int drawStyle, const std::string& foreColour, int drawWidth,
            PictureBox& t) {
  // A colour counts only when the whole text is a number; an empty text or one like "12ab" leaves
  // that colour unchanged.
  auto number = [](const std::string& s, int32_t& out) {
    try {
      size_t used = 0;
      long v = std::stol(s, &used);
      if (used != s.size()) return false;
      out = static_cast<int32_t>(v);
      return true;
    } catch (const std::exception&) {
      return false;
    }
  };
  t.DrawWidth = drawWidth;
  t.FillStyle = fillStyle;
  int32_t c;
  if (number(fillColour, c)) t.FillColor = c;
  if (number(foreColour, c)) t.ForeColor = c;
  t.DrawStyle = drawStyle;
}

void SetPen(int fillStyle, int32_t fillColour, int drawStyle, int32_t foreColour, int drawWidth, PictureBox& t) {
  t.DrawWidth = drawWidth;
  t.FillStyle = fillStyle;
  t.FillColor = fillColour;
  t.ForeColor = foreColour;
  t.DrawStyle = drawStyle;
}

bool IsPointInView(const ViewTransform& v, float lon, float lat, const MapSize& map) {
  // Strict comparisons put a point lying exactly on a view edge outside.
  return MapXToLon(v, 0) < lon && lon < MapXToLon(v, map.Width) && MapYToLat(v, map.Height) < lat &&
         lat < MapYToLat(v, 0);
}

bool IsPixelInsideMargin(float x, float y, const MapSize& map) {
  return 500 < x && x < map.Width - 500 && 500 < y && y < map.Height - 500;
}

}  // namespace MapView
