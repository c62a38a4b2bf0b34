// The vehicle editor and its NOM-012 class list, driven through its controls offscreen.
#include "app/vehicles/ui/FormVehicle.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <algorithm>
#include <vector>

#include "app/core/CoreSettings.h"
#include "app/vehicles/MyVehicles.h"
#include "app/vehicles/ui/VehicleClasses.h"
#include "tests/app/core/CoreTestSupport.h"
#include "tests/support/TestEnv.h"

namespace {

// Builds a profile already tied to a class row: with AssignedMarker in T[44], the editor keeps
// T[43] as given (ClassesOutsideTheTableAreNeverKept shows that marker 0 makes it derive the row
// again). T[42] = 7 is the code the editor opens as "Toneladas", and T[2] = 1000 is the value it
// shows, disabled, for that unit.
VehicleProfile Vehicle(const std::string& name, int classRow, float type, float axles) {
  VehicleProfile v;
  v.name = name;
  v.T[35] = type;
  v.T[36] = axles;
  v.T[43] = static_cast<float>(classRow);
  v.T[44] = AssignedMarker;
  v.T[47] = AssignedMarker;
  v.T[42] = 7;
  v.T[2] = 1000;
  v.T[3] = v.T[41] = 3.5f;  // km per litre
  v.T[34] = 24;            // fuel price
  return v;
}

// One editor session per test, with its own TestApp and data folder. Each Open builds a new form
// and destroys the previous one, so a reference returned by an earlier Open must not be used after
// the next.
struct Editor {
  Editor() {
    // The folder must exist so that saves write the vehicle file and Stored can read it back.
    t->core.DataFolder = t.dataFolder();
    std::filesystem::create_directories(t.dataFolder().toStdString());
    // A class table like the bundled one: the configurations with their axles and tyres.
    for (int i = 0; i < VehicleClasses::kRows; ++i) {
      // Each table entry holds the row's configuration, its axles and its total tyres, where the
      // total is towed + drive + steer tyres.
      const VehicleClasses::ClassRow& r = VehicleClasses::Row(i);
      t->core.VehicleClassTable[static_cast<size_t>(i)] = {r.configuration, static_cast<int16_t>(r.axles),
                                                           static_cast<int16_t>(r.towedTyres + r.driveTyres + r.steerTyres)};
    }
    // Index 0 is the default vehicle. The tests mostly edit index 1, the three-axle truck on class
    // row 6; index 2 is on row 0 and index 3 on row 17.
    t->vehicles = {MyVehicles::DefaultVehicle(), Vehicle("Torton", 6, 3, 3), Vehicle("Camioneta", 0, 1, 2),
                   Vehicle("Trailer", 17, 3, 6)};
    // These counters show which hook ran: speeds after a save, focus after a cancel.
    hooks.setSelectedVehicleSpeed = [this] { ++speeds; };
    hooks.focusMap = [this] { ++focus; };
  }
  // PopulateInfo takes the id by reference; -1 asks for a new vehicle and comes back as its index.
  // The short wait lets the shown window process its events before the test clicks or types.
  FormVehicle& Open(int32_t id) {
    form = std::make_unique<FormVehicle>(*t, hooks);
    form->PopulateInfo(id);
    form->show();
    QTest::qWait(10);
    return *form;
  }
  // selectAll makes the typed text replace the box's content instead of adding to it. keyClicks
  // sends one key at a time, so the box's per-key handling runs as it would for a user.
  void Type(QLineEdit* box, const QString& text) {
    box->selectAll();
    QTest::keyClicks(box, text);
  }
  void Save() { QTest::mouseClick(form->BtnOK, Qt::LeftButton); }
  // Reads the file back from disk, so a check covers what was written and not only the list in
  // memory.
  VehicleList Stored() {
    VehicleList list;
    MyVehicles::LoadVehicles(list, t.dataFolder().toStdString());
    return list;
  }

  coretest::TestApp t;
  VehicleWindowHooks hooks;
  int speeds = 0, focus = 0;
  std::unique_ptr<FormVehicle> form;
};

}  // namespace

// A new vehicle is appended while the form is open: id -1 becomes 4, the list's size before, and
// the list grows to 5. Cancelling removes it again and calls focusMap once. The proposal is class
// row 5 with 2 axles and 4 in T[20]. Under "Toneladas", T[2] shows 1000 and is disabled.
TEST(FormVehicle, ANewVehicleIsProposedAsATruckAndCancellingLeavesTheListAsItWas) {
  Editor e;
  int32_t id = -1;
  e.form = std::make_unique<FormVehicle>(*e.t, e.hooks);
  e.form->PopulateInfo(id);
  FormVehicle& f = *e.form;
  f.show();
  EXPECT_EQ(id, 4);
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Perfil de Veh\u00edculo"));
  EXPECT_EQ(f.LblTitle->text(), QStringLiteral("Nuevo Veh\u00edculo"));
  EXPECT_EQ(f.TxtName->text(), QStringLiteral(" Veh\u00edculo Num. 4"));
  EXPECT_EQ(f.SelectedClassRow(), 5);
  EXPECT_EQ(f.T[43]->text(), QStringLiteral("5"));
  EXPECT_EQ(f.T[36]->text(), QStringLiteral("2"));
  EXPECT_EQ(f.T[20]->text(), QStringLiteral("4"));
  EXPECT_EQ(f.T42->currentText(), QStringLiteral("Toneladas"));
  EXPECT_EQ(f.T[2]->text(), QStringLiteral("1000"));
  EXPECT_FALSE(f.T[2]->isEnabled());
  EXPECT_EQ(e.t->vehicles.size(), 5u);
  QTest::qWait(30);
  f.grab().save(QString::fromStdString((tramanta::test::TestOutputDir() / "FormVehicle.png").string()));
  QTest::mouseClick(f.BtnCancel, Qt::LeftButton);
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(e.t->vehicles.size(), 4u);
  EXPECT_EQ(e.focus, 1);
}

// The list is saved first, so Stored can show that deleting the unsaved new entry leaves all 4
// stored vehicles. The grid shows one row fewer than the list holds: 3 for 4.
TEST(FormVehicle, DeletingAVehicleBeingCreatedKeepsEveryOtherVehicle) {
  Editor e;
  MyVehicles::SaveVehicles(e.t->vehicles, e.t.dataFolder().toStdString());
  FormVehicle& f = e.Open(-1);
  QTest::mouseClick(f.BtnDelete, Qt::LeftButton);
  EXPECT_FALSE(f.isVisible());
  ASSERT_EQ(e.t->vehicles.size(), 4u);
  EXPECT_EQ(e.t->vehicles[3].name, "Trailer");
  EXPECT_EQ(e.Stored().size(), 4u);
  EXPECT_EQ(e.t->vehicleGrid.RowCount(), 3);
}

// Only entries 0 and 1 remain. With Confirm set, the question is asked and answered yes; the
// editor still refuses with its own message, stays open and leaves both entries.
TEST(FormVehicle, TheOnlyVehicleCannotBeDeleted) {
  Editor e;
  e.t->vehicles.resize(2);
  e.t->core.prefs[CoreSettings::Confirm] = 1;
  auto* boxes = e.t.boxes;
  boxes->answers = {true};
  FormVehicle& f = e.Open(1);
  QTest::mouseClick(f.BtnDelete, Qt::LeftButton);
  ASSERT_EQ(boxes->questions.size(), 1u);
  EXPECT_EQ(boxes->questions[0].text, QStringLiteral("\u00bfEst\u00e1 seguro que desea eliminar este veh\u00edculo?"));
  ASSERT_EQ(boxes->messages.size(), 1u);
  EXPECT_EQ(boxes->messages[0].title, QStringLiteral("Imposible de eliminar"));
  EXPECT_EQ(boxes->messages[0].text, QStringLiteral("Debe tener al menos un veh\u00edculo dado de alta."));
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(e.t->vehicles.size(), 2u);
}

// Saving reads a comma as the decimal mark and a blank as a thousands separator; an empty box
// saves 0. Box 12 turns "0,15" into 15, while 1, 0 and 150 stay as typed. Box 40 stores 12 as
// 12000. A refused value keeps the form open, shows one message, puts focus on the box and writes
// no file.
TEST(FormVehicle, SavesEveryValueReadWholeAndRefusesWhatIsNoNumber) {
  struct Case {
    int box;
    const char* typed;
    double stored;  // of T(box) after saving; negative: refused
  } cases[] = {
      {7, "-3,5", 3.5},   {7, "12 500", 12500}, {7, "", 0},      {12, "0,15", 15},  {12, "1", 1},
      {12, "0", 0},       {12, "150", 150},     {40, "12", 12000}, {7, "1.234,5", -1}, {7, "abc", -1},
      {26, "2 h", -1},
  };
  // A fresh Editor per case, so messages and the list never carry over from one case to the next.
  for (const Case& c : cases) {
    Editor e;
    FormVehicle& f = e.Open(1);
    e.Type(f.T[c.box], QString::fromUtf8(c.typed));
    e.Save();
    if (c.stored < 0) {
      EXPECT_TRUE(f.isVisible()) << c.typed;
      ASSERT_EQ(e.t.boxes->messages.size(), 1u) << c.typed;
      EXPECT_TRUE(e.t.boxes->messages[0].text.startsWith(QStringLiteral("Introduzca un valor num\u00e9rico v\u00e1lido")));
      EXPECT_TRUE(f.T[c.box]->hasFocus());
      EXPECT_FALSE(std::filesystem::exists(e.t.dataFolder().toStdString() + "/31810.stp"));
    } else {
      EXPECT_FALSE(f.isVisible()) << c.typed;
      EXPECT_FLOAT_EQ(e.t->vehicles[1].T[static_cast<size_t>(c.box)], static_cast<float>(c.stored)) << c.typed;
      // Every accepted save leaves 30 in T[39], whichever box was typed into.
      EXPECT_EQ(e.t->vehicles[1].T[39], 30);
    }
  }
}

// A blank name is saved as "-". A 0 in T[41] takes the value of T[3] (8). Box 40 stores 12000 but
// reopens showing the 12 that was typed.
TEST(FormVehicle, NameFuelAndWeightRules) {
  Editor e;
  FormVehicle& f = e.Open(1);
  e.Type(f.TxtName, QStringLiteral("   "));
  e.Type(f.T[41], QStringLiteral("0"));
  e.Type(f.T[3], QStringLiteral("8"));
  e.Save();
  const VehicleProfile& saved = e.t->vehicles[1];
  EXPECT_EQ(saved.name, "-");
  EXPECT_FLOAT_EQ(saved.T[41], 8);
  EXPECT_FLOAT_EQ(saved.T[3], 8);
  EXPECT_EQ(e.Stored()[1].name, "-");
  FormVehicle& again = e.Open(1);
  e.Type(again.T[40], QStringLiteral("12"));
  e.Save();
  FormVehicle& third = e.Open(1);
  EXPECT_EQ(third.T[40]->text(), QStringLiteral("12"));
  EXPECT_FLOAT_EQ(e.t->vehicles[1].T[40], 12000);
}

// A single's largest value is about 3.4e38, so 1e39 and -4e38 fail on their own. Box 40 is
// multiplied by 1000 on save: 3e35 becomes 3e38 and fits, while 9e35 would become 9e38 and is
// refused. 1e-50 becomes 0 and is accepted. HasFiniteValues is checked in every case, so no
// infinity reaches the list, refused or not.
TEST(FormVehicle, ANumberBeyondASinglesRangeIsRefusedLikeText) {
  struct Case {
    int box;
    const char* typed;
    bool refused;
  } cases[] = {
      {24, "9e99", true},  {5, "1e39", true},   {3, "-4e38", true}, {40, "9e35", true},
      {24, "1e38", false}, {40, "3e35", false}, {5, "1e-50", false},
  };
  for (const Case& c : cases) {
    Editor e;
    FormVehicle& f = e.Open(1);
    e.Type(f.T[c.box], QString::fromLatin1(c.typed));
    e.Save();
    const VehicleProfile& v = e.t->vehicles[1];
    EXPECT_TRUE(MyVehicles::HasFiniteValues(v)) << c.typed;
    EXPECT_EQ(f.isVisible(), c.refused) << c.typed;
    if (!c.refused) continue;
    ASSERT_EQ(e.t.boxes->messages.size(), 1u) << c.typed;
    EXPECT_TRUE(e.t.boxes->messages[0].text.startsWith(QStringLiteral("Introduzca un valor num\u00e9rico v\u00e1lido")));
    EXPECT_TRUE(f.T[c.box]->hasFocus()) << c.typed;
  }
}

// A fuel economy of 0 is saved as the other one (or the routes cost no fuel); either way the
// user is told, typing into the boxes and clicking "Guardar".
TEST(FormVehicle, TellsWhenTheVehicleWouldCostNoFuel) {
  const QString noFuel = QStringLiteral(": las rutas de este veh\u00edculo no tendr\u00e1n costo de combustible.");
  const QString tookLoaded = QStringLiteral("\"Km / L (vac\u00edo)\" es 0: se guarda el valor de \"Km / L (cargado)\" (3).");
  const QString tookEmpty = QStringLiteral("\"Km / L (cargado)\" es 0: se guarda el valor de \"Km / L (vac\u00edo)\" (4).");
  // Fields: loaded is typed into T[3], empty into T[41], price into T[34]. When messages appear,
  // the notice of one economy taking the other's value comes before the notice of a zero price,
  // and each is titled "Mensaje".
  struct Case {
    const char* loaded;
    const char* empty;
    const char* price;
    std::vector<QString> messages;
    float savedLoaded, savedEmpty;
  } cases[] = {
      {"0", "0", "0", {QStringLiteral("El rendimiento (Km / L) es 0") + noFuel}, 0, 0},
      {"0", "0", "24", {QStringLiteral("El rendimiento (Km / L) es 0") + noFuel}, 0, 0},
      {"3", "0", "0", {tookLoaded, QStringLiteral("El costo por litro es 0") + noFuel}, 3, 3},
      {"3", "0", "24", {tookLoaded}, 3, 3},
      {"0", "4", "24", {tookEmpty}, 4, 4},
      {"3", "4", "24", {}, 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.loaded) + " " + c.empty + " " + c.price);
    Editor e;
    FormVehicle& f = e.Open(1);
    e.Type(f.T[3], QString::fromLatin1(c.loaded));
    e.Type(f.T[41], QString::fromLatin1(c.empty));
    e.Type(f.T[34], QString::fromLatin1(c.price));
    e.Save();
    // The warnings never block the save: the form closes and the file holds the stored economies.
    EXPECT_FALSE(f.isVisible());  // saved all the same
    ASSERT_EQ(e.Stored().size(), 4u);
    EXPECT_EQ(e.Stored()[1].T[3], c.savedLoaded);
    EXPECT_EQ(e.Stored()[1].T[41], c.savedEmpty);
    ASSERT_EQ(e.t.boxes->messages.size(), c.messages.size());
    for (size_t i = 0; i < c.messages.size(); ++i) {
      EXPECT_EQ(e.t.boxes->messages[i].text, c.messages[i]);
      EXPECT_EQ(e.t.boxes->messages[i].title, QStringLiteral("Mensaje"));
    }
  }
}

// A stored name of 255 characters fills the box without its leading blank and survives every
// open and save; a longer one (an imported file) is cut to 255 and the user is told.
TEST(FormVehicle, ANameUpToTheLimitSurvivesOpeningAndSaving) {
  const QString cut = QStringLiteral("El nombre del veh\u00edculo tiene m\u00e1s de 255 caracteres: se conservan los primeros 255.");
  // Every name ends in 'z'. At 254 and 255 the 'z' survives, showing nothing is lost at the end.
  // At 300 the first 255 characters are all 'n', so the kept name drops the 'z'.
  for (int length : {254, 255, 300}) {
    SCOPED_TRACE(length);
    Editor e;
    const std::string name = std::string(static_cast<size_t>(length - 1), 'n') + "z";
    e.t->vehicles[1].name = name;
    const std::string kept = name.substr(0, std::min(length, 255));
    // The second round reopens the saved name. For 300, only the first open cuts, so exactly one
    // message is expected.
    for (int round = 0; round < 2; ++round) {
      FormVehicle& f = e.Open(1);
      // The box shows the name after a leading blank, so the text is trimmed before comparing.
      EXPECT_EQ(f.TxtName->text().trimmed().toStdString(), kept);
      QTest::keyClick(f.TxtName, Qt::Key_Return);  // saves from the name box
      EXPECT_FALSE(f.isVisible());
      EXPECT_EQ(e.t->vehicles[1].name, kept);
      EXPECT_EQ(e.Stored()[1].name, kept);
    }
    if (length > 255) {
      ASSERT_EQ(e.t.boxes->messages.size(), 1u);  // the second open finds the name within the limit
      EXPECT_EQ(e.t.boxes->messages[0].text, cut);
    } else {
      EXPECT_TRUE(e.t.boxes->messages.empty());
    }
  }
}

// Pasting 260 characters keeps 255 and gives one message. Typing "zz" after 254 characters accepts
// the first 'z' and tells about the second, making two messages in all.
TEST(FormVehicle, ANameCutAtItsLimitIsToldAbout) {
  Editor e;
  FormVehicle& f = e.Open(1);
  // Pasted whole: the box keeps 255 characters and says why.
  const QString longName = QString(260, QLatin1Char('x'));
  QGuiApplication::clipboard()->setText(longName);
  f.TxtName->selectAll();
  QTest::keyClick(f.TxtName, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(f.TxtName->text().size(), 255);
  ASSERT_EQ(e.t.boxes->messages.size(), 1u);
  EXPECT_EQ(e.t.boxes->messages[0].text, QStringLiteral("El nombre no puede tener m\u00e1s de 255 caracteres."));
  // Typed one key at a time, the key beyond the limit is told about too.
  f.TxtName->setText(QString(254, QLatin1Char('y')));
  f.TxtName->end(false);
  QTest::keyClicks(f.TxtName, QStringLiteral("zz"));
  EXPECT_EQ(f.TxtName->text().size(), 255);
  EXPECT_EQ(e.t.boxes->messages.size(), 2u);
  // A name within the limit says nothing.
  e.Type(f.TxtName, QStringLiteral("Torton 2"));
  EXPECT_EQ(e.t.boxes->messages.size(), 2u);
  e.Save();
  EXPECT_EQ(e.t->vehicles[1].name, "Torton 2");
}

// T[1] is the width and T[0] the height. Width 2.6 and height 4.25 pass, and 2.61 or 4.3 each give
// one warning. When both are over, the width warning comes first. The save still goes through, and
// the list stays at 4.
TEST(FormVehicle, WarnsAboutWidthAndHeightBeyondTheFederalLimits) {
  struct Case {
    const char* width;
    const char* height;
    int warnings;
  } cases[] = {{"2.6", "4.25", 0}, {"2.61", "4.25", 1}, {"2.6", "4.3", 1}, {"3", "5", 2}};
  for (const Case& c : cases) {
    Editor e;
    FormVehicle& f = e.Open(1);
    e.Type(f.T[1], QString::fromLatin1(c.width));
    e.Type(f.T[0], QString::fromLatin1(c.height));
    e.Save();
    ASSERT_EQ(e.t.boxes->messages.size(), static_cast<size_t>(c.warnings)) << c.width << " " << c.height;
    if (c.warnings == 2) {
      EXPECT_TRUE(e.t.boxes->messages[0].text.startsWith(QStringLiteral("El ancho vehicular")));
    }
    EXPECT_EQ(e.t->vehicles.size(), 4u);
  }
}

// Load-unit codes 0 and 12 open as "Toneladas" and are saved as 7, with T[2] reset to 1000.
// "Cajas" enables T[2]; switching to "Kilos" sets it to 1, disables it, and is saved as code 5.
TEST(FormVehicle, LoadUnitsOutsideTheListOpenAsTonnes) {
  for (float code : {0.f, 12.f}) {
    Editor e;
    e.t->vehicles[1].T[42] = code;
    e.t->vehicles[1].T[2] = 3;
    FormVehicle& f = e.Open(1);
    EXPECT_EQ(f.T42->currentText(), QStringLiteral("Toneladas"));
    e.Save();
    EXPECT_EQ(e.t->vehicles[1].T[42], 7);
    EXPECT_EQ(e.t->vehicles[1].T[2], 1000);
  }
  Editor e;
  FormVehicle& f = e.Open(1);
  f.T42->setCurrentText(QStringLiteral("Cajas"));
  f.T42_Click(QStringLiteral("Cajas"));
  EXPECT_TRUE(f.T[2]->isEnabled());
  e.Type(f.T[2], QStringLiteral("25"));
  f.T42_Click(QStringLiteral("Kilos"));
  EXPECT_EQ(f.T[2]->text(), QStringLiteral("1"));
  EXPECT_FALSE(f.T[2]->isEnabled());
  e.Save();
  EXPECT_EQ(e.t->vehicles[1].T[42], 5);
  EXPECT_EQ(e.t->vehicles[1].T[2], 1);
}

// Row -3, row 40, a fractional row and a missing marker all fall back to row 16, which is derived
// from type 3 and 5 axles. Only a whole row inside the table with the marker set is kept. Even
// after a cancel, the row found on opening is written back to T[43] and T[44].
TEST(FormVehicle, ClassesOutsideTheTableAreNeverKept) {
  struct Case {
    float row;
    float marker;
    int expected;  // from the type (truck) and its 5 axles, or kept
  } cases[] = {{-3, AssignedMarker, 16}, {40, AssignedMarker, 16}, {2.5f, AssignedMarker, 16}, {9, 0, 16}, {9, AssignedMarker, 9}};
  for (const Case& c : cases) {
    Editor e;
    VehicleProfile& v = e.t->vehicles[1];
    v.T[35] = 3;
    v.T[36] = 5;
    v.T[43] = c.row;
    v.T[44] = c.marker;
    FormVehicle& f = e.Open(1);
    EXPECT_EQ(f.SelectedClassRow(), c.expected) << c.row;
    QTest::mouseClick(f.BtnCancel, Qt::LeftButton);
    // The class found on opening stays in memory after a cancel.
    EXPECT_EQ(e.t->vehicles[1].T[43], static_cast<float>(c.expected));
    EXPECT_EQ(e.t->vehicles[1].T[44], AssignedMarker);
  }
}

// Row 0 keeps the stored T[20] of 3, while row 6 overrides it with its fixed 6.
TEST(FormVehicle, ACarKeepsItsTyresAndOtherClassesTakeTheirFixedCounts) {
  Editor e;
  e.t->vehicles[2].T[20] = 3;  // the car, row 0
  FormVehicle& car = e.Open(2);
  EXPECT_EQ(car.T[20]->text(), QStringLiteral("3"));
  e.t->vehicles[1].T[20] = 3;  // the truck, row 6: six drive-axle tyres
  FormVehicle& truck = e.Open(1);
  EXPECT_EQ(truck.T[20]->text(), QStringLiteral("6"));
}

// A form never populated selects row 0 and paints that row's VehType cell light blue, leaving the
// others white. Clicking row 25's type writes its values into the listed boxes. The width check
// accepts either a wrapped label tall enough for its text or a single line that fits.
TEST(FormVehicle, TheClassListDescribesAndAppliesTheChosenRow) {
  Editor e;
  FormVehicle fresh(*e.t, e.hooks);
  EXPECT_EQ(fresh.SelectedClassRow(), 0);
  EXPECT_EQ(fresh.LblSelectedVeh->text(), QStringLiteral("Autom\u00f3vil / Camioneta 2 ejes  4 llantas "));
  EXPECT_EQ(fresh.VehType[0]->palette().color(QPalette::Window), QColor(158, 204, 254));
  EXPECT_EQ(fresh.VehType[1]->palette().color(QPalette::Window), QColor(Qt::white));

  FormVehicle& f = e.Open(1);
  QTest::mouseClick(f.VehPic[8], Qt::LeftButton);
  EXPECT_EQ(f.SelectedClassRow(), 8);
  EXPECT_EQ(f.LblSelectedVeh->text(), QStringLiteral("Cami\u00f3n Remolque 4 ejes  14 llantas "));
  EXPECT_EQ(f.Option1[8]->toolTip(), QStringLiteral("Cami\u00f3n Unitario"));
  QTest::mouseClick(f.VehType[25], Qt::LeftButton);
  const std::pair<int, const char*> written[] = {{35, "3"}, {36, "9"}, {14, "24"}, {20, "8"}, {17, "2"}, {43, "25"}, {44, "7740"}};
  for (const auto& [box, value] : written) EXPECT_EQ(f.T[box]->text(), QString::fromLatin1(value)) << box;
  // The longest description, of a nine-axle class, is shown whole.
  QApplication::processEvents();
  QLabel* type = f.LblSelectedVeh;
  EXPECT_TRUE(type->text().endsWith(QStringLiteral("ejes  34 llantas "))) << type->text().toStdString();
  const bool whole = type->wordWrap() ? type->height() >= type->heightForWidth(type->width())
                                      : type->fontMetrics().horizontalAdvance(type->text()) <= type->width();
  EXPECT_TRUE(whole) << type->width();
  // The same row's label again applies its values again.
  f.T[14]->setText(QStringLiteral("99"));
  // Clicking another control of the row already chosen applies its values again, overwriting the
  // 99.
  QTest::mouseClick(f.Axles[25], Qt::LeftButton);
  EXPECT_EQ(f.T[14]->text(), QStringLiteral("24"));
  e.Save();
  EXPECT_EQ(e.t->vehicles[1].T[43], 25);
  EXPECT_EQ(e.t->vehicles[1].T[36], 9);
}

// The grid is filled from the list as it is after the save has dropped deleted vehicles, so its
// hidden numbers and selection name the vehicles as they now are.
TEST(FormVehicle, SavingSelectsTheSavedVehicleByItsNumberAfterTheListIsCompacted) {
  Editor e;
  e.t->vehicles[1].name = DeletedVehicleName;  // dropped by the save: the others move up
  FormVehicle& f = e.Open(3);
  e.Type(f.TxtName, QStringLiteral("Trailer 2"));
  e.Save();
  ASSERT_EQ(e.t->vehicles.size(), 3u);
  EXPECT_EQ(e.t->vehicles[2].name, "Trailer 2");
  const MyVehicles::VehicleGrid& g = e.t->vehicleGrid;
  ASSERT_EQ(g.RowCount(), 2);
  for (const MyVehicles::VehicleGridRow& row : g.Rows())
    EXPECT_EQ(row.name, " " + e.t->vehicles[static_cast<size_t>(row.element)].name);
  EXPECT_EQ(g.SelectedVehicle(e.t->vehicles).name, "Trailer 2");
  EXPECT_EQ(e.speeds, 1);
  EXPECT_EQ(e.Stored().size(), 3u);
}

// Escape discards the typed name. Return saves it, and the key becomes the upper-case name
// followed by a blank.
TEST(FormVehicle, EnterInTheNameSavesAndEscapeCancels) {
  Editor e;
  FormVehicle& f = e.Open(1);
  e.Type(f.TxtName, QStringLiteral("Rabon"));
  QTest::keyClick(f.TxtName, Qt::Key_Escape);
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(e.t->vehicles[1].name, "Torton");
  FormVehicle& g = e.Open(1);
  e.Type(g.TxtName, QStringLiteral("Rabon"));
  QTest::keyClick(g.TxtName, Qt::Key_Return);
  EXPECT_FALSE(g.isVisible());
  EXPECT_EQ(e.t->vehicles[1].name, "Rabon");
  EXPECT_EQ(e.t->vehicles[1].key, "RABON ");
}
