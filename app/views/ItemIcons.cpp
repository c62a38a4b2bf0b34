/*
 * Draws each itinerary item type's icon as a transparent square image: a coloured disc with a
 * darker rim, then a white mark over it. The painter is scaled so every shape is laid out on a
 * 32-unit grid, whatever pixel size is asked for. Types 0, 6 and 8 get drawn figures, and every
 * other type gets the letter from its kLooks entry.
 */
#include "app/views/ItemIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace ItemIcons {
namespace {

// One type's disc fill and its Latin-1 letter. The letter is empty for the three types (0, 6, 8)
// that draw a figure instead.
struct Look {
  QColor colour;
  const char* glyph;
};

// Each type's disc colour and the letters on it.
const Look kLooks[kItemTypes] = {
    {QColor(90, 110, 140), ""},   {QColor(0, 150, 60), "A"},    {QColor(230, 140, 0), "P"},
    {QColor(200, 30, 30), "B"},   {QColor(0, 120, 0), "$"},     {QColor(60, 120, 190), "L"},
    {QColor(120, 120, 120), ""},  {QColor(40, 40, 140), "F"},   {QColor(0, 130, 180), ""},
    {QColor(0, 120, 0), "$"},     {QColor(200, 90, 0), "G"},    {QColor(110, 70, 160), "D"}};

}  // namespace

QImage ItemTypeIcon(int type, int size) {
  // Out-of-range types fall back to 0, so kLooks is never indexed outside its twelve entries.
  if (type < 0 || type >= kItemTypes) type = 0;
  QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // Example: size 48 gives s = 1.5, so the disc at (2, 2, 28, 28) covers pixels 3 to 45.
  const double s = size / 32.0;
  p.scale(s, s);
  const Look& look = kLooks[type];
  // The rim is the disc's own colour darkened by QColor::darker with factor 130.
  p.setPen(QPen(look.colour.darker(130), 1.5));
  p.setBrush(look.colour);
  p.drawEllipse(QRectF(2, 2, 28, 28));
  // This white round-capped pen strokes the figures of types 0 and 8. Type 6 and the letters set
  // their own pen.
  p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  switch (type) {
    case 0: {  // an arrow ahead
      QPainterPath a;
      a.moveTo(16, 25);
      a.lineTo(16, 8);
      a.moveTo(10, 14);
      a.lineTo(16, 8);
      a.lineTo(22, 14);
      p.drawPath(a);
      break;
    }
    case 6:  // buildings
      p.setBrush(Qt::white);
      p.setPen(Qt::NoPen);
      p.drawRect(QRectF(9, 13, 6, 11));
      p.drawRect(QRectF(17, 9, 6, 15));
      break;
    case 8: {  // waves under a hull
      p.drawLine(QPointF(9, 14), QPointF(23, 14));
      p.drawLine(QPointF(11, 19), QPointF(21, 19));
      QPainterPath w;
      w.moveTo(8, 24);
      w.cubicTo(11, 21, 13, 27, 16, 24);
      w.cubicTo(19, 21, 21, 27, 24, 24);
      p.drawPath(w);
      break;
    }
    default: {
      QFont f(QStringLiteral("Arial"));
      f.setPixelSize(17);
      f.setBold(true);
      p.setFont(f);
      p.setPen(Qt::white);
      // The letter is centred in the same 28-unit square as the disc.
      p.drawText(QRectF(2, 2, 28, 28), Qt::AlignCenter, QString::fromLatin1(look.glyph));
    }
  }
  return img;
}

}  // namespace ItemIcons
