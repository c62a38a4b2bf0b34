#include "app/mainwindow/MapPicture.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QResizeEvent>

#include "app/map/MapState.h"
#include "app/map/ViewTransform.h"

using platform::gdi::PictureBox;
using platform::gdi::RasterOp;

namespace {

// A resized picture box comes back blank: the part of the old drawing that still fits is put
// back, and the uncovered area stays white.
void ResizeKeeping(PictureBox& box, int w, int h) {
  const QImage old = box.Image().copy();
  box.Resize(w, h);
  box.PaintPicture(old, 0, 0, RasterOp::SrcCopy);
}

}  // namespace

MapPicture::MapPicture(MapView::MapState& state, QWidget* parent)
    : QWidget(parent), state_(state), visible_(std::make_unique<PictureBox>(1, 1)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(200, 150);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
}

MapPicture::~MapPicture() = default;

void MapPicture::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  const int w = std::max(1, width()), h = std::max(1, height());
  const QImage drawn = state_.Map2 ? state_.Map2->Image().copy() : QImage();
  state_.Resize(w, h);
  if (!drawn.isNull()) state_.Map2->PaintPicture(drawn, 0, 0, RasterOp::SrcCopy);
  ResizeKeeping(*visible_, w, h);
  // The first real size is when the country view can be fitted to the window.
  if (!zoomed_) {
    MapView::ZoomToCountry(state_.view, state_.map);
    zoomed_ = true;
  }
  if (resized) resized();
}

void MapPicture::ShowBackBuffer() {
  if (state_.Map2) visible_->PaintPicture(state_.Map2->Image(), 0, 0, RasterOp::SrcCopy);
  const MapView::ViewTransform& v = state_.view;
  if (v.Scale == shownView_.Scale && v.OffsetX == shownView_.OffsetX && v.OffsetY == shownView_.OffsetY) return;
  shownView_ = v;
  if (viewChanged) viewChanged();
}

void MapPicture::Refresh() { update(); }

void MapPicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, visible_->Image());
}

namespace {

int Button(Qt::MouseButton b) { return b == Qt::LeftButton ? 1 : b == Qt::RightButton ? 2 : b == Qt::MiddleButton ? 4 : 0; }

}  // namespace

void MapPicture::mouseMoveEvent(QMouseEvent* e) {
  const QPointF p = e->position();
  if (mouseMove) mouseMove(p.x() * state_.TwipsPerPixelX, p.y() * state_.TwipsPerPixelY);
}

void MapPicture::mousePressEvent(QMouseEvent* e) {
  setFocus();
  const QPointF p = e->position();
  if (mouseDown) mouseDown(Button(e->button()), p.x() * state_.TwipsPerPixelX, p.y() * state_.TwipsPerPixelY);
}

void MapPicture::mouseReleaseEvent(QMouseEvent* e) {
  const QPointF p = e->position();
  if (mouseUp)
    mouseUp(Button(e->button()), p.x() * state_.TwipsPerPixelX, p.y() * state_.TwipsPerPixelY,
            rect().contains(p.toPoint()));
}

void MapPicture::wheelEvent(QWheelEvent* e) {
  if (!wheel) {
    QWidget::wheelEvent(e);
    return;
  }
  e->accept();
  // A sideways wheel, a tilt or a sideways swipe (and a touchpad's begin and end of scrolling)
  // turns nothing up or down: it neither zooms in nor out.
  if (e->angleDelta().y() == 0) return;
  int32_t keys = 0;
  if (e->buttons() & Qt::LeftButton) keys |= 1;
  if (e->buttons() & Qt::RightButton) keys |= 2;
  if (e->modifiers() & Qt::ShiftModifier) keys |= 4;
  if (e->modifiers() & Qt::ControlModifier) keys |= 8;
  const QPoint g = e->globalPosition().toPoint();
  wheel(keys, e->angleDelta().y(), g.x(), g.y());
}

int MapPicture::KeyCode(int qtKey, bool keypad) {
  switch (qtKey) {
    case Qt::Key_Escape:
      return 27;
    case Qt::Key_PageUp:
      return 33;
    case Qt::Key_PageDown:
      return 34;
    case Qt::Key_Left:
      return 37;
    case Qt::Key_Up:
      return 38;
    case Qt::Key_Right:
      return 39;
    case Qt::Key_Down:
      return 40;
    case Qt::Key_Plus:
      return keypad ? 107 : 0;
    case Qt::Key_Minus:
      return keypad ? 109 : 0;
    default:
      break;
  }
  // The digits of the main keyboard only.
  if (!keypad && qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return 48 + (qtKey - Qt::Key_0);
  return 0;
}

void MapPicture::keyPressEvent(QKeyEvent* e) {
  const int code = KeyCode(e->key(), (e->modifiers() & Qt::KeypadModifier) != 0);
  if (code != 0 && keyDown) {
    keyDown(code);
    e->accept();
    return;
  }
  QWidget::keyPressEvent(e);
}
