// The place editor "Punto del Usuario": one saved place's name, description, position and
// colour, for a new place or an existing one. Callers fill it with PopulateInfo and show it
// modally.
#pragma once
#include <QColor>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/ui/SplashWindow.h"

struct App;
namespace Places {
class PlacesHost;
}

class FormLocation : public QDialog {
  Q_OBJECT
 public:
  FormLocation(App& app, Places::PlacesHost& host, QWidget* parent = nullptr);

  // mode 1: a new place at (lon, lat) proposed as "Punto <number>"; mode 0: place number as it
  // is in the list (lon, lat and description are then ignored).
  void PopulateInfo(float lon, float lat, int32_t number, uint8_t mode, const QString& color, uint8_t shown,
                    const QString& description);

  void BtnOK_Click();
  void BtnCancel_Click();
  void BtnDelete_Click();
  void ImgColor_Click();

  // The colour dialog; nothing when the user cancels. Tests replace it.
  std::function<std::optional<QColor>()> chooseColour;

  QLabel* LabelTitle;
  QLabel* LabelText;
  QLineEdit* TxtName;
  QPlainTextEdit* TxtDescription;
  QLineEdit* TxtLon;
  QLineEdit* TxtLat;
  platform::ui::ClickableLabel* ImgColor;
  platform::ui::ClickableLabel* LabelColor;
  QPushButton* BtnOK;
  QPushButton* BtnCancel;
  QPushButton* BtnDelete;

 protected:
  // Every way of closing draws the map's top layer again.
  void done(int result) override;

 private:
  void SetSwatch(const QString& color);
  void CloseToMap(int result);

  App& app_;
  Places::PlacesHost& host_;
  float lat_ = 0;
  float lon_ = 0;
  int32_t number_ = 0;
  uint8_t mode_ = 1;
  uint8_t shown_ = 1;
  QString color_;
};
