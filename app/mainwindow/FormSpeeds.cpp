/*
 * A fixed-size dialog showing one speed chart, drawn at the dialog's own size. It is centred on
 * the primary screen and closed by Escape.
 */
#include "app/mainwindow/FormSpeeds.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

#include "app/mainwindow/FmainPictures.h"
#include "app/mainwindow/FmainWidgets.h"

using FmainWidgets::Px;

FormSpeeds::FormSpeeds(QWidget* parent)
    : QDialog(parent, platform::ui::kDialogFlags) {
  setWindowTitle(QStringLiteral("Velocidades de Conducci\u00f3n"));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  Picture1 = new QLabel(this);
  Picture1->setPixmap(FmainPictures::SpeedChart(Px(10275), Px(3195)));
  // Strong focus lets the label take keyboard focus. Keys it does not handle then pass up to this
  // dialog's keyPressEvent.
  Picture1->setFocusPolicy(Qt::StrongFocus);
  v->addWidget(Picture1);
  setFixedSize(Px(10275), Px(3195));
  // Without a primary screen, the dialog keeps its default position.
  if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
}

void FormSpeeds::keyPressEvent(QKeyEvent* e) {
  // Escape closes; every other key is ignored.
  if (e->key() == Qt::Key_Escape) reject();
}
