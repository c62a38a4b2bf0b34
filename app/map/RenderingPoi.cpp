/*
 * Loads six point layers and their tile indexes, then draws them as icons and haloed labels, each
 * layer only above its own Scale threshold. Record file 316xx is walked through index 317xx of the
 * same last digits. Every icon and every label claims its box with ReserveLabelBox before it is
 * drawn, so layers drawn earlier in DrawPoi take the space first.
 */
#include "app/map/RenderingPoi.h"

#include "app/map/LabelBitmaps.h"
#include "app/map/MapTiles.h"

namespace RenderingPoi {

using namespace MapView;
using platform::gdi::RasterOp;
using platform::gdi::RGB;

void LoadPoi(const std::filesystem::path& folder, MapState& s) {
  auto& p = s.poi;
  size_t n = static_cast<size_t>(s.grid.TileCount) + 1;
  std::pair<const char*, std::vector<TileRange>*> idx[] = {{"31702", &p.t31702}, {"31705", &p.t31705},
                                                            {"31706", &p.t31706}, {"31703", &p.t31703},
                                                            {"31707", &p.t31707}, {"31708", &p.t31708}};
  // Each index holds TileCount + 1 ranges, cleared to {0, 0} before reading, so tiles the file
  // does not set stay empty.
  for (auto& [name, v] : idx) v->assign(n, TileRange{0, 0});
  for (auto& [name, v] : idx) MapFiles::ReadTileIndex(folder / (std::string(name) + ".stp"), *v);
  MapFiles::ReadPoiFile(folder / "31602.stp", false, p.p31602);
  MapFiles::ReadPoiFile(folder / "31605.stp", false, p.p31605);
  MapFiles::ReadPoiFile(folder / "31606.stp", false, p.p31606);
  MapFiles::ReadPoiFile(folder / "31603.stp", false, p.p31603);
  MapFiles::ReadPoiFile(folder / "31607.stp", false, p.p31607);
  MapFiles::ReadPoiFile(folder / "31608.stp", true, p.p31608);
}

void DrawPoi(MapState& s, PictureBox& t) {
  // At sc = 30000 only 31603, 31605 and 31606 are drawn; 31607 needs more than 199855.
  double sc = s.view.Scale;
  if (sc > 20290) DrawPoiLayer(s, 31603, t);
  if (sc > 20290) DrawPoiLayer(s, 31605, t);
  if (sc > 63680) DrawPoiLayer(s, 31602, t);
  if (sc > 2055) DrawPoiLayer(s, 31606, t);
  if (sc > 63680) DrawPoiLayer(s, 31608, t);
  if (sc > 199855) DrawPoiLayer(s, 31607, t);
}

void DrawPoiLayer(MapState& s, int layer, PictureBox& t) {
  const std::vector<MapFiles::PoiRecord>* recs;
  const std::vector<TileRange>* index;
  auto& p = s.poi;
  switch (layer) {
    case 31602: recs = &p.p31602, index = &p.t31702; break;
    case 31603: recs = &p.p31603, index = &p.t31703; break;
    case 31605: recs = &p.p31605, index = &p.t31705; break;
    case 31606: recs = &p.p31606, index = &p.t31706; break;
    case 31607: recs = &p.p31607, index = &p.t31707; break;
    case 31608: recs = &p.p31608, index = &p.t31708; break;
    default: return;
  }
  s.Step("PoiLayer", [&] {
    t.FontName = "Arial";
    t.FontBold = false;
    // Size 9 applies only to 31606 above Scale 3645.
    t.FontSize = (layer == 31606 && s.view.Scale > 3645) ? 9 : 8;
    int32_t colour = layer == 31606 ? RGB(180, 130, 0) : RGB(30, 30, 30);
    for (int32_t tile : s.VisibleTiles) {
      bool ok = ForEachInTile(*index, recs->size(), tile, [&](size_t i) {
        const auto& r = (*recs)[i];
        double x = LonToMapX(s.view, r.Lon), y = LatToMapY(s.view, r.Lat);
        // Points on or outside the picture's edges are skipped.
        if (!(0 < x && x < t.Width() && 0 < y && y < t.Height())) return true;
        switch (layer) {
          // Fuel points get an icon and no label. The mask is merged first and the icon ANDed over
          // it.
          case 31602:
            if (ReserveLabelBox(s, CLng(x - 120), CLng(y - 120), CLng(x + 120), CLng(y + 120))) return true;
            t.PaintPicture(s.icons.fuelMask, x - 90, y - 105, RasterOp::MergePaint);
            t.PaintPicture(s.icons.fuel, x - 90, y - 105, RasterOp::SrcAnd);
            return true;
          case 31605:
            // When the icon box is refused, neither icon nor label is drawn.
            if (ReserveLabelBox(s, CLng(x - 115), CLng(y - 145), CLng(x + 140), CLng(y + 145))) return true;
            t.PaintPicture(s.icons.planeMask, x - 90, y - 105, RasterOp::MergePaint);
            t.PaintPicture(s.icons.plane, x - 90, y - 105, RasterOp::SrcAnd);
            break;
          case 31603:
          case 31608:
            if (ReserveLabelBox(s, CLng(x - 95), CLng(y - 95), CLng(x + 85), CLng(y + 85))) return true;
            t.PaintPicture(s.icons.square, x - 83, y - 83, RasterOp::SrcCopy);
            break;
          default: break;
        }
        // Labels of 31607 are prefixed with "Km ".
        std::string text = layer == 31607 ? "Km " + r.Name : r.Name;
        double w = t.TextWidth(text);
        double ox, oy, bx1, by1, bx2, by2;
        // Labels of 31605 sit 250 below the point and those of 31603 and 31608 sit 130 below. The
        // rest start 0.4 of their width left of the point.
        if (layer == 31605) {
          ox = x - w / 2, oy = y + 250;
          bx1 = x - w / 2 - 50, by1 = y + 220, bx2 = x + w / 2 + 30, by2 = y + 460;
        } else if (layer == 31603 || layer == 31608) {
          ox = x - w / 2, oy = y + 130;
          bx1 = x - w / 2, by1 = y + 130, bx2 = x + w / 2, by2 = y + 310;
        } else {
          ox = x - 0.4 * w, oy = y;
          bx1 = x - 0.4 * w - 50, by1 = y - 30, bx2 = x + 0.6 * w + 50, by2 = y + 230;
        }
        // The label claims its own box after the icon is painted, so a refused label leaves the
        // icon unlabelled.
        if (ReserveLabelBox(s, CLng(bx1), CLng(by1), CLng(bx2), CLng(by2))) return true;
        static const int offs[8][2] = {{15, 15}, {-15, -15}, {15, -15}, {-15, 15}, {15, 0}, {-15, 0}, {0, -15}, {0, 15}};
        t.ForeColor = kLand;
        for (const auto& o : offs) {
          t.CurrentX = ox + o[0];
          t.CurrentY = oy + o[1];
          t.Print(text);
        }
        t.ForeColor = colour;
        t.CurrentX = ox;
        t.CurrentY = oy;
        t.Print(text);
        return true;
      });
      // A false walk stops the remaining tiles of this layer.
      if (!ok) return;
    }
  });
}

}  // namespace RenderingPoi
