// The grids of the main window (vehicles, stops, saved places), the speed slider, the places
// filter and the driving-speed picture, driven through the window offscreen.
#include <gtest/gtest.h>

#include <QMenu>
#include <QScrollBar>

#include "app/core/CoreSettings.h"
#include "app/mainwindow/FormSpeeds.h"
#include "app/mainwindow/MapPicture.h"
#include "app/places/ui/FormAddress.h"
#include "app/places/ui/FormSearch.h"
#include "app/places/ui/FormLocation.h"
#include "app/route/ui/FormStops.h"
#include "app/vehicles/ui/FormVehicle.h"
#include "tests/app/mainwindow/MainWindowFixture.h"

using mainwindowtest::MainWindow;

namespace {

// Clicks through the grid's viewport at the point CellPoint gives for the cell, so the grid's own
// mouse handling runs as it would for a user.
void Click(QTableWidget* g, int row, int column, Qt::MouseButton button = Qt::LeftButton) {
  QTest::mouseClick(g->viewport(), button, {}, MainWindow::CellPoint(g, row, column));
}

}  // namespace

TEST(FmainVehicles, TheFirstVehicleByNameIsSelectedAndItsSpeedApplied) {
  MainWindow m;
  m.Vehicles({{"Torton", 3}, {"Auto", 1}, {"Bus", 2}});
  Fmain& w = m.Open();
  ASSERT_EQ(w.GridVehicles->rowCount(), 3);
  EXPECT_EQ(w.GridVehicles->item(0, 0)->text(), QStringLiteral(" Auto"));
  EXPECT_EQ(w.GridVehicles->item(0, 1)->text(), QStringLiteral("  "));  // no class table loaded
  EXPECT_EQ(w.GridVehicles->item(0, 2)->text(), QStringLiteral("  Editar"));
  // The hidden fourth column holds the vehicle's 1-based position in the list as given, not its
  // grid row. Torton was given first, so its row 2 reads "1". Auto was given second but sorts
  // first, so it is selected as "2".
  EXPECT_EQ(w.GridVehicles->item(2, 3)->text(), QStringLiteral("1"));
  EXPECT_TRUE(w.GridVehicles->isColumnHidden(3));
  EXPECT_EQ(w.SelectedVehicleIndex(), QStringLiteral("2"));
  // Slider position 4 is captioned "Rápida" and gives SpeedStep 2, that is 6 - 4, as in the slider
  // test below.
  EXPECT_EQ(w.VelScroll->value(), 4);
  EXPECT_EQ(w.Label[8]->text(), QStringLiteral("R\u00e1pida"));
  EXPECT_FALSE(w.Check[3]->isChecked());
  EXPECT_EQ(m.t->route.trip.SpeedStep, 2);
  EXPECT_EQ(m.t->route.trip.TruckRouting, 0);

  // Set to "1" so the check can see the vehicle change reset it to "0".
  m.t->route.NetworkReady = QStringLiteral("1");
  Click(w.GridVehicles, 2, 0);
  EXPECT_EQ(w.SelectedVehicleIndex(), QStringLiteral("1"));
  EXPECT_EQ(w.VelScroll->value(), 3);
  EXPECT_EQ(w.Label[8]->text(), QStringLiteral("Media"));
  EXPECT_TRUE(w.Check[3]->isChecked());
  EXPECT_EQ(m.t->route.trip.SpeedStep, 3);
  EXPECT_EQ(m.t->route.trip.TruckRouting, 1);
  EXPECT_EQ(m.t->route.NetworkReady, QStringLiteral("0"));

  // The keyboard moves the selection, so the next calculation takes another vehicle, but the
  // speed and truck routing stay as they were.
  w.GridVehicles->setFocus();
  // Up moves from row 2 to row 1, Bus, which was given third, hence index "3".
  QTest::keyClick(w.GridVehicles, Qt::Key_Up);
  EXPECT_EQ(w.SelectedVehicleIndex(), QStringLiteral("3"));
  EXPECT_EQ(w.VelScroll->value(), 3);
  EXPECT_TRUE(w.Check[3]->isChecked());
}

TEST(FmainVehicles, EditAndNewVehicleOpenTheEditorAndItsSaveRefreshesTheGrid) {
  MainWindow m;
  m.Vehicles({{"Torton", 3}, {"Auto", 1}});
  Fmain& w = m.Open();
  bool opened = false;
  // The callback runs while the editor is modal, and opened reports that it was reached. The
  // editor shows the name with the grid's leading blank.
  m.WhenModal<FormVehicle>([](FormVehicle& f) { EXPECT_EQ(f.TxtName->text(), QStringLiteral(" Torton")); }, &opened);
  // Column 2 is the "Editar" cell, and row 1 after sorting is Torton.
  Click(w.GridVehicles, 1, 2);
  EXPECT_TRUE(opened);

  // The button under the pointer takes its hover colour; clicking it brings it back first.
  QTest::mouseMove(w.BtnNewVehicle);
  // A move event is delivered to the button's label, the same widget the click below goes to, so
  // its hover colour is set before it is checked.
  QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w.BtnNewVehicle->label, &move);
  EXPECT_EQ(FmainWidgets::BackColour(w.BtnNewVehicle), QColor(207, 207, 207));
  opened = false;
  m.WhenModal<FormVehicle>(
      [&](FormVehicle& f) {
        // Inside the editor the button already shows its normal colour again, so the hover colour
        // was reset before the dialog opened.
        EXPECT_EQ(FmainWidgets::BackColour(w.BtnNewVehicle), QColor(224, 224, 224));
        EXPECT_EQ(f.LblTitle->text(), QStringLiteral("Nuevo Veh\u00edculo"));
        f.TxtName->setText(QStringLiteral("Aaa nuevo"));
        // OK is pressed through its handler, and the checks after the click show the save reached
        // the grid.
        f.BtnOK_Click();
      },
      &opened);
  QTest::mouseClick(w.BtnNewVehicle->label, Qt::LeftButton);
  EXPECT_TRUE(opened);
  ASSERT_EQ(w.GridVehicles->rowCount(), 3);
  EXPECT_EQ(w.GridVehicles->item(0, 0)->text(), QStringLiteral(" Aaa nuevo"));
  // The new vehicle is the third in the list, so its index is "3" even though it sorts into row 0.
  EXPECT_EQ(w.SelectedVehicleIndex(), QStringLiteral("3"));  // the saved vehicle is selected
  EXPECT_EQ(w.GridVehicles->currentRow(), 0);
}

TEST(FmainVehicles, TheSpeedSliderNamesItsPositionAndSetsTheSpeedStep) {
  MainWindow m;
  Fmain& w = m.Open();
  const char* names[] = {"Muy lenta", "Lenta", "Media", "R\u00e1pida", "Muy r\u00e1pida"};
  for (int v = 1; v <= 5; ++v) {
    // Reset before every move, so each position's own reset to "0" is observed.
    m.t->route.NetworkReady = QStringLiteral("1");
    w.VelScroll->setValue(v);
    EXPECT_EQ(w.Label[8]->text(), QString::fromUtf8(names[v - 1]));
    // The slider runs opposite to the step: position 1 ("Muy lenta") gives SpeedStep 5, and
    // position 5 gives 1.
    EXPECT_EQ(m.t->route.trip.SpeedStep, 6 - v);
    EXPECT_EQ(m.t->route.NetworkReady, QStringLiteral("0"));
  }
}

TEST(FmainVehicles, TheSpeedCaptionsOpenTheSpeedPictureThatEscapeCloses) {
  MainWindow m;
  Fmain& w = m.Open();
  // Both caption labels, 10 and 8, open the same speed picture.
  for (int label : {10, 8}) {
    bool opened = false;
    m.WhenModal<FormSpeeds>(
        [&](FormSpeeds& f) {
          EXPECT_EQ(f.windowTitle(), QStringLiteral("Velocidades de Conducci\u00f3n"));
          // An ordinary key leaves the picture open; only Escape closes it.
          QTest::keyClick(f.Picture1, Qt::Key_A);
          EXPECT_TRUE(f.isVisible());
          QTest::keyClick(f.Picture1, Qt::Key_Escape);
          EXPECT_FALSE(f.isVisible());
        },
        &opened);
    QTest::mouseClick(w.Label[label], Qt::LeftButton);
    EXPECT_TRUE(opened) << label;
    // Once the picture closes, focus returns to the map.
    EXPECT_EQ(w.focusWidget(), w.Map);
  }
}

TEST(FmainStops, TheAddRowAsksForAnAddressAndDeletingFollowsTheConfirmationPreference) {
  MainWindow m;
  Fmain& w = m.Open();
  TripRequest& t = m.t->route.trip;
  for (const char* name : {"Aguascalientes", "Zacatecas", "Saltillo"}) {
    // Three stops give four rows: one per stop, plus the add row at index 3.
    w.SetRoutePoint(Places::RoutePoint::Stop, -102.f, 22.f, name);
  }
  ASSERT_EQ(w.GridStops->rowCount(), 4);
  EXPECT_EQ(w.GridStops->item(1, 1)->text(), QStringLiteral("  Zacatecas"));
  // Every cell of the add row, and the name of a stop, ask for the address of a new stop.
  for (const auto& [row, column] : {std::pair{3, 0}, {3, 1}, {3, 2}, {3, 4}, {0, 1}}) {
    bool opened = false;
    m.WhenModal<FormAddress>(
        [](FormAddress& f) { EXPECT_EQ(f.LblTitle->text(), QStringLiteral("Agregar Parada")); }, &opened);
    Click(w.GridStops, row, column);
    EXPECT_TRUE(opened) << row << "," << column;
  }

  // Column 4 deletes. Removing row 1 (Zacatecas) leaves two stops, and the caption of row 1 is
  // renumbered to "Parada 2".
  Click(w.GridStops, 1, 4);  // no question while confirmations are off
  EXPECT_TRUE(m.boxes->questions.empty());
  ASSERT_EQ(Trip::StopCount(t), 2);
  EXPECT_EQ(t.StopNames[2], "Saltillo");
  EXPECT_EQ(w.GridStops->item(1, 0)->text(), QStringLiteral(" Parada 2"));

  m.t->core.prefs[CoreSettings::Confirm] = 1;
  // The queued answer is No, so the stop stays and the count remains two.
  m.boxes->answers = {false};
  Click(w.GridStops, 0, 4);
  ASSERT_EQ(m.boxes->questions.size(), 1u);
  EXPECT_EQ(m.boxes->questions[0].text, QStringLiteral("\u00bfEst\u00e1 seguro que desea eliminar esta parada?"));
  EXPECT_EQ(Trip::StopCount(t), 2);

  bool opened = false;
  m.WhenModal<FormStops>([](FormStops& f) { EXPECT_EQ(f.LblTitle->text(), QStringLiteral("Parada 2")); }, &opened);
  // Column 2 opens the stop editor, titled with the stop's caption.
  Click(w.GridStops, 1, 2);
  EXPECT_TRUE(opened);
}

TEST(FmainStops, FiveRowsScrollToTheLastFour) {
  MainWindow m;
  Fmain& w = m.Open();
  // Four stops plus the add row make five rows. The grid is scrolled so row 1 is the first visible
  // row, leaving the last four in view.
  for (int k = 0; k < 4; ++k) w.SetRoutePoint(Places::RoutePoint::Stop, -102.f + k, 22.f, "S");
  EXPECT_EQ(w.GridStops->rowCount(), 5);
  EXPECT_EQ(w.GridStops->rowAt(1), 1);
}

TEST(FmainPlaces, TheShownCellTogglesThePlaceWithoutChangingTheDocument) {
  MainWindow m;
  Fmain& w = m.Open();
  MyLocations::PlacesList& places = m.t->places.locations;
  // The colour is passed as text. Almacen, added second, sorts into grid row 0.
  MyLocations::AddLocation(places, m.t->map->grid, m.t->core.counters, -102.3f, 21.9f, "Bodega Norte", "", "255", 1);
  MyLocations::AddLocation(places, m.t->map->grid, m.t->core.counters, -100.3f, 25.7f, "Almacen", "", "65280", 1);
  // Cleared so the last check proves that toggling visibility leaves the document unmodified.
  places.PlacesDirty = 0;
  ASSERT_EQ(w.GridLocations->rowCount(), 2);
  EXPECT_EQ(w.Label[11]->text(), QString::fromStdString(places.grid.TotalCaption()));
  EXPECT_EQ(w.GridLocations->item(0, 1)->text(), QStringLiteral("  Almacen"));
  // The shown column reads "o" for a visible place and is empty for a hidden one.
  EXPECT_EQ(w.GridLocations->item(0, 2)->text(), QStringLiteral("o"));
  Click(w.GridLocations, 0, 2);
  // Almacen, added second, is entry 2 of SavedLocations although it sits in grid row 0.
  EXPECT_EQ(places.SavedLocations[2].Shown, 0);
  EXPECT_TRUE(w.GridLocations->item(0, 2)->text().isEmpty());
  Click(w.GridLocations, 0, 2);
  EXPECT_EQ(places.SavedLocations[2].Shown, 1);
  EXPECT_EQ(places.PlacesDirty, 0);

  // A click on the name centres the map on the place.
  Click(w.GridLocations, 1, 1);
  // The map takes the found-place scale and is centred on the place: the longitude at half the map
  // width is -102.3.
  EXPECT_EQ(m.t->map->view.Scale, Places::kFoundScale);
  EXPECT_NEAR(MapView::MapXToLon(m.t->map->view, m.t->map->map.Width / 2), -102.3, 1e-3);
}

TEST(FmainPlaces, TheRightClickMenuMarksTheRoutePointAtThePlace) {
  MainWindow m;
  Fmain& w = m.Open();
  MyLocations::PlacesList& places = m.t->places.locations;
  MyLocations::AddLocation(places, m.t->map->grid, m.t->core.counters, -102.3f, 21.9f, "Bodega Norte", "", "255", 1);
  // The signal is emitted directly with the cell's point, without a mouse event. Column 3 is the
  // edit column.
  emit w.GridLocations->customContextMenuRequested(MainWindow::CellPoint(w.GridLocations, 0, 3));
  // The edit column opens no menu.
  EXPECT_FALSE(w.RightMenu2->isVisible());
  emit w.GridLocations->customContextMenuRequested(MainWindow::CellPoint(w.GridLocations, 0, 1));
  EXPECT_TRUE(w.RightMenu2->isVisible());
  // The first entry is the place's name, above the three marking entries. The double blank in the
  // stop entry is part of its exact text.
  EXPECT_EQ(w.RightMenu2->actions().at(0)->text(), QStringLiteral("Bodega Norte"));
  QStringList entries;
  for (QAction* a : w.RightMenu2->actions()) entries << a->text();
  EXPECT_EQ(entries.mid(1), (QStringList{" Marcar como Origen", " Marcar como  Parada", " Marcar como Destino"}));
  // Entry 1 marks the origin. The place's name and longitude go into the trip, Label[2] shows the
  // name, and the tabs switch to page 2.
  w.RightMenu2->actions().at(1)->trigger();
  EXPECT_FALSE(w.RightMenu2->isVisible());
  EXPECT_EQ(m.t->route.trip.OriginName, "Bodega Norte");
  EXPECT_FLOAT_EQ(m.t->route.trip.OriginLon, -102.3f);
  EXPECT_EQ(w.Label[2]->text(), QStringLiteral("  Bodega Norte"));
  EXPECT_EQ(w.Tabs->currentIndex(), 2);
}

TEST(FmainPlaces, MarkingAPlaceWithADescriptionNamesTheRoutePointByThePlacesName) {
  // Real clicks: the right button on the row, then the left on the menu entry.
  const std::pair<int, const char*> entries[] = {{1, "Origen"}, {2, "Parada"}, {3, "Destino"}};
  for (const auto& [entry, which] : entries) {
    MainWindow m;
    Fmain& w = m.Open();
    MyLocations::PlacesList& places = m.t->places.locations;
    // This place has a description, "Jalisco", yet each route point is named by the place's name
    // alone.
    MyLocations::AddLocation(places, m.t->map->grid, m.t->core.counters, -103.3f, 20.7f, "Bodega Norte", "Jalisco",
                             "255", 1);
    // Page 2 is made current so the places grid is on screen to receive the real click.
    w.Tabs->setCurrentIndex(2);
    // Through the window, which turns the right button into the context menu request.
    const QPoint cell = w.GridLocations->viewport()->mapTo(&w, MainWindow::CellPoint(w.GridLocations, 0, 1));
    QTest::mouseClick(w.windowHandle(), Qt::RightButton, {}, cell);
    // The menu is its own window; once it is exposed, actionGeometry gives real coordinates for
    // the click.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.RightMenu2)) << which;
    QAction* action = w.RightMenu2->actions().at(entry);
    QTest::mouseClick(w.RightMenu2, Qt::LeftButton, {}, w.RightMenu2->actionGeometry(action).center());
    const TripRequest& t = m.t->route.trip;
    // A stop is appended, so the last stop name is the one checked. Origin and destination have
    // their own fields.
    const std::string named = entry == 1 ? t.OriginName : entry == 3 ? t.DestinationName : t.StopNames.back();
    EXPECT_EQ(named, "Bodega Norte") << which;
    // Stops have no caption label; the origin uses Label[2] and the destination Label[5].
    if (entry != 2) {
      EXPECT_EQ(w.Label[entry == 1 ? 2 : 5]->text(), QStringLiteral("  Bodega Norte")) << which;
    }
  }
}

TEST(FmainPlaces, TheFilterKeyIsTheUpperCaseTextAndResetListsEveryPlace) {
  MainWindow m;
  Fmain& w = m.Open();
  MyLocations::PlacesList& places = m.t->places.locations;
  for (const char* name : {"Bodega Norte", "Almac\u00e9n", "Bodega Sur"})
    MyLocations::AddLocation(places, m.t->map->grid, m.t->core.counters, -100.f, 20.f, name, "", "255", 1);
  // Mixed-case typing in TextBox[0] appears upper-cased in TextBox[1] and in the places filter,
  // which keeps the two Bodega places.
  QTest::keyClicks(w.TextBox[0], QStringLiteral("bOdeGa"));
  EXPECT_EQ(w.TextBox[1]->text(), QStringLiteral("BODEGA"));
  EXPECT_EQ(places.Filter, "BODEGA");
  EXPECT_EQ(w.GridLocations->rowCount(), 2);
  // Focus stays in the box being typed in.
  EXPECT_TRUE(w.TextBox[0]->hasFocus());
  // Label[62] resets the filter: both boxes clear and all three places are listed again.
  QTest::mouseClick(w.Label[62], Qt::LeftButton);
  EXPECT_TRUE(w.TextBox[0]->text().isEmpty());
  EXPECT_TRUE(w.TextBox[1]->text().isEmpty());
  EXPECT_EQ(w.GridLocations->rowCount(), 3);
}

TEST(FmainPlaces, ANameShowsTheBalloonAndEditOpensThePlaceEditor) {
  MainWindow m;
  Fmain& w = m.Open();
  MyLocations::PlacesList& places = m.t->places.locations;
  MyLocations::AddLocation(places, m.t->map->grid, m.t->core.counters, -102.3f, 21.9f, "Bodega Norte", "", "255", 1);
  Click(w.GridLocations, 0, 1);
  // A click on the name opens the info balloon with Shown at -1, titled for a user point.
  // Label[21] is shown as its close control.
  EXPECT_EQ(w.InfoBalloon.Shown, -1);
  EXPECT_EQ(w.InfoBalloon.Title, "Punto del usuario");
  EXPECT_EQ(w.InfoBalloon.Text, "Bodega Norte");
  EXPECT_TRUE(w.Label[21]->isVisible());
  // The balloon's box, pale yellow, lies above and right of the place.
  const QPoint at(w.Map->width() / 2, w.Map->height() / 2);
  // A pixel 5 right and 45 above the map's centre, where the place is drawn, must have the
  // balloon's fill.
  EXPECT_EQ(w.Map->Picture().PixelAt(at.x() + 5, at.y() - 45), platform::gdi::RGB(250, 235, 140));
  // Clicking Label[21] closes the balloon and hides the label.
  QTest::mouseClick(w.Label[21], Qt::LeftButton);
  EXPECT_EQ(w.InfoBalloon.Shown, 0);
  EXPECT_FALSE(w.Label[21]->isVisible());

  bool opened = false;
  m.WhenModal<FormLocation>([](FormLocation& f) { EXPECT_EQ(f.TxtName->text(), QStringLiteral("Bodega Norte")); },
                            &opened);
  Click(w.GridLocations, 0, 3);
  EXPECT_TRUE(opened);
}

TEST(FmainPlaces, SearchOnTheMapFromTheMenuItsKeyAndTheToolbar) {
  MainWindow m;
  Fmain& w = m.Open();
  // Without a search server URL, the address window falls back to the local town and postal-code
  // search this test relies on.
  ASSERT_TRUE(m.t->core.product.ServerBaseUrl.isEmpty());
  for (int way = 0; way < 3; ++way) {
    bool opened = false;
    QString note, typed;
    // No server is set: a typed place is looked for among the map's towns and postal codes,
    // and that search says why.
    m.WhenModal<FormAddress>(
        [&](FormAddress& f) {
          EXPECT_EQ(f.LblTitle->text(), QStringLiteral("Buscar en el Mapa"));
          // showSearch is called with the search window, letting the test read the note and the
          // town text it was given.
          f.showSearch = [&](FormSearch& s) {
            // isVisibleTo tests the note's own visibility within the search window, whether or not
            // that window is on screen.
            note = s.LblNote->isVisibleTo(&s) ? s.LblNote->text() : QString();
            typed = s.TxtCity->text();
          };
          QTest::keyClicks(f.TxtAddress, QStringLiteral("culiacan"));
          QTest::keyClick(f.TxtAddress, Qt::Key_Return);
        },
        &opened);
    // Way 0 uses the menu action, way 1 Ctrl+B on the map, and way 2 toolbar button 2.
    if (way == 0) m.Menu("MenuBuscarDom")->trigger();
    if (way == 1) {
      w.activateWindow();
      // Ctrl+B is sent only after the window is active, so the shortcut reaches the map.
      ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
      QTest::keyClick(w.Map, Qt::Key_B, Qt::ControlModifier);
    }
    if (way == 2) QTest::mouseClick(w.Tool.at(2), Qt::LeftButton);
    EXPECT_TRUE(opened) << way;
    EXPECT_TRUE(note.startsWith(QStringLiteral("No hay un servidor de b\u00fasqueda configurado."))) << way;
    EXPECT_EQ(typed, QStringLiteral("culiacan")) << way;
    EXPECT_TRUE(m.t.boxes->messages.empty()) << way;  // no "try again" dead end
  }
}

// The map search run as the program runs it (Ctrl+B, no search server, the town list shown
// modally over the address window): Enter on the town list shows the selected town on the map,
// as a click on it does, and the list stays for more.
TEST(FmainPlaces, EnterOnTheMapSearchsTownListShowsTheSelectedTown) {
  MainWindow m;
  Fmain& w = m.Open();
  // Two towns named Culiacán, in different states, go into two town tables, so the list shows two
  // rows.
  m.t->map->cities.c31052 = {{-107.39f, 24.80f, "Culiac\u00e1n", "Sinaloa"}};
  m.t->map->cities.c31054 = {{-99.5f, 20.1f, "Culiac\u00e1n", "Guanajuato"}};
  bool addressOpened = false, searchOpened = false, stillOpen = false;
  int rows = 0, shown = 0;
  QString title;
  m.WhenModal<FormAddress>(
      [&](FormAddress& f) {
        // Registered inside the address window's callback, so it catches the town list that the
        // address window opens modally over itself.
        m.WhenModal<FormSearch>(
            [&](FormSearch& s) {
              rows = s.GridCities->rowCount();
              s.GridCities->setFocus();
              // Down moves from the first row to the second, so Enter shows the Guanajuato town.
              QTest::keyClick(s.GridCities, Qt::Key_Down);
              QTest::keyClick(s.GridCities, Qt::Key_Return);
              shown = w.InfoBalloon.Shown;
              title = QString::fromStdString(w.InfoBalloon.Title);
              // Read inside the callback, while the list is still modal, to prove Enter did not
              // close it.
              stillOpen = s.isVisible();
            },
            &searchOpened);
        QTest::keyClicks(f.TxtAddress, QStringLiteral("culiacan"));
        QTest::keyClick(f.TxtAddress, Qt::Key_Return);
      },
      &addressOpened);
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  QTest::keyClick(w.Map, Qt::Key_B, Qt::ControlModifier);
  ASSERT_TRUE(addressOpened);
  ASSERT_TRUE(searchOpened);
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(shown, -1);
  EXPECT_EQ(title, QStringLiteral("Culiac\u00e1n, Guanajuato"));
  EXPECT_TRUE(stillOpen);
}
