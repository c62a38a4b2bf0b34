/*
 * Tests the search window's three tabs: towns from the map state's city lists, postal codes from
 * the data folder's file, and saved places. Return in a tab's box fills its grid. A click on a
 * name cell shows a balloon, and a click on a route column sets a route point through the host.
 * PickRoutePoint opens the window as a route box that searches the given text at once, and a click
 * or Enter on a row sets one point and closes the window. A search with no results shows a notice
 * label on the grid.
 */
#include "app/places/ui/FormSearch.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

#include "app/map/RenderingCities.h"
#include "tests/app/core/CoreTestSupport.h"
#include "tests/app/places/FakePlacesHost.h"
#include "tests/app/places/ui/WindowShot.h"

namespace {

struct Window {
  coretest::TestApp t;
  placestest::FakePlacesHost host;
  std::unique_ptr<FormSearch> form;
  Window() {
    // Four towns are spread over the map state's lists, two of them with México in the name or the
    // state. The file adds two postal codes.
    MapView::MapState& m = *t->map;
    m.map = {15000, 9000};
    m.cities.c31051 = {{-99.13f, 19.43f, "Ciudad de M\u00e9xico", "Distrito Federal"}};
    m.cities.c31052 = {{-100.31f, 25.67f, "Monterrey", "Nuevo Le\u00f3n"}};
    m.cities.c31053 = {{-115.45f, 32.62f, "Mexicali", "Baja California"}};
    m.cities.c31054 = {{-99.2f, 19.3f, "San Bartolo Mextepec", "Estado de M\u00e9xico"}};
    t->core.DataFolder = t.dataFolder();
    std::filesystem::create_directories(t.dataFolder().toStdString());
    RenderingZipCodes::WriteZipCodeFile(std::filesystem::path(t.dataFolder().toStdString()) / RenderingZipCodes::kZipCodeFile,
                                        {{"01000", "ALVARO OBREGON", "DISTRITO FEDERAL", 19.35f, -99.19f},
                                         {"23000", "LA PAZ", "BAJA CALIFORNIA SUR", 24.14f, -110.31f}});
    form = std::make_unique<FormSearch>(*t, host);
    form->show();
    QApplication::setActiveWindow(form.get());
  }
  // Every place goes at the same point, so only names and colours tell them apart.
  void addPlace(const std::string& name, const std::string& color = "255") {
    MyLocations::AddLocation(t->places.locations, t->map->grid, t->core.counters, -100.f, 20.f, name, "", color, 0);
  }
  void search(QLineEdit* box, const QString& text) {
    box->setText(text);  // typed keys are ASCII only in the test library
    QTest::keyClick(box, Qt::Key_Return);
  }
  // A click in the middle of a cell.
  void click(QTableWidget* grid, int row, int column) {
    // Clicking the viewport at the cell's centre goes through the grid's own mouse handling, just
    // as a user's click does.
    QRect r = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
  }
  void shot(const char* name) { placestest::SaveShot(*form, name); }
};

}  // namespace

TEST(FormSearch, OpensOnTheTownsTabWithEmptyGrids) {
  Window w;
  FormSearch& f = *w.form;
  EXPECT_EQ(f.windowTitle(), "Buscar");
  EXPECT_EQ(f.Tabs->currentIndex(), 0);
  EXPECT_EQ(f.Tabs->tabText(0), "       Ciudades       ");
  EXPECT_EQ(f.Tabs->tabText(1), "       C\u00f3digos Postales      ");
  EXPECT_EQ(f.Tabs->tabText(2), "Mis Puntos");
  EXPECT_EQ(f.GridCities->horizontalHeaderItem(0)->text(), "Poblaci\u00f3n");
  EXPECT_EQ(f.GridZipCodes->horizontalHeaderItem(0)->text(), "C.P.");
  EXPECT_TRUE(f.GridLocations->horizontalHeader()->isHidden());
  EXPECT_EQ(f.GridCities->rowCount(), 0);
  EXPECT_TRUE(f.GridCities->isColumnHidden(2));
  EXPECT_TRUE(f.GridZipCodes->isColumnHidden(4));
  EXPECT_TRUE(f.GridLocations->isColumnHidden(5));
  // A postal code box takes at most five characters.
  EXPECT_EQ(f.TxtZipCode->maxLength(), 5);
  f.Tabs->setCurrentIndex(1);
  EXPECT_EQ(f.focusWidget(), f.TxtZipCode);  // the tab's text box takes the focus
  EXPECT_FALSE(f.ImgLoadingZipCodes->isVisible());
}

TEST(FormSearch, TownsAreListedAndAClickMarksOrSetsARoutePoint) {
  Window w;
  FormSearch& f = *w.form;
  // Accents are ignored: "méx" matches Ciudad de México, Mexicali and San Bartolo Mextepec.
  w.search(f.TxtCity, "m\u00e9x");
  ASSERT_EQ(f.GridCities->rowCount(), 3);
  EXPECT_EQ(f.GridCities->item(0, 1)->text(), "Baja California");
  // Before sorting, Mexicali comes first. Column 4 reads "De" and column 5 is shaded as a route
  // column.
  EXPECT_EQ(f.GridCities->item(0, 4)->text(), "De");
  EXPECT_EQ(f.GridCities->item(0, 5)->background().color(), QColor(230, 230, 230));
  EXPECT_FALSE(f.ImgLoadingCities->isVisible());
  EXPECT_EQ(f.focusWidget(), f.TxtCity);
  w.shot("FormSearch_towns.png");

  // A click on the first header sorts the rows by town name.
  QTest::mouseClick(f.GridCities->horizontalHeader()->viewport(), Qt::LeftButton, {},
                    QPoint(f.GridCities->horizontalHeader()->sectionViewportPosition(0) + 5, 5));
  EXPECT_EQ(f.GridCities->item(0, 0)->text(), "Ciudad de M\u00e9xico");  // sorted by town name
  w.click(f.GridCities, 0, 0);
  w.click(f.GridCities, 0, 5);
  // The name click shows a balloon with the state's known spelling and repaints. The column 5
  // click repaints and sets a stop at the map's centre.
  const std::vector<std::string> expected = {"Balloon -99.13000 19.43000 [Ciudad de M\u00e9xico, Cd. de Mexico] []",
                                             "PaintMap", "PaintMap", "At stop 7500 4500 []"};
  EXPECT_EQ(w.host.calls, expected);
  EXPECT_TRUE(f.isVisible());  // the window stays open
}

// A town found by another name: the row says that name after the town's; the balloon and the
// route point take the town as the map names it.
TEST(FormSearch, ATownFoundByAnotherNameSaysItInItsRow) {
  Window w;
  FormSearch& f = *w.form;
  MapView::MapState& m = *w.t->map;
  m.cities.c31052.push_back({-100.93f, 21.16f, "Dolores Hidalgo", "Guanajuato"});
  RenderingCities::SetOtherNames(
      m, {{31052, 1, "Dolores Hidalgo", {"Ciudad de Dolores Hidalgo", "Dolores Hidalgo Cuna de la Independencia Nacional"}}});
  // The typed text leaves out the "la" of the other name and still finds the town.
  w.search(f.TxtCity, "Dolores Hidalgo Cuna de Independencia Nacional");
  ASSERT_EQ(f.GridCities->rowCount(), 1);
  const std::string shown = "Dolores Hidalgo (Dolores Hidalgo Cuna de la Independencia Nacional)";
  EXPECT_EQ(f.GridCities->item(0, 0)->text().toStdString(), shown);
  EXPECT_EQ(f.GridCities->item(0, 1)->text(), "Guanajuato");
  w.shot("FormSearch_other_name.png");
  // Cut at its column's edge, the text shows whole under the pointer; a text that fits does not.
  auto tipAt = [&](int row, int column) {
    const QPoint at = f.GridCities->visualRect(f.GridCities->model()->index(row, column)).center();
    QHelpEvent help(QEvent::ToolTip, at, f.GridCities->viewport()->mapToGlobal(at));
    QApplication::sendEvent(f.GridCities->viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string();
  };
  // The state fits its column, so no tooltip shows for it.
  EXPECT_EQ(tipAt(0, 1), "");
  EXPECT_EQ(tipAt(0, 0), shown);
  w.click(f.GridCities, 0, 0);
  w.click(f.GridCities, 0, 5);
  const std::vector<std::string> expected = {"Balloon -100.93000 21.16000 [Dolores Hidalgo, Guanajuato] []",
                                             "PaintMap", "PaintMap", "At stop 7500 4500 []"};
  EXPECT_EQ(w.host.calls, expected);
}

TEST(FormSearch, APostalCodeNeedsFourCharactersAndPrefixesTheRoutePoint) {
  Window w;
  FormSearch& f = *w.form;
  f.Tabs->setCurrentIndex(1);
  // Four digits are enough, and the code is shown padded to five.
  w.search(f.TxtZipCode, "1000");
  ASSERT_EQ(f.GridZipCodes->rowCount(), 1);
  EXPECT_EQ(f.GridZipCodes->item(0, 0)->text(), "01000");
  EXPECT_EQ(f.GridZipCodes->item(0, 1)->text(), "Alvaro Obregon");
  w.search(f.TxtZipCode, "100");  // too short: the grid stays as it was
  EXPECT_EQ(f.GridZipCodes->rowCount(), 1);
  EXPECT_EQ(f.focusWidget(), f.TxtZipCode);
  w.search(f.TxtZipCode, "23000");
  EXPECT_EQ(f.GridZipCodes->item(0, 2)->text(), "Baja California Sur");
  w.shot("FormSearch_zipcodes.png");
  w.search(f.TxtZipCode, "01000");
  // On this grid column 5 sets the origin, and the point's label starts with "CP:" and the code.
  w.click(f.GridZipCodes, 0, 5);
  const std::vector<std::string> expected = {"PaintMap", "At origin 7500 4500 [CP: 01000, ]"};
  EXPECT_EQ(w.host.calls, expected);
  w.search(f.TxtZipCode, "99999");
  EXPECT_EQ(f.GridZipCodes->rowCount(), 0);
}

TEST(FormSearch, SavedPlacesAreFoundAndTheLimitIsTold) {
  Window w;
  FormSearch& f = *w.form;
  w.addPlace("Bodega Puebla");
  w.addPlace("Oficina Centro", "16711680");
  w.addPlace("Almac\u00e9n Puebla Norte");
  f.Tabs->setCurrentIndex(2);
  w.search(f.TxtLocations, " ");  // one blank: nothing searched
  EXPECT_EQ(f.GridLocations->rowCount(), 0);
  w.search(f.TxtLocations, "pue");
  ASSERT_EQ(f.GridLocations->rowCount(), 2);
  // Names show with a leading space, and the first cell is painted in the place's colour, with 255
  // being red.
  EXPECT_EQ(f.GridLocations->item(0, 1)->text(), " Bodega Puebla");
  EXPECT_EQ(f.GridLocations->item(0, 0)->background().color(), QColor(255, 0, 0));
  // Column 5 holds the place's number: 3, because it was the third place added.
  EXPECT_EQ(f.GridLocations->item(1, 5)->text(), "3");
  w.search(f.TxtLocations, "o");
  w.shot("FormSearch_places.png");
  // With "o", row 1 is Oficina Centro. A click on its name shows the balloon, and column 4 sets
  // the destination.
  w.click(f.GridLocations, 1, 1);
  w.click(f.GridLocations, 1, 4);
  const std::vector<std::string> expected = {"Balloon -100.00000 20.00000 [Oficina Centro] []", "PaintMap",
                                             "PaintMap", "At destination 7500 4500 []"};
  EXPECT_EQ(w.host.calls, expected);
  EXPECT_TRUE(w.t.boxes->messages.empty());

  // Exactly 1000 places match "punto", so reaching the 1,000-row limit already raises the message.
  for (int i = 0; i < 1000; ++i) w.addPlace("Punto " + std::to_string(i));
  w.search(f.TxtLocations, "punto");
  EXPECT_EQ(f.GridLocations->rowCount(), 1000);
  ASSERT_EQ(w.t.boxes->messages.size(), 1u);
  EXPECT_EQ(w.t.boxes->messages[0].text, "Mostrando \u00fanicamente los primeros 1,000 resultados.");
}

TEST(FormSearch, EscapeClosesFromEveryTabAndFocusesTheMap) {
  for (int tab = 0; tab < 3; ++tab) {
    for (bool inGrid : {false, true}) {
      Window w;
      FormSearch& f = *w.form;
      f.Tabs->setCurrentIndex(tab);
      QWidget* boxes[] = {f.TxtCity, f.TxtZipCode, f.TxtLocations};
      QWidget* grids[] = {f.GridCities, f.GridZipCodes, f.GridLocations};
      // Escape must close the window from either the text box or the grid of every tab.
      QWidget* target = inGrid ? grids[tab] : boxes[tab];
      target->setFocus();
      QTest::keyClick(target, Qt::Key_Escape);
      EXPECT_FALSE(f.isVisible()) << tab << inGrid;
      EXPECT_EQ(w.host.calls, std::vector<std::string>{"FocusMap"}) << tab << inGrid;
    }
  }
}

TEST(FormSearch, EnterOnTheGridOfARouteBoxPicksTheSelectedRowAsAClickDoes) {
  Window w;
  FormSearch& f = *w.form;
  // As a route box, the window searches the given text at once and selects the first row, with no
  // host call.
  f.PickRoutePoint(Places::RoutePoint::Destination, QStringLiteral("mex"));
  ASSERT_EQ(f.GridCities->rowCount(), 3);
  EXPECT_EQ(f.GridCities->currentRow(), 0);  // the first row stands selected
  f.GridCities->setFocus();
  QTest::keyClick(f.GridCities, Qt::Key_Down);
  ASSERT_EQ(f.GridCities->currentRow(), 1);
  EXPECT_TRUE(w.host.calls.empty());
  // Enter on the grid sets the selected row as the destination and closes the window, just as a
  // click would.
  QTest::keyClick(f.GridCities, Qt::Key_Return);
  const std::vector<std::string> expected = {"PaintMap", "At destination 7500 4500 []"};
  EXPECT_EQ(w.host.calls, expected);
  EXPECT_TRUE(f.Picked());
  EXPECT_FALSE(f.isVisible());

  // The same on the postal codes' grid.
  Window z;
  // A postal code given to PickRoutePoint fills the postal codes grid rather than the towns grid.
  z.form->PickRoutePoint(Places::RoutePoint::Destination, QStringLiteral("01000"));
  ASSERT_EQ(z.form->GridZipCodes->rowCount(), 1);
  z.form->GridZipCodes->setFocus();
  QTest::keyClick(z.form->GridZipCodes, Qt::Key_Return);
  const std::vector<std::string> zipExpected = {"PaintMap", "At destination 7500 4500 [CP: 01000, ]"};
  EXPECT_EQ(z.host.calls, zipExpected);
  EXPECT_TRUE(z.form->Picked());
}

TEST(FormSearch, ASearchThatFindsNothingSaysSo) {
  Window w;
  FormSearch& f = *w.form;
  // The notice is a child label of the grid, created only on the first search that finds nothing.
  auto notice = [](QTableWidget* grid) { return grid->findChild<QLabel*>(QStringLiteral("EmptyNotice")); };
  EXPECT_EQ(notice(f.GridCities), nullptr);  // nothing searched yet: nothing said
  w.search(f.TxtCity, "zzzz");
  ASSERT_NE(notice(f.GridCities), nullptr);
  EXPECT_TRUE(notice(f.GridCities)->isVisible());
  EXPECT_EQ(notice(f.GridCities)->text(), "No se encontraron resultados.");
  w.shot("FormSearch_nothing_found.png");
  w.search(f.TxtCity, "mex");
  // The label stays as a child of the grid but is hidden once a search finds results.
  EXPECT_FALSE(notice(f.GridCities)->isVisible());

  f.Tabs->setCurrentIndex(1);
  w.search(f.TxtZipCode, "99999");
  ASSERT_NE(notice(f.GridZipCodes), nullptr);
  EXPECT_TRUE(notice(f.GridZipCodes)->isVisible());
}
