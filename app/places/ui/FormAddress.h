// The address search window "Buscar en el Mapa": a town, postal code or street address found
// through the geocoding relay becomes the origin, a stop or the destination (modes 1 to 3), or is
// marked on the map for the user to choose what to do with it (mode 4).
#pragma once
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <functional>
#include <map>

#include "app/places/AddressSearch.h"
#include "app/places/PlacesHost.h"

struct App;
class FormLocation;
class FormSearch;
class QStackedLayout;

class FormAddress : public QDialog {
  Q_OBJECT
 public:
  FormAddress(App& app, Places::PlacesHost& host, QWidget* parent = nullptr);

  // 1 origin, 2 stop, 3 destination, 4 map search: the title and the layout of that mode.
  void ReceiveInstruction(int16_t mode);

  void BtnSearch_Click();
  void BtnFROM_Click();
  void BtnSTOP_Click();
  void BtnTO_Click();
  void BtnAdd_Click();

  const AddressSearch::Found& found() const { return found_; }
  int16_t SearchMode() const { return mode_; }
  bool CoverShown() const;

  // Shows the place editor modally; tests script it instead.
  std::function<void(FormLocation&)> showEditor;
  // Shows the search of the data folder's towns and postal codes modally; tests script it.
  std::function<void(FormSearch&)> showSearch;

  QLabel* LblTitle;
  QLabel* LblText;
  QLineEdit* TxtAddress;
  QToolButton* BtnSearch;
  QLabel* ImgGoogle;
  std::map<int, QLabel*> Label;  // 0 "Establecer resultado como:", 4 "Mejor resultado encontrado:"
  QLabel* LblResult;
  QPushButton* BtnFROM;
  QPushButton* BtnSTOP;
  QPushButton* BtnTO;
  QPushButton* BtnAdd;
  QWidget* ImgBlock;

 protected:
  // Escape and the close box leave the focus on the map.
  void reject() override;

 private:
  void ShowCover(bool shown);
  void ShowFoundAddress();
  void SetRoutePoint(Places::RoutePoint which);
  void SearchLocally();
  void EndSearch(bool cover);
  template <typename F>
  bool Step(const char* name, F&& f);

  App& app_;
  Places::PlacesHost& host_;
  int16_t mode_ = 4;
  AddressSearch::Found found_;
  QWidget* results_;
  QStackedLayout* cover_;
};
