// The route-point editor: the name, stay, load, unload and comment of the origin, of one stop or
// of the destination, and the deletion of that point. Callers fill it with PopulateInfo and show
// it modally; nothing is stored unless every number typed can be read whole.
#pragma once
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdint>
#include <functional>
#include <map>

#include "app/route/TripRequest.h"

struct App;

// Empties a route end: no position, stay, loads, comment or name.
void ClearTripEnd(TripRequest& t, TripEnd end);

class FormStops : public QDialog {
  Q_OBJECT
 public:
  // What the editor asks of the main window.
  struct Hooks {
    std::function<void()> fillStopsGrid;
    std::function<void(TripEnd end, const QString& caption, bool set)> showEndName;
    std::function<void()> updateRouteButtons;
    std::function<void(int32_t stop)> deleteStop;  // removes the stop and refills the grid
    std::function<void()> paintInfo;
    std::function<void()> focusMap;
  };

  FormStops(App& app, Hooks hooks, QWidget* parent = nullptr);

  // kind 1 origin (index 0), 2 stop number index, 3 destination (index 0).
  void PopulateInfo(int16_t kind, int32_t index);

  void BtnOK_Click();
  void BtnCancel_Click();
  void BtnDelete_Click();

  QLabel* LblTitle;
  QLabel* LabelTitle;
  QLabel* Label4;
  QLabel* Label6;
  QLabel* LblName;
  QLabel* LblPickup;
  QLabel* LblDeliver;
  QLabel* LblLoad;
  QLabel* LblUnload;
  QLineEdit* TxtName;
  QLineEdit* TxtTime;
  QLineEdit* TxtLoad;
  QLineEdit* TxtUnload;
  QPlainTextEdit* TxtComments;
  QPushButton* BtnOK;
  QPushButton* BtnCancel;
  QPushButton* BtnDelete;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void Close(int result);

  App& app_;
  Hooks hooks_;
  int16_t kind_ = 0;
  int32_t index_ = 0;
};
