#include "app/mainwindow/Fmain.h"

#include "app/context/App.h"
#include "app/map/MapPaint.h"

Fmain::Fmain(App& app, QWidget* parent) : QMainWindow(parent), app_(app) {
  setWindowTitle(QStringLiteral("Tramanta"));
  resize(1200, 800);
  CreateMenus();
}

void Fmain::RepaintMap() {
  if (app_.map->Map2) MapPaint::PaintMap(*app_.map);
  if (QWidget* picture = centralWidget()) picture->update();
}
