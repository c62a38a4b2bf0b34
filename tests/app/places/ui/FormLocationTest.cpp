/*
 * Tests the place editor. PopulateInfo fills it for a new place, proposing the next number as its
 * name, or for an existing place read from the stored list. OK checks both coordinates, stores the
 * place and refills the grid, and Delete asks first when confirmations are on. Each Editor holds a
 * fresh app and host, and add stores a place at a given point with a two-line CRLF description.
 */
#include "app/places/ui/FormLocation.h"

#include <gtest/gtest.h>

#include <QTest>

#include "app/core/CoreSettings.h"
#include "tests/app/core/CoreTestSupport.h"
#include "tests/app/places/FakePlacesHost.h"
#include "tests/app/places/ui/WindowShot.h"

using placestest::FakePlacesHost;

namespace {

struct Editor {
  coretest::TestApp t;
  FakePlacesHost host;
  FormLocation form{*t, host};
  MyLocations::PlacesList& places() { return t->places.locations; }
  // Each added place takes the next number in the list and advances the location counter passed
  // in.
  void add(const std::string& name, float lon = -100.f, float lat = 20.f) {
    MyLocations::AddLocation(places(), t->map->grid, t->core.counters, lon, lat, name, "desc\r\nline 2", "255", 0);
  }
  void type(QLineEdit* box, const QString& text) {
    box->clear();
    QTest::keyClicks(box, text);
  }
  void save() { QTest::mouseClick(form.BtnOK, Qt::LeftButton); }
};

}  // namespace

TEST(FormLocation, ANewPlaceIsProposedByNumberAndSavedWestAndNorth) {
  Editor e;
  for (int i = 0; i < 7; ++i) e.add("P" + std::to_string(i));
  // Deleting blanks places 2 and 5 without renumbering. The count stays 7, the new place is
  // offered as number 8, and after saving the grid lists 8 - 2 = 6 rows.
  MyLocations::DeleteLocation(e.places(), 2);
  MyLocations::DeleteLocation(e.places(), 5);
  e.host.calls.clear();
  e.t->core.prefs[CoreSettings::SwitchTabs] = 1;
  // Mode 1 is a new place: the given point, colour and description fill the boxes, and the index 8
  // gives the proposed name.
  e.form.PopulateInfo(-99.13f, 19.43f, e.places().Count() + 1, 1, "65280", 1, "Centro, Cuauht\u00e9moc");
  e.form.show();
  EXPECT_EQ(e.form.windowTitle(), "Punto del Usuario");
  EXPECT_EQ(e.form.TxtName->text(), "Punto 8");
  EXPECT_EQ(e.form.TxtLon->text(), "-99.13");
  EXPECT_EQ(e.form.TxtLat->text(), "19.43");
  EXPECT_EQ(e.form.TxtDescription->toPlainText(), "Centro, Cuauht\u00e9moc");
  placestest::SaveShot(e.form, "FormLocation.png");

  // A positive longitude with a decimal comma and a negative latitude are saved as -99.5 and 19.4,
  // that is west and north.
  e.type(e.form.TxtLon, "99,5");
  e.type(e.form.TxtLat, "-19.4");
  e.type(e.form.TxtName, "Bodega");
  QTest::keyClick(e.form.TxtName, Qt::Key_Return);  // Enter in the name saves
  ASSERT_EQ(e.places().Count(), 8);
  const MyLocations::SavedLocation& p = e.places().SavedLocations[8];
  EXPECT_FLOAT_EQ(p.Lon, -99.5f);
  EXPECT_FLOAT_EQ(p.Lat, 19.4f);
  EXPECT_EQ(p.Name, "Bodega");
  EXPECT_EQ(p.Key, "BODEGA");
  EXPECT_EQ(p.Color, "65280");
  EXPECT_EQ(p.Description, "Centro, Cuauht\u00e9moc");
  EXPECT_EQ(e.t->core.counters.Locations, 8);
  EXPECT_EQ(e.places().PlacesDirty, 1);
  EXPECT_EQ(e.places().grid.RowCount(), 6);  // the grid was refilled
  EXPECT_FALSE(e.form.isVisible());
  // With SwitchTabs on, tab 2 comes forward before the info repaint and the map focus.
  const std::vector<std::string> expected = {"ShowTab 2", "PaintInfo", "FocusMap"};
  EXPECT_EQ(e.host.calls, expected);
}

TEST(FormLocation, InvalidCoordinatesKeepTheWindowOpenAndSaveNothing) {
  struct Case {
    const char* lon;
    const char* lat;
    const char* message;
    bool lonFocus;
  } cases[] = {
      {"0", "19.4", "Introduzca un valor v\u00e1lido para la Longitud.", true},
      {"abc", "19.4", "Introduzca un valor v\u00e1lido para la Longitud.", true},
      {"-99.5", "", "Introduzca un valor v\u00e1lido para la Latitud.", false},
      {"-99.5", "0,0", "Introduzca un valor v\u00e1lido para la Latitud.", false},
      {"1e39", "19.4", "Introduzca un valor v\u00e1lido para la Longitud.", true},  // beyond a single
      {"-99.5", "-3.5E38", "Introduzca un valor v\u00e1lido para la Latitud.", false},
  };
  // Zero, a text that is not a number, an empty box and values beyond a float's range are all
  // refused. The message and the focus name the box that failed.
  for (const Case& c : cases) {
    Editor e;
    e.form.PopulateInfo(-99.f, 19.f, 1, 1, "65280", 1, "");
    e.form.show();
    QApplication::setActiveWindow(&e.form);
    e.type(e.form.TxtLon, c.lon);
    e.type(e.form.TxtLat, c.lat);
    e.save();
    EXPECT_EQ(e.places().Count(), 0) << c.lon << " " << c.lat;
    EXPECT_TRUE(e.form.isVisible());
    ASSERT_EQ(e.t.boxes->messages.size(), 1u);
    EXPECT_EQ(e.t.boxes->messages[0].text, c.message);
    EXPECT_EQ(e.t.boxes->messages[0].title, "Mensaje");
    EXPECT_EQ(e.form.focusWidget(), c.lonFocus ? e.form.TxtLon : e.form.TxtLat);
    EXPECT_TRUE(e.host.calls.empty());
  }
}

TEST(FormLocation, AnExistingPlaceKeepsItsShownFlagAndAnEmptyNameBecomesADash) {
  Editor e;
  e.add("Oculto", -101.f, 21.f);
  MyLocations::UpdateLocation(e.places(), e.t->map->grid, -101.f, 21.f, "Oculto", "desc\r\nline 2", "255", 1, 0, 0);
  e.t->core.prefs[CoreSettings::SwitchTabs] = 0;
  // Mode 0 opens place 1 as stored, so the zeros and colour passed here do not show. The CRLF
  // description shows with plain line breaks and is saved back with CRLF.
  e.form.PopulateInfo(0, 0, 1, 0, "255", 0, "");
  e.form.show();
  EXPECT_EQ(e.form.TxtName->text(), "Oculto");
  EXPECT_EQ(e.form.TxtLon->text(), "-101");
  EXPECT_EQ(e.form.TxtDescription->toPlainText(), "desc\nline 2");
  e.form.TxtName->clear();
  e.form.chooseColour = [] { return std::optional<QColor>(QColor(0, 0, 255)); };
  // Blue is stored as 16711680, which is 255 x 65536, so a colour is kept as red + 256 x green +
  // 65536 x blue.
  QTest::mouseClick(e.form.LabelColor, Qt::LeftButton);
  e.save();
  const MyLocations::SavedLocation& p = e.places().SavedLocations[1];
  EXPECT_EQ(e.places().Count(), 1);
  EXPECT_EQ(p.Name, "-");
  EXPECT_EQ(p.Shown, 0);
  EXPECT_EQ(p.Color, "16711680");
  EXPECT_EQ(p.Description, "desc\r\nline 2");
  const std::vector<std::string> expected = {"PaintInfo", "FocusMap"};  // no tab switch
  EXPECT_EQ(e.host.calls, expected);
}

TEST(FormLocation, ACancelledColourDialogLeavesTheSwatch) {
  Editor e;
  e.form.PopulateInfo(-99.f, 19.f, 1, 1, "65280", 1, "");
  e.form.chooseColour = [] { return std::optional<QColor>(); };
  QTest::mouseClick(e.form.ImgColor, Qt::LeftButton);
  e.save();
  EXPECT_EQ(e.places().SavedLocations[1].Color, "65280");
  // 65280 is 255 x 256, so the untouched swatch stays pure green.
  EXPECT_EQ(e.form.ImgColor->palette().color(QPalette::Window), QColor(0, 255, 0));
}

TEST(FormLocation, DeleteAsksWhenConfirmationsAreOnAndBlanksAnExistingPlace) {
  struct Case {
    uint8_t mode;
    int16_t confirm;
    bool answer;
    size_t questions;
    bool deleted;
    bool open;
  } cases[] = {
      {1, 1, true, 1, false, false},   // a new place: asked, then closed without adding
      {1, 0, true, 0, false, false},   // without confirmations: closed at once
      {0, 1, false, 1, false, true},   // No keeps the window open
      {0, 1, true, 1, true, false},
      {0, 0, true, 0, true, false},
  };
  // For a new place (mode 1, index 2), Delete closes without adding. For the stored place (mode 0,
  // index 1), it zeroes the longitude, keeps the count at 1 and marks the list dirty. With
  // confirmations on, answering No keeps both the window and the place.
  for (const Case& c : cases) {
    Editor e;
    e.add("Uno");
    e.places().PlacesDirty = 0;
    e.t->core.prefs[CoreSettings::Confirm] = c.confirm;
    e.t.boxes->answers = {c.answer};
    e.form.PopulateInfo(-99.f, 19.f, c.mode == 1 ? 2 : 1, c.mode, "255", 1, "");
    e.form.show();
    QTest::mouseClick(e.form.BtnDelete, Qt::LeftButton);
    ASSERT_EQ(e.t.boxes->questions.size(), c.questions);
    if (c.questions) {
      EXPECT_EQ(e.t.boxes->questions[0].text, "\u00bfEst\u00e1 seguro que desea eliminar este punto?");
      EXPECT_EQ(e.t.boxes->questions[0].title, "Confirmar");
    }
    EXPECT_EQ(e.places().Count(), 1);
    EXPECT_EQ(e.places().SavedLocations[1].Lon == 0, c.deleted);
    EXPECT_EQ(e.places().PlacesDirty, c.deleted ? 1 : 0);
    EXPECT_EQ(e.form.isVisible(), c.open);
  }
}
