#include <QApplication>

#include "app/mainwindow/Fmain.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Fmain w;
  w.show();
  return app.exec();
}
