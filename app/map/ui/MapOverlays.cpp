/*
 * Draws what lies over the map picture: the pan preview painted into the visible picture box, a
 * hover marker widget placed from a marker given in map twips, and the context menu box of six
 * clickable labels laid out in fixed twips converted by Px. Each label's pointer events pass
 * through the box's eventFilter, which highlights the item under the pointer and reports a
 * left-button release through clicked. Pointer events on the box itself are consumed, so none
 * reach the map beneath. Prepare sets item 4's caption and item 3's state for the point; ShowAt
 * then places and shows the box.
 */
#include "app/map/ui/MapOverlays.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

#include "app/map/MapState.h"
#include "platform/ui/SplashWindow.h"

namespace MapOverlays {

using platform::gdi::kTwipsPerPixel;
using platform::ui::ClickableLabel;

namespace {

// Rounds to the nearest pixel for non-negative twips: with 15 twips per pixel, 1995 twips gives
// 133 + 0.5, which truncates to 133.
int Px(double twips) { return static_cast<int>(twips / kTwipsPerPixel + 0.5); }

// The highlight marks the item under the pointer; the report item uses the red normally and the
// darker red while the pointer is on the box between items.
const QColor kHighlight(1, 36, 118);
const QColor kReportColour(192, 0, 0);
const QColor kReportDark(128, 0, 0);

}  // namespace

// Filling the whole box first leaves the strip the shifted picture no longer covers in the land
// colour rather than in the previous frame's pixels.
void DrawPanPreview(platform::gdi::PictureBox& visible, const QImage& backBuffer, double dx, double dy) {
  visible.BoxFilled(0, 0, visible.Width(), visible.Height(), MapView::kLand);
  visible.PaintPicture(backBuffer, dx, dy, platform::gdi::RasterOp::SrcCopy);
}

HoverMarker::HoverMarker(QWidget* parent) : QWidget(parent) {
  // Presses and moves over the marker go to the map beneath, so hovering keeps working with the
  // marker under the pointer.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  hide();
}

void HoverMarker::Apply(const MapHitCascades::Marker& m, int twipsPerPixel) {
  marker_ = m;
  // A scale of zero or less hides the marker, which also keeps the divisions below from dividing
  // by zero.
  if (!m.shown || twipsPerPixel <= 0) {
    hide();
    return;
  }
  // Integer division with a floor of 2 pixels: at 15 twips per pixel a size of 60 gives 4, a size
  // of 20 gives 1 and so 2.
  const int side = std::max(2, m.size / twipsPerPixel);
  setGeometry(m.left / twipsPerPixel, m.top / twipsPerPixel, side, side);
  show();
  raise();
  // Repaints even when the geometry is unchanged, so a new fill colour shows.
  update();
}

void HoverMarker::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(64, 64, 64), 1));
  p.setBrush(platform::gdi::ToQColor(marker_.fill));
  // Inset by half a pixel so the 1-pixel border lies wholly inside the widget and is not clipped
  // at its edges.
  p.drawEllipse(QRectF(0.5, 0.5, width() - 1.0, height() - 1.0));
}

MapMenuBox::MapMenuBox(QWidget* parent) : QFrame(parent) {
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setFrameShape(QFrame::Box);
  setFixedSize(Px(1995), Px(2115));
  setMouseTracking(true);
  struct Item {
    const char* caption;
    int top;
  };
  // Tops are in twips; the last row, the report item, is set apart below with a smaller font and
  // centred across the box's width.
  const Item items[] = {{"1   Origen de Ruta", 90},   {"2   Agregar Parada", 390}, {"3   Destino de Ruta", 690},
                        {"4   Marcar Punto", 1125},   {"5   Informaci\u00f3n", 1410}, {"Reportar Error en Mapa", 1800}};
  for (int i = 0; i < 6; ++i) {
    auto* l = new ClickableLabel(QString::fromUtf8(items[i].caption), this);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(i == 5 ? 8.25 : 9);
    l->setFont(f);
    l->setCursor(Qt::PointingHandCursor);
    l->setMouseTracking(true);
    // The filter sends every pointer event of the label to eventFilter, where it ends.
    l->installEventFilter(this);
    if (i == 5) {
      l->setAlignment(Qt::AlignCenter);
      l->setGeometry(0, Px(items[i].top), width(), l->sizeHint().height());
    } else {
      // Items start 105 twips in and stop 2 pixels short of the right edge, clear of the frame.
      l->setGeometry(Px(105), Px(items[i].top), width() - Px(105) - 2, l->sizeHint().height());
    }
    // The label's index is its position in items, which ItemIndex, SetColour and Prepare rely on.
    MenuRight[static_cast<size_t>(i)] = l;
  }
  SetColour(5, kReportColour);
  hide();
}

void MapMenuBox::Prepare(const MapHitCascades::MapMenu& m) {
  // Index 4 holds the "5   Información" item and index 3 the "4   Marcar Punto" item.
  MenuRight[4]->setText(QString::fromStdString(m.item4));
  MenuRight[3]->setEnabled(m.item3Enabled);
}

void MapMenuBox::ShowAt(double x, double y, int twipsPerPixel) {
  // The clamp keeps the box inside the map: with a map 600 pixels wide and a box 133 wide, a left
  // of 550 becomes 467; a map narrower than the box puts it at 0.
  int left = static_cast<int>(x / twipsPerPixel), top = static_cast<int>(y / twipsPerPixel);
  // Opened near the map's right or bottom edge, the box stays whole inside the map.
  if (const QWidget* map = parentWidget()) {
    left = std::max(0, std::min(left, map->width() - width()));
    top = std::max(0, std::min(top, map->height() - height()));
  }
  move(left, top);
  show();
  raise();
}

void MapMenuBox::SetColour(int index, QColor c) {
  ClickableLabel* l = MenuRight[static_cast<size_t>(index)];
  QPalette pal = l->palette();
  pal.setColor(QPalette::WindowText, c);
  l->setPalette(pal);
}

void MapMenuBox::ItemMouseMove(int index) {
  for (int i = 0; i <= 4; ++i)
    if (i != index) SetColour(i, Qt::black);
  // The report item returns to its own red unless it is the one under the pointer, in which case
  // it takes the highlight like any other item.
  if (index != 5) SetColour(5, kReportColour);
  SetColour(index, kHighlight);
  if (focusMap) focusMap();
}

void MapMenuBox::BoxMouseMove() {
  for (int i = 0; i <= 4; ++i) SetColour(i, Qt::black);
  // Between items the report item is shown in its darker red, not in the highlight.
  SetColour(5, kReportDark);
}

namespace {

// Only these events count as pointer events; paint, resize and the rest go to the usual handling.
bool IsPointerEvent(QEvent::Type t) {
  switch (t) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ToolTip:
      return true;
    default:
      return false;
  }
}

}  // namespace

int MapMenuBox::ItemIndex(const QObject* o) const {
  for (int i = 0; i < 6; ++i)
    if (o == MenuRight[static_cast<size_t>(i)]) return i;
  return -1;
}

bool MapMenuBox::event(QEvent* e) {
  if (!IsPointerEvent(e->type())) return QFrame::event(e);
  // Between the items: the highlight goes; the map's hover text is not shown over the box.
  if (e->type() == QEvent::MouseMove) BoxMouseMove();
  if (e->type() == QEvent::ToolTip) QToolTip::hideText();
  // Accepting and returning true stops the event here instead of passing it to the parent map.
  e->accept();
  return true;
}

bool MapMenuBox::eventFilter(QObject* watched, QEvent* e) {
  const int i = ItemIndex(watched);
  // Objects other than the six labels, and their non-pointer events, are handled as usual.
  if (i < 0 || !IsPointerEvent(e->type())) return QFrame::eventFilter(watched, e);
  if (e->type() == QEvent::MouseMove) ItemMouseMove(i);
  if (e->type() == QEvent::MouseButtonRelease) {
    const auto* m = static_cast<QMouseEvent*>(e);
    const auto* item = static_cast<QWidget*>(watched);
    // A release dragged off the item chooses nothing, as in any menu.
    if (m->button() == Qt::LeftButton && item->isEnabled() && item->rect().contains(m->position().toPoint()) && clicked)
      clicked(i);
  }
  if (e->type() == QEvent::ToolTip) QToolTip::hideText();
  e->accept();
  return true;
}

void MapMenuBox::paintEvent(QPaintEvent* e) {
  QFrame::paintEvent(e);
  QPainter p(this);
  p.setPen(QColor(160, 160, 160));
  // Separator lines at 1005 and 1710 twips, between items 3 and 4 and between item 5 and the
  // report item.
  for (int top : {1005, 1710}) p.drawLine(2, Px(top), width() - 3, Px(top));
}

}  // namespace MapOverlays
