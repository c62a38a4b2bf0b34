#include "app/mainwindow/Fmain.h"

Fmain::Fmain(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("Tramanta"));
  resize(1200, 800);
}
