// The itinerary and NOM-012 windows over a small calculated route: what each lists, what a click
// shows on the map, the empty notices, the detail of an item, the table editor's save and the
// profile's read-out. With TRAMANTA_VIEW_SHOTS set to a folder, each window is saved there as PNG.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <cstdlib>

#include "app/core/CoreSettings.h"
#include "app/views/ui/FormContour.h"
#include "app/views/ui/FormDirection.h"
#include "app/views/ui/FormDirections.h"
#include "app/views/ui/FormRPD.h"
#include "app/views/ui/FormSCT.h"
#include "app/views/ui/FormSetupSCT.h"
#include "tests/app/core/CoreTestSupport.h"

namespace {

// The host records each map call in order and keeps the last balloon, so the tests can check what
// a click showed. The remaining hooks do nothing.
struct Host : Places::PlacesHost {
  std::vector<std::string> calls;
  struct Balloon {
    float lon = 0, lat = 0;
    std::string title, text;
  } balloon;
  void PaintMap() override { calls.push_back("PaintMap"); }
  void PaintInfo() override { calls.push_back("PaintInfo"); }
  void FocusMap() override { calls.push_back("FocusMap"); }
  void ShowTab(int) override {}
  void ShowInfoBalloon(float lon, float lat, const std::string& title, const std::string& text) override {
    balloon = {lon, lat, title, text};
    calls.push_back("Balloon");
  }
  void HideInfoBalloon() override {}
  void MarkPoint(int32_t, int32_t) override {}
  void SetRoutePointAt(Places::RoutePoint, int32_t, int32_t, const std::string&) override {}
  void SetRoutePoint(Places::RoutePoint, float, float, const std::string&) override {}
};

// NomClass is copied from Info, so a road's class colour follows its info text. The km text is
// built from the integer part of the km.
DirectionItem Item(int32_t type, const std::string& text, const std::string& info, float lon, double km) {
  DirectionItem d;
  d.ItemType = type;
  d.Instruction = text;
  d.Info = info;
  d.Lon = lon;
  d.Lat = 20.5F;
  d.Km = km;
  d.KmText = std::to_string(static_cast<int>(km)) + ".00 Kms";
  d.MinutesText = "01h:10m";
  d.NomClass = info;
  return d;
}

// The group key joins the name and the class with " - ", so each alert forms its own group.
RouteAlert Alert(const std::string& name, const std::string& cls, float km, const std::string& text, float lon) {
  RouteAlert a;
  a.Name = name;
  a.NomClass = cls;
  a.Km = km;
  a.AlertText = text;
  a.KindCodeText = "2";
  a.RouteNumber = "45";
  a.GroupKey = name + " - " + cls;
  a.Lon = lon;
  a.Lat = 21;
  return a;
}

struct Fixture {
  coretest::TestApp t;
  Host host;

  Fixture() {
    RoutePlanning& r = t->route;
    r.result.RouteCalculated = -1;
    r.result.Vehicle.T[2] = 1000;
    r.result.Vehicle.T[40] = 15000;
    r.result.CostTexts[CostTollsText] = "$ 1,250.00";
    r.result.TotalKm = 540;
    // After the blank index 0 come seven items, including one booth, one fuel stop and no plain
    // stops.
    r.result.Itinerary = {DirectionItem{},
                          Item(ItemOrigin, "Salida de Guadalajara, Jalisco", "", -103.3F, 0),
                          Item(ItemRoad, "Continúe por Méx 80D hacia Lagos de Moreno", "ET", -102.8F, 12),
                          Item(ItemTollBooth, "Caseta Zapotlanejo", "$ 250.00", -102.7F, 30),
                          Item(ItemUrbanArea, "Cruce la zona urbana de Lagos de Moreno", "B", -101.9F, 180),
                          Item(ItemFuelStop, "Parada recomendada para cargar combustible", "Parado 00h:30m", -101.0F, 300),
                          Item(ItemRoad, "Tome Méx 57 en dirección a San Luis Potosí", "D", -100.9F, 350),
                          Item(ItemDestination, "Llegada a Monterrey, Nuevo León", "", -100.3F, 540)};
    // Two of the four alerts are classed "N.C.", which is what the window's removal step takes
    // out.
    r.RouteAlerts = {RouteAlert{},
                     Alert("Lagos de Moreno - San Luis Potosí", "B", 120.5F, "Peso bruto excedido", -101.5F),
                     Alert("Libramiento Lagos", "N.C.", 12, "Carretera no clasificada", -101.8F),
                     Alert("San Luis Potosí - Matehuala", "D", 180, "Peso bruto excedido|Largo excedido|Tipo de vehículo no permitido", -100.8F),
                     Alert("Caseta", "N.C.", 0.5F, "x", -100.7F)};
    NomSection s1;
    s1.SectionId = "214";
    s1.Name = "Entronque Lagos de Moreno - Entronque San Luis Potosí (Libramiento Poniente)";
    s1.RouteNumber = "80";
    s1.Classification = "ET";
    s1.Km = 178.25;
    s1.StartPlace = "Lagos de Moreno, Jalisco";
    s1.EndPlace = "San Luis Potosí, San Luis Potosí";
    s1.StartLon = -101.9F;
    s1.StartLat = 21.35F;
    // s2 is a copy with id "0", which the sections list leaves out.
    NomSection s2 = s1;
    s2.SectionId = "0";
    // s3 carries its own name, class B, a length of 190.5 and two compliance texts.
    NomSection s3 = s1;
    s3.SectionId = "311";
    s3.Name = "San Luis Potosí - Matehuala";
    s3.Classification = "B";
    s3.Compliance = "Peso bruto excedido|Largo excedido";
    s3.Km = 190.5;
    r.NomSections = {NomSection{}, s1, s2, s3};
    // A route line with a climb and a descent.
    RoutePiece p;
    // The route line is 301 evenly spaced points, 3 degrees east and 5 degrees north of the start.
    for (int i = 0; i <= 300; ++i) {
      p.Lons.push_back(-103.3F + 3.0F * static_cast<float>(i) / 300);
      p.Lats.push_back(20.7F + 5.0F * static_cast<float>(i) / 300);
    }
    r.result.RoutePieces = {p};
  }

  // A shot is taken only when the variable is set. Showing the window and processing events lets
  // it paint before it is grabbed.
  void Shot(QWidget& w, const char* name) {
    const char* dir = std::getenv("TRAMANTA_VIEW_SHOTS");
    if (!dir) return;
    w.show();
    QApplication::processEvents();
    w.grab().save(QString::fromLocal8Bit(dir) + "/" + name + ".png");
  }
};

}  // namespace

TEST(ViewWindows, ItineraryModesListAndShowTheirItems) {
  Fixture f;
  FormDirections w(*f.t, f.host);
  w.ReceiveInstruction(ItineraryViews::kItinerary);
  EXPECT_EQ(w.windowTitle(), "Itinerario del Viaje");
  // There are seven rows, one for each item after index 0.
  ASSERT_EQ(w.GridDirections->rowCount(), 7);
  // Row 2 shows item 3, so each row is labelled with its item index.
  EXPECT_EQ(w.GridDirections->item(2, 1)->text(), QString::fromUtf8(" 3. Caseta Zapotlanejo"));
  // In column 4, the "ET" road is purple and the booth's price is green.
  EXPECT_EQ(w.GridDirections->item(1, 4)->foreground().color(), QColor(163, 73, 164));
  EXPECT_EQ(w.GridDirections->item(2, 4)->foreground().color(), QColor(0, 150, 0));
  f.Shot(w, "itinerary");

  // Row 3 is item 4, and the balloon opens at that item's coordinates.
  w.GridDirections_Click(3, 1);
  EXPECT_EQ(f.host.balloon.title, "Cruce la zona urbana de Lagos de Moreno");
  EXPECT_FLOAT_EQ(f.host.balloon.lon, -101.9F);

  w.ReceiveInstruction(ItineraryViews::kStops);
  // Stops mode lists only the origin and the destination. The fuel stop is left out.
  ASSERT_EQ(w.GridDirections->rowCount(), 2);
  EXPECT_EQ(w.GridDirections->item(1, 1)->text(), QString::fromUtf8(" 2. Llegada a Monterrey, Nuevo León"));
  // Column 6 holds the item index, so the destination at index 7 shows "7" while its row is
  // labelled " 2.".
  EXPECT_EQ(w.GridDirections->item(1, 6)->text(), "7");

  w.ReceiveInstruction(ItineraryViews::kTollBooths);
  EXPECT_EQ(w.LblTitle2->text(), "Total:  $1,250.00");
  EXPECT_EQ(w.GridDirections->rowCount(), 1);
  EXPECT_TRUE(w.ImgNoResults->isHidden());
  // Once the only booth's type is changed to a road, the booth list is empty and the no-results
  // image appears.
  f.t->route.result.Itinerary[3].ItemType = ItemRoad;
  w.ReceiveInstruction(ItineraryViews::kTollBooths);
  EXPECT_EQ(w.GridDirections->rowCount(), 0);
  EXPECT_FALSE(w.ImgNoResults->isHidden());
  f.Shot(w, "itinerary-no-tolls");
}

TEST(ViewWindows, ItemDetailOfAStopAndOfARoad) {
  Fixture f;
  FormDirection d(*f.t);
  // Item 5 is the fuel stop. Its kind is shown, its stay comes from its Info text, and the lower
  // stop box is visible.
  d.PopulateInfo(5);
  EXPECT_EQ(d.LblType->text(), "Parada combustible");
  EXPECT_EQ(d.LblTime2->text(), "00h:30m");
  EXPECT_FALSE(d.LowerBox->isHidden());
  f.Shot(d, "item-detail-stop");
  FormDirection road(*f.t);
  // For a road, the category is the item's NomClass, the lower box is hidden and the stay shows
  // "-".
  road.PopulateInfo(2);
  EXPECT_EQ(road.LblCategory->text(), "ET");
  EXPECT_TRUE(road.LowerBox->isHidden());
  EXPECT_EQ(road.LblTime2->text(), "-");
  f.Shot(road, "item-detail-road");
}

TEST(ViewWindows, AlertsListTheClassifiedSectionsAndShowThem) {
  Fixture f;
  int searches = 0;
  // The callback counts the searches started by the optimise button.
  FormSCT w(*f.t, f.host, [&] { ++searches; });
  w.PopulateSCTList();
  EXPECT_EQ(w.GridSCT->rowCount(), 3);  // the unclassified row stays until it is removed
  w.SCTRemoveNC();
  // After the "N.C." rows are removed, the B and D alerts remain, numbered from 1.
  ASSERT_EQ(w.GridSCT->rowCount(), 2);
  EXPECT_EQ(w.GridSCT->item(0, 1)->text(), QString::fromUtf8("  1.  Lagos de Moreno - San Luis Potosí"));
  EXPECT_EQ(w.GridSCT->item(0, 4)->text(), "120.5");
  // Class D is red and the first cell of a row has a grey background.
  EXPECT_EQ(w.GridSCT->item(1, 3)->foreground().color(), QColor(217, 38, 28));
  EXPECT_EQ(w.GridSCT->item(0, 1)->background().color(), QColor(230, 230, 230));
  EXPECT_TRUE(w.BtnOptimize->isEnabled());
  f.Shot(w, "alerts");
  // A click on row 1 opens a balloon with that alert's class.
  w.GridSCT_Click(1);
  EXPECT_EQ(f.host.balloon.text, "Clase D");
  // The optimise button runs the given callback exactly once.
  w.BtnOptimize_Click();
  EXPECT_EQ(searches, 1);

  // Only the blank entry at index 0 is left, so nothing is listed, the optimise button is disabled
  // and the notice image shows.
  f.t->route.RouteAlerts.resize(1);
  w.PopulateSCTList();
  w.SCTRemoveNC();
  EXPECT_FALSE(w.BtnOptimize->isEnabled());
  EXPECT_FALSE(w.ImgNoResults->isHidden());
  f.Shot(w, "alerts-empty");
}

TEST(ViewWindows, SectionsListTheOfficialSectionsAndTheirEnds) {
  Fixture f;
  FormRPD w(*f.t, f.host);
  w.PopulateRPDList();
  // The section with id "0" is skipped, so two rows remain. Column 0 shows the index 3 of the
  // second row's section.
  ASSERT_EQ(w.GridRPD->rowCount(), 2);
  EXPECT_EQ(w.GridRPD->item(1, 0)->text(), "3");
  // The long name of the first section is cut with "...".
  EXPECT_TRUE(w.GridRPD->item(0, 1)->text().endsWith("..."));
  EXPECT_EQ(w.GridRPD->item(0, 5)->text(), "178.25");
  f.Shot(w, "sections");
  // A click on column 7 opens a balloon titled with the section's end place.
  w.GridRPD_Click(0, 7);
  EXPECT_EQ(f.host.balloon.title, "San Luis Potosí, San Luis Potosí");
  w.GridRPD_Click(1, 1);
  // A click on the name column shows the class and km of the section.
  EXPECT_EQ(f.host.balloon.text, "Clase B   -   190.5 Kms.");
  // The terms link always answers with a message box.
  w.LblSCTterms_Click();
  ASSERT_EQ(f.t.boxes->messages.size(), 1u);
  EXPECT_EQ(f.t.boxes->messages[0].title, "Mensaje");
}

// With a link configured, the document link opens the PDF under it and the terms message ends with
// the link text. With no link, the document link shows a notice and the terms message ends
// differently.
TEST(ViewWindows, SectionsLinksOpenTheWebSiteOrSayWhyNot) {
  struct Case {
    const char* url;
    const char* text;
    std::vector<std::string> opened;
    QString message;       // after a click on the document link; empty: none
    QString termsEnd;      // how the terms message ends
  } cases[] = {
      {"https://example.invalid/", "example.invalid", {"https://example.invalid/PC/Info/NOM012.pdf"}, {},
       QStringLiteral("consulte los t\u00e9rminos y condiciones de uso en example.invalid")},
      {"", "", {}, QStringLiteral("La direcci\u00f3n de la p\u00e1gina no est\u00e1 configurada."),
       QStringLiteral("abusos de autoridades de tr\u00e1nsito, etc.")},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.t->core.product.WebSiteUrl = QString::fromUtf8(c.url);
    f.t->core.product.WebSiteText = QString::fromUtf8(c.text);
    FormRPD w(*f.t, f.host);
    w.show();
    QTest::mouseClick(w.Label1, Qt::LeftButton);
    EXPECT_EQ(f.t.opened(c.opened.size()), c.opened) << c.url;
    std::vector<QString> messages;
    for (const auto& m : f.t.boxes->messages) messages.push_back(m.text);
    EXPECT_EQ(messages, c.message.isEmpty() ? std::vector<QString>{} : std::vector<QString>{c.message}) << c.url;
    // The messages are cleared so that the count below comes only from the terms click.
    f.t.boxes->messages.clear();
    w.LblSCTterms_Click();
    ASSERT_EQ(f.t.boxes->messages.size(), 1u);
    EXPECT_TRUE(f.t.boxes->messages[0].text.endsWith(c.termsEnd)) << f.t.boxes->messages[0].text.toStdString();
  }
}

TEST(ViewWindows, ProfileReadsOutTheNearestSample) {
  Fixture f;
  FormContour w(*f.t, f.host);
  ASSERT_GT(w.Profile().Count(), 2);
  const ElevationProfile::ProfileSample& s = w.Profile().samples[2];
  // Moving to sample 2's chart point shows its distance and elevation.
  w.Mapa_MouseMove(s.chartX, s.chartY);
  EXPECT_TRUE(w.lbl_dist->text().startsWith("  Distancia "));
  EXPECT_EQ(w.lbl_ele->text(), QString::fromUtf8("  Elevación 0 mtrs"));  // no contour data here
  w.Mapa_Click();
  // The click's balloon reports -1, while the mouse-move read-out above showed 0.
  EXPECT_EQ(f.host.balloon.title, QString::fromUtf8("Elevación -1 mtrs").toStdString());
  f.Shot(w, "profile");
}

TEST(ViewWindows, TableEditorSavesTheBoxes) {
  Fixture f;
  // The table is saved in the data folder: a private one, not the folder the test runs in.
  f.t->core.DataFolder = f.t.dataFolder();
  std::filesystem::create_directories(f.t.dataFolder().toStdString());
  f.t->core.prefs[CoreSettings::Confirm] = 0;
  // The six weights fill row 0 of the boxes, the first showing "17.5".
  f.t->core.VehicleClassTable[0].MaxWeight = {17.5F, 17.5F, 17.5F, 16, 14, 17.5F};
  FormSetupSCT w(*f.t, [] {});
  EXPECT_EQ(w.Boxes[0][0]->text(), "17.5");
  f.Shot(w, "table-editor");
  // A decimal comma is accepted. The value is stored as 48.5, the box is rewritten with a point,
  // and the table file appears in the data folder.
  w.Boxes[0][1]->setText("48,5");
  w.BtnOK_Click();
  EXPECT_FLOAT_EQ(f.t->core.VehicleClassTable[0].MaxWeight[1], 48.5F);
  EXPECT_EQ(w.Boxes[0][1]->text(), "48.5");
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(f.t->core.DataFolder.toStdString()) / "31803A.stp"));
}

// A limit beyond what the table can store is refused with the numeric-value message: nothing is
// saved and the window stays open on that box.
TEST(ViewWindows, TableEditorRefusesALimitTheTableCannotStore) {
  Fixture f;
  f.t->core.DataFolder = f.t.dataFolder();
  std::filesystem::create_directories(f.t.dataFolder().toStdString());
  // Every length of this class starts at 12, so an unchanged value is easy to check after the
  // refused save.
  f.t->core.VehicleClassTable[5].MaxLength = {12, 12, 12, 12, 12, 12};
  FormSetupSCT w(*f.t, [] {});
  w.show();
  QApplication::setActiveWindow(&w);
  QLineEdit* box = w.Boxes[5][7];  // C2, length on B roads
  box->selectAll();
  // 1e39 is above the largest float, so it parses but cannot be stored.
  QTest::keyClicks(box, "1e39");
  QTest::mouseClick(w.BtnOK, Qt::LeftButton);
  // The single message names the box by its class and its column heading.
  ASSERT_EQ(f.t.boxes->messages.size(), 1u);
  EXPECT_EQ(f.t.boxes->messages[0].text, QString::fromUtf8("Introduzca un valor num\u00e9rico v\u00e1lido en "
                                                           "\"C2, Largo vehicular m\u00e1ximo (mtrs) B\"."));
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(QApplication::focusWidget(), box);
  EXPECT_EQ(box->selectedText(), "1e39");
  // Both the stored value and the file are untouched after the refusal.
  EXPECT_FLOAT_EQ(f.t->core.VehicleClassTable[5].MaxLength[2], 12);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(f.t.dataFolder().toStdString()) / "31803A.stp"));

  // Put right, it saves.
  box->selectAll();
  QTest::keyClicks(box, "31");
  QTest::mouseClick(w.BtnOK, Qt::LeftButton);
  // The valid save adds no message, so the count stays at one.
  EXPECT_EQ(f.t.boxes->messages.size(), 1u);
  EXPECT_FLOAT_EQ(f.t->core.VehicleClassTable[5].MaxLength[2], 31);
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(f.t.dataFolder().toStdString()) / "31803A.stp"));
}
