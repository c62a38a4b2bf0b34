/*
 * Helpers that style and build the main window's small widgets. Background and text colours are
 * written into a widget's palette only when they change. MakeGrid builds a read-only table with no
 * headers and column widths given in twips. PictureButton is a framed caption that emits clicked.
 * Twips become pixels through Px, and PictureButton colours itself and its caption through the
 * same colour setters.
 */
#include "app/mainwindow/FmainWidgets.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QMouseEvent>

namespace FmainWidgets {

QColor BackColour(const QWidget* w) { return w->palette().color(QPalette::Window); }

void SetBackColour(QWidget* w, const QColor& c) {
  // The early return needs autoFillBackground already on. Without it, a palette that already holds
  // the colour would still show nothing, so the write goes ahead.
  if (w->autoFillBackground() && BackColour(w) == c) return;
  QPalette p = w->palette();
  p.setColor(QPalette::Window, c);
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

void SetForeColour(QWidget* w, const QColor& c) {
  QPalette p = w->palette();
  // Only the active text colour is compared, because the loop below always writes the active and
  // inactive groups together.
  if (p.color(QPalette::Active, QPalette::WindowText) == c) return;
  // A disabled widget keeps the greyed text of its style.
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
    p.setColor(g, QPalette::WindowText, c);
    p.setColor(g, QPalette::Text, c);
  }
  w->setPalette(p);
}

QTableWidget* MakeGrid(QWidget* parent, std::initializer_list<int> widthsTwips, int stretch, int hidden,
                       int rowHeightTwips) {
  // The grid starts with zero rows and one column per width given, e.g. {1500, 3000} gives two
  // columns of 100 and 200 pixels.
  auto* g = new QTableWidget(0, static_cast<int>(widthsTwips.size()), parent);
  g->horizontalHeader()->hide();
  g->verticalHeader()->hide();
  g->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  g->verticalHeader()->setDefaultSectionSize(Px(rowHeightTwips));
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  g->setWordWrap(false);
  g->setMouseTracking(true);
  g->viewport()->setMouseTracking(true);
  g->setFont(Arial(9));
  g->setGridStyle(Qt::SolidLine);
  int c = 0;
  for (int w : widthsTwips) {
    g->setColumnWidth(c, Px(w));
    // A stretch index that matches no column, such as -1, leaves every column at its fixed width.
    if (c == stretch) g->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Stretch);
    ++c;
  }
  // A negative index hides no column.
  if (hidden >= 0) g->setColumnHidden(hidden, true);
  return g;
}

void SetCell(QTableWidget* grid, int row, int column, const QString& text, const QColor& back, const QColor& fore) {
  QTableWidgetItem* item = grid->item(row, column);
  if (!item) {
    item = new QTableWidgetItem;
    grid->setItem(row, column, item);
  }
  item->setText(text);
  // A default QColor is invalid, so the default arguments leave the item's existing colours
  // untouched.
  if (back.isValid()) item->setBackground(back);
  if (fore.isValid()) item->setForeground(fore);
}

QColor ButtonFace() { return QApplication::palette().color(QPalette::Button); }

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
  // The frame's grey WindowText colours its box line, so the caption is then given black text of
  // its own.
  p.setColor(QPalette::WindowText, QColor(128, 128, 128));
  setPalette(p);
  SetForeColour(label, Qt::black);
}

void PictureButton::mouseReleaseEvent(QMouseEvent* e) {
  QFrame::mouseReleaseEvent(e);
  // A release on the caption reaches the frame as well; the caption has already answered it.
  const QPoint p = e->position().toPoint();
  // A null childAt means the release fell on the frame's margin, not on the caption. A release
  // outside the rect is a drag away and gives no click.
  if (e->button() == Qt::LeftButton && rect().contains(p) && !childAt(p)) emit clicked();
}

}  // namespace FmainWidgets
