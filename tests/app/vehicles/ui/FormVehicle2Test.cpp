// The route's vehicle window: what it shows of the vehicle the route was calculated with, and
// adding that vehicle to the list.
#include "app/vehicles/ui/FormVehicle2.h"

#include <gtest/gtest.h>

#include <QTest>
#include <limits>

#include "app/vehicles/MyVehicles.h"
#include "tests/app/core/CoreTestSupport.h"
#include "tests/support/TestEnv.h"

namespace {

// The name carries padding that the window trims when it shows it, while the vehicle added to the
// list keeps it. Type 3 and class row 5 make up the class text, and T[40] is shown unconverted in
// kilograms.
VehicleProfile RouteVehicle(float axles, float unit) {
  VehicleProfile v = MyVehicles::DefaultVehicle();
  v.name = "  Sencillo  ";
  v.T[35] = 3;
  v.T[36] = axles;
  v.T[43] = 5;
  v.T[42] = unit;
  v.T[40] = 7500;
  v.T[1] = 2.5f;
  return v;
}

}  // namespace

TEST(FormVehicle2, ShowsTheRouteVehicleAsItWasCalculated) {
  struct Case {
    float axles;
    float unit;
    const char* axlesText;
    const char* unitText;
  } cases[] = {{1, 0, "2", "Unidades"}, {0, 7, "2", "Toneladas"}, {3, 12, "3", "12"}, {2, 5, "2", "Kilos"}};
  for (const Case& c : cases) {
    coretest::TestApp t;
    // Naming class row 5 lets both class fields and the picture be checked against the route
    // vehicle's row.
    t->core.VehicleClassTable[5].Tipo = "C2";
    FormVehicle2 f(*t, RouteVehicle(c.axles, c.unit), {});
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Veh\u00edculo Utilizado en la Ruta"));
    EXPECT_EQ(f.TxtName->text(), QStringLiteral("Sencillo"));
    EXPECT_EQ(f.TxtPlate->text(), QStringLiteral("C2"));
    EXPECT_EQ(f.TxtPlate2->text(), QStringLiteral("C2"));
    EXPECT_EQ(f.TT[36]->text(), QString::fromLatin1(c.axlesText));
    EXPECT_EQ(f.TT[35]->text(), QStringLiteral("Cami\u00f3n Unitario ") + QString::fromLatin1(c.axlesText) + QStringLiteral(" ejes"));
    EXPECT_EQ(f.TT[42]->text(), QString::fromLatin1(c.unitText));
    EXPECT_EQ(f.TT[40]->text(), QStringLiteral("7500"));  // kilograms, unlike the editor
    EXPECT_EQ(f.TT[1]->text(), QStringLiteral("2.5"));
    EXPECT_FALSE(f.ImgVeh->pixmap().isNull());
    if (c.axles == 1) {
      f.show();
      // The wait lets the shown window paint before it is grabbed into a picture saved to the test
      // output folder.
      QTest::qWait(30);
      f.grab().save(QString::fromStdString((tramanta::test::TestOutputDir() / "FormVehicle2.png").string()));
    }
  }
}

// A saved route's vehicle whose class value names no row of the table (it is read unchecked):
// the window shows no class and no picture, and still opens.
TEST(FormVehicle2, AClassValueOutsideTheTableShowsNoClass) {
  // None of these names a row: the values lie out of range either way, one is the row just past
  // 28, and one is infinite.
  for (float value : {1e20f, -1e20f, 29.f, std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(value);
    coretest::TestApp t;
    VehicleProfile v = RouteVehicle(2, 5);
    v.T[43] = value;
    FormVehicle2 f(*t, v, {});
    EXPECT_EQ(f.TxtName->text(), QStringLiteral("Sencillo"));
    EXPECT_TRUE(f.TxtPlate->text().isEmpty());
    EXPECT_TRUE(f.ImgVeh->pixmap().isNull());
  }
}

TEST(FormVehicle2, AddsTheVehicleEachTimeAndSelectsTheFirstByName) {
  coretest::TestApp t;
  VehicleProfile a = MyVehicles::DefaultVehicle();
  a.name = "Auto";
  t->vehicles.push_back(a);
  int focus = 0;
  VehicleWindowHooks hooks;
  hooks.focusMap = [&] { ++focus; };
  for (int round = 0; round < 2; ++round) {
    // Each round opens a new window on the route vehicle and saves it, so the same vehicle is
    // added twice.
    auto* f = new FormVehicle2(*t, RouteVehicle(2, 7), hooks);
    QPointer<FormVehicle2> alive(f);
    f->show();
    QTest::mouseClick(f->BtnSave, Qt::LeftButton);
    // The window deletes itself later on closing; flushing deferred deletes is what lets the
    // QPointer go null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);  // closed and gone
  }
  ASSERT_EQ(t->vehicles.size(), 4u);
  // Two copies are added after "Auto", each unchanged, padded name included. Each save shows its
  // own message, refills the grid with 3 rows with row 0 selected, and calls the focus hook once.
  EXPECT_EQ(t->vehicles[2], t->vehicles[3]);
  EXPECT_EQ(t->vehicles[2].name, "  Sencillo  ");
  ASSERT_EQ(t.boxes->messages.size(), 2u);
  EXPECT_EQ(t.boxes->messages[0].text, QStringLiteral("Este veh\u00edculo ha sido agregado a su lista de veh\u00edculos."));
  EXPECT_EQ(t->vehicleGrid.RowCount(), 3);
  EXPECT_EQ(t->vehicleGrid.SelectedRow(), 0);
  EXPECT_EQ(focus, 2);
}

TEST(FormVehicle2, EscapeClosesIt) {
  coretest::TestApp t;
  int focus = 0;
  VehicleWindowHooks hooks;
  hooks.focusMap = [&] { ++focus; };
  auto* f = new FormVehicle2(*t, RouteVehicle(2, 7), hooks);
  QPointer<FormVehicle2> alive(f);
  f->show();
  f->SetFocusForm();
  // Escape closes the window as saving does, calling the focus hook once, but adds nothing to the
  // list.
  QTest::keyClick(f, Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(alive);
  EXPECT_EQ(focus, 1);
  EXPECT_TRUE(t->vehicles.size() == 1u);
}
