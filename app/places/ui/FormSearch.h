// The search window "Buscar": towns, postal codes and saved places in three tabs, each result
// marked on the map or made a route point. Its grids are views over the search models; it
// stays open after every action.
#pragma once
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include "app/places/PlaceSearch.h"

struct App;
namespace Places {
class PlacesHost;
}

class FormSearch : public QDialog {
  Q_OBJECT
 public:
  FormSearch(App& app, Places::PlacesHost& host, QWidget* parent = nullptr);

  void BtnSearchCities_Click();
  void BtnSearchZipCodes_Click();
  void BtnSearchLocations_Click();
  void GridCities_Click(int row, int column);
  void GridZipCodes_Click(int row, int column);
  void GridLocations_Click(int row, int column);

  QTabWidget* Tabs;
  QLineEdit* TxtCity;
  QLineEdit* TxtZipCode;
  QLineEdit* TxtLocations;
  QToolButton* BtnSearchCities;
  QToolButton* BtnSearchZipCodes;
  QToolButton* BtnSearchLocations;
  QTableWidget* GridCities;
  QTableWidget* GridZipCodes;
  QTableWidget* GridLocations;
  QWidget* ImgLoadingCities;
  QWidget* ImgLoadingZipCodes;
  QProgressBar* ProgCities;
  QProgressBar* ProgZipCodes;

  // The rows of the three grids.
  PlaceSearch::ResultGrid cities{PlaceSearch::CitiesLayout()};
  PlaceSearch::ResultGrid zipCodes{PlaceSearch::ZipCodesLayout()};
  PlaceSearch::ResultGrid locations{PlaceSearch::LocationsLayout()};

 protected:
  // Escape closes the window from the town box only.
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QWidget* Page(const QString& heading, QLineEdit*& box, int maxLength, QToolButton*& button, QTableWidget*& grid,
                const PlaceSearch::GridLayout& layout, QWidget** busy, QProgressBar** progress);
  void ShowBusy(QWidget* panel, bool shown);
  void Fill(QTableWidget* view, const PlaceSearch::ResultGrid& model);

  App& app_;
  Places::PlacesHost& host_;
};
