#include "app/mainwindow/MapPicture.h"

#include <QPainter>
#include <QResizeEvent>

#include "app/map/MapPaint.h"
#include "app/map/MapState.h"
#include "app/map/ViewTransform.h"

MapPicture::MapPicture(MapView::MapState& state, QWidget* parent) : QWidget(parent), state_(state) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(200, 150);
}

void MapPicture::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  state_.Resize(width(), height());
  // The first real size is when the country view can be fitted to the window.
  if (!zoomed_) {
    MapView::ZoomToCountry(state_.view, state_.map);
    zoomed_ = true;
  }
  MapPaint::PaintMap(state_);
  update();
}

void MapPicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (state_.Map2)
    p.drawImage(0, 0, state_.Map2->Image());
  else
    p.fillRect(rect(), palette().window());
}
