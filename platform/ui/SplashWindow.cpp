/*
 * Builds the start-up dialog in its constructor; announce and step then update it, and the logo
 * label reports clicks through its clicked signal.
 */
#include "platform/ui/SplashWindow.h"

#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "platform/ui/MessageBox.h"

namespace platform::ui {

void ClickableLabel::mouseReleaseEvent(QMouseEvent* e) {
  // The base handler runs first; clicked is emitted on every release, wherever the pointer is.
  QLabel::mouseReleaseEvent(e);
  emit clicked();
}

// CustomizeWindowHint with only WindowTitleHint gives a title bar without close, minimize or
// maximize buttons.
SplashWindow::SplashWindow(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setFixedSize(369, 362);  // 5535 x 5430 twips at 15 twips per pixel
  auto* layout = new QVBoxLayout(this);
  Picture1 = new ClickableLabel(this);
  Picture1->setAlignment(Qt::AlignCenter);
  Picture1->setCursor(Qt::PointingHandCursor);
  Picture1->setMinimumHeight(250);
  LblStatus = new QLabel(this);
  LblStatus->setAlignment(Qt::AlignCenter);
  LblStatus->setFont(QFont(QStringLiteral("Arial"), 9));
  auto* bars = new QWidget(this);
  auto* stack = new QStackedLayout(bars);
  // StackAll shows every visible bar in the one place instead of only the current page, so showing
  // ProgUpdate needs no page switch.
  stack->setStackingMode(QStackedLayout::StackAll);
  ProgIni = new QProgressBar(bars);
  ProgIni->setTextVisible(false);
  ProgUpdate = new QProgressBar(bars);
  ProgUpdate->setTextVisible(false);
  ProgUpdate->hide();
  stack->addWidget(ProgIni);
  stack->addWidget(ProgUpdate);
  layout->addWidget(Picture1, 1);
  layout->addWidget(LblStatus);
  layout->addWidget(bars);
  if (QScreen* screen = QGuiApplication::primaryScreen()) move(screen->availableGeometry().center() - rect().center());
}

void SplashWindow::announce(const QString& text) {
  LblStatus->setText(text);
  emit announced(text);
  DoEvents();
}

// Clamping keeps repeated calls at the maximum, since QProgressBar ignores a value outside its
// range.
void SplashWindow::step() { ProgIni->setValue(std::min(ProgIni->value() + 1, ProgIni->maximum())); }

}  // namespace platform::ui
