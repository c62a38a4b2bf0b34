// The route tab's options, route buttons, their colours and the route ends' links, and a route
// calculated from the window against the recording engine fakes, shown on the results tab.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMenu>
#include <QStyleHints>
#include <utility>

#include "app/core/CoreSettings.h"
#include "app/mainwindow/MapPicture.h"
#include "app/places/ui/FormAddress.h"
#include "app/places/ui/FormSearch.h"
#include "app/map/ViewTransform.h"
#include "app/map/interaction/MapGestures.h"
#include "app/reports/ui/ReportForms.h"
#include "app/route/ui/FormStops.h"
#include "app/vehicles/ui/FormVehicle2.h"
#include "app/views/ui/FormContour.h"
#include "app/views/ui/FormDirections.h"
#include "app/views/ui/FormSCT.h"
#include "tests/app/mainwindow/MainWindowFixture.h"
#include "tests/app/route/RouteTestSupport.h"

using mainwindowtest::MainWindow;
using namespace platform::automation;

namespace {

const QColor kHover(207, 207, 207);

void Move(QWidget* w) {
  QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), QPointF(3, 3), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &move);
}

void Ends(Fmain& w) {
  w.SetRoutePoint(Places::RoutePoint::Origin, -103.35f, 20.67f, "Guadalajara");
  w.SetRoutePoint(Places::RoutePoint::Destination, -100.31f, 25.68f, "Monterrey");
}

}  // namespace

TEST(FmainOptions, EachOptionIsCopiedIntoTheTripOnlyAfterStartUp) {
  struct Case {
    int box;
    int16_t TripRequest::*field;
  } cases[] = {{0, &TripRequest::AvoidTolls},
               {2, &TripRequest::AvoidFerries},
               {3, &TripRequest::TruckRouting},
               {14, &TripRequest::NomOptimisation},
               {11, &TripRequest::OptimiseStopOrder}};
  for (const Case& c : cases) {
    MainWindow m;
    Fmain& w = m.Open();
    m.t->core.StartupInProgress = 1;
    m.t->route.NetworkReady = QStringLiteral("1");
    m.t->route.trip.*c.field = 0;
    w.Check[c.box]->click();
    EXPECT_EQ(m.t->route.trip.*c.field, 0) << c.box;
    EXPECT_EQ(m.t->route.NetworkReady, QStringLiteral("1"));
    m.t->core.StartupInProgress = 0;
    w.Check[c.box]->click();  // unchecked again: 0
    w.Check[c.box]->click();
    EXPECT_EQ(m.t->route.trip.*c.field, 1) << c.box;
    EXPECT_EQ(m.t->route.NetworkReady, QStringLiteral("0"));
    EXPECT_TRUE(w.Map->hasFocus());
  }
}

TEST(FmainOptions, CloseRoadModeLastsWhileTheBoxIsDisabled) {
  MainWindow m;
  Fmain& w = m.Open();
  m.t->route.NetworkReady = QStringLiteral("1");
  w.Check[1]->click();
  EXPECT_FALSE(w.Check[1]->isEnabled());
  EXPECT_TRUE(w.Check[1]->isChecked());
  EXPECT_EQ(m.t->route.NetworkReady, QStringLiteral("0"));
  ASSERT_EQ(m.boxes->messages.size(), 1u);
  EXPECT_EQ(m.boxes->messages[0].text, QStringLiteral("Haga click sobre la carretera que desea cerrar."));
  EXPECT_EQ(m.boxes->messages[0].title, QStringLiteral("Mensaje"));
  w.LeaveCloseRoadMode();  // the click on the map ends it
  EXPECT_TRUE(w.Check[1]->isEnabled());
  EXPECT_FALSE(w.Check[1]->isChecked());
  EXPECT_EQ(m.boxes->messages.size(), 1u);  // unchecking does nothing more
}

TEST(FmainOptions, ResetFromTheMenuTheButtonAndItsLabelGiveTheSameResult) {
  for (int way = 0; way < 3; ++way) {
    MainWindow m;
    Fmain& w = m.Open();
    int paints = 0;
    m.t->map->options.countPaint = [&] { ++paints; };
    Ends(w);
    w.SetRoutePoint(Places::RoutePoint::Stop, -102.3f, 21.9f, "Aguascalientes");
    m.t->route.result.RouteCalculated = -1;
    if (way == 0) m.Menu("MenuBorrarRuta")->trigger();
    if (way == 1) QTest::mouseClick(w.BtnReset, Qt::LeftButton, {}, QPoint(2, 2));
    if (way == 2) QTest::mouseClick(w.BtnReset->label, Qt::LeftButton);
    EXPECT_EQ(m.t->route.trip.OriginLon, 0) << way;
    EXPECT_EQ(Trip::StopCount(m.t->route.trip), 0);
    EXPECT_EQ(m.t->route.result.RouteCalculated, 0);
    EXPECT_EQ(w.Label[2]->text(), QStringLiteral("  Buscar origen"));
    EXPECT_EQ(w.GridStops->rowCount(), 1);
    EXPECT_FALSE(w.BtnCalculate->isEnabled());
    EXPECT_EQ(paints, 1);
  }
}

TEST(FmainOptions, ButtonsTakeTheHoverColourOnceAndTheTabBackgroundRestoresThem) {
  MainWindow m;
  Fmain& w = m.Open();
  Ends(w);
  Move(w.BtnCalculate);
  EXPECT_EQ(FmainWidgets::BackColour(w.BtnCalculate), kHover);
  EXPECT_EQ(FmainWidgets::BackColour(w.BtnCalculate->label), kHover);
  Move(w.BtnCalculate->label);  // from the button to its label: the colour stays
  EXPECT_EQ(FmainWidgets::BackColour(w.BtnCalculate), kHover);
  Move(w.BtnReset->label);
  Move(w.Tabs->widget(0));
  for (FmainWidgets::PictureButton* b : {w.BtnCalculate, w.BtnReset}) {
    EXPECT_EQ(FmainWidgets::BackColour(b), QColor(232, 232, 232));
    EXPECT_EQ(FmainWidgets::BackColour(b->label), QColor(232, 232, 232));
  }
}

TEST(FmainOptions, TheRouteEndsLinksFollowTheirPoints) {
  MainWindow m;
  Fmain& w = m.Open();
  EXPECT_FALSE(w.Label[13]->isVisible());
  EXPECT_FALSE(w.BtnCalculate->isEnabled());
  EXPECT_FALSE(m.Menu("MenuCalcularRuta")->isEnabled());
  w.Label_Click(13);
  ASSERT_EQ(m.boxes->messages.size(), 1u);
  EXPECT_EQ(m.boxes->messages[0].text,
            QStringLiteral("No se ha seleccionado el origen de la ruta.\r\nHaga click derecho sobre el mapa para "
                           "seleccionar el origen de la ruta.\r\nTambi\u00e9n puede utilizar la herramienta de "
                           "b\u00fasqueda."));
  w.Label_Click(47);
  EXPECT_EQ(m.boxes->messages[1].text,
            QStringLiteral("Haga click derecho sobre el mapa para seleccionar el destino de la ruta.\r\nTambi\u00e9n "
                           "puede utilizar la herramienta de b\u00fasqueda."));
  Ends(w);
  for (int l : {13, 14, 46, 47}) EXPECT_TRUE(w.Label[l]->isVisible()) << l;
  EXPECT_TRUE(w.BtnCalculate->isEnabled());
  EXPECT_TRUE(m.Menu("MenuCalcularRuta")->isEnabled());
  EXPECT_EQ(w.Label[5]->text(), QStringLiteral("  Monterrey"));
  EXPECT_EQ(w.Label[5]->palette().color(QPalette::WindowText), QColor(0, 0, 0));

  bool opened = false;
  m.WhenModal<FormStops>([](FormStops& f) { EXPECT_EQ(f.TxtName->text(), QStringLiteral("Monterrey")); }, &opened);
  QTest::mouseClick(w.Label[14], Qt::LeftButton);
  EXPECT_TRUE(opened);

  m.t->core.prefs[CoreSettings::Confirm] = 1;
  m.boxes->answers = {false, true};
  QTest::mouseClick(w.Label[46], Qt::LeftButton);
  EXPECT_EQ(m.boxes->questions.back().text, QStringLiteral("\u00bfEst\u00e1 seguro que desea eliminar el origen de la ruta?"));
  EXPECT_NE(m.t->route.trip.OriginLon, 0);
  QTest::mouseClick(w.Label[46], Qt::LeftButton);
  EXPECT_EQ(m.t->route.trip.OriginLon, 0);
  EXPECT_EQ(w.Label[2]->text(), QStringLiteral("  Buscar origen"));
  EXPECT_EQ(w.Label[2]->palette().color(QPalette::WindowText), QColor(200, 200, 200));
  EXPECT_FALSE(w.Label[13]->isVisible());
  EXPECT_FALSE(w.BtnCalculate->isEnabled());
  EXPECT_NE(m.t->route.trip.DestinationLon, 0);
}

namespace {

const char* kMif = "Version 300\r\nData\r\nNone\r\nPline 3\r\n-103.3 20.6\r\n-101.5 23\r\n-100.3 25.6\r\nNone\r\n";
const char* kMid =
    "1,\"Origen\",0,0,\"0:00\",0,0,0,-1\r\n"
    "0,\"Uno||1||ET||-1||0||0||15||0\",10,10,\"0:00\",12.5,12.5,75,90\r\n"
    "2,\"Destino\",0,10,\"0:10\",0,12.5,0,-3\r\n";

// The engine fakes answering as a working engine does: a network, a snap for every point and a
// route output written where it is asked for.
void WorkingEngine(routetest::FakeEngine& engine) {
  engine.On(kvnet::NetMember::Identifier, [](std::span<Variant>, Variant& r) { r = Variant(int32_t(77)); });
  engine.On(kvnet::NetMember::Coordinate2Location, [](std::span<Variant> a, Variant& r) {
    a[2].Target() = Variant(static_cast<int32_t>(std::lround(-a[0].ToR8() * 10)));
    a[3].Target() = Variant(0.5);
    r = Variant(int32_t(0));
  });
  engine.On(kvnet::NetMember::Coordinate2LocationSimple, [](std::span<Variant> a, Variant& r) {
    a[2].Target() = Variant(static_cast<int32_t>(std::lround(-a[0].ToR8() * 1000)));
    a[3].Target() = Variant(0.5);
    r = Variant(int32_t(0));
  });
  engine.On(kvnet::CalcMember::RouteList, [](std::span<Variant> a, Variant& r) {
    tramanta::test::WriteFileBytes(a[0].ToBStr() + ".mif", kMif);
    tramanta::test::WriteFileBytes(a[0].ToBStr() + ".mid", kMid);
    a[10].Target() = Variant(12.5);
    a[11].Target() = Variant(10.0);
    r = Variant(int32_t(0));
  });
}

}  // namespace

// A double-click on a result of the origin's town list: its first click picks the row and closes
// the windows, and its second lands on the main window, here on the origin's "Eliminar" that lay
// beneath the row. It picks the row once and does nothing else: no question, no deleted origin.
// A press that Qt would not pair with the pick's click is the user's own and goes through.
TEST(FmainOptions, ADoubleClickOnASearchResultPicksItOnceAndNothingBeneathIt) {
  MainWindow m;
  Fmain& w = m.Open();
  m.t->map->cities.c31052 = {{-107.39f, 24.80f, "Culiac\u00e1n", "Sinaloa"}};
  m.t->core.prefs[CoreSettings::Confirm] = 1;
  Ends(w);
  ASSERT_TRUE(w.Label[46]->isVisible());
  const QPoint target = w.Label[46]->mapToGlobal(w.Label[46]->rect().center());
  QWindow* main = w.windowHandle();
  const QPoint eliminar = main->mapFromGlobal(target);
  ASSERT_EQ(w.childAt(eliminar), w.Label[46]);
  // How the row is picked: by a click on it, its button held hold ms, or by Enter after a click
  // beside it, in the grid's empty area.
  enum class Pick { Click, EnterAfterAClickBesideTheRow };
  // The origin's town list, moved so that the point clicked lies over the origin's "Eliminar",
  // and the pick: the times of its click's press and release on the test clock.
  auto pick = [&](Pick how = Pick::Click, int hold = 1) {
    bool addressOpened = false, searchOpened = false, closed = false;
    std::pair<quint64, quint64> clicked;
    m.WhenModal<FormAddress>(
        [&](FormAddress& f) {
          m.WhenModal<FormSearch>(
              [&](FormSearch& s) {
                ASSERT_EQ(s.GridCities->rowCount(), 1);
                const QRect row = s.GridCities->visualRect(s.GridCities->model()->index(0, 0));
                const QPoint at = how == Pick::Click ? row.center() : row.center() + QPoint(0, 3 * row.height());
                ASSERT_EQ(s.GridCities->indexAt(at).isValid(), how == Pick::Click);
                s.move(s.pos() + target - s.GridCities->viewport()->mapToGlobal(at));
                ASSERT_EQ(s.GridCities->viewport()->mapToGlobal(at), target);
                QWindow* window = s.windowHandle();
                QTest::mousePress(window, Qt::LeftButton, {}, window->mapFromGlobal(target));
                clicked.first = QTest::lastMouseTimestamp;
                QTest::mouseRelease(window, Qt::LeftButton, {}, window->mapFromGlobal(target), hold);
                clicked.second = QTest::lastMouseTimestamp - QTest::mouseDoubleClickInterval;
                if (how == Pick::EnterAfterAClickBesideTheRow) {
                  ASSERT_TRUE(s.isVisible());
                  s.GridCities->setCurrentCell(0, 0);
                  QTest::keyClick(s.GridCities, Qt::Key_Return);
                }
                closed = !s.isVisible();
              },
              &searchOpened);
          QTest::keyClicks(f.TxtAddress, QStringLiteral("culiacan"));
          QTest::keyClick(f.TxtAddress, Qt::Key_Return);
        },
        &addressOpened);
    QTest::mouseClick(w.Label[2], Qt::LeftButton);
    EXPECT_TRUE(addressOpened && searchOpened && closed);
    EXPECT_EQ(w.Label[2]->text(), QStringLiteral("  Culiac\u00e1n, Sinaloa"));
    return clicked;
  };

  // The second click, a few milliseconds after the first, where the row was.
  QTest::lastMouseTimestamp = pick().second;
  QTest::mousePress(main, Qt::LeftButton, {}, eliminar, 20);
  QTest::mouseRelease(main, Qt::LeftButton, {}, eliminar);
  ASSERT_TRUE(m.boxes->questions.empty());
  ASSERT_FLOAT_EQ(m.t->route.trip.OriginLon, -107.39f);
  EXPECT_EQ(w.Label[2]->text(), QStringLiteral("  Culiac\u00e1n, Sinaloa"));
  // A click after the double-click time is the user's own again.
  m.boxes->answers = {false};
  QTest::mouseClick(main, Qt::LeftButton, {}, eliminar);
  ASSERT_EQ(m.boxes->questions.size(), 1u);
  EXPECT_EQ(m.boxes->questions[0].text, QStringLiteral("\u00bfEst\u00e1 seguro que desea eliminar el origen de la ruta?"));

  // So is one at the same point after the double-click time, straight after a pick.
  m.boxes->answers = {false};
  pick();
  QTest::mouseClick(main, Qt::LeftButton, {}, eliminar);
  ASSERT_EQ(m.boxes->questions.size(), 2u);

  // And a click elsewhere straight after a pick.
  QTest::lastMouseTimestamp = pick().second;
  QCheckBox* tolls = w.Check.at(0);
  const bool avoided = tolls->isChecked();
  const QPoint indicator(tolls->height() / 2, tolls->height() / 2);
  QTest::mouseClick(main, Qt::LeftButton, {}, main->mapFromGlobal(tolls->mapToGlobal(indicator)), 20);
  EXPECT_NE(tolls->isChecked(), avoided);
  EXPECT_EQ(m.boxes->questions.size(), 2u);

  // Presses where the row was that are no second click of the pick's: each asks as usual.
  const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
  struct Later {
    const char* what;
    Pick how;
    int hold;                // ms the pick's button is held
    Qt::MouseButton button;  // of the press after the pick
    int after;               // ms from the pick's release
  };
  const Later later[] = {
      {"the right button 100 ms after a left pick", Pick::Click, 1, Qt::RightButton, 99},
      {"150 ms after a slow pick's release, past the double-click time of its press", Pick::Click, interval - 100,
       Qt::LeftButton, 150},
      {"after a click beside the row and a pick by Enter", Pick::EnterAfterAClickBesideTheRow, 1, Qt::LeftButton, 20},
  };
  for (const Later& l : later) {
    SCOPED_TRACE(l.what);
    m.boxes->answers = {false};
    const size_t asked = m.boxes->questions.size();
    QTest::lastMouseTimestamp = pick(l.how, l.hold).second;
    QTest::mousePress(main, l.button, {}, eliminar, l.after);
    QTest::mouseRelease(main, l.button, {}, eliminar);
    EXPECT_EQ(m.boxes->questions.size(), asked + 1);
    EXPECT_FLOAT_EQ(m.t->route.trip.OriginLon, -107.39f);
  }

  // And the second click of a slow double-click, within the double-click time of the first
  // click's press, is still dropped.
  const size_t asked = m.boxes->questions.size();
  QTest::lastMouseTimestamp = pick(Pick::Click, interval / 2).second;
  QTest::mousePress(main, Qt::LeftButton, {}, eliminar, interval / 4);
  QTest::mouseRelease(main, Qt::LeftButton, {}, eliminar);
  EXPECT_EQ(m.boxes->questions.size(), asked);
}

TEST(FmainOptions, APostalCodeFoundGoesInFrontOfTheRoutePointsName) {
  MainWindow m;
  Fmain& w = m.Open();
  MapView::MapState& map = *m.t->map;
  map.cities.c31051 = {{-103.35f, 20.67f, "Guadalajara", "Jalisco"}};
  MapView::CenterMapAt(map.view, -103.35f, 20.67f, Places::kFoundScale, map.map);
  const int32_t x = MapView::LonToMapX(map.view, -103.35f), y = MapView::LatToMapY(map.view, 20.67f);
  const TripRequest& t = m.t->route.trip;
  w.SetRoutePointAt(Places::RoutePoint::Origin, x, y, "CP: 44100, ");
  EXPECT_EQ(t.OriginName, "CP: 44100, Guadalajara, Jalisco");
  EXPECT_EQ(w.Label[2]->text(), QStringLiteral("  CP: 44100, Guadalajara, Jalisco"));
  w.SetRoutePointAt(Places::RoutePoint::Stop, x, y, "CP: 44100, ");
  ASSERT_EQ(t.StopNames.size(), 2u);
  EXPECT_EQ(t.StopNames[1], "CP: 44100, Guadalajara, Jalisco");
  bool listed = false;
  for (int r = 0; r < w.GridStops->rowCount(); ++r)
    for (int c = 0; c < w.GridStops->columnCount(); ++c)
      if (const QTableWidgetItem* i = w.GridStops->item(r, c)) listed = listed || i->text().contains("CP: 44100, ");
  EXPECT_TRUE(listed);  // the stops grid shows the new name
  // A town found by name keeps the name the map gives it.
  w.SetRoutePointAt(Places::RoutePoint::Destination, x, y, "");
  EXPECT_EQ(t.DestinationName, "Guadalajara, Jalisco");
}

TEST(FmainCalculation, ACalculatedRouteIsShownAndItsReportsEnabled) {
  MainWindow m;
  routetest::FakeEngine engine(m.t->route);
  WorkingEngine(engine);
  m.Vehicles({{"Torton", 3}});
  m.t->core.WizardStep = 9;
  m.t->core.prefs[CoreSettings::SwitchTabs] = 1;
  Fmain& w = m.Open();
  EXPECT_TRUE(w.ImgHideTrip->isVisible() || w.Tabs->currentIndex() != 1);
  Ends(w);
  QTest::mouseClick(w.BtnCalculate->label, Qt::LeftButton);

  const RouteResult& r = m.t->route.result;
  ASSERT_EQ(r.RouteCalculated, -1);
  EXPECT_EQ(r.Vehicle.name, "Torton");
  EXPECT_FALSE(engine.Matching("KVnet.NWLoad").empty());
  EXPECT_EQ(w.Tabs->currentIndex(), 1);
  EXPECT_FALSE(w.ImgHideTrip->isVisible());
  EXPECT_FALSE(w.ProgressPanel->isVisible());
  EXPECT_TRUE(w.Tabs->isEnabled());
  EXPECT_TRUE(w.MenuFile->menuAction()->isEnabled());
  EXPECT_EQ(w.LblTitle[0]->text(), QStringLiteral("Guadalajara"));
  EXPECT_EQ(w.LblTitle[4]->text(), QStringLiteral("Monterrey"));
  EXPECT_EQ(w.LblTitle[3]->text(), QStringLiteral("Sin paradas intermedias"));
  EXPECT_EQ(w.LblDistance->text(), QString::fromStdString(r.TotalKmText));
  EXPECT_FALSE(w.LblDistance->text().isEmpty());
  EXPECT_FALSE(w.PictureBox12->pixmap().isNull());
  EXPECT_TRUE(m.Menu("MenuZoomTrip")->isEnabled());
  EXPECT_TRUE(m.Menu("MenuExportRoute1")->isEnabled());
  EXPECT_TRUE(m.Menu("MenuExportRoute2")->isEnabled());
  // Every report of the list is offered, and every export button.
  for (int i = 1; i <= 12; ++i) EXPECT_TRUE(w.BtnReport[i]->isEnabled()) << i;
  for (QPushButton* b : {w.BtnTxt, w.BtnExcel, w.BtnPrint, w.BtnPDF}) EXPECT_TRUE(b->isEnabled());
  // The PDF report's and the quote's windows, one at a time.
  w.LblReport_Click(5);
  ASSERT_TRUE(w.formReport1);
  EXPECT_TRUE(w.formReport1->isVisible());
  w.LblReport_Click(1);
  ASSERT_TRUE(w.formQuote);
  EXPECT_TRUE(w.formQuote->isVisible());
  EXPECT_TRUE(!w.formReport1 || !w.formReport1->isVisible());
  w.UnloadResultWindows();
  EXPECT_TRUE(m.Menu("MenuExportRoute1")->isEnabled());

  // The report list: hover, then the route's vehicle window; Escape in the filter box closes it.
  Move(w.LblReport[4]);
  EXPECT_EQ(FmainWidgets::BackColour(w.LblReport[4]), kHover);
  EXPECT_EQ(FmainWidgets::BackColour(w.BtnReport[7]), QColor(224, 224, 224));
  QTest::mouseClick(w.LblReport[4], Qt::LeftButton);
  ASSERT_TRUE(w.formVehicle2);
  EXPECT_TRUE(w.formVehicle2->isVisible());
  EXPECT_EQ(w.formVehicle2->TxtName->text(), QStringLiteral("Torton"));
  EXPECT_EQ(FmainWidgets::BackColour(w.LblReport[4]), QColor(232, 232, 232));
  Move(w.Tabs->widget(1));
  for (const auto& [i, label] : w.LblReport) EXPECT_EQ(FmainWidgets::BackColour(label), QColor(224, 224, 224)) << i;
  QTest::keyClick(w.TextBox[0], Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(w.formVehicle2);

  // The origin's title centres the map on the itinerary's first item.
  QTest::mouseClick(w.LblTitle[0], Qt::LeftButton);
  EXPECT_EQ(m.t->map->view.Scale, Places::kFoundScale);
  EXPECT_NEAR(MapView::MapXToLon(m.t->map->view, m.t->map->map.Width / 2), r.Itinerary[1].Lon, 1e-3);
  m.SaveShot(w, "fmain-results-calculated.png");

  // The itinerary, then the alerts and the profile: opening one result window closes the other.
  QTest::mouseClick(w.LblReport[2], Qt::LeftButton);
  ASSERT_TRUE(w.formDirections);
  EXPECT_EQ(w.formDirections->GridDirections->rowCount(), UpperBound(r.Itinerary));
  QTest::mouseClick(w.LblReport[8], Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(w.formDirections);
  ASSERT_TRUE(w.formSCT);
  QTest::mouseClick(w.LblReport[7], Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(w.formSCT);
  ASSERT_TRUE(w.formContour);
  EXPECT_TRUE(w.isEnabled());  // unlocked once the profile is drawn

  // The vehicle title opens the same window; a reset closes it and clears the tab.
  QTest::mouseClick(w.LblTitle[1], Qt::LeftButton);
  ASSERT_TRUE(w.formVehicle2);
  w.BtnReset_Click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(w.formVehicle2);
  EXPECT_TRUE(w.LblTitle[0]->text().isEmpty());
  EXPECT_EQ(w.LblDistance->text(), QStringLiteral("0 Kms"));
  EXPECT_EQ(w.LblCost[10]->text(), QStringLiteral("$ 0.00"));
  EXPECT_FALSE(w.BtnReport[4]->isEnabled());
  EXPECT_FALSE(m.Menu("MenuZoomTrip")->isEnabled());
  EXPECT_FALSE(m.Menu("MenuExportRoute1")->isEnabled());
  EXPECT_FALSE(m.Menu("MenuExportRoute2")->isEnabled());
}

// The origin's pin grabbed by its head (well above the point itself) and dragged: the origin
// moves by the pointer's travel, the route is calculated again, and the map does not pan.
TEST(FmainCalculation, DraggingARouteMarkerByItsHeadMovesItsPointAndRecalculates) {
  MainWindow m;
  routetest::FakeEngine engine(m.t->route);
  WorkingEngine(engine);
  m.Vehicles({{"Torton", 3}});
  m.t->core.WizardStep = 9;
  Fmain& w = m.Open();
  Ends(w);
  QTest::mouseClick(w.BtnCalculate->label, Qt::LeftButton);
  ASSERT_EQ(m.t->route.result.RouteCalculated, -1);
  ASSERT_EQ(engine.Matching("KVcalc.RouteList").size(), 1u);
  // The origin in the middle of the map, drawn as its pin.
  MapView::ViewTransform& v = m.t->map->view;
  const int tpp = m.t->map->TwipsPerPixelX;
  const QPoint foot(w.Map->width() / 2, w.Map->height() / 2);
  TripRequest& trip = m.t->route.trip;
  trip.OriginLon = static_cast<float>(MapView::MapXToLon(v, foot.x() * tpp));
  trip.OriginLat = static_cast<float>(MapView::MapYToLat(v, foot.y() * tpp));
  w.PaintInfo();
  const MapView::ViewTransform before = v;
  const QPoint head = foot - QPoint(0, 22);  // the pin's round head, 22 pixels above its point
  QTest::mouseMove(w.Map, head + QPoint(0, 10));
  QTest::mouseMove(w.Map, head);
  EXPECT_EQ(w.Gestures().dragMode, MapGestures::DragMode::Manual);
  QTest::mousePress(w.Map, Qt::LeftButton, {}, head);
  QTest::mouseMove(w.Map, head + QPoint(30, 20));
  QTest::mouseMove(w.Map, head + QPoint(60, 40));
  QTest::mouseRelease(w.Map, Qt::LeftButton, {}, head + QPoint(60, 40));
  EXPECT_EQ(v.OffsetX, before.OffsetX);  // not panned
  EXPECT_EQ(v.OffsetY, before.OffsetY);
  // The point moved with the pointer: 60 pixels right (and the 20 twips a drop adds), 40 down.
  EXPECT_NEAR(MapView::LonToMapX(v, trip.OriginLon), (foot.x() + 60) * tpp + 20, 2);
  EXPECT_NEAR(MapView::LatToMapY(v, trip.OriginLat), (foot.y() + 40) * tpp, 2);
  EXPECT_EQ(engine.Matching("KVcalc.RouteList").size(), 2u);
  EXPECT_EQ(m.t->route.result.RouteCalculated, -1);
}

TEST(FmainCalculation, AFailedCalculationLeavesTheWindowUnlockedAndNoRoute) {
  MainWindow m;
  routetest::FakeEngine engine(m.t->route);  // answers nothing: no route output
  m.Vehicles({{"Torton", 3}});
  m.t->core.WizardStep = 9;
  Fmain& w = m.Open();
  Ends(w);
  m.Menu("MenuCalcularRuta")->trigger();
  EXPECT_EQ(m.t->route.result.RouteCalculated, 0);
  EXPECT_TRUE(w.Tabs->isEnabled());
  EXPECT_FALSE(w.ProgressPanel->isVisible());
  EXPECT_FALSE(w.BtnReport[4]->isEnabled());
  EXPECT_FALSE(m.boxes->messages.empty());
}
