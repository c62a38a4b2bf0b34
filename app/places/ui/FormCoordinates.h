// The coordinate search window "Localizar Coordenadas": a typed longitude and latitude marked
// on the map. It stays open so several points can be tried in a row.
#pragma once
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

struct App;
namespace Places {
class PlacesHost;
}

class FormCoordinates : public QDialog {
  Q_OBJECT
 public:
  FormCoordinates(App& app, Places::PlacesHost& host, QWidget* parent = nullptr);

  void BtnSearch_Click();
  void BtnCancel_Click();

  QLabel* LblTitle;
  QLabel* LblText;
  QLineEdit* TxtLon;
  QLineEdit* TxtLat;
  QPushButton* BtnSearch;
  QPushButton* BtnCancel;

 protected:
  // Escape and the close box end like "&Cancelar": the map gets the focus.
  void reject() override;

 private:
  App& app_;
  Places::PlacesHost& host_;
};
