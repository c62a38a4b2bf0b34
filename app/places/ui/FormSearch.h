// The search window "Buscar": towns, postal codes and saved places in three tabs, each result
// marked on the map or made a route point. Its grids are views over the search models; it
// stays open after every action.
#pragma once
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointF>
#include <QProgressBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <optional>
#include <vector>

#include "app/places/PlaceSearch.h"

struct App;
namespace Places {
class PlacesHost;
}

class FormSearch : public QDialog {
  Q_OBJECT
 public:
  FormSearch(App& app, Places::PlacesHost& host, QWidget* parent = nullptr);

  // A mouse press on a result grid: its timestamp, global point and button.
  struct GridPress {
    quint64 time = 0;
    QPointF at;
    Qt::MouseButton button = Qt::NoButton;
  };

  // For a route box whose address search cannot be used: the typed text is searched at once
  // among the towns (among the postal codes when it is one), and a click on any result row
  // sets that route point and closes the window.
  void PickRoutePoint(Places::RoutePoint which, const QString& typed);
  bool Picked() const { return picked_; }
  // The typed text searched at once: among the postal codes when it is one, else the towns.
  void SearchFor(const QString& typed);
  // A line over the tabs saying why this search is shown.
  void ShowNote(const QString& text);

  void BtnSearchCities_Click();
  void BtnSearchZipCodes_Click();
  void BtnSearchLocations_Click();
  void GridCities_Click(int row, int column);
  void GridZipCodes_Click(int row, int column);
  void GridLocations_Click(int row, int column);

  // Shown in a grid whose search listed nothing.
  static constexpr const char* kNothingFound = "No se encontraron resultados.";

  QLabel* LblNote;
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
  // Escape closes the window from any tab and leaves the focus on the map.
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QWidget* Page(const QString& heading, QLineEdit*& box, int maxLength, QToolButton*& button, QTableWidget*& grid,
                const PlaceSearch::GridLayout& layout, QWidget** busy, QProgressBar** progress);
  void ShowBusy(QWidget* panel, bool shown);
  void Fill(QTableWidget* view, const PlaceSearch::ResultGrid& model);
  // The column a click acts as: while picking, every cell of a row stands for the route point.
  int ClickedColumn(const PlaceSearch::ResultGrid& grid, int column) const;
  void ClosePicked(const PlaceSearch::ResultGrid& grid, int row);

  App& app_;
  Places::PlacesHost& host_;
  std::optional<Places::RoutePoint> pick_;
  bool picked_ = false;
  // The last press on a result grid since a pick by a key: the press of the click that picks a
  // row, whose double-click's second click the pick watches for.
  std::optional<GridPress> press_;
  std::vector<QWidget*> routeHeadings_;
};
