#include "app/mainwindow/MapPicture.h"

#include <QPainter>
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
}

void MapPicture::Refresh() { update(); }

void MapPicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, visible_->Image());
}
