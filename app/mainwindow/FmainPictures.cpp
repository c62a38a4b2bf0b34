/*
 * Draws the window's pictures with QPainter at run time: the toolbar icons, keyed by the same
 * indices as the toolbar, the road and NOM-012 legends, the speed chart, the export file icons,
 * the wizard arrow and the close-road cursor. Shared helpers provide transparent canvases,
 * antialiasing, Arial fonts and the framed heading both legends sit on. LegendFrame hands its
 * painter to the caller, which draws the rows and must end and delete that painter before
 * returning the pixmap. Nothing is cached: every call draws its picture anew.
 */
#include "app/mainwindow/FmainPictures.h"

#include <QPainter>
#include <QPainterPath>

#include "app/route/EngineSetup.h"

namespace FmainPictures {
namespace {

// The dark grey shared by outlines and text in every picture.
const QColor kInk(60, 60, 60);

// The transparent fill lets icons show the background of the control that holds them.
QPixmap Blank(int w, int h) {
  QPixmap pm(w, h);
  pm.fill(Qt::transparent);
  return pm;
}

void Antialiased(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
}

// An empty sign draws a plain lens. Any other sign draws the horizontal bar, and only "+" adds the
// vertical one, so "-" gives a minus.
void Magnifier(QPainter& p, const QString& sign) {
  p.setPen(QPen(kInk, 2.4));
  p.setBrush(QColor(225, 238, 252));
  p.drawEllipse(QRectF(5, 4, 16, 16));
  p.setPen(QPen(QColor(120, 80, 40), 4.5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(19.5, 18.5), QPointF(27, 26));
  if (sign.isEmpty()) return;
  p.setPen(QPen(kInk, 2.4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(9, 12), QPointF(17, 12));
  if (sign == QLatin1String("+")) p.drawLine(QPointF(13, 8), QPointF(13, 16));
}

QFont SmallFont(double points, bool bold = false) {
  QFont f(QStringLiteral("Arial"));
  f.setPointSizeF(points);
  f.setBold(bold);
  return f;
}

// A framed white picture with a heading: what both legends are drawn on.
QPixmap LegendFrame(int w, int h, const QString& heading, QPainter*& painter) {
  QPixmap pm(w, h);
  pm.fill(Qt::white);
  // The painter is allocated on the heap and left to the caller. The 7.5-point font set last is
  // the one the legend rows use.
  painter = new QPainter(&pm);
  Antialiased(*painter);
  painter->setPen(QColor(150, 150, 150));
  // Using w - 1 and h - 1 keeps the one-pixel frame inside the pixmap.
  painter->drawRect(0, 0, w - 1, h - 1);
  painter->setPen(kInk);
  painter->setFont(SmallFont(8, true));
  painter->drawText(QRect(8, 4, w - 16, 16), Qt::AlignLeft | Qt::AlignVCenter, heading);
  painter->setFont(SmallFont(7.5));
  return pm;
}

}  // namespace

// Always a 32 by 32 picture; an index with no case gives a fully transparent icon.
QIcon ToolIcon(int index) {
  QPixmap pm = Blank(32, 32);
  QPainter p(&pm);
  Antialiased(p);
  switch (index) {
    case 4: {  // a blank page with a folded corner
      QPainterPath page;
      page.moveTo(8, 3);
      page.lineTo(20, 3);
      page.lineTo(26, 9);
      page.lineTo(26, 29);
      page.lineTo(8, 29);
      page.closeSubpath();
      p.setPen(QPen(kInk, 1.5));
      p.setBrush(Qt::white);
      p.drawPath(page);
      p.setBrush(QColor(220, 220, 220));
      p.drawPolygon(QPolygonF({QPointF(20, 3), QPointF(20, 9), QPointF(26, 9)}));
      break;
    }
    case 11: {  // an open folder
      p.setPen(QPen(QColor(150, 110, 20), 1.5));
      p.setBrush(QColor(240, 200, 80));
      p.drawPolygon(QPolygonF({QPointF(3, 8), QPointF(12, 8), QPointF(14, 11), QPointF(26, 11), QPointF(26, 26),
                               QPointF(3, 26)}));
      p.setBrush(QColor(255, 225, 120));
      p.drawPolygon(QPolygonF({QPointF(7, 15), QPointF(30, 15), QPointF(26, 26), QPointF(3, 26)}));
      break;
    }
    case 10: {  // a diskette
      p.setPen(QPen(QColor(30, 60, 120), 1.5));
      p.setBrush(QColor(60, 110, 190));
      p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
      p.setBrush(Qt::white);
      p.drawRect(QRectF(9, 4, 14, 9));
      p.setBrush(QColor(200, 200, 200));
      p.drawRect(QRectF(8, 18, 16, 10));
      break;
    }
    case 2:
      Magnifier(p, {});
      break;
    case 5:
      Magnifier(p, QStringLiteral("+"));
      break;
    case 6:
      Magnifier(p, QStringLiteral("-"));
      break;
    case 1: {  // the whole country: a framed map with arrows to its corners
      p.setPen(QPen(QColor(40, 110, 60), 1.5));
      p.setBrush(QColor(205, 227, 162));
      p.drawRect(QRectF(9, 9, 14, 14));
      p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap));
      const QPointF corners[4] = {{3, 3}, {29, 3}, {3, 29}, {29, 29}};
      for (const QPointF& c : corners) {
        // Each arrow runs 6 inward from its corner and gets two 4-long heads along the edges. For
        // example, corner (3,3) starts at (9,9) with heads to (7,3) and (3,7); corner (29,29)
        // starts at (23,23) with heads to (25,29) and (29,25).
        const QPointF in(c.x() < 16 ? c.x() + 6 : c.x() - 6, c.y() < 16 ? c.y() + 6 : c.y() - 6);
        p.drawLine(in, c);
        p.drawLine(c, QPointF(c.x() + (c.x() < 16 ? 4 : -4), c.y()));
        p.drawLine(c, QPointF(c.x(), c.y() + (c.y() < 16 ? 4 : -4)));
      }
      break;
    }
    case 7: {  // a satellite: body, two panels and an antenna
      p.setPen(QPen(kInk, 1.2));
      p.setBrush(QColor(70, 120, 200));
      p.drawRect(QRectF(2, 11, 9, 9));
      p.drawRect(QRectF(21, 11, 9, 9));
      p.setBrush(QColor(200, 200, 200));
      p.drawRect(QRectF(12, 10, 8, 11));
      p.drawLine(QPointF(11, 15.5), QPointF(12, 15.5));
      p.drawLine(QPointF(20, 15.5), QPointF(21, 15.5));
      p.drawLine(QPointF(16, 21), QPointF(16, 26));
      p.drawEllipse(QRectF(13, 25, 6, 4));
      break;
    }
    default:
      break;
  }
  return QIcon(pm);
}

// Height 26 + 17 × 7 = 145 holds the six road rows plus the toll booth row. The rows start at y =
// 24, below the heading.
QPixmap RoadLegend() {
  struct Row {
    const char* caption;
    QColor outer, inner;
    int width;
    bool dashed;
  };
  const Row rows[] = {
      {"Autopistas", QColor(244, 190, 190), QColor(210, 105, 105), 6, false},
      {"Carreteras principales", QColor(255, 205, 180), QColor(250, 160, 35), 5, false},
      {"Carreteras secundarias", QColor(215, 215, 215), QColor(160, 160, 160), 4, false},
      {"Caminos principales", QColor(215, 215, 215), QColor(130, 130, 130), 3, false},
      {"Caminos secundarios", QColor(220, 220, 220), QColor(180, 180, 180), 2, false},
      {"Ferrys", QColor(100, 100, 100), QColor(100, 100, 100), 1, true},
  };
  const int rowH = 17, w = 190, h = 26 + rowH * 7;
  QPainter* p = nullptr;
  QPixmap pm = LegendFrame(w, h, QStringLiteral("Simbolog\u00eda"), p);
  int y = 24;
  for (const Row& r : rows) {
    const int mid = y + rowH / 2;
    p->setPen(QPen(r.outer, r.width + 2, Qt::SolidLine, Qt::FlatCap));
    if (!r.dashed) p->drawLine(10, mid, 50, mid);
    p->setPen(QPen(r.inner, r.width, r.dashed ? Qt::DashLine : Qt::SolidLine, Qt::FlatCap));
    p->drawLine(10, mid, 50, mid);
    p->setPen(kInk);
    p->drawText(QRect(58, y, w - 62, rowH), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(r.caption));
    y += rowH;
  }
  // A toll booth: the booth symbol of the map, a small framed square on the road.
  const int mid = y + rowH / 2;
  p->setPen(QPen(QColor(250, 160, 35), 4));
  p->drawLine(10, mid, 50, mid);
  p->setPen(QPen(QColor(40, 40, 40), 1));
  p->setBrush(QColor(255, 255, 255));
  p->drawRect(QRectF(25, mid - 5, 10, 10));
  p->setBrush(QColor(0, 120, 200));
  p->drawRect(QRectF(27.5, mid - 2.5, 5, 5));
  p->setPen(kInk);
  p->drawText(QRect(58, y, w - 62, rowH), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Casetas de cobro"));
  p->end();
  delete p;
  return pm;
}

// Height 26 + 17 × 6 = 128 for six rows. Each swatch is 22 wide and rowH - 8 = 9 tall, 4 below the
// row's top, and each code is written bold in its row's colour.
QPixmap NomLegend() {
  struct Row {
    const char* code;
    const char* caption;
    QColor colour;
  };
  const Row rows[] = {
      {"ET", "Ejes troncales", QColor(163, 73, 164)},
      {"A", "Carreteras tipo A", QColor(0, 145, 64)},
      {"B", "Carreteras tipo B", QColor(0, 148, 222)},
      {"C", "Carreteras tipo C", QColor(247, 194, 0)},
      {"D", "Carreteras tipo D", QColor(217, 38, 28)},
      {"N.C.", "Sin clasificaci\u00f3n", QColor(50, 50, 50)},
  };
  const int rowH = 17, w = 190, h = 26 + rowH * 6;
  QPainter* p = nullptr;
  QPixmap pm = LegendFrame(w, h, QStringLiteral("Red NOM-012"), p);
  int y = 24;
  for (const Row& r : rows) {
    p->setPen(Qt::NoPen);
    p->setBrush(r.colour);
    p->drawRect(QRect(10, y + 4, 22, rowH - 8));
    p->setPen(r.colour);
    p->setFont(SmallFont(7.5, true));
    p->drawText(QRect(38, y, 30, rowH), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(r.code));
    p->setPen(kInk);
    p->setFont(SmallFont(7.5));
    p->drawText(QRect(70, y, w - 74, rowH), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(r.caption));
    y += rowH;
  }
  p->end();
  delete p;
  return pm;
}

// The first 150 pixels hold the step names; the rest is split into five class columns and six
// rows, a header row plus five steps, with integer division. For example, w = 700 and h = 250 give
// colW = (700 - 160) / 5 = 108 and rowH = (250 - 44) / 6 = 34.
QPixmap SpeedChart(int w, int h) {
  static const char* const kClasses[5] = {"Autopistas", "Carreteras principales", "Carreteras secundarias",
                                          "Caminos", "Calles y terracer\u00edas"};
  static const char* const kSteps[5] = {"Muy r\u00e1pida", "R\u00e1pida", "Media", "Lenta", "Muy lenta"};
  QPixmap pm(w, h);
  pm.fill(Qt::white);
  QPainter p(&pm);
  Antialiased(p);
  const int left = 150, top = 34, margin = 10;
  const int colW = (w - left - margin) / 5, rowH = (h - top - margin) / 6;
  p.setFont(SmallFont(9, true));
  p.setPen(kInk);
  p.drawText(QRect(margin, 6, w - 2 * margin, 22), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Velocidades por tipo de camino (km/h)"));
  p.setFont(SmallFont(8, true));
  for (int c = 0; c < 5; ++c) {
    const QRect cell(left + c * colW, top, colW, rowH);
    p.fillRect(cell, QColor(224, 224, 224));
    p.drawText(cell.adjusted(2, 0, -2, 0), Qt::AlignCenter | Qt::TextWordWrap, QString::fromUtf8(kClasses[c]));
  }
  for (int r = 0; r < 5; ++r) {
    const int y = top + (r + 1) * rowH;
    const QRect head(margin, y, left - margin, rowH);
    p.fillRect(head, r % 2 ? QColor(245, 245, 245) : QColor(235, 242, 250));
    p.setFont(SmallFont(8, true));
    p.setPen(kInk);
    p.drawText(head.adjusted(6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(kSteps[r]));
    // Each step row asks ClassSpeeds for its five column speeds with the values 1 to 5.
    const std::array<float, 5> speeds = EngineSetup::ClassSpeeds(static_cast<float>(r + 1));
    p.setFont(SmallFont(8));
    for (int c = 0; c < 5; ++c) {
      const QRect cell(left + c * colW, y, colW, rowH);
      p.fillRect(cell, r % 2 ? QColor(245, 245, 245) : QColor(235, 242, 250));
      // A bar under the figure, as long as the speed against 120 km/h.
      const double share = std::min(1.0, double(speeds[c]) / 120.0);
      p.fillRect(QRectF(cell.left() + 6, cell.bottom() - 5, (cell.width() - 12) * share, 3), QColor(0, 148, 222));
      p.drawText(cell.adjusted(0, 0, 0, -4), Qt::AlignCenter, QString::number(speeds[c]) + QStringLiteral(" km/h"));
    }
  }
  p.setPen(QColor(190, 190, 190));
  // Seven horizontal rules, at the top of the header and below each of the six rows.
  for (int r = 0; r <= 6; ++r) p.drawLine(margin, top + r * rowH, left + 5 * colW, top + r * rowH);
  return pm;
}

// 'x' gives a green XLS band, 'p' a red PDF band, and any other character a grey TXT band.
QIcon ExportIcon(char kind) {
  QPixmap pm = Blank(24, 24);
  QPainter p(&pm);
  Antialiased(p);
  QColor band = kind == 'x' ? QColor(30, 120, 60) : kind == 'p' ? QColor(200, 40, 40) : QColor(90, 90, 90);
  const char* text = kind == 'x' ? "XLS" : kind == 'p' ? "PDF" : "TXT";
  p.setPen(QPen(QColor(110, 110, 110), 1));
  p.setBrush(Qt::white);
  p.drawPolygon(QPolygonF({QPointF(4, 1.5), QPointF(16, 1.5), QPointF(21, 6.5), QPointF(21, 22.5), QPointF(4, 22.5)}));
  p.setPen(Qt::NoPen);
  p.setBrush(band);
  p.drawRect(QRectF(1, 11, 22, 9));
  p.setPen(Qt::white);
  p.setFont(SmallFont(5.5, true));
  p.drawText(QRectF(1, 11, 22, 9), Qt::AlignCenter, QString::fromLatin1(text));
  return QIcon(pm);
}

QPixmap WizardPointer() {
  QPixmap pm = Blank(32, 32);
  QPainter p(&pm);
  Antialiased(p);
  // An arrow pointing left, at the control the step is about.
  QPainterPath arrow;
  arrow.moveTo(2, 16);
  arrow.lineTo(15, 4);
  arrow.lineTo(15, 11);
  arrow.lineTo(29, 11);
  arrow.lineTo(29, 21);
  arrow.lineTo(15, 21);
  arrow.lineTo(15, 28);
  arrow.closeSubpath();
  p.setPen(QPen(QColor(150, 110, 0), 1.5));
  p.setBrush(QColor(255, 200, 0));
  p.drawPath(arrow);
  return pm;
}

QCursor CloseRoadCursor() {
  QPixmap pm = Blank(24, 24);
  QPainter p(&pm);
  Antialiased(p);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(QColor(237, 28, 36));
  p.drawEllipse(QRectF(2, 2, 20, 20));
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawRect(QRectF(6, 10, 12, 4));
  // The hot spot is the circle's centre, so a click lands where the sign is centred.
  return QCursor(pm, 12, 12);
}

}  // namespace FmainPictures
