/*
 * Loads the road records of classes 1 to 9 with their per-tile index ranges into s.roads, and
 * every other function here reads them. Drawing walks s.VisibleTiles and, through ForEachInTile,
 * the records of each tile. Vertices are turned into device pixels in the shared buffers
 * s.RoadPoints and s.RoadPolyCounts, which grow on demand. Each drawing or search runs inside
 * s.Step. A record without vertices makes its callback return false, which ends the tile walk and
 * makes the Step body return false. Labels, shields and icons are placed only where the Reserve*
 * calls report the space free.
 */
#include "app/map/RenderingRoads.h"

#include <cmath>

#include "app/core/TextHelpers.h"
#include "app/map/LabelBitmaps.h"
#include "app/map/MapTiles.h"
#include "app/map/ReverseGeocoding.h"

namespace RenderingRoads {

using namespace MapView;
using MapFiles::RoadRecord;
using platform::gdi::RGB;

namespace {

// Classes are drawn in this order, each painted over those before it. So class 1 lies over classes
// 2 to 9, except class 8, which comes last and lies over all of them.
constexpr int kClassesInDrawingOrder[] = {9, 7, 6, 5, 4, 3, 2, 1, 8};

// One row of the pen table: a road class, an inclusive range of zoom bands, and the pen passes
// drawn for that class in those bands.
struct PenRow {
  int roadClass, fromBand, toBand;
  std::vector<RoadPass> passes;
};

// T marks a pass drawn per tile by DrawRoadClassBatched; R marks a pass drawn per record by
// DrawRoadClassEach.
constexpr bool T = true, R = false;

// Built once, on the first call. RoadPasses takes the first row whose class matches and whose band
// range holds the band. A class and band with no row is not drawn, for example class 8 below band
// 8 or class 5 below band 3. Within a row the widest pass comes first, so each narrower pass is
// painted over the one before; class 6 in band 9 draws widths 4, 3 and then 1.
const std::vector<PenRow>& PenTable() {
  static const std::vector<PenRow> rows = {
      {9, 1, 2, {{RGB(100, 100, 100), 1, T}}},
      {9, 3, 11, {{RGB(100, 100, 100), 1, R}}},
      {7, 4, 4, {{RGB(100, 100, 100), 1, T}}},
      {7, 5, 7, {{RGB(220, 220, 220), 2, R}, {RGB(120, 120, 120), 1, T}}},
      {7, 8, 9, {{RGB(205, 205, 205), 4, R}, {RGB(100, 100, 100), 3, R}, {RGB(150, 150, 150), 1, T}}},
      {7, 10, 11, {{RGB(190, 190, 190), 5, R}, {RGB(110, 110, 110), 4, R}, {RGB(150, 150, 150), 2, R}}},
      {6, 8, 8, {{RGB(225, 225, 225), 4, R}, {RGB(205, 205, 0), 3, R}, {RGB(255, 255, 0), 1, T}}},
      {6, 9, 9, {{RGB(205, 205, 205), 4, R}, {RGB(205, 205, 0), 3, R}, {RGB(255, 255, 0), 1, T}}},
      {6, 10, 11, {{RGB(205, 205, 205), 5, R}, {RGB(205, 205, 0), 4, R}, {RGB(255, 255, 0), 2, R}}},
      {5, 3, 3, {{RGB(230, 230, 230), 1, T}}},
      {5, 4, 4, {{RGB(220, 220, 220), 1, T}}},
      {5, 5, 6, {{RGB(200, 200, 200), 1, T}}},
      {5, 7, 7, {{RGB(230, 230, 230), 2, R}, {RGB(200, 200, 200), 1, T}}},
      {5, 8, 9, {{RGB(240, 240, 240), 2, R}, {RGB(190, 190, 190), 1, T}}},
      {5, 10, 11, {{RGB(220, 220, 220), 2, R}, {RGB(180, 180, 180), 1, T}}},
      {4, 1, 2, {{RGB(230, 230, 230), 1, T}}},
      {4, 3, 3, {{RGB(200, 200, 200), 1, T}}},
      {4, 4, 4, {{RGB(180, 180, 180), 1, T}}},
      {4, 5, 5, {{RGB(160, 160, 160), 1, T}}},
      {4, 6, 6, {{RGB(170, 170, 170), 1, T}}},
      {4, 7, 7, {{RGB(225, 225, 225), 2, R}, {RGB(160, 160, 160), 1, T}}},
      {4, 8, 9, {{RGB(215, 215, 215), 2, R}, {RGB(130, 130, 130), 1, T}}},
      {4, 10, 11, {{RGB(215, 215, 215), 2, R}, {RGB(120, 120, 120), 1, T}}},
      {3, 0, 0, {{RGB(160, 160, 160), 1, T}}},
      {3, 1, 2, {{RGB(200, 200, 200), 1, T}}},
      {3, 3, 3, {{RGB(180, 180, 180), 1, R}}},
      {3, 4, 4, {{RGB(160, 160, 160), 1, R}}},
      {3, 5, 5, {{RGB(140, 140, 140), 1, R}}},
      {3, 6, 6, {{RGB(120, 120, 120), 1, R}}},
      {3, 7, 7, {{RGB(210, 210, 210), 2, R}, {RGB(120, 120, 120), 1, R}}},
      {3, 8, 10, {{RGB(215, 215, 215), 4, R}, {RGB(160, 160, 160), 3, R}, {RGB(225, 225, 225), 1, T}}},
      {3, 11, 11, {{RGB(215, 215, 215), 5, R}, {RGB(160, 160, 160), 4, R}, {RGB(225, 225, 225), 2, R}}},
      {2, 0, 0, {{RGB(255, 220, 168), 2, T}, {RGB(255, 180, 50), 1, T}}},
      {2, 1, 1, {{RGB(255, 220, 168), 2, T}, {RGB(255, 170, 40), 1, T}}},
      {2, 2, 2, {{RGB(255, 220, 168), 2, T}, {RGB(245, 160, 40), 1, T}}},
      {2, 3, 3, {{RGB(255, 209, 140), 2, R}, {RGB(245, 162, 4), 1, T}}},
      {2, 4, 4, {{RGB(255, 200, 140), 2, R}, {RGB(245, 152, 4), 1, T}}},
      {2, 5, 5, {{RGB(255, 190, 130), 2, R}, {RGB(255, 142, 4), 1, T}}},
      {2, 6, 6, {{RGB(255, 220, 200), 3, R}, {RGB(255, 180, 111), 2, R}, {RGB(255, 142, 4), 1, T}}},
      {2, 7, 7, {{RGB(255, 205, 180), 3, R}, {RGB(250, 160, 35), 2, R}}},
      {2, 8, 9, {{RGB(255, 205, 180), 4, R}, {RGB(250, 160, 35), 3, R}, {RGB(255, 205, 180), 1, T}}},
      {2, 10, 11, {{RGB(255, 195, 170), 5, R}, {RGB(250, 160, 35), 4, R}, {RGB(255, 205, 180), 2, R}}},
      {1, 0, 2, {{RGB(254, 200, 200), 2, T}, {RGB(225, 120, 120), 1, T}}},
      {1, 3, 3, {{RGB(244, 190, 190), 2, T}, {RGB(210, 105, 105), 1, T}}},
      {1, 4, 4, {{RGB(240, 185, 185), 2, T}, {RGB(205, 100, 100), 1, T}}},
      {1, 5, 5, {{RGB(240, 170, 170), 2, R}, {RGB(205, 90, 90), 1, T}}},
      {1, 6, 6, {{RGB(245, 165, 165), 3, R}, {RGB(216, 124, 124), 2, R}, {RGB(190, 73, 73), 1, T}}},
      {1, 7, 7, {{RGB(216, 148, 148), 3, R}, {RGB(200, 85, 85), 2, R}}},
      {1, 8, 9, {{RGB(216, 148, 148), 4, R}, {RGB(200, 85, 85), 3, R}, {RGB(216, 148, 148), 1, T}}},
      {1, 10, 11, {{RGB(216, 138, 138), 5, R}, {RGB(200, 85, 85), 4, R}, {RGB(216, 148, 148), 2, R}}},
      {8, 8, 9, {{RGB(100, 200, 100), 4, R}, {RGB(0, 150, 0), 3, R}, {RGB(100, 200, 100), 1, T}}},
      {8, 10, 11, {{RGB(100, 200, 100), 5, R}, {RGB(0, 150, 0), 4, R}, {RGB(100, 200, 100), 2, R}}},
  };
  return rows;
}

// Map x/y of a vertex in device pixels, rounded half to even.
inline POINTAPI ToPixel(const MapState& s, float lon, float lat) {
  // Map units are degrees times Scale plus the view offset, divided by twips per pixel. Latitude
  // is negated because screen y grows downward.
  return {CLng((double(lon) * s.view.Scale + s.view.OffsetX) / s.TwipsPerPixelX),
          CLng((-double(lat) * s.view.Scale + s.view.OffsetY) / s.TwipsPerPixelY)};
}

// A record failing this counts as damaged: every tile walk in this file stops when it meets one.
bool HasVertices(const RoadRecord& r) { return r.loaded && !r.Lon.empty() && r.Lat.size() >= r.Lon.size(); }

// Appends the thinned vertices of a record from entry q + 1; returns how many.
int32_t AppendThinned(MapState& s, const RoadRecord& r, int32_t q) {
  // m is the index of the last vertex. The step k is at least 1, so a VertexStep of 0 or below
  // draws every vertex.
  int32_t m = static_cast<int32_t>(r.Lon.size()) - 1;
  int32_t k = std::max<int32_t>(1, s.VertexStep);
  // Grow the shared buffer rather than write past it.
  size_t need = static_cast<size_t>(q) + static_cast<size_t>(m) / static_cast<size_t>(k) + 3;
  // need bounds the highest slot written, q + n with n ≤ m/k + 2. For example, m = 10 and k = 3
  // write slots q+1 to q+5 while need is q+6. Doubling keeps reallocations rare.
  if (need > s.RoadPoints.size()) s.RoadPoints.resize(need * 2);
  int32_t n = 0;
  // Slots count from q + 1. Every k-th vertex before the last is taken, then the last vertex
  // always, so both ends stay exact. With m = 10 and k = 3 that is vertices 0, 3, 6, 9 and 10,
  // giving n = 5. A one-vertex record gives n = 1.
  for (int32_t i = 0; i <= m - 1; i += k) s.RoadPoints[static_cast<size_t>(q + ++n)] = ToPixel(s, r.Lon[i], r.Lat[i]);
  s.RoadPoints[static_cast<size_t>(q + ++n)] = ToPixel(s, r.Lon[static_cast<size_t>(m)], r.Lat[static_cast<size_t>(m)]);
  return n;
}

// Fill is transparent so only the line is drawn; the dotted style is used for class 9 by the
// callers.
void SetRoadPen(PictureBox& t, int32_t colour, int width, bool dotted) {
  SetPen(platform::gdi::FillTransparent, 0, dotted ? platform::gdi::DrawDot : platform::gdi::DrawSolid, colour, width, t);
}

// Counts characters by skipping UTF-8 continuation bytes of the form 10xxxxxx. For example, "MÉX"
// is four bytes but three characters. Shield width is based on this count.
size_t Utf8Length(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

void LoadRoads(const std::filesystem::path& folder, MapState& s, const std::function<void()>& progressStep) {
  auto& L = s.roads;
  // Tiles are numbered from 1, hence TileCount + 1 slots, each starting as the empty range (0, 0).
  for (int c = 1; c <= 9; ++c) L.tiles[c].assign(static_cast<size_t>(s.grid.TileCount) + 1, TileRange{0, 0});
  std::array<int32_t, 9> counts{};
  // read is how many class counts the file gave; counts[c - 1] belongs to class c.
  int read = MapFiles::ReadRoadCounts(folder / "31220.stp", counts);
  // Records are addressed from 1, so a valid count gets one extra slot.
  for (int c = 1; c <= 9; ++c) {
    // A class whose count was not read, or is negative or absurd, has no records.
    if (c <= read && counts[c - 1] >= 0 && counts[c - 1] < 50'000'000)
      L.records[c].assign(static_cast<size_t>(counts[c - 1]) + 1, RoadRecord{});
    else
      L.records[c].clear();
  }
  for (int c = 9; c >= 1; --c) MapFiles::ReadTileIndex(folder / ("3110" + std::to_string(c) + ".stp"), L.tiles[c]);
  auto geometry = [&](int c) { MapFiles::ReadRoadFile(folder / ("3100" + std::to_string(c) + ".stp"), L.records[c]); };
  // Class 4 geometry is read first and progressStep runs once before the remaining classes.
  geometry(4);
  if (progressStep) progressStep();
  for (int c : {1, 2, 3, 9, 5, 6, 7, 8}) geometry(c);
}

// Returns a copy of the matching row's passes; with no matching row the result is empty and the
// class is skipped in that band.
std::vector<RoadPass> RoadPasses(int roadClass, int band) {
  for (const auto& row : PenTable())
    if (row.roadClass == roadClass && band >= row.fromBand && band <= row.toBand) return row.passes;
  return {};
}

int RouteWidth(int band) {
  // For example, band 9 gives 13 pixels; a band outside 0 to 11 gives 0.
  static const int widths[12] = {7, 8, 9, 10, 11, 12, 12, 12, 12, 13, 14, 15};
  return band >= 0 && band < 12 ? widths[band] : 0;
}

// Gathers every record of a visible tile into one buffer and draws the tile with a single
// PolyPolyline. p counts polylines, stored in RoadPolyCounts from slot 1. q counts points already
// written, so each record's points follow the previous record's.
bool DrawRoadClassBatched(MapState& s, int c, PictureBox& target) {
  const auto& recs = s.roads.records[static_cast<size_t>(c)];
  const auto& index = s.roads.tiles[static_cast<size_t>(c)];
  for (int32_t t : s.VisibleTiles) {
    int32_t p = 0, q = 0;
    bool ok = ForEachInTile(index, recs.size(), t, [&](size_t i) {
      if (!HasVertices(recs[i])) return false;
      // Keeps room for the slot that ++p writes below.
      if (static_cast<size_t>(p) + 2 > s.RoadPolyCounts.size()) s.RoadPolyCounts.resize(s.RoadPolyCounts.size() * 2);
      int32_t n = AppendThinned(s, recs[i], q);
      s.RoadPolyCounts[static_cast<size_t>(++p)] = n;
      q += n;
      return true;
    });
    // Polylines gathered before a damaged record are still drawn before the function returns
    // false.
    if (p > 0) PolyPolyline(target.hDC(), &s.RoadPoints[1], &s.RoadPolyCounts[1], p);
    if (!ok) return false;
  }
  return true;
}

// Draws one Polyline per record, each reusing the buffer from slot 1 (q = 0), so no count buffer
// is needed.
bool DrawRoadClassEach(MapState& s, int c, PictureBox& target) {
  const auto& recs = s.roads.records[static_cast<size_t>(c)];
  const auto& index = s.roads.tiles[static_cast<size_t>(c)];
  for (int32_t t : s.VisibleTiles) {
    bool ok = ForEachInTile(index, recs.size(), t, [&](size_t i) {
      if (!HasVertices(recs[i])) return false;
      int32_t n = AppendThinned(s, recs[i], 0);
      Polyline(target.hDC(), &s.RoadPoints[1], n);
      return true;
    });
    if (!ok) return false;
  }
  return true;
}

// With a negative band nothing is drawn, the route line included.
void DrawRoads(MapState& s, PictureBox& target) {
  int band = ZoomBand(s.view.Scale);
  if (band < 0) return;
  // The route line is drawn before the road passes, so roads are painted over it.
  if (s.options.routeHeld && s.options.drawRouteLine) s.Step("RouteLine", [&] {
      s.options.drawRouteLine(RouteWidth(band), target);
      return true;
    });
  for (int c : kClassesInDrawingOrder)
    for (const RoadPass& pass : RoadPasses(c, band)) {
      // Only class 9 uses the dotted pen.
      SetRoadPen(target, pass.colour, pass.width, c == 9);
      s.Step("RoadClass", [&] { return pass.batched ? DrawRoadClassBatched(s, c, target) : DrawRoadClassEach(s, c, target); });
    }
}

void DrawRoadNumbers(MapState& s, int c, PictureBox& target) {
  // Shield border colour by class 1 to 4. Slot 0 is unused, and classes outside 1 to 4 return
  // before any lookup.
  static const int32_t border[5] = {0, RGB(200, 85, 85), RGB(200, 120, 5), RGB(100, 100, 100), RGB(100, 100, 100)};
  if (c < 1 || c > 4) return;
  s.Step("RoadNumbers", [&] {
    target.FontName = "Arial";
    target.FontSize = 7;
    target.FontBold = true;
    SetPen(platform::gdi::FillSolid, kLand, platform::gdi::DrawSolid, RGB(80, 80, 80), 1, target);
    double sc = s.view.Scale;
    // Extra reserved margin around each shield, rising with scale. For example, sc = 5000 is above
    // 3645 and gives 400; a scale of 0 or below gives 0.
    double m = sc > 20290 ? 1000 : sc > 11450 ? 700 : sc > 6465 ? 500 : sc > 3645 ? 400 : sc > 2055 ? 300 : sc > 1160 ? 200 : sc > 0 ? 150 : 0;
    const auto& recs = s.roads.records[static_cast<size_t>(c)];
    const auto& index = s.roads.tiles[static_cast<size_t>(c)];
    // Candidate vertices are taken every 2 × VertexStep, twice the drawing step.
    int32_t step = 2 * std::max<int32_t>(1, s.VertexStep);
    for (int32_t tile : s.VisibleTiles) {
      bool ok = ForEachInTile(index, recs.size(), tile, [&](size_t i) {
        const RoadRecord& r = recs[i];
        if (!HasVertices(r)) return false;
        if (r.Number.empty()) return true;
        // Width of 75 map units per character, so "57D" is 225 wide, centred on the vertex by cx =
        // x - w/2.
        double w = 75.0 * double(Utf8Length(r.Number));
        int32_t last = static_cast<int32_t>(r.Lon.size()) - 1;
        for (int32_t t = 0; t <= last; t += step) {
          if (!IsPointInView(s.view, r.Lon[t], r.Lat[t], s.map)) continue;
          double x = LonToMapX(s.view, r.Lon[t]);
          double cy = LatToMapY(s.view, r.Lat[t]) - 50.0;
          double cx = x - w / 2;
          // Passes the outer box, widened by m, and then the inner box. A true result means the
          // space is taken and skips the shield at this vertex.
          bool taken = ReserveShieldAndLabel(s, CLng(cx - 100 - m), CLng(cy - 70 - m), CLng(cx + w + 100 + m),
                                             CLng(cy + 220 + m), CLng(cx - 100), CLng(cy - 70), CLng(cx + w + 100),
                                             CLng(cy + 220));
          if (!taken) {
            target.Box(cx - 50, cy - 20, cx + w + 50, cy + 170, border[c]);
            target.CurrentX = cx;
            target.CurrentY = cy;
            target.Print(r.Number);
          }
          // Below scale 11450 only the first in-view candidate of a record is tried, whether
          // placed or not. At larger scales every candidate can get a shield.
          if (sc < 11450) break;
        }
        return true;
      });
      if (!ok) return false;
    }
    return true;
  });
}

void DrawRoadNames(MapState& s, int c, PictureBox& target) {
  if (c < 1 || c > 4) return;
  s.Step("RoadNames", [&] {
    target.FontName = "Arial";
    target.FontSize = 10;
    target.FontBold = false;
    const auto& recs = s.roads.records[static_cast<size_t>(c)];
    const auto& index = s.roads.tiles[static_cast<size_t>(c)];
    // P gives the map coordinates of vertex i of record r.
    auto P = [&](const RoadRecord& r, int32_t i) {
      return std::pair<double, double>(LonToMapX(s.view, r.Lon[i]), LatToMapY(s.view, r.Lat[i]));
    };
    // Font for the rotated name; only the escapement changes per label.
    platform::gdi::LOGFONTA lf;
    lf.lfHeight = 14;
    lf.lfWidth = 5;
    lf.lfWeight = 100;
    for (int32_t tile : s.VisibleTiles) {
      bool ok = ForEachInTile(index, recs.size(), tile, [&](size_t i) {
        const RoadRecord& r = recs[i];
        if (!HasVertices(r)) return false;
        if (r.Name.empty()) return true;
        int32_t last = static_cast<int32_t>(r.Lon.size()) - 1;
        // Tries segments whose start is in view, in order, until a name fits. The break after
        // drawing limits each record to one name.
        for (int32_t j = 0; j <= last - 1; ++j) {
          if (!IsPointInView(s.view, r.Lon[j], r.Lat[j], s.map)) continue;
          // Label length L is the text width plus 100 map units.
          double L = CLng(target.TextWidth(r.Name) + 100);
          // The label starts at the midpoint of segment j.
          float sx = float(LonToMapX(s.view, (double(r.Lon[j]) + r.Lon[j + 1]) / 2));
          float sy = float(LatToMapY(s.view, (double(r.Lat[j]) + r.Lat[j + 1]) / 2));
          auto [pjx, pjy] = P(r, j);
          auto [pkx, pky] = P(r, j + 1);
          int a0 = SlopeAngleDegrees(pjx, pjy, pkx, pky);
          bool fit = false;
          float d = 0, ex = 0, ey = 0;
          // Walks forward while the direction from the start to the next vertex stays within 1
          // degree of segment j, that is, along a straight run, until the distance reaches L. The
          // first pass checks segment j's own end, whose direction from the midpoint equals a0.
          for (int32_t k = j; k <= last - 1; ++k) {
            auto [x, y] = P(r, k + 1);
            ex = float(x);
            ey = float(y);
            if (std::abs(a0 - SlopeAngleDegrees(sx, sy, ex, ey)) > 1) break;
            d = PlanarDistance(sx, sy, ex, ey);
            if (d >= L) {
              fit = true;
              break;
            }
          }
          // The d == 0 case is skipped because d is divided by below.
          if (!fit || d == 0) continue;
          // f lies L units from s toward e. For example, L = 600 and d = 800 put it 0.75 of the
          // way.
          float fx = sx + float(L / d) * (ex - sx);
          float fy = sy + float(L / d) * (ey - sy);
          if (!IsPixelInsideMargin(sx, sy, s.map) || !IsPixelInsideMargin(fx, fy, s.map)) continue;
          // A true result means the line is already taken, so the next segment is tried.
          if (ReserveLabelLine(s, CLng(sx), CLng(sy), CLng(fx), CLng(fy))) continue;
          // Orders the ends so f lies right of s; the angle from s to f then points rightward and
          // the text runs left to right.
          if (sx >= fx) {
            std::swap(sx, fx);
            std::swap(sy, fy);
          }
          // y is negated because map y grows downward while the angle is measured upward.
          int theta = SlopeAngleDegrees(sx + 0.01, -sy + 0.01, fx, -fy);
          double rad = theta * 3.14159265358979 / 180;
          // Moves the start 2 units at right angles to the text line: the offset (-sin, -cos) is
          // perpendicular to the direction (cos, -sin).
          double ox = sx - 2 * std::sin(rad), oy = sy - 2 * std::cos(rad);
          // GDI escapement is given in tenths of a degree.
          lf.lfEscapement = theta * 10;
          platform::gdi::HFONT font = platform::gdi::CreateFontIndirectA(lf);
          platform::gdi::HFONT old = platform::gdi::SelectObject(target.hDC(), font);
          // Eight copies at 15-unit offsets in the land colour form a halo behind the dark text
          // printed last.
          static const int halo[8][2] = {{-15, -15}, {15, 15}, {-15, 15}, {15, -15}, {-15, 0}, {15, 0}, {0, 15}, {0, -15}};
          target.ForeColor = kLand;
          for (const auto& h : halo) {
            target.CurrentX = ox + h[0];
            target.CurrentY = oy + h[1];
            target.Print(r.Name);
          }
          target.ForeColor = RGB(70, 70, 70);
          target.CurrentX = ox;
          target.CurrentY = oy;
          target.Print(r.Name);
          // The old font is reselected before the created one is deleted, so the deleted font is
          // no longer selected in the DC.
          platform::gdi::SelectObject(target.hDC(), old);
          platform::gdi::DeleteObject(font);
          break;
        }
        return true;
      });
      if (!ok) return false;
    }
    return true;
  });
}

// Puts one icon at the midpoint of the first segment of each class-8 record.
void DrawClass8Icons(MapState& s, PictureBox& target) {
  s.Step("Class8Icons", [&] {
    const auto& recs = s.roads.records[8];
    for (int32_t tile : s.VisibleTiles) {
      bool ok = ForEachInTile(s.roads.tiles[8], recs.size(), tile, [&](size_t i) {
        const RoadRecord& r = recs[i];
        if (!HasVertices(r)) return false;
        if (r.Lon.size() < 2) return true;
        double mx = LonToMapX(s.view, (double(r.Lon[0]) + r.Lon[1]) / 2);
        double my = LatToMapY(s.view, (double(r.Lat[0]) + r.Lat[1]) / 2);
        // Only midpoints strictly inside the target get an icon.
        if (!(0 < mx && mx < target.Width() && 0 < my && my < target.Height())) return true;
        if (ReserveLabelBox(s, CLng(mx - 105), CLng(my - 155), CLng(mx + 255), CLng(my + 135))) return true;
        // The mask is drawn with MergePaint, then the icon with SrcAnd.
        target.PaintPicture(s.icons.class8Mask, mx - 50, my - 120, platform::gdi::RasterOp::MergePaint);
        target.PaintPicture(s.icons.class8, mx - 50, my - 120, platform::gdi::RasterOp::SrcAnd);
        return true;
      });
      if (!ok) return false;
    }
    return true;
  });
}

// Both ends of a segment lie on the same side of v, farther than reach.
static bool Beyond(float a, float b, double v, double reach) {
  return (a < v - reach && b < v - reach) || (a > v + reach && b > v + reach);
}

// Searches only the tile holding the point, class by class in a fixed order, with some classes
// only above a scale. best carries over between classes, so a segment must beat the closest seen
// so far. The first such segment closer than 100 map units ends the whole search. footLon and
// footLat are written only then.
RoadHit FindNearestRoad(MapState& s, float lon, float lat, float& footLon, float& footLat) {
  RoadHit hit;
  s.Step("FindNearestRoad", [&] {
    float best = 1000000;
    int32_t t = TileOfPoint(s.grid, lon, lat);
    float px = float(LonToMapX(s.view, lon)), py = float(LatToMapY(s.view, lat));
    double sc = s.view.Scale;
    // Since map units are degrees times Scale, 102 / sc degrees span 102 map units. A scale of 0
    // or below disables the prefilter.
    const double reach = sc > 0 ? 102 / sc : 1e9;
    const std::pair<int, bool> order[] = {{1, true},      {2, true},       {3, true},       {4, sc > 655}, {5, sc > 2055},
                                          {6, sc > 655}, {7, sc > 3645}, {8, true}, {9, true}};
    for (auto [c, on] : order) {
      if (!on) continue;
      const auto& recs = s.roads.records[static_cast<size_t>(c)];
      bool found = false;
      bool ok = ForEachInTile(s.roads.tiles[static_cast<size_t>(c)], recs.size(), t, [&](size_t i) {
        const RoadRecord& r = recs[i];
        if (!HasVertices(r)) return false;
        for (size_t k = 0; k + 1 < r.Lon.size(); ++k) {
          // A segment lying beyond the hit radius in longitude or latitude cannot be hit (the
          // margin covers the rounding of map positions to whole twips).
          if (Beyond(r.Lon[k], r.Lon[k + 1], lon, reach) || Beyond(r.Lat[k], r.Lat[k + 1], lat, reach)) continue;
          float ax = float(LonToMapX(s.view, r.Lon[k])), ay = float(LatToMapY(s.view, r.Lat[k]));
          float bx = float(LonToMapX(s.view, r.Lon[k + 1])), by = float(LatToMapY(s.view, r.Lat[k + 1]));
          float fx, fy;
          float d = DistanceToSegment(px, py, ax, ay, bx, by, fx, fy);
          if (d < best) {
            best = d;
            if (d < 100) {
              footLon = float(MapXToLon(s.view, fx));
              footLat = float(MapYToLat(s.view, fy));
              hit.Name = TextHelpers::NormalizePlaceName(r.Name);
              hit.RoadClass = static_cast<int16_t>(c);
              hit.Number = r.Number;
              // The place is described for the queried point, not for the foot on the road.
              hit.Place = ReverseGeocoding::DescribePlace(s, lon, lat);
              hit.NomClass = r.NomClass;
              // A road with a number but no name is reported as "Carretera " plus the number.
              if (hit.Name.empty() && !hit.Number.empty()) {
                hit.Name = "Carretera " + hit.Number;
                hit.Number.clear();
              }
              found = true;
              return false;
            }
          }
        }
        return true;
      });
      if (found) return;
      // A false result without a hit means a damaged record, so the remaining classes are not
      // searched.
      if (!ok) return;  // a damaged record ends the search
    }
  });
  return hit;
}

void CloseFerries(MapState& s, const std::function<void(double, double)>& closeLinkAtPoint,
                  const std::function<void(int, int, int, const std::string&)>& showProgress,
                  const std::function<void()>& doEvents) {
  const std::string caption = "Cerrando ferrys...";
  // The bar starts as 0 to 100 at 0; from the first ferry on it runs 0 to last.
  if (showProgress) showProgress(0, 100, 0, caption);
  const auto& ferries = s.roads.records[9];
  int last = static_cast<int>(ferries.size()) - 1;
  // Every ferry is closed, the first and the last record included.
  for (int i = 0; i <= last; ++i) {
    const RoadRecord& r = ferries[static_cast<size_t>(i)];
    // A damaged record ends the closing; later ferries are not closed.
    if (!HasVertices(r)) return;
    if (r.Lon.size() >= 2 && closeLinkAtPoint)
      closeLinkAtPoint((double(r.Lon[0]) + r.Lon[1]) / 2, (double(r.Lat[0]) + r.Lat[1]) / 2);
    if (showProgress) showProgress(0, last, i, caption);
    // Events are let through at i = 0, 5, 10, and so on.
    if (i % 5 == 0 && doEvents) doEvents();
  }
}

// Draws with fixed pens instead of the pen table, adding classes above scale thresholds. Classes 1
// and 2 are always drawn, so a scale of 0 or below leaves only them: no route, no ferries.
void DrawNomNetwork(MapState& s, PictureBox& target) {
  s.Step("NomNetwork", [&] {
    double sc = s.view.Scale;
    if (s.options.routeHeld && s.options.drawRouteLine && sc > 0) {
      // For example, sc = 3000 is above 2055 and gives a width of 10.
      int w = sc > 6465 ? 12 : sc > 3645 ? 11 : sc > 2055 ? 10 : sc > 1160 ? 9 : sc > 655 ? 8 : 7;
      s.Step("RouteLine", [&] {
        s.options.drawRouteLine(w, target);
        return true;
      });
    }
    if (sc > 0) {
      SetRoadPen(target, RGB(100, 100, 100), 1, true);
      if (!DrawRoadClassBatched(s, 9, target)) return false;
    }
    if (sc > 6465) {
      SetRoadPen(target, RGB(130, 130, 130), 2, false);
      if (!DrawRoadClassEach(s, 6, target)) return false;
      SetRoadPen(target, RGB(130, 130, 130), 2, false);
      if (!DrawRoadClassEach(s, 8, target)) return false;
    }
    if (sc > 2055) {
      SetRoadPen(target, RGB(130, 130, 130), 2, false);
      if (!DrawRoadClassEach(s, 7, target)) return false;
    }
    if (sc > 3645) {
      SetRoadPen(target, RGB(200, 200, 200), 1, false);
      if (!DrawRoadClassBatched(s, 5, target)) return false;
    }
    static const int32_t nomColour[6] = {0, RGB(163, 73, 164), RGB(0, 145, 64), RGB(0, 148, 222), RGB(247, 194, 0),
                                         RGB(217, 38, 28)};
    // The order is 4, 3, 2, 1, so class 1 is painted last and lies on top.
    for (auto [c, on] : {std::pair{4, sc > 1160}, std::pair{3, sc > 655}, std::pair{2, true}, std::pair{1, true}}) {
      if (!on) continue;
      const auto& recs = s.roads.records[static_cast<size_t>(c)];
      for (int32_t tile : s.VisibleTiles) {
        bool ok = ForEachInTile(s.roads.tiles[static_cast<size_t>(c)], recs.size(), tile, [&](size_t i) {
          const RoadRecord& r = recs[i];
          if (!HasVertices(r)) return false;
          int32_t colour;
          int width;
          // NomClass 1 to 5 selects a colour from nomColour; any other value gives grey, 1 pixel
          // wide for class 4.
          if (r.NomClass >= 1 && r.NomClass <= 5) {
            colour = nomColour[r.NomClass];
            width = 2;
          } else {
            colour = c >= 3 ? RGB(175, 175, 175) : RGB(150, 150, 150);
            width = c == 4 ? 1 : 2;
          }
          SetRoadPen(target, colour, width, false);
          // Unlike AppendThinned, this writes every vertex, unthinned, from slot 0.
          if (r.Lon.size() > s.RoadPoints.size()) s.RoadPoints.resize(r.Lon.size() * 2);
          for (size_t k = 0; k < r.Lon.size(); ++k) s.RoadPoints[k] = ToPixel(s, r.Lon[k], r.Lat[k]);
          Polyline(target.hDC(), s.RoadPoints.data(), static_cast<int32_t>(r.Lon.size()));
          return true;
        });
        if (!ok) return false;
      }
    }
    return true;
  });
}

}  // namespace RenderingRoads
