/*
 * Prints the map by enlarging the visible map size and the back buffer to the print size and
 * repainting. It then sends the caption and the picture to the printer, restores the screen size
 * and repaints again. Every main-window interaction goes through an optional PrintHooks callback.
 * ExportMapPicture stamps the caption as black text with a white outline and saves the picture.
 */
#include "app/map/MapPrint.h"

#include <algorithm>
#include <cmath>

#include "app/map/MapPaint.h"
#include "platform/gdi/Gdi.h"

namespace MapPrint {

using namespace MapView;

std::string CaptionLine(const std::string& credit, const std::string& webText, const std::string& version) {
  return credit + "    " + webText + "    Ver " + version;
}

PrintedSize FitOnPage(double pageWidth, double pageHeight) {
  // A page whose size is unknown (0) keeps the full size rather than shrinking the map to nothing.
  double k = 1;
  // The factor is the smaller of the two ratios, capped at 1. A 9100 x 20000 page gives min(9000 /
  // 12000, 18700 / 16000) = 0.75, so the map is printed at 9000 x 12000.
  if (pageWidth > kPrintLeft) k = std::min(k, (pageWidth - kPrintLeft) / kPrintWidth);
  if (pageHeight > kPrintTop) k = std::min(k, (pageHeight - kPrintTop) / kPrintHeight);
  return {kPrintWidth * k, kPrintHeight * k};
}

bool PrintMap(MapState& s, platform::printer::Printer& printer, const std::string& caption, const PrintHooks& hooks) {
  if (hooks.confirm && !hooks.confirm("El mapa se imprimirá en " + printer.DeviceName())) return false;
  auto step = [&s](auto&& f) { s.Step("PrintMap", f); };
  step([&] {
    if (hooks.lockMainWindow) hooks.lockMainWindow();
  });
  // The screen size is saved before any change. The restore below runs outside Step, so it happens
  // even when a printing step failed and was skipped.
  MapSize screen = s.map;
  int screenW = s.Map2->PixelWidth(), screenH = s.Map2->PixelHeight();
  bool printed = false;
  step([&] { printer.SetColorMode(true); });
  step([&] {
    // Only the visible map and the back buffer grow; the occupancy bitmaps keep the screen size.
    s.map.Width = kPrintWidth;
    s.map.Height = kPrintHeight;
    s.Map2->Resize(static_cast<int>(kPrintWidth) / s.TwipsPerPixelX, static_cast<int>(kPrintHeight) / s.TwipsPerPixelY);
  });
  step([&] { MapPaint::PaintMap(s); });
  step([&] {
    printer.FontSize = 10;
    printer.FontBold = true;
    printer.PrintLine(caption);
    printer.PrintLine("");
    printer.PrintLine("");
    const PrintedSize size = FitOnPage(printer.PageWidth(), printer.PageHeight());
    printer.PaintPicture(hooks.mapPicture ? hooks.mapPicture() : s.Map2->Image(), kPrintLeft, kPrintTop, size.width,
                         size.height);
    printed = printer.EndDoc();
  });
  s.map = screen;
  s.Map2->Resize(screenW, screenH);
  step([&] {
    if (hooks.relayout) hooks.relayout();
  });
  step([&] { MapPaint::PaintMap(s); });
  step([&] {
    if (hooks.unlockMainWindow) hooks.unlockMainWindow();
  });
  step([&] {
    if (hooks.done) hooks.done(printed);
  });
  return true;
}

bool ExportMapPicture(PictureBox& map, const std::filesystem::path& file, const std::string& caption) {
  // An empty path returns before anything is drawn on the map.
  if (file.empty()) return false;
  map.FontName = "Arial";
  map.FontSize = 9;
  map.FontBold = true;
  map.ForeColor = platform::gdi::RGB(255, 255, 255);
  // The caption sits 900 twips above the bottom. It is printed in white at eight offsets of up to
  // 15 twips, then in black at the centre, which gives the black text a white outline.
  double a = std::nearbyint(map.Height() - 900);
  static const int pts[8][2] = {{115, 15}, {85, -15}, {115, -15}, {85, 15}, {115, 0}, {85, 0}, {100, -15}, {100, 15}};
  for (const auto& p : pts) {
    map.CurrentX = p[0];
    map.CurrentY = a + p[1];
    map.Print(caption);
  }
  map.ForeColor = 0;
  map.CurrentX = 100;
  map.CurrentY = a;
  map.Print(caption);
  return platform::gdi::SavePicture(map, file);
}

}  // namespace MapPrint
