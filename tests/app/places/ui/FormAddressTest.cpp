/*
 * Drives the address search window against a local HTTP server that plays both the relay and the
 * geocoder. The relay path answers with the geocoder's URL, and the geocoder path answers with an
 * XML result built by Reply. Each Window builds a fresh app, server and recording host, then opens
 * the form in a mode: 1 origin, 2 stop, 3 destination and 4 the map search, as the titles show.
 * Tests read the host's recorded calls, the app's message boxes and the form's widgets. When no
 * server is set, or the relay fails, the form hands the search to a FormSearch window through the
 * showSearch hook.
 */
#include "app/places/ui/FormAddress.h"

#include <gtest/gtest.h>

#include <QTest>

#include "app/core/CoreSettings.h"
#include "app/places/ui/FormLocation.h"
#include "app/places/ui/FormSearch.h"
#include "tests/app/core/CoreTestSupport.h"
#include "tests/app/places/FakePlacesHost.h"
#include "tests/app/places/ui/WindowShot.h"
#include "tests/support/LocalHttpServer.h"

using tramanta::test::LocalHttpServer;

namespace {

// The form asks this path first, and its answer names the geocoder URL to query next.
const QString kRelay = "/PC/V2/licenses/GeocodeRef.php";
const QString kGeocoder = "/geo/xml";

// Builds a geocoder answer with a single result. Latitude and longitude go in as text, so a case
// can send values such as "0".
QByteArray Reply(const std::string& address, const std::string& lat, const std::string& lng) {
  return QByteArray::fromStdString("<GeocodeResponse><result><formatted_address>" + address +
                                   "</formatted_address><geometry><location><lat>" + lat + "</lat><lng>" + lng +
                                   "</lng></location></geometry></result></GeocodeResponse>");
}

struct Window {
  coretest::TestApp t;  // first: the server needs the application's event loop
  LocalHttpServer server;
  placestest::FakePlacesHost host;
  std::unique_ptr<FormAddress> form;
  Window() {
    // Pointing the product's server URL at the test server makes the requests the form builds from
    // it reach kRelay.
    t->core.product.ServerBaseUrl = server.baseUrl() + "PC/V2/";
    t->core.DataFolder = t.dataFolder();
    t->core.prefs[CoreSettings::SwitchTabs] = 1;
    // On a 15000 by 9000 map the centre is 7500 4500, the point that the host's route and mark
    // calls report.
    t->map->map = {15000, 9000};
    std::filesystem::create_directories(t.dataFolder().toStdString());
    server.set(kRelay, (server.baseUrl() + "geo/xml?sensor=false").toUtf8());
    server.set(kGeocoder, Reply("Ca\u00f1ada Honda, Aguascalientes, M\u00e9xico", "21.98", "-102.26"));
    open(4);
  }
  // Each call replaces the form, so a reopened window starts fresh in its mode while the app,
  // server and host carry over.
  void open(int16_t mode) {
    form = std::make_unique<FormAddress>(*t, host);
    form->ReceiveInstruction(mode);
    form->show();
    QApplication::setActiveWindow(form.get());
  }
  void search(const QString& text) {
    form->TxtAddress->setText(text);
    QTest::keyClick(form->TxtAddress, Qt::Key_Return);
  }
  void shot(const char* name) { placestest::SaveShot(*form, name); }
};

}  // namespace

TEST(FormAddress, MapSearchShowsTheResultAndItsButtonsSetTheRoute) {
  Window w;
  FormAddress& f = *w.form;
  EXPECT_EQ(f.windowTitle(), "Buscar en el Mapa");
  EXPECT_EQ(f.LblTitle->text(), "Buscar en el Mapa");
  EXPECT_TRUE(f.CoverShown());
  EXPECT_FALSE(f.ImgGoogle->isVisible());
  w.search("Ca\u00f1ada Honda");
  EXPECT_FALSE(f.CoverShown());
  EXPECT_TRUE(f.BtnSearch->isEnabled());
  // Here México becomes Mexico in the shown text, while Cañada keeps its ñ.
  EXPECT_EQ(f.LblResult->text(), "Ca\u00f1ada Honda, Aguascalientes, Mexico");
  // A map search puts a balloon at longitude then latitude, with five decimals, and repaints. It
  // sets no route point.
  std::vector<std::string> expected = {"Balloon -102.26000 21.98000 [Ca\u00f1ada Honda, Aguascalientes, Mexico] []", "PaintMap"};
  EXPECT_EQ(w.host.calls, expected);
  EXPECT_TRUE(w.t.boxes->messages.empty());
  w.shot("FormAddress_map.png");

  w.host.calls.clear();
  // The origin button takes the accepted result, hides the balloon, switches to tab 0 because
  // SwitchTabs is on, and closes the form.
  QTest::mouseClick(f.BtnFROM, Qt::LeftButton);
  expected = {"HideBalloon", "Set origin -102.26000 21.98000 [Ca\u00f1ada Honda, Aguascalientes, Mexico]", "ShowTab 0", "PaintInfo",
              "FocusMap"};
  EXPECT_EQ(w.host.calls, expected);
  EXPECT_FALSE(f.isVisible());
}

TEST(FormAddress, RouteModesTakeTheResultAndClose) {
  Window w;
  w.open(1);
  EXPECT_EQ(w.form->LblTitle->text(), "Buscar Origen");
  w.shot("FormAddress_origin.png");
  for (auto [mode, title] : {std::pair{2, "Agregar Parada"}, std::pair{3, "Buscar Destino"}}) {
    w.open(static_cast<int16_t>(mode));
    EXPECT_EQ(w.form->LblTitle->text(), title);
    EXPECT_LT(w.form->height(), 200);  // only the title band and the address box
  }
  w.host.calls.clear();
  for (int i = 0; i < 2; ++i) {  // two openings in stop mode append two stops
    w.open(2);
    w.search("Canada");
    EXPECT_FALSE(w.form->isVisible());
  }
  // In stop mode each search repaints the map first, then sets the stop and closes, so the same
  // six calls appear twice.
  const std::vector<std::string> once = {"PaintMap", "HideBalloon", "Set stop -102.26000 21.98000 [Ca\u00f1ada Honda, Aguascalientes, Mexico]",
                                         "ShowTab 0", "PaintInfo", "FocusMap"};
  std::vector<std::string> expected = once;
  expected.insert(expected.end(), once.begin(), once.end());
  EXPECT_EQ(w.host.calls, expected);
  // The accepted result also sets the view's scale, checked here as 19000.
  EXPECT_DOUBLE_EQ(w.t->map->view.Scale, 19000);
}

// Each case swaps the geocoder's answer for a result outside Mexico, a zero latitude, an empty
// body, or a result naming only the country. Only the last raises the not-found message. In every
// case the form stays open with the cover up and no host call.
TEST(FormAddress, UnusableRepliesShowNothingAndFailuresAreTold) {
  struct Case {
    const char* name;
    QByteArray reply;
    int relayStatus;
    std::vector<QString> messages;
    bool coverShown;
  } cases[] = {
      {"USA", Reply("Austin, TX, USA", "30.2", "-97.7"), 200, {}, true},
      {"lat 0", Reply("Puebla, Mexico", "0", "-98"), 200, {}, true},
      {"empty body", QByteArray(), 200, {}, true},
      {"only the country", Reply("Mexico", "23.6", "-102.5"), 200, {"No se han encontrado resultados."}, true},
  };
  for (const Case& c : cases) {
    Window w;
    w.server.set(kGeocoder, c.reply);
    if (c.relayStatus != 200) w.server.set(kRelay, LocalHttpServer::Reply{c.relayStatus, "", {}, {}});
    w.search("Calle 5 de Mayo");
    std::vector<QString> messages;
    for (const auto& m : w.t.boxes->messages) messages.push_back(m.text);
    EXPECT_EQ(messages, c.messages) << c.name;
    EXPECT_EQ(w.form->CoverShown(), c.coverShown) << c.name;
    EXPECT_TRUE(w.form->isVisible()) << c.name;
    EXPECT_TRUE(w.form->BtnSearch->isEnabled()) << c.name;
    EXPECT_TRUE(w.host.calls.empty()) << c.name;  // the earlier balloon stays
    // Without an accepted result the buttons do nothing.
    QTest::mouseClick(w.form->BtnTO, Qt::LeftButton);
    // In the other three cases the To button must record nothing either.
    if (std::string(c.name) != "only the country") {
      EXPECT_TRUE(w.host.calls.empty()) << c.name;
    }
  }
}

// A blank text sends no request and raises no message. "cdmx" is answered locally with the
// capital's name, also without touching the server.
TEST(FormAddress, NothingTypedAsksNothingAndTheCapitalNeedsNoRequest) {
  Window w;
  w.search("   ");
  EXPECT_TRUE(w.server.requests().empty());
  EXPECT_TRUE(w.t.boxes->messages.empty());
  EXPECT_TRUE(w.form->CoverShown());
  w.search("cdmx");
  EXPECT_TRUE(w.server.requests().empty());
  EXPECT_EQ(w.form->LblResult->text(), "Ciudad de M\u00e9xico");
  EXPECT_FALSE(w.form->CoverShown());
}

TEST(FormAddress, AddingTheResultOpensThePlaceEditorForANewPlace) {
  Window w;
  // One saved place already exists, so the editor proposes "Punto 2".
  MyLocations::AddLocation(w.t->places.locations, w.t->map->grid, w.t->core.counters, -99.f, 19.f, "Uno", "", "255", 0);
  w.search("Ca\u00f1ada");
  w.host.calls.clear();
  QString proposed, description;
  // The hook stands in for showing the editor. It records what the editor was filled with and
  // presses OK at once.
  w.form->showEditor = [&](FormLocation& editor) {
    proposed = editor.TxtName->text();
    description = editor.TxtDescription->toPlainText();
    editor.show();
    QTest::mouseClick(editor.BtnOK, Qt::LeftButton);
  };
  QTest::mouseClick(w.form->BtnAdd, Qt::LeftButton);
  EXPECT_EQ(proposed, "Punto 2");
  EXPECT_EQ(description, "Ca\u00f1ada Honda, Aguascalientes, Mexico");
  ASSERT_EQ(w.t->places.locations.Count(), 2);
  // Places are numbered from 1, so the new place is at 2. 65280 is 255 x 256, which is pure green
  // under red + 256 x green + 65536 x blue.
  EXPECT_EQ(w.t->places.locations.SavedLocations[2].Color, "65280");
  EXPECT_FLOAT_EQ(w.t->places.locations.SavedLocations[2].Lon, -102.26f);
  EXPECT_FALSE(w.form->isVisible());
  ASSERT_GE(w.host.calls.size(), 2u);
  EXPECT_EQ(w.host.calls[0], "Mark 7500 4500");  // the map was centred on the result
  EXPECT_EQ(w.host.calls.back(), "FocusMap");
}

TEST(FormAddress, TheGeocoderLogoFollowsTheFlag) {
  Window w;
  w.t->core.ShowGeocoderLogo = 1;
  // The flag affects a window opened after it is set, so the form is reopened.
  w.open(4);
  EXPECT_TRUE(w.form->ImgGoogle->isVisible());
}

// With no server set, or with the relay answering 500, the form opens the local search with a note
// saying why. A town fills the towns tab and a postal code fills the postal codes tab.
TEST(FormAddress, WithoutTheOnlineSearchThePlaceIsFoundAmongTheDataFoldersTownsAndPostalCodes) {
  const QString local = " Se buscan las ciudades, poblaciones y c\u00f3digos postales del mapa.";
  const QString noServer = "No hay un servidor de b\u00fasqueda configurado." + local;
  const QString failed = "No ha sido posible conectar con el servicio de b\u00fasqueda. Intente nuevamente." + local;
  struct Case {
    const char* name;
    bool noServer;
    int16_t mode;
    const char* typed;
    int tab;          // of the search window that opens
    int rows;         // listed there
    bool pick;        // the user clicks the first row; otherwise closes the window
    std::vector<std::string> calls;
    bool addressOpen;  // the address window afterwards
  } cases[] = {
      {"no server, a town", true, 1, "guadalajara", 0, 1, true,
       {"PaintMap", "At origin 7500 4500 []", "FocusMap"}, false},
      {"relay fails, a town", false, 3, "Monterrey", 0, 2, true,
       {"PaintMap", "At destination 7500 4500 []", "FocusMap"}, false},
      {"no server, a postal code", true, 2, " 01000 ", 1, 1, true,
       {"PaintMap", "At stop 7500 4500 [CP: 01000, ]", "FocusMap"}, false},
      {"no server, closed without a pick", true, 1, "guadalajara", 0, 1, false, {}, true},
      // The map search: the window of the local search stays for its own actions, and its
      // close ends the map search too.
      {"map search, no server, a town", true, 4, "guadalajara", 0, 1, false, {"FocusMap"}, false},
      {"map search, relay fails, a postal code", false, 4, "01000", 1, 1, false, {"FocusMap"}, false},
  };
  for (const Case& c : cases) {
    Window w;
    MapView::MapState& m = *w.t->map;
    // The list has one Guadalajara and two towns named Monterrey, so "Monterrey" lists two rows.
    m.cities.c31051 = {{-103.35f, 20.67f, "Guadalajara", "Jalisco"}};
    m.cities.c31052 = {{-100.31f, 25.67f, "Monterrey", "Nuevo Le\u00f3n"}};
    m.cities.c31054 = {{-92.9f, 16.2f, "Monterrey", "Chiapas"}};
    RenderingZipCodes::WriteZipCodeFile(
        std::filesystem::path(w.t.dataFolder().toStdString()) / RenderingZipCodes::kZipCodeFile,
        {{"01000", "ALVARO OBREGON", "DISTRITO FEDERAL", 19.35f, -99.19f}});
    // Clearing the base URL is the no-server case; otherwise the relay path fails with status 500.
    if (c.noServer) w.t->core.product.ServerBaseUrl.clear();
    else w.server.set(kRelay, LocalHttpServer::Reply{500, "", {}, {}});
    w.open(c.mode);
    int tab = -1, rows = -1;
    bool routeColumnsShown = true;
    QString note;
    // The hook replaces showing the search window. It records the tab, the row count, whether the
    // route column shows, and the note, then picks the first row or closes the window.
    w.form->showSearch = [&](FormSearch& s) {
      s.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&s));
      tab = s.Tabs->currentIndex();
      // Tab 0 holds towns and tab 1 holds postal codes. The row is picked in the name column for
      // towns and in column 1 for postal codes.
      QTableWidget* grid = tab == 0 ? s.GridCities : s.GridZipCodes;
      rows = grid->rowCount();
      routeColumnsShown = !grid->isColumnHidden(tab == 0 ? 4 : 5);
      note = s.LblNote->isVisible() ? s.LblNote->text() : QString();
      EXPECT_GE(s.LblNote->height(), s.LblNote->heightForWidth(s.LblNote->width())) << c.name;  // the whole note
      placestest::SaveShot(s, c.mode == 4 ? "FormSearch_map_search.png"
                              : c.pick    ? "FormSearch_route_box.png"
                                          : "FormSearch_route_box_closed.png");
      if (!c.pick) {
        s.close();
        return;
      }
      const QRect cell = grid->visualRect(grid->model()->index(0, tab == 0 ? 0 : 1));
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
      EXPECT_FALSE(s.isVisible()) << c.name;
    };
    w.search(QString::fromUtf8(c.typed));
    EXPECT_EQ(tab, c.tab) << c.name;
    EXPECT_EQ(rows, c.rows) << c.name;
    EXPECT_EQ(routeColumnsShown, c.mode == 4) << c.name;  // a route box: the whole row sets the point
    // Both notes end with the same sentence about the local search and differ only in why the
    // online search was not used.
    EXPECT_EQ(note, c.noServer ? noServer : failed) << c.name;
    EXPECT_EQ(w.host.calls, c.calls) << c.name;
    EXPECT_EQ(w.form->isVisible(), c.addressOpen) << c.name;
    EXPECT_TRUE(w.t.boxes->messages.empty()) << c.name;  // no dead end message
  }
}
