// The preferences window: nine check boxes bound to the preference elements of the same index.
#pragma once
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <map>

struct CoreContext;

class FormSetup : public QDialog {
  Q_OBJECT
 public:
  // repaintMap: called after the preferences were stored (the map redraws with them).
  explicit FormSetup(CoreContext& app, std::function<void()> repaintMap = {}, QWidget* parent = nullptr);

  void BtnSave_Click();
  void BtnReset_Click();
  void BtnCancel_Click();

  std::map<int, QCheckBox*> Check;  // indices 0 to 7 and 11
  QPushButton* BtnSave;
  QPushButton* BtnReset;
  QPushButton* BtnCancel;
  QLineEdit* TextTemp;

 private:
  CoreContext& app_;
  std::function<void()> repaintMap_;
};
