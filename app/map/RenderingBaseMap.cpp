/*
 * Loads the base-map shape layers and their tile indexes into s.base, then paints them onto a
 * PictureBox as a fixed run of named steps, each drawn over the ones before. Which steps run
 * depends on view.Scale and the options. Every shape goes through DrawRecord, which projects its
 * vertices into the shared buffer s.ShapePoints and makes one GDI Polygon or Polyline call with
 * the pen set just before. DrawWhole walks a whole layer, and DrawTiled walks only the records the
 * tile index lists for each entry of s.VisibleTiles. Area labels are skipped wherever
 * ReserveLabelBox returns true.
 */
#include "app/map/RenderingBaseMap.h"

#include "app/map/Contours.h"
#include "app/map/LabelBitmaps.h"
#include "app/map/MapTiles.h"
#include "app/map/ReverseGeocoding.h"

namespace RenderingBaseMap {

using namespace MapView;
using platform::gdi::DrawDash;
using platform::gdi::DrawDot;
using platform::gdi::DrawSolid;
using platform::gdi::FillSolid;
using platform::gdi::FillTransparent;
using platform::gdi::RGB;

namespace {

// Colours used only here; kLand, kGreen, kGreyOutline, kNeighbourFill and SeaColour come from
// outside this file.
constexpr int32_t kCoast = RGB(188, 228, 255);
constexpr int32_t kUrban = RGB(219, 215, 206);
constexpr int32_t kLightWater = RGB(168, 208, 253);
constexpr int32_t kBorderGrey = RGB(150, 150, 150);
constexpr int32_t kBorderDark = RGB(50, 50, 50);

// Polygon fills with the current fill style and outlines; Polyline only strokes.
enum class Call { Polygon, Polyline };

// Draws one record; false for a record that never loaded (ends the layer).
template <typename Rec>
bool DrawRecord(MapState& s, const Rec& r, Call call, bool thinned, PictureBox& target) {
  // An unloaded record makes both DrawWhole and DrawTiled stop the whole layer, not just skip the
  // record.
  if (!r.loaded) return false;
  // Taking the shorter array means a record whose Lon and Lat differ in length never reads past
  // either.
  size_t n = std::min(r.Lon.size(), r.Lat.size());
  if (n == 0) return true;
  // m is the last vertex index, and k is the stride, at least 1 even when VertexStep is zero or
  // negative. With n = 10 and VertexStep = 3, m = 9 and k = 3, so vertices 0, 3, 6 and 9 are put.
  size_t m = n - 1, k = thinned ? static_cast<size_t>(std::max<int16_t>(1, s.VertexStep)) : 1;
  // The thinned loop puts at most m/k + 1 points plus the final one. The spare slot also holds the
  // duplicate a one-point polygon needs. The buffer is reused by every call and only ever grows.
  if (m / k + 2 > s.ShapePoints.size()) s.ShapePoints.resize(m / k + 2);  // grow, never overflow
  int32_t q = 0;
  auto put = [&](size_t i) {
    // Degrees times Scale plus the view offset give twips, and dividing by TwipsPerPixel gives
    // device pixels. Latitude is negated because screen Y grows downward, so a larger Scale shows
    // a smaller area.
    s.ShapePoints[static_cast<size_t>(q++)] = {CLng((double(r.Lon[i]) * s.view.Scale + s.view.OffsetX) / s.TwipsPerPixelX),
                                               CLng((-double(r.Lat[i]) * s.view.Scale + s.view.OffsetY) / s.TwipsPerPixelY)};
  };
  if (thinned) {
    // i stops short of m, so the last vertex is not put twice. put(m) then always keeps the
    // shape's end, and for a single vertex (m = 0) it is the only point.
    for (size_t i = 0; i + 1 <= m; i += k) put(i);
    put(m);
  } else {
    for (size_t i = 0; i <= m; ++i) put(i);
  }
  if (call == Call::Polygon) {
    // A one-point polygon has its point repeated so Polygon receives two; a one-point polyline is
    // passed as it is.
    if (q == 1) s.ShapePoints[static_cast<size_t>(q++)] = s.ShapePoints[0];
    platform::gdi::Polygon(target.hDC(), s.ShapePoints.data(), q);
  } else {
    platform::gdi::Polyline(target.hDC(), s.ShapePoints.data(), q);
  }
  return true;
}

template <typename Rec>
void DrawWhole(MapState& s, const std::vector<Rec>& layer, Call call, bool thinned, PictureBox& target) {
  for (const auto& r : layer)
    if (!DrawRecord(s, r, call, thinned, target)) return;
}

template <typename Rec, typename Pred>
void DrawTiled(MapState& s, const std::vector<Rec>& layer, const std::vector<TileRange>& index, Call call, bool thinned,
               PictureBox& target, Pred&& keep) {
  for (int32_t t : s.VisibleTiles) {
    // A record rejected by keep is passed over without ending the walk. When the walk reports
    // false, as after an unloaded record, no further tile is drawn.
    bool ok = ForEachInTile(index, layer.size(), t, [&](size_t i) {
      if (!keep(layer[i])) return true;
      return DrawRecord(s, layer[i], call, thinned, target);
    });
    if (!ok) return;
  }
}

template <typename Rec>
void DrawTiled(MapState& s, const std::vector<Rec>& layer, const std::vector<TileRange>& index, Call call, bool thinned,
               PictureBox& target) {
  // The keep-everything form of DrawTiled.
  DrawTiled(s, layer, index, call, thinned, target, [](const Rec&) { return true; });
}

}  // namespace

void LoadBaseMap(const std::filesystem::path& folder, MapState& s) {
  auto& b = s.base;
  // Each index gets TileCount + 1 entries.
  size_t n = static_cast<size_t>(s.grid.TileCount) + 1;
  std::pair<const char*, std::vector<TileRange>*> indexes[] = {
      {"31155", &b.t31155}, {"31156", &b.t31156}, {"31157", &b.t31157}, {"31160", &b.t31160}, {"31161", &b.t31161},
      {"31171", &b.t31171}, {"31162", &b.t31162}, {"31165", &b.t31165}, {"31166", &b.t31166}, {"31168", &b.t31168},
      {"31169", &b.t31169}, {"31167", &b.t31167}, {"31170", &b.t31170}};
  // Every range starts as {0, 0}, so a tile the index file does not set reads as empty.
  for (auto& [name, idx] : indexes) idx->assign(n, TileRange{0, 0});
  for (auto& [name, idx] : indexes) MapFiles::ReadTileIndex(folder / (std::string(name) + ".stp"), *idx);
  // Both readers take "<name>.stp" in the folder; the named form holds records with a name and
  // label position.
  auto shape = [&](const char* name, std::vector<MapFiles::ShapeRecord>& l) {
    MapFiles::ReadShapeFile(folder / (std::string(name) + ".stp"), l);
  };
  auto named = [&](const char* name, std::vector<MapFiles::NamedShapeRecord>& l) {
    MapFiles::ReadNamedShapeFile(folder / (std::string(name) + ".stp"), l);
  };
  // Each layer 310xx is drawn with the index 311xx of the same last digits. l31050 and l31063 have
  // no index and are drawn whole.
  shape("31050", b.l31050);
  named("31055", b.l31055);
  named("31056", b.l31056);
  shape("31057", b.l31057);
  shape("31060", b.l31060);
  named("31061", b.l31061);
  shape("31071", b.l31071);
  named("31062", b.l31062);
  shape("31063", b.l31063);
  shape("31064", b.l31064);
  named("31065", b.l31065);
  shape("31066", b.l31066);
  shape("31068", b.l31068);
  shape("31069", b.l31069);
  shape("31067", b.l31067);
  named("31070", b.l31070);
}

// The step order is the paint order: later steps cover earlier ones, so borders lie over water and
// green areas over borders.
void DrawBaseMap(MapState& s, PictureBox& t) {
  auto& b = s.base;
  double sc = s.view.Scale;
  s.Step("Land", [&] {
    // When the view is all land, the picture is flooded with kLand 100 beyond each edge instead of
    // drawing any land shapes.
    if (!ReverseGeocoding::IsViewAllLand(s, t)) {
      // l31063 is drawn unthinned with a dashed outline, then l31050 thinned on top with the coast
      // outline.
      SetPen(FillSolid, kNeighbourFill, DrawDash, kGreyOutline, 1, t);
      DrawWhole(s, b.l31063, Call::Polygon, false, t);
      SetPen(FillSolid, kLand, DrawSolid, kCoast, 1, t);
      DrawWhole(s, b.l31050, Call::Polygon, true, t);
    } else {
      SetPen(FillSolid, kLand, DrawSolid, kGreyOutline, 1, t);
      t.BoxFilled(-100, -100, t.Width() + 100, t.Height() + 100, kLand);
    }
  });
  s.Step("Parks", [&] {
    SetPen(FillSolid, kGreen, DrawSolid, kGreen, 1, t);
    DrawTiled(s, b.l31057, b.t31157, Call::Polygon, false, t);
  });
  if (sc > 350) s.Step("SeaLabels", [&] { DrawSeaLabels(s, t); });
  if (s.options.showContours && sc > 11450) s.Step("Contours", [&] { Contours::DrawContours(s, t); });
  s.Step("Rivers", [&] {
    // This return sits inside the step, unlike the conditions written before s.Step, which skip
    // the step itself.
    if (sc < 63680) return;
    SetPen(FillTransparent, 0, DrawSolid, kLightWater, 1, t);
    DrawTiled(s, b.l31069, b.t31169, Call::Polyline, true, t);
  });
  if (sc > 0) s.Step("UrbanAreas", [&] {
      SetPen(FillSolid, kUrban, DrawSolid, kUrban, 1, t);
      // At Scale 11450 or below, only urban polygons with more than 101 vertices are drawn; above
      // it, all of them are.
      if (sc <= 11450)
        DrawTiled(s, b.l31056, b.t31156, Call::Polygon, false, t,
                  [](const MapFiles::NamedShapeRecord& r) { return r.Lon.size() > 101; });
      else
        DrawTiled(s, b.l31056, b.t31156, Call::Polygon, false, t);
    });
  s.Step("Water", [&] {
    // Up to 11450 the water layer gets a light outline. Above it, the water layer is outlined in
    // its own colour and then l31071 is painted over it in light water.
    if (sc <= 11450) {
      SetPen(FillSolid, SeaColour, DrawSolid, kLightWater, 1, t);
      DrawTiled(s, b.l31061, b.t31161, Call::Polygon, false, t);
    } else {
      SetPen(FillSolid, SeaColour, DrawSolid, SeaColour, 1, t);
      DrawTiled(s, b.l31061, b.t31161, Call::Polygon, false, t);
      SetPen(FillSolid, kLightWater, DrawSolid, kLightWater, 1, t);
      DrawTiled(s, b.l31071, b.t31171, Call::Polygon, false, t);
    }
  });
  s.Step("Streams", [&] {
    if (sc < 11450) return;
    SetPen(FillTransparent, 0, DrawSolid, kLightWater, 1, t);
    DrawTiled(s, b.l31068, b.t31168, Call::Polyline, true, t);
  });
  s.Step("Coasts", [&] {
    // The coast pen widens with Scale: 3 above 35945, 2 above 11450, 1 above 3645. At 655 or below
    // no pen is set, so the coast takes whatever pen the earlier steps left.
    if (sc > 35945) SetPen(FillTransparent, 0, DrawSolid, SeaColour, 3, t);
    else if (sc > 11450) SetPen(FillTransparent, 0, DrawSolid, SeaColour, 2, t);
    else if (sc > 3645) SetPen(FillTransparent, 0, DrawSolid, SeaColour, 1, t);
    else if (sc > 655) SetPen(FillTransparent, 0, DrawSolid, kLightWater, 1, t);
    DrawTiled(s, b.l31066, b.t31166, Call::Polyline, true, t);
  });
  if (s.options.showStateBorders) s.Step("StateBorders", [&] {
      SetPen(FillTransparent, 0, DrawDot, kBorderGrey, 1, t);
      DrawTiled(s, b.l31067, b.t31167, Call::Polyline, false, t);
    });
  s.Step("NationalBorder", [&] {
    // The same border lines are drawn twice, a wide grey band and then a thin dark dotted line
    // over it.
    SetPen(FillTransparent, 0, DrawSolid, kBorderGrey, 3, t);
    DrawTiled(s, b.l31060, b.t31160, Call::Polyline, true, t);
  });
  s.Step("NationalBorderDots", [&] {
    SetPen(FillTransparent, 0, DrawDot, kBorderDark, 1, t);
    DrawTiled(s, b.l31060, b.t31160, Call::Polyline, true, t);
  });
  if (sc > 11450) s.Step("GreenAreas", [&] {
      SetPen(FillSolid, kGreen, DrawSolid, kGreenOutline, 1, t);
      DrawTiled(s, b.l31062, b.t31162, Call::Polygon, false, t);
    });
}

// Four fixed names at fixed coordinates, each in its own step. They reserve no label space, so
// they always print and never block other labels.
void DrawSeaLabels(MapState& s, PictureBox& t) {
  t.FontName = "Tahoma";
  t.FontSize = 12;
  t.FontBold = false;
  t.ForeColor = RGB(30, 30, 30);
  struct Label {
    const char* text;
    double lon, lat;
  };
  static const Label labels[] = {{"Océano Pacífico", -112.3758, 19.56173},
                                 {"Golfo de México", -95.65857, 23.37793},
                                 {"América Central", -91.32119, 12.89781},
                                 {"EE.UU.", -100.8573, 32.52526}};
  for (const auto& l : labels)
    s.Step("SeaLabel", [&] {
      t.CurrentX = LonToMapX(s.view, l.lon);
      t.CurrentY = LatToMapY(s.view, l.lat);
      t.Print(l.text);
    });
}

// Picks the records, index, font and colours for one of three layers. Any other layer returns
// before the font is touched.
void DrawAreaLabels(MapState& s, int layer, PictureBox& t) {
  const std::vector<MapFiles::NamedShapeRecord>* recs;
  const std::vector<TileRange>* index;
  int32_t halo, text;
  if (layer == 31070) {
    recs = &s.base.l31070, index = &s.base.t31170;
    t.FontName = "Tahoma", t.FontSize = 9, halo = kLand, text = RGB(81, 147, 215);
  } else if (layer == 31055) {
    recs = &s.base.l31055, index = &s.base.t31155;
    t.FontName = "Tahoma", t.FontSize = 12, halo = kLand, text = RGB(200, 198, 186);
  } else if (layer == 31062) {
    recs = &s.base.l31062, index = &s.base.t31162;
    t.FontName = "Arial", t.FontSize = 7, halo = RGB(227, 238, 210), text = RGB(90, 120, 46);
  } else {
    return;
  }
  t.FontBold = false;
  // Names are appended with no separator, and a 31055 name is skipped when it occurs anywhere in
  // this string.
  std::string drawn;  // municipality names already drawn by this call
  s.Step("AreaLabels", [&] {
    for (int32_t tile : s.VisibleTiles) {
      bool ok = ForEachInTile(*index, recs->size(), tile, [&](size_t i) {
        const auto& r = (*recs)[i];
        if (r.Name.empty()) return true;
        double w = t.TextWidth(r.Name);
        // The label is centred on the record's label point and raised 50 above it.
        double x = LonToMapX(s.view, r.LabelLon) - w / 2;
        double y = LatToMapY(s.view, r.LabelLat) - 50.0;
        if (layer == 31055 && drawn.find(r.Name) != std::string::npos) return true;
        // The claimed box runs 60 left of the text, 30 above it, 20 past its right end and 230
        // below its top; when ReserveLabelBox returns true, the label is dropped.
        if (ReserveLabelBox(s, CLng(x - 60), CLng(y - 30), CLng(x + w + 20), CLng(y + 230))) return true;
        // The halo is eight prints of the name shifted 15 in each direction, in the halo colour,
        // with the text printed over them.
        static const int offs[8][2] = {{15, 15}, {-15, -15}, {15, -15}, {-15, 15}, {15, 0}, {-15, 0}, {0, -15}, {0, 15}};
        t.ForeColor = halo;
        for (const auto& o : offs) {
          t.CurrentX = x + o[0];
          t.CurrentY = y + o[1];
          t.Print(r.Name);
        }
        t.ForeColor = text;
        t.CurrentX = x;
        t.CurrentY = y;
        t.Print(r.Name);
        if (layer == 31055) drawn += r.Name;
        return true;
      });
      // A false walk ends the labels of every remaining tile.
      if (!ok) return;
    }
  });
}

}  // namespace RenderingBaseMap
