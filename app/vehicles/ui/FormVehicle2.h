// "Vehículo Utilizado en la Ruta": the vehicle the calculated route was made with, as the
// route result holds it, shown read-only; it can be added to the user's list. Opened modeless
// from the results tab.
#pragma once
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <array>

#include "app/vehicles/VehicleProfile.h"
#include "app/vehicles/ui/FormVehicle.h"

struct App;

class FormVehicle2 : public QDialog {
  Q_OBJECT
 public:
  FormVehicle2(App& app, const VehicleProfile& routeVehicle, VehicleWindowHooks hooks, QWidget* parent = nullptr);

  // The window to the front, with the keyboard focus.
  void SetFocusForm();

  void BtnSave_Click();
  void BtnClose_Click();

  std::array<QLabel*, 50> TT{};
  QLabel* TxtName;
  QLabel* TxtPlate;   // the class name
  QLabel* TxtPlate2;  // the class name in the title
  QLabel* ImgVeh;
  QPushButton* BtnTxt;
  QPushButton* BtnExcel;
  QPushButton* BtnPDF;
  QPushButton* BtnSave;
  QPushButton* BtnClose;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void Fill();

  App& app_;
  const VehicleProfile vehicle_;  // the route's vehicle when the window opened
  VehicleWindowHooks hooks_;
};
