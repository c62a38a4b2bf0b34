// "Velocidades de Conducción": the picture of the driving-speed classes, opened from the speed
// captions of the route tab. Escape closes it.
#pragma once
#include <QDialog>
#include <QLabel>

class FormSpeeds : public QDialog {
  Q_OBJECT
 public:
  explicit FormSpeeds(QWidget* parent = nullptr);
  QLabel* Picture1;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
};
