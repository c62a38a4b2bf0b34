/*
 * Draws a route line and the route markers onto a PictureBox, turning longitude and latitude into
 * map positions through the ViewTransform. MakeMarkerPictures builds the marker images. Each
 * marker set holds three images: element 0 is the mask, element 1 is drawn in the colour of a trip
 * being prepared, and element 2 in the colour of a calculated result. DrawTripMarkers draws with
 * element 1, together with the closure icons, and DrawResultMarkers with element 2. DrawRouteLine
 * joins each route end to the line and draws the pieces in two passes.
 */
#include "app/route/ui/RouteDrawing.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <vector>

#include "app/map/MapTiles.h"
#include "app/map/interaction/RouteMarkers.h"
#include "platform/gdi/Gdi.h"

namespace RouteDrawing {
namespace {

using platform::gdi::PictureBox;
using platform::gdi::POINTAPI;
using platform::gdi::RasterOp;

// White is the colour PaintMarker leaves see-through, so every marker starts on white.
QImage White(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::white);
  return img;
}

// Both coloured images share one shape and outline and differ only in the fill. A letter, when
// given, is centred in an 18-pixel box at (1, 1).
std::array<QImage, 3> Marker(RouteMarkers::Kind kind, const QColor& request, const QColor& result,
                             const QColor& outline, const QString& letter) {
  std::array<QImage, 3> pics;
  pics[0] = RouteMarkers::Mask(kind);
  const QSize size = RouteMarkers::PictureSize(kind);
  const QPainterPath shape = RouteMarkers::Shape(kind);
  const QColor fills[2] = {request, result};
  for (int i = 0; i < 2; ++i) {
    pics[static_cast<size_t>(i + 1)] = White(size.width(), size.height());
    QPainter p(&pics[static_cast<size_t>(i + 1)]);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(outline, 1.2));
    p.setBrush(fills[i]);
    p.drawPath(shape);
    if (!letter.isEmpty()) {
      QFont f(QStringLiteral("Arial"));
      f.setPixelSize(12);
      f.setBold(true);
      p.setFont(f);
      p.setPen(Qt::black);
      p.drawText(QRectF(1, 1, 18, 18), Qt::AlignCenter, letter);
    }
  }
  return pics;
}

// A marker picture painted with its white transparent: the mask cleared out of the map, then
// the marker put into the hole.
void PaintMarker(PictureBox& picture, RouteMarkers::Kind kind, const QImage& mask, const QImage& marker, double x,
                 double y) {
  // Both raster operations start at the same top-left, and the mask has to go down before the
  // marker.
  const QPointF at = RouteMarkers::TopLeft(kind, x, y);
  picture.PaintPicture(mask, at.x(), at.y(), RasterOp::MergePaint);
  picture.PaintPicture(marker, at.x(), at.y(), RasterOp::SrcAnd);
}

// The markers of one trip: origin, stops with their numbers, destination.
void DrawMarkers(PictureBox& picture, const MapView::ViewTransform& v, const MarkerPictures& m, size_t element,
                 LonLatPoint origin, const std::vector<LonLatPoint>& stops, LonLatPoint destination) {
  // These font settings apply to the stop numbers printed by Print.
  picture.FontName = "Arial";
  picture.FontSize = 8;
  picture.FontBold = true;
  picture.ForeColor = platform::gdi::RGB(30, 30, 30);
  if (origin.Lon != 0)
    PaintMarker(picture, RouteMarkers::Kind::Pin, m.PicA[0], m.PicA[element], MapView::LonToMapX(v, origin.Lon),
                MapView::LatToMapY(v, origin.Lat));
  // Stops start at 1 because element 0 carries no stop.
  for (size_t k = 1; k < stops.size(); ++k) {
    // Two-digit numbers get a smaller font and their own offset. For example, P12 prints at (x -
    // 130, y - 390) while P3 prints at (x - 110, y - 410). The size stays 7 until the loop ends.
    if (k >= 10) picture.FontSize = 7;
    const double x = MapView::LonToMapX(v, stops[k].Lon), y = MapView::LatToMapY(v, stops[k].Lat);
    PaintMarker(picture, RouteMarkers::Kind::Callout, m.PicS[0], m.PicS[element], x, y);
    picture.CurrentX = k < 10 ? x - 110 : x - 130;
    picture.CurrentY = k < 10 ? y - 410 : y - 390;
    picture.Print("P" + std::to_string(k));
  }
  picture.FontSize = 8;
  if (destination.Lon != 0)
    PaintMarker(picture, RouteMarkers::Kind::Pin, m.PicB[0], m.PicB[element], MapView::LonToMapX(v, destination.Lon),
                MapView::LatToMapY(v, destination.Lat));
}

}  // namespace

MarkerPictures MakeMarkerPictures() {
  MarkerPictures m;
  const QColor black(0, 0, 0);
  m.PicA = Marker(RouteMarkers::Kind::Pin, QColor(255, 237, 91), QColor(151, 236, 125), black, QStringLiteral("A"));
  m.PicB = Marker(RouteMarkers::Kind::Pin, QColor(255, 237, 91), QColor(151, 236, 125), black, QStringLiteral("B"));
  m.PicS = Marker(RouteMarkers::Kind::Callout, QColor(255, 236, 91), QColor(151, 235, 123), QColor(44, 44, 44), {});
  // The closure icon is a red disc with a white bar, 14 pixels square.
  m.ImgPOI = White(14, 14);
  QPainter p(&m.ImgPOI);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(QColor(237, 28, 36));
  p.drawEllipse(QRectF(0.5, 0.5, 13, 13));
  p.fillRect(QRectF(3, 5.5, 8, 3), Qt::white);
  return m;
}

void DrawRouteLine(int level, PictureBox& picture, const RouteResult& r, const MapView::ViewTransform& v) {
  const std::vector<RoutePiece>& pieces = r.RoutePieces;
  if (pieces.empty()) return;
  auto loaded = [](const RoutePiece& p) { return p.Load > 0; };
  // The connector joins a route end to the first vertex of the first piece or the last vertex of
  // the last piece. Its colour follows that piece's load, and a piece with no vertices gets no
  // connector.
  auto connector = [&](const LonLatPoint& end, const RoutePiece& piece, bool first) {
    if (piece.Lons.empty()) return;
    const size_t i = first ? 0 : piece.Lons.size() - 1;
    MapView::SetPen(platform::gdi::FillTransparent, 0, platform::gdi::DrawSolid,
                    loaded(piece) ? kLoadedColour : kEmptyColour, level, picture);
    picture.Line(MapView::LonToMapX(v, end.Lon), MapView::LatToMapY(v, end.Lat), MapView::LonToMapX(v, piece.Lons[i]),
                 MapView::LatToMapY(v, piece.Lats[i]), picture.ForeColor);
  };
  connector(r.OriginPoint, pieces.front(), true);
  const int tx = platform::gdi::kTwipsPerPixel;
  std::vector<POINTAPI> points;
  // All empty stretches first, so that a loaded one lies on top where they touch.
  for (bool withLoad : {false, true}) {
    // The loaded pass uses level - 2 where the empty pass uses level.
    MapView::SetPen(platform::gdi::FillTransparent, 0, platform::gdi::DrawSolid, withLoad ? kLoadedColour : kEmptyColour,
                    withLoad ? level - 2 : level, picture);
    for (const RoutePiece& piece : pieces) {
      if (loaded(piece) != withLoad) continue;
      const size_t n = std::min(piece.Lons.size(), piece.Lats.size());
      // One buffer is reused for every piece, and its size is set to the piece's point count.
      points.resize(n);
      for (size_t i = 0; i < n; ++i)
        points[i] = {MapView::CLng(MapView::LonToMapX(v, piece.Lons[i]) / double(tx)),
                     MapView::CLng(MapView::LatToMapY(v, piece.Lats[i]) / double(tx))};
      platform::gdi::Polyline(picture.hDC(), points.data(), static_cast<int32_t>(n));
    }
  }
  connector(r.DestinationPoint, pieces.back(), false);
}

void DrawTripMarkers(PictureBox& picture, const TripRequest& t, const MapView::ViewTransform& v, const MarkerPictures& m) {
  DrawMarkers(picture, v, m, 1, {t.OriginLon, t.OriginLat}, t.StopPoints, {t.DestinationLon, t.DestinationLat});
  // Closures start at 1. A removed closure keeps (0, 0) and is skipped, and each icon is drawn 100
  // twips up and to the left of its point.
  for (size_t k = 1; k < t.ClosurePoints.size(); ++k) {
    const LonLatPoint& c = t.ClosurePoints[k];
    if (c.Lon == 0) continue;
    picture.PaintPicture(m.ImgPOI, MapView::LonToMapX(v, c.Lon) - 100, MapView::LatToMapY(v, c.Lat) - 100,
                         RasterOp::SrcCopy);
  }
}

void DrawResultMarkers(PictureBox& picture, const RouteResult& r, const MapView::ViewTransform& v, const MarkerPictures& m) {
  DrawMarkers(picture, v, m, 2, r.OriginPoint, r.StopPoints, r.DestinationPoint);
}

}  // namespace RouteDrawing
