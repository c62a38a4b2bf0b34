#include "app/map/interaction/RouteMarkers.h"

#include <QPainter>
#include <array>
#include <cmath>

#include "platform/gdi/PictureBox.h"

namespace RouteMarkers {

namespace {

// A map pin: a round head over a point at the bottom centre.
QPainterPath PinShape() {
  QPainterPath p;
  p.moveTo(10, 33);
  p.cubicTo(7, 25, 1, 19, 1, 10);
  p.arcTo(QRectF(1, 1, 18, 18), 180, -180);
  p.cubicTo(19, 19, 13, 25, 10, 33);
  p.closeSubpath();
  return p;
}

// A callout box with a pointer at the middle of its lower edge.
QPainterPath CalloutShape() {
  QPainterPath p;
  p.moveTo(1, 1);
  p.lineTo(27, 1);
  p.lineTo(27, 23);
  p.lineTo(17, 23);
  p.lineTo(14, 31);
  p.lineTo(11, 23);
  p.lineTo(1, 23);
  p.closeSubpath();
  return p;
}

// Where a marker shows on the map: its mask and the pixel all round it that the smoothed outline
// of the coloured picture reaches.
QImage Reach(Kind k) {
  const QImage mask = Mask(k);
  QImage reach = mask.copy();
  for (int y = 0; y < mask.height(); ++y)
    for (int x = 0; x < mask.width(); ++x)
      if (qGray(mask.pixel(x, y)) < 128)
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
            if (reach.valid(x + dx, y + dy)) reach.setPixel(x + dx, y + dy, qRgb(0, 0, 0));
  return reach;
}

const QImage& CachedReach(Kind k) {
  static const std::array<QImage, 2> reaches{Reach(Kind::Pin), Reach(Kind::Callout)};
  return reaches[k == Kind::Pin ? 0 : 1];
}

}  // namespace

QSize PictureSize(Kind k) { return k == Kind::Pin ? QSize(20, 34) : QSize(28, 32); }

QPainterPath Shape(Kind k) { return k == Kind::Pin ? PinShape() : CalloutShape(); }

QImage Mask(Kind k) {
  const QSize size = PictureSize(k);
  QImage img(size, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::black);
  p.drawPath(Shape(k));
  return img;
}

QPointF TopLeft(Kind k, double x, double y) {
  const QSize size = PictureSize(k);
  const double tpp = platform::gdi::kTwipsPerPixel;
  return {x - size.width() * tpp / 2, y - size.height() * tpp + 35};
}

bool Covers(Kind k, double x, double y, double px, double py) {
  const QPointF corner = TopLeft(k, x, y);
  const double tpp = platform::gdi::kTwipsPerPixel;
  const int col = static_cast<int>(std::floor((px - corner.x()) / tpp));
  const int row = static_cast<int>(std::floor((py - corner.y()) / tpp));
  const QImage& reach = CachedReach(k);
  return reach.valid(col, row) && qGray(reach.pixel(col, row)) < 128;
}

int32_t MarkerAt(const TripRequest& t, const MapView::ViewTransform& v, int32_t& x, int32_t& y) {
  auto hit = [&](Kind k, const LonLatPoint& p) {
    if (p.Lon == 0) return false;
    const int32_t px = MapView::LonToMapX(v, p.Lon), py = MapView::LatToMapY(v, p.Lat);
    if (!Covers(k, px, py, x, y)) return false;
    x = px;
    y = py;
    return true;
  };
  // The map draws the origin, the stops in order and the destination, each over the ones before.
  if (hit(Kind::Pin, {t.DestinationLon, t.DestinationLat})) return kHitDestination;
  for (int32_t k = Trip::StopCount(t); k >= 1; --k)
    if (hit(Kind::Callout, t.StopPoints[static_cast<size_t>(k)])) return k;
  if (hit(Kind::Pin, {t.OriginLon, t.OriginLat})) return kHitOrigin;
  return kHitNone;
}

}  // namespace RouteMarkers
