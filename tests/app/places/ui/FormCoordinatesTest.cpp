/*
 * Tests the window that places a point from a typed longitude and latitude. A good point shows a
 * balloon and repaints the map, and the window stays open. An out-of-territory point or a failed
 * repaint raises a message and returns the focus to the longitude box. Escape and Cancel close the
 * window and focus the map.
 */
#include "app/places/ui/FormCoordinates.h"

#include <gtest/gtest.h>

#include <QTest>

#include "tests/app/core/CoreTestSupport.h"
#include "tests/app/places/FakePlacesHost.h"
#include "tests/app/places/ui/WindowShot.h"

namespace {

struct Window {
  coretest::TestApp t;
  placestest::FakePlacesHost host;
  FormCoordinates form{*t, host};
  Window() {
    t->map->map = {15000, 9000};
    form.show();
    QApplication::setActiveWindow(&form);
  }
  // Both boxes are cleared before typing, so each case starts from exactly the text it gives.
  void type(const QString& lon, const QString& lat) {
    form.TxtLon->clear();
    form.TxtLat->clear();
    QTest::keyClicks(form.TxtLon, lon);
    QTest::keyClicks(form.TxtLat, lat);
  }
};

const QString kOutside = QStringLiteral("Las coordenadas est\u00e1n fuera del Territorio Nacional.");

}  // namespace

TEST(FormCoordinates, APointIsMarkedAndTheWindowStaysOpen) {
  Window w;
  EXPECT_EQ(w.form.windowTitle(), "Localizar Coordenadas");
  // A positive longitude and a negative latitude with a decimal comma become -99.13152 and
  // 19.43346, that is west and north, and are written back into the boxes.
  w.type("99.13152", "-19,43346");
  placestest::SaveShot(w.form, "FormCoordinates.png");
  QTest::keyClick(w.form.TxtLat, Qt::Key_Return);
  EXPECT_EQ(w.form.TxtLon->text(), "-99.13152");  // the values actually used
  EXPECT_EQ(w.form.TxtLat->text(), "19.43346");
  const std::vector<std::string> expected = {"Balloon -99.13152 19.43346 [Lon -99.13152] [Lat 19.43346]", "PaintMap"};
  EXPECT_EQ(w.host.calls, expected);
  EXPECT_TRUE(w.t.boxes->messages.empty());
  EXPECT_TRUE(w.form.isVisible());
  EXPECT_EQ(w.t->map->view.Scale, 19000);
}

TEST(FormCoordinates, OutsideTheTerritoryOrAFailedStepTellsTheUser) {
  struct Case {
    const char* lon;
    const char* lat;
    bool failPaint;
    QString message;
  } cases[] = {
      {"-100", "40", false, kOutside},  // the focus goes to the longitude even for the latitude
      {"", "20", false, kOutside},
      {"-119", "20", false, kOutside},
      {"-100", "20", true, QStringLiteral("Imposible localizar coordenadas. Intente nuevamente.")},
  };
  // A latitude of 40, an empty longitude and a longitude of -119 all fall outside. The fourth case
  // makes the host's map repaint fail.
  for (const Case& c : cases) {
    Window w;
    w.host.failPaintMap = c.failPaint;
    w.type(c.lon, c.lat);
    w.form.TxtLat->setFocus();
    QTest::mouseClick(w.form.BtnSearch, Qt::LeftButton);
    ASSERT_EQ(w.t.boxes->messages.size(), 1u) << c.lon << " " << c.lat;
    EXPECT_EQ(w.t.boxes->messages[0].text, c.message);
    EXPECT_EQ(w.t.boxes->messages[0].title, "Mensaje");
    EXPECT_EQ(w.form.focusWidget(), w.form.TxtLon);
    EXPECT_TRUE(w.form.isVisible());
  }
}

TEST(FormCoordinates, EscapeOrCancelClosesAndFocusesTheMap) {
  for (bool escape : {true, false}) {
    Window w;
    // Escape is sent to the latitude box, to show the key works from a text box and not only from
    // the button.
    if (escape) QTest::keyClick(w.form.TxtLat, Qt::Key_Escape);
    else QTest::mouseClick(w.form.BtnCancel, Qt::LeftButton);
    EXPECT_FALSE(w.form.isVisible());
    EXPECT_EQ(w.host.calls, std::vector<std::string>{"FocusMap"});
  }
}
