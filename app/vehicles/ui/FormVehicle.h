// The vehicle editor "Perfil de Vehículo": one vehicle of the list, edited in place, with the
// NOM-012 class list on its left. Callers fill it with PopulateInfo and show it modally; every
// way of closing ends the window, and a vehicle being created that was not saved goes again.
#pragma once
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <array>
#include <cstdint>
#include <functional>

#include "platform/ui/SplashWindow.h"

struct App;

// What the vehicle windows ask of the main window.
struct VehicleWindowHooks {
  std::function<void()> setSelectedVehicleSpeed;  // the speed and truck routing follow the vehicle
  std::function<void()> focusMap;
};

class FormVehicle : public QDialog {
  Q_OBJECT
 public:
  FormVehicle(App& app, VehicleWindowHooks hooks, QWidget* parent = nullptr);

  // id -1: a new vehicle, appended to the list now (its index is written back into id); else
  // the index of the vehicle to edit.
  void PopulateInfo(int32_t& id);

  void BtnOK_Click();
  void BtnCancel_Click();
  void BtnDelete_Click();
  void T42_Click(const QString& name);

  // The class list (NOM-012 class selection).
  void FillVehicleClassLabels();
  void ApplyVehicleClass();
  // A click on a row's option, picture or label selects that row and applies it.
  void SelectClassRow(int row);
  int SelectedClassRow() const;

  std::array<QLineEdit*, 50> T{};  // value T(i) of the profile; some are not shown
  QLineEdit* TxtName;
  QLineEdit* TxtPlate;  // not shown
  QComboBox* T42;
  QLabel* LblTitle;
  QLabel* LblSelectedVeh;
  QPushButton* BtnOK;
  QPushButton* BtnCancel;
  QPushButton* BtnDelete;
  std::array<QRadioButton*, 29> Option1{};
  std::array<platform::ui::ClickableLabel*, 29> VehPic{};
  std::array<platform::ui::ClickableLabel*, 29> VehType{};
  std::array<platform::ui::ClickableLabel*, 29> Axles{};
  std::array<platform::ui::ClickableLabel*, 29> Tires{};
  QScrollArea* ImageFields2;  // the class list's viewport

  int32_t VehicleIndex = 0;
  bool IsNewVehicle = false;
  bool Saved = false;

 protected:
  void done(int result) override;
  void keyPressEvent(QKeyEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  QWidget* BuildClassList();
  QWidget* BuildValues();
  void SetUnitWeightFixed(const QString& kilograms);
  void CloseToMap(int result);

  App& app_;
  VehicleWindowHooks hooks_;
  int scrollToRow_ = -1;
};
