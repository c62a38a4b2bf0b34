/*
 * Loads the map layers and repaints the whole map into the back buffer Map2, wrapping each load or
 * draw in MapState::Step so that a failing pass is skipped while the rest go on. PaintMap clears
 * the three buffers and refreshes the visible tiles and vertex step. It then draws layers and
 * labels in a fixed order, gated by options and scale thresholds. It ends with the scale bar and
 * the paintInfo hook. PaintScale measures the ground length of its bar, and ScaleText formats that
 * length in the shown locale.
 */
#include "app/map/MapPaint.h"

#include <QLocale>
#include <cmath>

#include "app/core/NumberLocaleQt.h"
#include "app/map/Contours.h"
#include "app/map/LabelBitmaps.h"
#include "app/map/MapTiles.h"
#include "app/map/RenderingBaseMap.h"
#include "app/map/RenderingCities.h"
#include "app/map/RenderingPoi.h"
#include "app/map/RenderingRoads.h"

namespace MapPaint {

using namespace MapView;

void LoadMapLayers(const std::filesystem::path& install, const std::filesystem::path& data, MapState& s,
                   const std::function<void(const std::string&)>& status, const std::function<void()>& step) {
  auto say = [&](const char* text) {
    if (status) status(text);
  };
  s.Step("LoadCities", [&] { RenderingCities::LoadCities(install, s); });
  s.Step("LoadBaseMap", [&] { RenderingBaseMap::LoadBaseMap(install, s); });
  say("Cargando carreteras...");
  s.Step("LoadRoads", [&] { RenderingRoads::LoadRoads(data, s, step); });
  // The progress bar advances once after roads, on top of any steps LoadRoads makes through the
  // same callback.
  if (step) step();
  s.Step("LoadPoi", [&] { RenderingPoi::LoadPoi(data, s); });
  say("Cargando curvas de nivel...");
  s.Step("LoadContours", [&] { Contours::LoadContours(install, s); });
}

void PaintMap(MapState& s) {
  if (s.options.countPaint) s.Step("CountPaint", [&] { s.options.countPaint(); });
  PictureBox& m2 = *s.Map2;
  // Map3 and Map4 are cleared along with Map2, so marks left from the previous paint do not carry
  // into this paint's placement.
  s.Step("ClearBuffers", [&] {
    m2.DrawWidth = 1;
    s.Map3->DrawWidth = 1;
    s.Map4->DrawWidth = 1;
    m2.DrawStyle = platform::gdi::DrawSolid;
    m2.Clear(SeaColour);
    s.Map3->Clear(SeaColour);
    s.Map4->Clear(SeaColour);
  });
  s.Step("CollectVisibleTiles", [&] { CollectVisibleTiles(s, s.map); });
  s.VertexStep = ComputeVertexStep(s.view.Scale);
  double sc = s.view.Scale;
  const bool poi = s.options.showPoi;
  s.Step("DrawBaseMap", [&] { RenderingBaseMap::DrawBaseMap(s, m2); });
  // nomView 0 draws the ordinary roads and 1 the NOM network; any other value draws neither.
  if (s.options.nomView == 0) s.Step("DrawRoads", [&] { RenderingRoads::DrawRoads(s, m2); });
  if (s.options.nomView == 1) s.Step("DrawNomNetwork", [&] { RenderingRoads::DrawNomNetwork(s, m2); });
  s.Step("DrawCityLabels", [&] { RenderingCities::DrawCityLabels(s, 31051, m2); });
  s.Step("DrawCityLabels", [&] { RenderingCities::DrawCityLabels(s, 31052, m2); });
  // A larger scale passes more thresholds. At scale 15000 this paint adds city labels 31053 and
  // 31054, area labels 31070 and 31055 and road numbers 1 to 3, but no class 8 icons or road
  // names.
  if (poi && sc > 20290) s.Step("DrawClass8Icons", [&] { RenderingRoads::DrawClass8Icons(s, m2); });
  if (sc > 2055) s.Step("DrawCityLabels", [&] { RenderingCities::DrawCityLabels(s, 31053, m2); });
  if (poi) s.Step("DrawPoi", [&] { RenderingPoi::DrawPoi(s, m2); });
  if (sc > 199855) s.Step("DrawAreaLabels", [&] { RenderingBaseMap::DrawAreaLabels(s, 31062, m2); });
  if (sc > 11450) s.Step("DrawAreaLabels", [&] { RenderingBaseMap::DrawAreaLabels(s, 31070, m2); });
  if (sc > 112810) {
    s.Step("DrawRoadNames", [&] { RenderingRoads::DrawRoadNames(s, 1, m2); });
    s.Step("DrawRoadNames", [&] { RenderingRoads::DrawRoadNames(s, 2, m2); });
  }
  if (sc > 199855) {
    s.Step("DrawRoadNames", [&] { RenderingRoads::DrawRoadNames(s, 3, m2); });
    s.Step("DrawRoadNames", [&] { RenderingRoads::DrawRoadNames(s, 4, m2); });
  }
  if (sc > 11450) s.Step("DrawCityLabels", [&] { RenderingCities::DrawCityLabels(s, 31054, m2); });
  if (sc > 1160) s.Step("DrawRoadNumbers", [&] { RenderingRoads::DrawRoadNumbers(s, 1, m2); });
  if (sc > 2055) s.Step("DrawRoadNumbers", [&] { RenderingRoads::DrawRoadNumbers(s, 2, m2); });
  if (sc > 6465) s.Step("DrawRoadNumbers", [&] { RenderingRoads::DrawRoadNumbers(s, 3, m2); });
  if (sc > 20290) s.Step("DrawRoadNumbers", [&] { RenderingRoads::DrawRoadNumbers(s, 4, m2); });
  if (sc > 11450) s.Step("DrawAreaLabels", [&] { RenderingBaseMap::DrawAreaLabels(s, 31055, m2); });
  s.Step("PaintScale", [&] { PaintScale(s); });
  if (s.options.paintInfo) s.Step("PaintInfo", [&] { s.options.paintInfo(); });
}

std::string ScaleText(float d) {
  QLocale locale = ShownLocale();
  locale.setNumberOptions(QLocale::DefaultNumberOptions);
  // Over 99 km, whole kilometres: 150.456 gives "150 Kms". From 1 km, two decimals: 2.5 gives
  // "2.50 Kms". Below that, whole metres: 0.12345 gives round2(123.45) and then "123 mtrs".
  auto round2 = [](double v) { return std::nearbyint(v * 100) / 100; };
  if (d > 99) return locale.toString(std::nearbyint(round2(d)), 'f', 0).toStdString() + " Kms";
  if (d >= 1) return locale.toString(round2(d), 'f', 2).toStdString() + " Kms";
  return locale.toString(std::nearbyint(round2(double(d) * 1000)), 'f', 0).toStdString() + " mtrs";
}

void PaintScale(MapState& s) {
  PictureBox& m2 = *s.Map2;
  double H = m2.Height();
  s.Step("ScaleFont", [&] {
    m2.FontName = "Tahoma";
    m2.FontBold = false;
    m2.FontSize = 9;
  });
  // A dashed pen draws a 2200-twip bar 300 twips above the bottom, with end ticks from 400 to 200
  // twips above it.
  s.Step("ScaleBar", [&] { SetPen(platform::gdi::FillTransparent, 0, platform::gdi::DrawDash, 0, 1, m2); });
  s.Step("ScaleBar", [&] { m2.Box(300, H - 300, 2500, H - 300, 0); });
  s.Step("ScaleBar", [&] { m2.Box(300, H - 400, 300, H - 200, 0); });
  s.Step("ScaleBar", [&] { m2.Box(2500, H - 400, 2500, H - 200, 0); });
  // The length is the great-circle distance between the view coordinates of the bar's two ends on
  // one latitude, so it follows the current zoom.
  float d = GreatCircleKm(float(MapXToLon(s.view, 300)), float(MapYToLat(s.view, H - 300)),
                          float(MapXToLon(s.view, 2500)), float(MapYToLat(s.view, H - 300)));
  s.Step("ScaleText", [&] {
    m2.CurrentX = 1100;
    m2.CurrentY = H - 600;
    m2.Print(ScaleText(d));
  });
}

}  // namespace MapPaint
