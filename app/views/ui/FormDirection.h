// "Información": one itinerary item with its kind, instruction, distance and time from the start,
// NOM-012 class, load and vehicle weight on arrival and, at a trip point or a recommended stop,
// the stay, the load taken on and put off, the load and weight on leaving and the comments.
#pragma once
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>

struct App;

class FormDirection : public QDialog {
  Q_OBJECT
 public:
  FormDirection(App& app, QWidget* parent = nullptr);

  // Fills the window for item id of the itinerary.
  void PopulateInfo(int32_t id);

  QLabel* ImgDirection;
  QLabel* LblType;
  QLabel* LblText;
  QLabel* LblDistance;
  QLabel* LblTime;
  QLabel* LblCategory;
  QLabel* LblCurrentLoadUnits;
  QLabel* LblTotalVehicleWeight;
  QLabel* LblInfoCarga1;
  QLabel* LblInfoCarga2;
  QWidget* LowerBox;
  QLabel* LblTime2;
  QLabel* LblLoad;
  QLabel* LblUnload;
  QLabel* LblCurrentLoadUnits2;
  QLabel* LblTotalVehicleWeight2;
  QPlainTextEdit* TxtComments;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  App& app_;
};
