/*
 * Builds the pieces the dialogs share: Arial fonts, a white title band, the fixed and centred
 * dialog frame, the editors' button row and the search icon. Widgets are created with the parent
 * given, or the band as parent, so Qt owns them. The labels and buttons are handed back through
 * reference parameters so the caller can keep pointers to them.
 */
#include "platform/ui/DialogWidgets.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

namespace platform::ui {

QFont Arial(double points, bool bold) {
  QFont f(QStringLiteral("Arial"));
  f.setPointSizeF(points);
  f.setBold(bold);
  return f;
}

QWidget* TitleBand(QLabel*& title, QLabel*& text, const QString& titleText, const QString& lineText, QWidget* parent) {
  auto* band = new QWidget(parent);
  // Without autoFillBackground the palette's white window colour is not painted behind the labels.
  band->setAutoFillBackground(true);
  QPalette p = band->palette();
  p.setColor(QPalette::Window, Qt::white);
  band->setPalette(p);
  auto* v = new QVBoxLayout(band);
  v->setContentsMargins(12, 8, 12, 8);
  v->setSpacing(2);
  title = new QLabel(titleText, band);
  title->setFont(Arial(11.25));
  text = new QLabel(lineText, band);
  text->setFont(Arial(8.25));
  QPalette grey = text->palette();
  // Only the second line is grey; the title keeps the palette's default text colour.
  grey.setColor(QPalette::WindowText, QColor(100, 100, 100));
  text->setPalette(grey);
  v->addWidget(title);
  v->addWidget(text);
  return band;
}

void FixAndCentre(QDialog* dialog, QSize minimum) {
  // adjustSize runs first so sizeHint reflects the finished layout before the size is fixed.
  dialog->adjustSize();
  dialog->setFixedSize(dialog->sizeHint().expandedTo(minimum));
  // Moves the dialog's centre onto the centre of the available screen area; with no primary screen
  // it stays where it is.
  if (QScreen* s = QGuiApplication::primaryScreen())
    dialog->move(s->availableGeometry().center() - dialog->rect().center());
}

QHBoxLayout* EditButtonRow(QWidget* parent, int margin, QPushButton*& ok, QPushButton*& cancel, QPushButton*& del) {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(margin, 0, margin, 0);
  // The ampersand makes the following letter the button's keyboard shortcut.
  ok = new QPushButton(QStringLiteral("&Guardar"), parent);
  ok->setFont(Arial(9, true));
  cancel = new QPushButton(QStringLiteral("&Cancelar"), parent);
  del = new QPushButton(QStringLiteral("&Eliminar"), parent);
  for (QPushButton* b : {ok, cancel, del}) {
    // With auto-default off, Enter in a field presses none of the three buttons.
    b->setAutoDefault(false);
    // Px divides with integer division, so 1300 twips give 86 pixels.
    b->setMinimumWidth(Px(1300));
  }
  row->addWidget(ok);
  row->addWidget(cancel);
  // The stretch pushes Eliminar to the right end of the row.
  row->addStretch(1);
  row->addWidget(del);
  return row;
}

QIcon SearchIcon() {
  // A 20 by 20 transparent pixmap with an antialiased ring and a round-capped handle toward the
  // lower right.
  QPixmap pm(20, 20);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(60, 60, 60), 2.2));
  p.drawEllipse(QRectF(2.5, 2.5, 10, 10));
  p.setPen(QPen(QColor(60, 60, 60), 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(12, 12), QPointF(17, 17));
  return QIcon(pm);
}

}  // namespace platform::ui
