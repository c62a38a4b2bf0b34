#include "app/mainwindow/FmainWidgets.h"

#include <QHBoxLayout>
#include <QMouseEvent>

namespace FmainWidgets {

QFont Arial(double points, bool bold) {
  QFont f(QStringLiteral("Arial"));
  f.setPointSizeF(points);
  f.setBold(bold);
  return f;
}

QColor BackColour(const QWidget* w) { return w->palette().color(QPalette::Window); }

void SetBackColour(QWidget* w, const QColor& c) {
  if (w->autoFillBackground() && BackColour(w) == c) return;
  QPalette p = w->palette();
  p.setColor(QPalette::Window, c);
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

void SetForeColour(QWidget* w, const QColor& c) {
  QPalette p = w->palette();
  if (p.color(QPalette::WindowText) == c) return;
  p.setColor(QPalette::WindowText, c);
  p.setColor(QPalette::Text, c);
  w->setPalette(p);
}

PictureButton::PictureButton(const QString& caption, const QColor& colour, QWidget* parent)
    : QFrame(parent), normal(colour) {
  setFrameShape(QFrame::Box);
  setMouseTracking(true);
  setCursor(Qt::PointingHandCursor);
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(3, 3, 3, 3);
  label = new ClickableLabel(caption, this);
  label->setAlignment(Qt::AlignCenter);
  label->setMouseTracking(true);
  h->addWidget(label);
  SetBackColour(this, colour);
  SetBackColour(label, colour);
  QPalette p = palette();
  p.setColor(QPalette::WindowText, QColor(128, 128, 128));
  setPalette(p);
  SetForeColour(label, Qt::black);
}

void PictureButton::mouseReleaseEvent(QMouseEvent* e) {
  QFrame::mouseReleaseEvent(e);
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
}

}  // namespace FmainWidgets
