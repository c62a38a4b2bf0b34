// The route-point editor and the stops grid, driven through their controls offscreen.
#include "app/route/ui/FormStops.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include "app/core/CoreSettings.h"
#include "app/route/ui/StopsGrid.h"
#include "tests/app/core/CoreTestSupport.h"
#include "tests/support/TestEnv.h"

namespace {

// Builds a trip running from Guadalajara to Monterrey with `stops` stops, and hooks that record
// each call as a string in `calls`. deleteStop also really deletes the stop, so that later checks
// see the stops shift.
struct Editor {
  Editor(int stops = 3) {
    TripRequest& t = trip();
    t.OriginLon = -103.35f;
    t.OriginLat = 20.67f;
    t.OriginName = "Guadalajara";
    t.DestinationLon = -100.31f;
    t.DestinationLat = 25.68f;
    t.DestinationName = "Monterrey";
    // Stop k is placed at longitude -102 + k, latitude 22.
    for (int k = 1; k <= stops; ++k) Trip::SetStop(t, {"Parada " + std::to_string(k), -102.f + k, 22.f}, kPlacePoint);
    hooks.fillStopsGrid = [this] { calls.push_back("FillStopsGrid"); };
    // A set end is logged as black and an unset one as grey, for example "Origin [  Zapopan]
    // black".
    hooks.showEndName = [this](TripEnd end, const QString& caption, bool set) {
      calls.push_back(std::string(end == TripEnd::Origin ? "Origin" : "Destination") + " [" + caption.toStdString() +
                      "] " + (set ? "black" : "grey"));
    };
    hooks.updateRouteButtons = [this] { calls.push_back("UpdateRouteButtons"); };
    hooks.deleteStop = [this](int32_t k) {
      calls.push_back("DeleteStop " + std::to_string(k));
      Trip::DeleteStop(trip(), k);
    };
    hooks.paintInfo = [this] { calls.push_back("PaintInfo"); };
    hooks.focusMap = [this] { calls.push_back("FocusMap"); };
  }
  TripRequest& trip() { return t->route.trip; }
  // Kind 1 opens the origin, 2 a stop, 3 the destination; the index is read only for stops. Each
  // Open destroys the form from the previous call, so a test must stop using the old reference
  // before opening again.
  FormStops& Open(int16_t kind, int32_t index) {
    form = std::make_unique<FormStops>(*t, hooks);
    form->PopulateInfo(kind, index);
    form->show();
    QTest::qWait(10);
    return *form;
  }
  // The box's text is selected first, so that the typed keys replace it.
  void Type(QLineEdit* box, const QString& text) {
    box->selectAll();
    QTest::keyClicks(box, text);
  }
  bool Called(const std::string& c) const { return std::find(calls.begin(), calls.end(), c) != calls.end(); }

  coretest::TestApp t;
  FormStops::Hooks hooks;
  std::vector<std::string> calls;
  std::unique_ptr<FormStops> form;
};

}  // namespace

TEST(FormStops, EachKindHasItsCaptionsAndValues) {
  Editor e;
  // Stays are shown in hours: 90 minutes reads "1.5" and 30 minutes reads "0.5".
  e.trip().OriginStayMinutes = 90;
  e.trip().OriginLoad = 12.5;
  e.trip().StopStayMinutes[2] = 30;
  // Comments are stored with \r\n line ends and shown in the box with \n.
  e.trip().StopComments[2] = "Muelle 4\r\nTurno matutino";
  FormStops& o = e.Open(1, 0);
  EXPECT_EQ(o.windowTitle(), QStringLiteral("Origen"));
  EXPECT_EQ(o.LblTitle->text(), QStringLiteral("Origen de la ruta"));
  EXPECT_EQ(o.Label4->text(), QStringLiteral("Introduzca un nombre para identificar el origen de la ruta"));
  EXPECT_EQ(o.Label6->text(), QStringLiteral("Introduzca la cantidad de carga con que se inicia la ruta"));
  EXPECT_EQ(o.LblPickup->text(), QStringLiteral("Carga inicial"));
  // The origin has only a starting load, so the unload box and its label are hidden.
  EXPECT_FALSE(o.TxtUnload->isVisible());
  EXPECT_FALSE(o.LblDeliver->isVisible());
  EXPECT_EQ(o.TxtName->text(), QStringLiteral("Guadalajara"));
  EXPECT_EQ(o.TxtTime->text(), QStringLiteral("1.5"));
  EXPECT_EQ(o.TxtLoad->text(), QStringLiteral("12.5"));
  EXPECT_EQ(o.LblLoad->text(), QStringLiteral("Unidades"));  // no vehicle selected
  FormStops& s = e.Open(2, 2);
  EXPECT_EQ(s.windowTitle(), QStringLiteral("Parada 2"));
  EXPECT_EQ(s.LblTitle->text(), QStringLiteral("Parada 2"));
  EXPECT_EQ(s.LblPickup->text(), QStringLiteral("Cargar"));
  EXPECT_TRUE(s.TxtUnload->isVisible());
  EXPECT_EQ(s.TxtTime->text(), QStringLiteral("0.5"));
  EXPECT_EQ(s.TxtComments->toPlainText(), QStringLiteral("Muelle 4\nTurno matutino"));
  QTest::qWait(30);
  // A picture of the stop form is saved to the test output folder.
  s.grab().save(QString::fromStdString((tramanta::test::TestOutputDir() / "FormStops.png").string()));
  FormStops& d = e.Open(3, 0);
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Destino"));
  EXPECT_EQ(d.LblTitle->text(), QStringLiteral("Destino de la ruta"));
  EXPECT_EQ(d.Label6->text(), QStringLiteral("Introduzca las cantidades de carga y descarga en el destino de la ruta"));
  EXPECT_EQ(d.Label4->text(), QStringLiteral("Introduzca un nombre para identificar el destino de la ruta"));
}

// The time is entered in hours: "1,5" and "1.5" both give 90 minutes, "-2" is stored as 120, empty
// as 0, and spaces around or inside a number ("1 000") are allowed. Text around a number, or a mix
// of both separators as in "1.234,5", is refused.
TEST(FormStops, NumbersAreReadWholeOrRefused) {
  struct Case {
    const char* time;
    const char* load;
    double minutes;  // negative: refused
    double loaded;
  } cases[] = {
      {"1,5", "0", 90, 0},        {"1.5", "12,5", 90, 12.5}, {"-2", "", 120, 0}, {"", "3", 0, 3},
      {" 2 ", "1 000", 120, 1000}, {"2 h", "0", -1, 0},     {"ab", "0", -1, 0}, {"1", "1.234,5", -1, 0},
  };
  // Each case starts from a new editor, so that a refusal's single message box and unchanged
  // values are checked on their own.
  for (const Case& c : cases) {
    Editor e;
    FormStops& f = e.Open(2, 1);
    e.Type(f.TxtTime, QString::fromUtf8(c.time));
    e.Type(f.TxtLoad, QString::fromUtf8(c.load));
    QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    // On a refusal the form stays open and neither field is stored, even when only the load was
    // bad, as in the last case.
    if (c.minutes < 0) {
      EXPECT_TRUE(f.isVisible()) << c.time << " " << c.load;
      ASSERT_EQ(e.t.boxes->messages.size(), 1u);
      EXPECT_TRUE(e.t.boxes->messages[0].text.startsWith(QStringLiteral("Introduzca un valor num\u00e9rico v\u00e1lido")));
      EXPECT_EQ(e.trip().StopStayMinutes[1], 0);  // nothing stored
      EXPECT_EQ(e.trip().StopLoads[1], 0);
    } else {
      EXPECT_FALSE(f.isVisible()) << c.time;
      EXPECT_DOUBLE_EQ(e.trip().StopStayMinutes[1], c.minutes) << c.time;
      EXPECT_DOUBLE_EQ(e.trip().StopLoads[1], c.loaded) << c.load;
    }
  }
}

// 20 minutes is one third of an hour, shown to 15 digits. OK reads that text back, so the stored
// stay is 0.333333333333333 × 60, a little under 20.
TEST(FormStops, ATwentyMinuteStayShownInHoursComesBackAsTheSystemWroteIt) {
  Editor e;
  e.trip().DestinationStayMinutes = 20;
  FormStops& f = e.Open(3, 0);
  EXPECT_EQ(f.TxtTime->text(), QStringLiteral("0.333333333333333"));
  QTest::mouseClick(f.BtnOK, Qt::LeftButton);
  EXPECT_DOUBLE_EQ(e.trip().DestinationStayMinutes, 0.333333333333333 * 60);
}

// Changing only the time does not refill the grid; renaming a stop does, and the name is stored
// trimmed.
TEST(FormStops, NamesAreTrimmedAndOnlyARenamedStopRefillsTheGrid) {
  Editor e;
  FormStops& f = e.Open(2, 3);
  e.Type(f.TxtTime, QStringLiteral("1"));
  QTest::mouseClick(f.BtnOK, Qt::LeftButton);
  EXPECT_FALSE(e.Called("FillStopsGrid"));
  FormStops& g = e.Open(2, 3);
  e.Type(g.TxtName, QStringLiteral("  Aguascalientes  "));
  QTest::keyClick(g.TxtName, Qt::Key_Return);  // Enter saves
  EXPECT_EQ(e.trip().StopNames[3], "Aguascalientes");
  EXPECT_TRUE(e.Called("FillStopsGrid"));
  FormStops& o = e.Open(1, 0);
  e.Type(o.TxtName, QStringLiteral(" Zapopan "));
  QTest::mouseClick(o.BtnOK, Qt::LeftButton);
  EXPECT_EQ(e.trip().OriginName, "Zapopan");
  // A renamed origin is shown through showEndName in black with two leading spaces.
  EXPECT_TRUE(e.Called("Origin [  Zapopan] black"));
}

// With Confirm unset, deleting the origin clears it at once: no question is asked, the caption
// turns grey and the route buttons are updated.
TEST(FormStops, DeletingAskOnlyUnderTheConfirmationPreference) {
  Editor e;
  FormStops& f = e.Open(1, 0);
  QTest::mouseClick(f.BtnDelete, Qt::LeftButton);
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(e.trip().OriginLon, 0);
  EXPECT_TRUE(e.trip().OriginName.empty());
  EXPECT_TRUE(e.Called("Origin [  Buscar origen] grey"));
  EXPECT_TRUE(e.Called("UpdateRouteButtons"));
  EXPECT_TRUE(e.t.boxes->questions.empty());

  e.t->core.prefs[CoreSettings::Confirm] = 1;
  // The queued answer false declines the question, so the destination stays and the form keeps
  // focus on its name box.
  e.t.boxes->answers = {false};
  FormStops& d = e.Open(3, 0);
  QTest::mouseClick(d.BtnDelete, Qt::LeftButton);
  ASSERT_EQ(e.t.boxes->questions.size(), 1u);
  EXPECT_EQ(e.t.boxes->questions[0].text, QStringLiteral("\u00bfEst\u00e1 seguro que desea eliminar el destino de la ruta?"));
  EXPECT_TRUE(d.isVisible());
  EXPECT_TRUE(d.TxtName->hasFocus());
  EXPECT_NE(e.trip().DestinationLon, 0);

  e.t.boxes->answers = {true};
  // Confirmed, stop 2 is deleted through the hook, stop 3 moves into slot 2, and focus returns to
  // the map last.
  FormStops& s = e.Open(2, 2);
  QTest::mouseClick(s.BtnDelete, Qt::LeftButton);
  EXPECT_EQ(e.t.boxes->questions.back().text, QStringLiteral("\u00bfEst\u00e1 seguro que desea eliminar esta parada?"));
  EXPECT_TRUE(e.Called("DeleteStop 2"));
  EXPECT_EQ(e.trip().StopNames[2], "Parada 3");
  EXPECT_EQ(e.calls.back(), "FocusMap");
}

TEST(FormStops, EscapeKeepsTheRequestAndCommentsStopAtFourLines) {
  Editor e;
  FormStops& f = e.Open(2, 1);
  e.Type(f.TxtLoad, QStringLiteral("7"));
  // Escape closes the form without storing the typed 7.
  QTest::keyClick(f.TxtLoad, Qt::Key_Escape);
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(e.trip().StopLoads[1], 0);
  FormStops& g = e.Open(2, 1);
  g.TxtComments->setFocus();
  // Four lines each end with Return, yet the box holds only the four lines: the last Return adds
  // no fifth.
  for (const char* line : {"uno", "dos", "tres", "cuatro"}) {
    QTest::keyClicks(g.TxtComments, QString::fromLatin1(line));
    QTest::keyClick(g.TxtComments, Qt::Key_Return);
  }
  EXPECT_EQ(g.TxtComments->toPlainText(), QStringLiteral("uno\ndos\ntres\ncuatro"));
  QTest::mouseClick(g.BtnOK, Qt::LeftButton);
  EXPECT_EQ(e.trip().StopComments[1], "uno\r\ndos\r\ntres\r\ncuatro");
}

TEST(StopsGrid, ListsTheStopsThenTheAddRowAndKeepsTheLastRowsInView) {
  coretest::QtApp();
  struct Case {
    int stops;
    int top;
  } cases[] = {{0, 0}, {3, 0}, {4, 1}, {5, 2}};
  for (const Case& c : cases) {
    TripRequest t;
    for (int k = 1; k <= c.stops; ++k) Trip::SetStop(t, {"S" + std::to_string(k), -100.f - k, 20.f}, kPlacePoint);
    QTableWidget grid(0, 5);
    grid.resize(500, 4 * 22 + 2);
    grid.show();
    StopsGrid::FillStopsGrid(&grid, t);
    QTest::qWait(10);
    ASSERT_EQ(grid.rowCount(), c.stops + 1);
    // The last row offers the next stop number with "Agregar nueva parada" and leaves column 3
    // empty.
    EXPECT_EQ(grid.item(c.stops, 0)->text(), QStringLiteral(" Parada ") + QString::number(c.stops + 1));
    EXPECT_EQ(grid.item(c.stops, 1)->text(), QStringLiteral("   Agregar nueva parada"));
    EXPECT_TRUE(grid.item(c.stops, 3)->text().isEmpty());
    if (c.stops > 0) {
      EXPECT_EQ(grid.item(0, 1)->text(), QStringLiteral("  S1"));
      EXPECT_EQ(grid.item(0, 2)->text(), QStringLiteral(" + Info"));
      EXPECT_EQ(grid.item(0, 3)->text(), QStringLiteral("1"));
      EXPECT_EQ(grid.item(0, 4)->text(), QStringLiteral("  Eliminar"));
      // A stop row shows its name with two leading spaces, "+ Info", 1 in column 3 for the first
      // stop, and "Eliminar"; column 0 is drawn in grey.
      EXPECT_EQ(grid.item(0, 0)->foreground().color(), QColor(100, 100, 100));
    }
    EXPECT_EQ(grid.rowAt(1), c.top) << c.stops;
  }
}
