/*
 * Draws the map's icons with QPainter onto white RGB32 images sized from twip dimensions and
 * gathers them into a MapIcons value. MakeMapIcons calls each shape builder twice, once in black
 * for the mask and once in its colour. Square is the exception and is built once, with no mask.
 * The builders share nothing, so their order does not matter.
 */
#include "app/map/MapIcons.h"

#include <QPainter>

namespace MapView {

namespace {

// Twips become pixels by integer division, so any remainder is dropped and the icon is slightly
// smaller, never larger.
QImage Blank(int twW, int twH) {
  QImage img(twW / platform::gdi::kTwipsPerPixel, twH / platform::gdi::kTwipsPerPixel, QImage::Format_RGB32);
  img.fill(Qt::white);
  return img;
}

// The silhouette in `ink`; a mask is the same shape in black.
QImage FuelPump(QColor ink) {
  QImage img = Blank(195, 210);
  QPainter p(&img);
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  p.drawRect(2, 2, 7, 11);     // body
  p.drawRect(1, 12, 9, 2);     // base
  p.drawRect(10, 4, 2, 7);     // hose
  p.setBrush(Qt::white);
  // The window is skipped for black ink, so the mask stays a solid silhouette with no white hole.
  if (ink != Qt::black) p.drawRect(3, 3, 5, 3);  // window
  return img;
}

QImage Plane(QColor ink) {
  QImage img = Blank(240, 240);
  QPainter p(&img);
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  p.drawRect(7, 1, 2, 14);                      // fuselage
  p.drawPolygon(QPolygon({{1, 8}, {15, 8}, {8, 5}}));  // wings
  p.drawRect(5, 13, 6, 2);                      // tail
  return img;
}

QImage Square() {
  QImage img = Blank(165, 165);
  QPainter p(&img);
  p.setPen(Qt::black);
  p.setBrush(Qt::white);
  p.drawRect(0, 0, img.width() - 1, img.height() - 1);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(139, 0, 0));
  // The dot sits at the integer centre; an image 11 pixels wide puts it at 11 / 2 = 5.
  p.drawEllipse(QPoint(img.width() / 2, img.height() / 2), 2, 2);
  return img;
}

QImage Class8(QColor ink, bool mask) {
  QImage img = Blank(285, 255);
  QPainter p(&img);
  p.setPen(Qt::NoPen);
  // The mask is the rounded rectangle alone in black, because the two bars are painted only in the
  // coloured version.
  p.setBrush(mask ? QColor(Qt::black) : QColor(0, 150, 0));
  p.drawRoundedRect(1, 1, img.width() - 2, img.height() - 2, 3, 3);
  if (!mask) {
    p.setBrush(ink);
    p.drawRect(5, 4, 3, 9);
    p.drawRect(11, 4, 3, 9);
  }
  return img;
}

}  // namespace

MapIcons MakeMapIcons() {
  MapIcons i;
  i.fuelMask = FuelPump(Qt::black);
  i.fuel = FuelPump(QColor(220, 30, 30));
  i.planeMask = Plane(Qt::black);
  i.plane = Plane(QColor(110, 110, 110));
  i.square = Square();
  i.class8Mask = Class8(Qt::black, true);
  i.class8 = Class8(Qt::white, false);
  return i;
}

}  // namespace MapView
