// The main window. It grows subsystem by subsystem; for now it only hosts the title.
#pragma once
#include <QMainWindow>

class Fmain : public QMainWindow {
  Q_OBJECT
 public:
  explicit Fmain(QWidget* parent = nullptr);
};
