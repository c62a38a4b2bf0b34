/*
 * Draws the map and profile blocks. Each image is asked of the host inside a Step, so a failure
 * leaves it empty; the image is then framed in a white box and handed to PlacePicture with a fixed
 * file name and scale.
 */
#include "app/reports/pdf/PdfPictures.h"

namespace PdfReports {

void PdfMapSection(PdfContext& c, double x, double y, int page) {
  PdfWriteText(c, page, x, y + 1, 7, kHelveticaBold, kLabel, "Mapa de la ruta");
  DrawRule(c, page, x, x + 193, y - 4);
  QImage map;
  c.Step("RouteMap", [&] { map = c.host.RouteMap(QSize(kMapWidthPx, kMapHeightPx)); });
  DrawBox(c, page, x, y - 7.5, x + 190.5, y - 99, RGB(130, 130, 130), 0, kWhite);
  PlacePicture(c, page, map, kMapPicture, 33.4, x + 0.2, y - 8);
}

void PdfAltimetrySection(PdfContext& c, double x, double y, int page) {
  const double d = y + 6;
  QImage chart;
  c.Step("ProfileChart", [&] { chart = c.host.ProfileChart(); });
  DrawBox(c, page, x - 0.5, d - 7.5, x + 190.5, d - 67.5, RGB(100, 100, 100), 0, kWhite);
  PlacePicture(c, page, chart, kProfilePicture, 68.5, x + 0.3, d - 8);
}

}  // namespace PdfReports
