// The PDF report's windows: FormReport1 (the sections of the route report), FormQuote (the
// client, the profit and the pages of the quote) and FormCompany (the company name and logo of
// the page headers).
#pragma once
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <map>

struct App;
class RouteUi;

class FormReport1 : public QDialog {
  Q_OBJECT
 public:
  FormReport1(App& app, RouteUi& ui, QWidget* parent = nullptr);
  void SetFocusForm();
  void BtnReport_Click();
  void BtnCancel_Click();

  std::function<void()> focusMap;  // the main window's map takes the focus when the window goes
  std::map<int, QCheckBox*> Check;  // by section: 0 summary ... 7 official sections
  QPushButton* BtnReport = nullptr;
  QPushButton* BtnCancel = nullptr;
  QLabel* LabelTitle = nullptr;
  QLabel* LabelText = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void Close();
  App& app_;
  RouteUi& ui_;
};

class FormQuote : public QDialog {
  Q_OBJECT
 public:
  FormQuote(App& app, RouteUi& ui, QWidget* parent = nullptr);
  void SetFocusForm();
  void BtnReport_Click();
  void BtnCancel_Click();

  std::function<void()> focusMap;
  QLineEdit* TxtName = nullptr;
  QLineEdit* TxtProfit = nullptr;
  std::map<int, QCheckBox*> Check;  // 2 itinerary, 3 stops, 6 toll booths
  QCheckBox* ChkCost = nullptr;
  QLabel* Label2 = nullptr;
  QPushButton* BtnReport = nullptr;
  QPushButton* BtnCancel = nullptr;
  QLabel* LabelTitle = nullptr;
  QLabel* LabelText = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void Close();
  App& app_;
  RouteUi& ui_;
};

class FormCompany : public QDialog {
  Q_OBJECT
 public:
  explicit FormCompany(App& app, QWidget* parent = nullptr);
  void BtnLocate_Click();
  void BtnRemove_Click();
  void BtnSave_Click();
  void BtnCancel_Click();

  std::function<void()> focusMap;
  QLineEdit* TxtName = nullptr;
  QLineEdit* TxtPath = nullptr;
  QPushButton* BtnLocate = nullptr;
  QPushButton* BtnRemove = nullptr;  // empties the path: the headers lose the logo on saving
  QPushButton* BtnSave = nullptr;
  QPushButton* BtnCancel = nullptr;
  QLabel* LblTitle = nullptr;
  QLabel* LblText = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  App& app_;
};
