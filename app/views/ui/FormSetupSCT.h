// "Tabla de Pesos y Dimensiones Máximos": the maximum gross weight and length of each of the 29
// vehicle configurations on the road classes ET to D, edited in boxes, saved to the user's table
// file or reset from the factory copy.
#pragma once
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <array>

#include "app/core/NomTable.h"
#include "app/views/ClassTableEdit.h"

struct App;

class FormSetupSCT : public QDialog {
  Q_OBJECT
 public:
  // focusMap gives the main window's map the keyboard focus when the window closes.
  FormSetupSCT(App& app, std::function<void()> focusMap, QWidget* parent = nullptr);

  void BtnOK_Click();
  void BtnCancel_Click();
  void BtnReset_Click();

  // Boxes[i][c]: row i, weights ET to D in c 0-4, lengths ET to D in c 5-9.
  std::array<std::array<QLineEdit*, 2 * ClassTableEdit::kEditedClasses>, NomTable::kClassRows> Boxes{};
  QPushButton* BtnOK;
  QPushButton* BtnCancel;
  QPushButton* BtnReset;
  QLineEdit* TextTemp;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void FillVehicleClassBoxes();

  App& app_;
  std::function<void()> focusMap_;
};
