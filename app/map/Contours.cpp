/*
 * Loads a map folder's contour index, reads each visible tile's records lazily, draws them as
 * polylines in view pixels, and finds the elevation near a point. LoadContours must run first,
 * because it sizes the tile table and record slots that the other functions use. Both tables are
 * indexed from 1, and slot 0 is left unused.
 */
#include "app/map/Contours.h"

#include "app/map/LabelBitmaps.h"
#include "app/map/MapTiles.h"

namespace Contours {

using namespace MapView;

void LoadContours(const std::filesystem::path& folder, MapState& s) {
  auto& c = s.contours;
  // Tiles are numbered from 1, so the table has TileCount + 1 entries.
  c.ContourTiles.assign(static_cast<size_t>(s.grid.TileCount) + 1, ContourTileState{});
  c.ContourRecords.assign(1, MapFiles::ContourRecord{});
  c.recordFile = folder / "31058.stp";
  int32_t n = 0;
  // A missing count file, or a count outside 0 to under 100 million, leaves only slot 0. Index
  // lines reaching past that slot are then dropped below.
  if (MapFiles::ReadContourCount(folder / "31258.stp", n) && n >= 0 && n < 100'000'000)
    c.ContourRecords.assign(static_cast<size_t>(n) + 1, MapFiles::ContourRecord{});
  std::vector<MapFiles::ContourTileEntry> lines;
  MapFiles::ReadContourTileIndex(folder / "31158.stp", lines);
  for (const auto& e : lines) {
    // Lines naming a tile outside the grid or records outside the count are left out.
    if (e.tile < 1 || e.tile > s.grid.TileCount || e.count < 0 || e.first < 0) continue;
    // The sum is done in 64 bits so it cannot overflow. For example, first 10 with count 5 needs
    // at least 15 record slots.
    if (int64_t(e.first) + e.count > int64_t(c.ContourRecords.size())) continue;
    auto& t = c.ContourTiles[static_cast<size_t>(e.tile)];
    t.Position = e.position;
    t.First = e.first;
    t.Count = e.count;
  }
}

void LoadContourTiles(MapState& s) {
  auto& c = s.contours;
  if (!std::filesystem::exists(c.recordFile)) return;
  std::vector<MapFiles::ContourRecord> recs;
  for (int32_t t : s.VisibleTiles) {
    if (t < 0 || static_cast<size_t>(t) >= c.ContourTiles.size()) continue;
    auto& e = c.ContourTiles[static_cast<size_t>(t)];
    if (e.Count <= 0 || e.Loaded) continue;
    // The tile is marked loaded before the read, so a tile whose read fails is not read again.
    e.Loaded = 1;
    bool ok = MapFiles::ReadContourRecords(c.recordFile, e.Position, e.Count, recs);
    for (size_t i = 0; i < recs.size(); ++i) c.ContourRecords[static_cast<size_t>(e.First) + i] = std::move(recs[i]);
    if (!ok) return;  // the rest of the tiles load at a later paint
  }
}

void DrawContours(MapState& s, PictureBox& target) {
  s.Step("Contours", [&] {
    LoadContourTiles(s);
    SetPen(platform::gdi::FillTransparent, 0, platform::gdi::DrawSolid, platform::gdi::RGB(215, 210, 180), 1, target);
    auto& c = s.contours;
    std::vector<POINTAPI>& pts = s.RoadPoints;
    std::vector<int32_t>& parts = s.RoadPolyCounts;
    int32_t step = std::max<int32_t>(1, s.VertexStep);
    for (int32_t t : s.VisibleTiles) {
      if (t < 0 || static_cast<size_t>(t) >= c.ContourTiles.size()) continue;
      const auto& e = c.ContourTiles[static_cast<size_t>(t)];
      if (e.Count <= 0) continue;
      int32_t p = 0, q = 0;
      for (int32_t r = e.First; r < e.First + e.Count; ++r) {
        const auto& rec = c.ContourRecords[static_cast<size_t>(r)];
        // A record not yet loaded flushes the current batch and then ends the whole drawing, not
        // just this tile.
        if (!rec.loaded) {
          if (p > 0) PolyPolyline(target.hDC(), &pts[1], &parts[1], p);
          return;
        }
        int32_t u = static_cast<int32_t>(rec.Lon.size()) - 1;
        // Records with four or fewer points (u at most 3) are skipped.
        if (u <= 3) continue;
        // A full buffer is sent and a new batch begun, so it never overflows.
        if (q + u + 2 >= static_cast<int32_t>(pts.size()) || p + 2 >= static_cast<int32_t>(parts.size())) {
          if (p > 0) PolyPolyline(target.hDC(), &pts[1], &parts[1], p);
          p = q = 0;
          // A single line longer than the buffer grows the buffer to u + 3 points.
          if (u + 2 >= static_cast<int32_t>(pts.size())) pts.resize(static_cast<size_t>(u) + 3);
        }
        parts[static_cast<size_t>(++p)] = 0;
        auto put = [&](int32_t k) {
          // Latitude is negated so that north is drawn up. Scale and offset give twips, which are
          // then divided into pixels.
          pts[static_cast<size_t>(++q)] = {CLng((double(rec.Lon[k]) * s.view.Scale + s.view.OffsetX) / s.TwipsPerPixelX),
                                           CLng((-double(rec.Lat[k]) * s.view.Scale + s.view.OffsetY) / s.TwipsPerPixelY)};
          ++parts[static_cast<size_t>(p)];
        };
        // Every step-th vertex is kept, and the last one is always added. For example, u 10 with
        // step 3 gives vertices 0, 3, 6, 9 and 10.
        for (int32_t k = 0; k <= u - 1; k += step) put(k);
        put(u);
      }
      if (p > 0) PolyPolyline(target.hDC(), &pts[1], &parts[1], p);
    }
  });
}

int16_t ElevationAt(const MapState& s, float lon, float lat) {
  const auto& c = s.contours;
  int16_t result = -1;
  if (c.ContourRecords.size() <= 1) return -1;
  int32_t t = TileOfPoint(s.grid, lon, lat);
  if (t < 1 || t > s.grid.TileCount || static_cast<size_t>(t) >= c.ContourTiles.size()) return -1;
  float best = 2'500'000;
  const auto& e = c.ContourTiles[static_cast<size_t>(t)];
  // A tile that was never given a file position has no contours, so the result is -1.
  if (e.Position <= 0) return -1;
  std::vector<MapFiles::ContourRecord> recs;
  MapFiles::ReadContourRecords(c.recordFile, e.Position, e.Count, recs);
  for (const auto& r : recs) {
    for (size_t k = 0; k + 1 < r.Lon.size(); ++k) {
      float d = GreatCircleKm(lon, lat, r.Lon[k], r.Lat[k]);
      if (d < best) {
        best = d;
        // best keeps shrinking, so the result is the elevation of the nearest vertex (the last
        // point of each record is skipped). It stays -1 if that vertex lies 100 km or more away.
        if (d < 100) result = r.Elevation;
      }
    }
  }
  return result;
}

}  // namespace Contours
