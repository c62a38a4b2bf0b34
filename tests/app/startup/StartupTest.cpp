/*
 * Tests drive the start-up sequence, exit and shutdown of the application against files and
 * settings laid out in a temporary TestApp. Most tests build a Session over the TestApp and run
 * Start. Start shows a splash and calls Startup::InitApplication with a Recorder, so the names of
 * the steps that ran and the splash announcements land in one log in call order. Each test then
 * checks that log, the core state, the files left in the install and data folders, and the message
 * boxes and questions raised. Notices, class tables and toll tariffs come from a LocalHttpServer
 * whose address is stored in the settings.
 */
#include "app/startup/Startup.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QtTest/QTest>
#include <limits>

#include "app/core/CoreSettings.h"
#include "app/core/NomTable.h"
#include "app/core/RecordIO.h"
#include "app/core/WebPage.h"
#include "app/context/App.h"
#include "app/mainwindow/Fmain.h"
#include "app/vehicles/MyVehicles.h"
#include "app/vehicles/MyVehiclesStore.h"
#include "app/vehicles/VehicleMigration.h"
#include "app/vehicles/ui/FormVehicle.h"
#include "tests/app/core/CoreTestSupport.h"
#include "tests/app/vehicles/VehicleListSupport.h"
#include "tests/support/LocalHttpServer.h"

using coretest::TestApp;
using vehtest::KeptCopies;
using vehtest::Named;
using vehtest::Names;
using tramanta::test::LocalHttpServer;

namespace {

// Steps that record their names, so the order of the whole sequence can be checked.
struct Recorder {
  // Holds step names and splash announcements in the order they happen; the announcements carry a
  // "> " prefix so the two kinds can be told apart.
  std::vector<std::string> log;
  StartupSteps steps;
  Recorder() {
    // Each step captures this, so a Recorder must not be copied or moved while its steps can still
    // run: a copy's steps would still write into the original's log.
    auto rec = [this](const char* name) { return [this, name](Startup::Session&) { log.push_back(name); }; };
    steps.InitGlobals = rec("InitGlobals");
    steps.LoadTileGrid = rec("LoadTileGrid");
    steps.ClearZipCodes = rec("ClearZipCodes");
    steps.LoadCities = rec("LoadCities");
    steps.LoadBaseMap = rec("LoadBaseMap");
    // This step logs and then throws. In the first test the names after LoadRoads still appear, so
    // start-up carries on past a step that fails.
    steps.LoadRoads = [this](Startup::Session&) {
      log.push_back("LoadRoads");
      throw std::runtime_error("a failing step is skipped");
    };
    steps.LoadPoi = rec("LoadPoi");
    steps.LoadContours = rec("LoadContours");
    steps.DownloadTollTariffs = rec("DownloadTollTariffs");
    steps.ZoomToCountry = rec("ZoomToCountry");
    steps.PaintMap = rec("PaintMap");
    steps.ShowMapPicture = rec("ShowMapPicture");
    // Logs the path as received, so a test can see that quotes around it were removed.
    steps.OpenRouteFile = [this](Startup::Session&, const QString& p) { log.push_back("OpenRouteFile " + p.toStdString()); };
    steps.UnlockMainWindow = rec("UnlockMainWindow");
    steps.ShowWizard = rec("ShowWizard");
    steps.ShowNotice = rec("ShowNotice");
  }
};

// Makes a new splash for each start and keeps it in the session. Its announced signal is connected
// to a lambda holding r by reference, so r must outlive any announcement made during
// InitApplication.
void Start(Startup::Session& s, Recorder& r) {
  auto* splash = new FormLoading(s.app);
  s.splash = splash;
  QObject::connect(splash, &platform::ui::SplashWindow::announced,
                   [&r](const QString& s) { r.log.push_back("> " + s.toStdString()); });
  splash->show();
  Startup::InitApplication(s, r.steps);
}

// An install folder that brings the vehicle list list, and the class table the vehicles need.
void InstallWithVehicleList(TestApp& t, const std::string& list) {
  t.writeInstallFolder(31);
  // Writes a default-constructed class table beside the list, so the vehicle load has a table to
  // work with.
  NomTable::WriteVehicleClassFile(t.installFolder().toStdString() + "/31803B.stp", NomTable::VehicleClassTable{});
  tramanta::test::WriteFileBytes(t.installFolder().toStdString() + "/31810.stp", list);
}


}  // namespace

TEST(Startup, RunsEveryStepInOrderAnnouncingEach) {
  TestApp t;
  Startup::Session s(*t);
  t.writeInstallFolder(31);
  Recorder r;
  Start(s, r);
  // Announcements repeat around their steps: "Preparando archivos..." three times around
  // InitGlobals and "Revisando actualizaciones..." four times. The last four steps come with no
  // announcement. OpenRouteFile, UnlockMainWindow and ShowNotice are absent because this start has
  // no command line and no notice server.
  const std::vector<std::string> expected = {
      "> Preparando archivos...", "InitGlobals", "> Preparando archivos...", "> Preparando archivos...",
      "> Revisando actualizaciones...", "> Revisando actualizaciones...", "> Revisando actualizaciones...",
      "> Revisando actualizaciones...", "> Cargando mapa...", "LoadTileGrid",
      "> Cargando mapa...", "> Cargando c\u00f3digos postales...", "ClearZipCodes", "> Cargando ciudades...",
      "LoadCities", "> Cargando mapa base...", "LoadBaseMap", "> Cargando carreteras...", "LoadRoads",
      "> Cargando puntos de inter\u00e9s...", "LoadPoi", "> Cargando curvas de nivel...", "LoadContours",
      "> Actualizando casetas / NOM-012...", "DownloadTollTariffs", "> Actualizando casetas / NOM-012...",
      "> Cargando veh\u00edculos...", "ZoomToCountry", "PaintMap", "ShowMapPicture", "ShowWizard"};
  EXPECT_EQ(r.log, expected);
  ASSERT_TRUE(s.mainWindow);
  EXPECT_TRUE(s.mainWindow->isVisible());
  EXPECT_EQ(s.mainWindow->windowTitle(), "Tramanta Mexico");
  // Zero here shows the in-progress flag is cleared once the sequence ends.
  EXPECT_EQ(t->core.StartupInProgress, 0);
  EXPECT_EQ(t->core.DataFolder, t.dataFolder());
  EXPECT_EQ(t->core.VersionText, QStringLiteral("%1.%2.31").arg(kProgramVersionMajor).arg(kProgramVersionMinor));
  EXPECT_EQ(t->vehicles.size(), 1u);
}

TEST(Startup, ReadsTheTablesAndCountsTheStart) {
  TestApp t;
  Startup::Session s(*t);
  t.writeInstallFolder(31);
  NomTable::VehicleClassTable table{};
  table[0].Tipo = "A2";
  table[28].Tipo = "T3-S3-S2";
  // Only rows 0 and 28 are filled, so reading row 28 back shows the file was read from its own
  // data and not left as defaults.
  NomTable::WriteVehicleClassFile(t.installFolder().toStdString() + "/31803B.stp", table);
  NomTable::WriteNomSectionCatalogFile(t.installFolder().toStdString() + "/31804.stp", {{"1", "A", "ET", "", "ET"}});
  VehicleProfile v = MyVehicles::DefaultVehicle();
  v.name = "Torton";
  MyVehicles::WriteVehicleListFile(t.installFolder().toStdString() + "/31810.stp", {v, v});
  // Two starts on the same session. SaveCounters between them stores the count, so the second
  // start reads 1 and counts up to 2.
  for (int start = 1; start <= 2; ++start) {
    Recorder r;
    Start(s, r);
    EXPECT_EQ(t->core.counters.Loads, start);
    CoreSettings::SaveCounters(*t);
  }
  EXPECT_EQ(t->core.VehicleClassTable[28].Tipo, "T3-S3-S2");
  EXPECT_EQ(t->core.NomSectionCatalog.size(), 1u);
  // The list written holds the same vehicle twice, and the Vehicles counter follows that count of
  // 2.
  EXPECT_EQ(t->core.counters.Vehicles, 2);
  // After a start the data folder holds a file under the A name, while the install folder was
  // given the B name.
  EXPECT_TRUE(std::filesystem::exists(t.dataFolder().toStdString() + "/31803A.stp"));
}

// A list that cannot be read whole loses nothing through a start, an editor save or delete and
// the save at exit: the start says how many vehicles it could not read, names those whose names
// it can, and where the file as it was is kept, and every later rewrite leaves that copy alone.
TEST(Startup, AListThatCannotBeReadWholeIsKeptThroughTheEditorAndTheExit) {
  // One record holds a name, "KEY", an empty string and 101 floats. Float 12 takes the value under
  // test, floats 3 and 41 are 3.5, float 34 is 24.0 and the rest are 1.0.
  auto record = [](RecordIO::Writer& w, const std::string& name, float value12) {
    w.str(name);
    w.str("KEY");
    w.str("");
    for (int i = 0; i <= 100; ++i) w.f32(i == 12 ? value12 : i == 3 || i == 41 ? 3.5F : i == 34 ? 24.0F : 1.0F);
  };
  // A whole list is an f64 version, an i32 record count and then the records.
  auto list = [&](const std::vector<std::pair<std::string, float>>& records) {
    RecordIO::Writer w;
    w.f64(MyVehicles::kVehicleFileVersion);
    w.i32(static_cast<int32_t>(records.size()));
    for (const auto& [name, value] : records) record(w, name, value);
    return w.bytes();
  };
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  std::vector<std::pair<std::string, float>> ten;
  for (int i = 1; i <= 10; ++i) ten.emplace_back("Cami\u00f3n " + std::to_string(i), 1.0F);
  std::string cut = list(ten);
  // 12 is the 8-byte version plus the 4-byte count. Three whole records and then 200 bytes of the
  // fourth follow, so records 1 to 3 load and the fourth's name can still be read for the message.
  cut.resize(12 + 3 * (410 + 8 + 3) + 200);  // inside record 4 of 10

  // Each case gives the file image, the names expected after the start, the message text before
  // the copy's path, and the names on disk after the editor's change.
  struct Case {
    const char* what;
    std::string image;
    std::vector<std::string> loaded;
    QString told;
    bool deleting;  // the editor deletes the first vehicle; otherwise renames it
    std::vector<std::string> saved;
  } cases[] = {
      {"not numbers", list({{"NaN", nan}, {"Torton", 1.0F}, {"Inf", inf}, {"Rabon", 1.0F}}), {"Torton", "Rabon"},
       QStringLiteral("No se cargaron 2 veh\u00edculos de la lista porque tienen valores no num\u00e9ricos.\r\n"
                      "Veh\u00edculos que no se cargaron:\r\nNaN\r\nInf"),
       false,
       {"Torton editado", "Rabon"}},
      {"one not a number", list({{"Torton", 1.0F}, {"NaN", nan}, {"Rabon", 1.0F}}), {"Torton", "Rabon"},
       QStringLiteral("No se carg\u00f3 1 veh\u00edculo de la lista porque tiene valores no num\u00e9ricos.\r\n"
                      "Veh\u00edculo que no se carg\u00f3:\r\nNaN"),
       true,
       {"Rabon"}},
      {"cut inside record 4 of 10", cut, {"Cami\u00f3n 1", "Cami\u00f3n 2", "Cami\u00f3n 3"},
       QStringLiteral("No se cargaron 7 veh\u00edculos de la lista porque el archivo est\u00e1 da\u00f1ado.\r\n"
                      "Entre los veh\u00edculos que no se cargaron est\u00e1:\r\nCami\u00f3n 4"),
       true,
       {"Cami\u00f3n 2", "Cami\u00f3n 3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestApp t;
    Startup::Session s(*t);
    InstallWithVehicleList(t, c.image);
    const std::filesystem::path data = t.dataFolder().toStdString();
    // The copies kept beside the list: always the one file, as the start found it.
    auto keptCopy = [&] {
      std::vector<std::filesystem::path> kept;
      for (const auto& e : std::filesystem::directory_iterator(data))
        if (e.path().filename().string().find("31810 ") == 0) kept.push_back(e.path());
      EXPECT_EQ(kept.size(), 1u);
      if (kept.size() != 1) return std::filesystem::path();
      EXPECT_EQ(tramanta::test::ReadFileBytes(kept[0]), c.image);
      return kept[0];
    };
    // Reloading must return Ok, which shows every rewrite leaves a file that reads whole.
    auto stored = [&] {
      VehicleList l;
      EXPECT_EQ(MyVehicles::LoadVehicles(l, data), MyVehicles::ReadResult::Ok);
      return Names(l);
    };

    Recorder r;
    Start(s, r);
    EXPECT_EQ(Names(t->vehicles), c.loaded);
    const std::filesystem::path kept = keptCopy();
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.filename().string().find("31810 (copia sin leer del "), 0u) << kept;
    ASSERT_GE(t.boxes->messages.size(), 1u);
    // The message is the cause, a line naming where the copy was kept, and the copy's full path.
    EXPECT_EQ(t.boxes->messages[0].text,
              c.told + QStringLiteral("\r\nSe guard\u00f3 una copia del archivo original en:\r\n") +
                  QString::fromStdString(kept.string()));
    EXPECT_EQ(tramanta::test::ReadFileBytes(data / "31810.stp"), c.image);  // the start itself writes nothing

    // Id 1 opens the first vehicle in the editor. The short wait lets the window show before the
    // clicks.
    FormVehicle form(*t, VehicleWindowHooks{});
    int32_t id = 1;
    form.PopulateInfo(id);
    form.show();
    QTest::qWait(10);
    if (c.deleting) {
      QTest::mouseClick(form.BtnDelete, Qt::LeftButton);
    } else {
      // selectAll makes the typed text replace the whole name instead of adding to it.
      form.TxtName->selectAll();
      QTest::keyClicks(form.TxtName, QStringLiteral("Torton editado"));
      QTest::mouseClick(form.BtnOK, Qt::LeftButton);
    }
    // The list on disk already matches right after the editor's OK or Delete, so the editor saves
    // at once and not only at exit.
    EXPECT_EQ(stored(), c.saved);
    EXPECT_EQ(keptCopy(), kept);

    StartupSteps none;
    // Shutdown with empty steps must keep the same names and still no second copy.
    Startup::ShutdownCore(s, none);
    EXPECT_EQ(stored(), c.saved);
    EXPECT_EQ(keptCopy(), kept);
    // Save failures begin with "Imposible" (see the next test), so none of them may appear in any
    // of these cases.
    for (const auto& m : t.boxes->messages) EXPECT_FALSE(m.text.contains(QStringLiteral("Imposible"))) << m.text.toStdString();
  }
}

// A list the start cannot open (left, say, by a run as another user) loads no vehicle: the start
// says so and where the file is, and Salir never puts the empty list in its place. A list the user
// has not touched is left as it is. One the user gave a vehicle is kept byte for byte first when
// the file reads again by Salir, and left alone when it still does not.
TEST(Startup, AListTheStartCannotReadIsToldAndNotLostAtSalir) {
  // The file holds v then w. The cases below differ only in whether the list reads again at Salir
  // and whether the user added a vehicle.
  const VehicleProfile v = Named("Torton C3 Xalapa Reparto 02"), w = Named("Rab\u00f3n C2 Xalapa");
  const std::string two = MyVehicles::FormatVehicleListFile({v, w});
  const VehicleProfile added = Named("Sencillo C2 Veracruz");
  // Both of the list's vehicles are missing from the one shown; the user takes them back.
  const QString kept = QStringLiteral(
      "Al iniciar no se pudo leer la lista de veh\u00edculos guardada. Antes de reemplazarla se guard\u00f3 una copia "
      "en:\r\n%1\r\nVeh\u00edculos de esa copia que no est\u00e1n en la lista que se muestra:\r\nTorton C3 Xalapa "
      "Reparto 02\r\nRab\u00f3n C2 Xalapa\r\n\u00bfDesea agregarlos a la lista?");
  struct Case {
    const char* what;
    bool readsAtSalir;
    bool edited;  // the user gave the list a vehicle (an import) before Salir
  } cases[] = {{"untouched, it reads at Salir", true, false},
               {"untouched, it still does not read at Salir", false, false},
               {"edited, it reads at Salir", true, true},
               {"edited, it still does not read at Salir", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestApp t;
    Startup::Session s(*t);
    InstallWithVehicleList(t, two);
    const std::filesystem::path data = t.dataFolder().toStdString(), list = data / "31810.stp";
    // Root opens every file, whatever its permissions: the list is refused here as it would be.
    bool refused = true;
    t->vehicleFile.read = [&](const std::filesystem::path& file) -> std::optional<std::string> {
      if (refused && file == list) throw RecordIO::RecordError("permission denied");
      return MyVehicles::ReadFileIfThere(file);
    };
    Recorder r;
    Start(s, r);
    ASSERT_TRUE(s.mainWindow);
    // Even though the list could not be read, one vehicle is present after the start.
    EXPECT_EQ(t->vehicles.size(), 1u);
    ASSERT_EQ(t.boxes->messages.size(), 1u);
    EXPECT_EQ(t.boxes->messages[0].text,
              QStringLiteral("No se pudo leer el archivo de la lista de veh\u00edculos; no se carg\u00f3 ning\u00fan "
                             "veh\u00edculo.\r\nNo se reemplazar\u00e1 sin guardar antes una copia:\r\n") +
                  QString::fromStdString(list.string()));
    // The start leaves the unreadable file as it was.
    EXPECT_EQ(tramanta::test::ReadFileBytes(list), two);
    if (c.edited) t->vehicles.push_back(added);
    // Decides whether the read at Salir succeeds.
    refused = !c.readsAtSalir;

    // Salir goes through the main window's menu action, then shutdown runs with no steps.
    s.mainWindow->MenuItem.at(QStringLiteral("MenuExit"))->trigger();
    EXPECT_FALSE(s.mainWindow->isVisible());
    StartupSteps none;
    Startup::ShutdownCore(s, none);

    const std::vector<std::filesystem::path> copies = KeptCopies(data);
    if (!c.edited) {
      // Nothing the user did asks for a save: the next start reads the list whole.
      EXPECT_EQ(t.boxes->messages.size(), 1u);
      EXPECT_TRUE(copies.empty());
      EXPECT_EQ(tramanta::test::ReadFileBytes(list), two);
    } else if (c.readsAtSalir) {
      ASSERT_EQ(t.boxes->messages.size(), 1u);
      ASSERT_EQ(copies.size(), 1u);
      EXPECT_EQ(tramanta::test::ReadFileBytes(copies[0]), two);
      EXPECT_EQ(copies[0].filename().string().rfind(MyVehicles::kUnreadCopyPrefix, 0), 0u) << copies[0];
      ASSERT_EQ(t.boxes->questions.size(), 1u);
      EXPECT_EQ(t.boxes->questions[0].text, kept.arg(QString::fromStdString(copies[0].string())));
      EXPECT_EQ(tramanta::test::ReadFileBytes(list), MyVehicles::FormatVehicleListFile({added, v, w}));
    } else {
      // Still unreadable at Salir: no copy can be made from it, a second message reports the
      // failed save, and the file keeps its bytes.
      ASSERT_EQ(t.boxes->messages.size(), 2u);
      EXPECT_TRUE(copies.empty());
      EXPECT_EQ(t.boxes->messages[1].text,
                QStringLiteral("Imposible guardar la lista de veh\u00edculos.\r\n") + QString::fromStdString(list.string()));
      EXPECT_EQ(tramanta::test::ReadFileBytes(list), two);
    }
  }
}

// Another window of the program saves its own list while this one runs (or a copy of the file is
// put back by hand). Salir without a change of this window's leaves that file byte for byte; a
// change saved over it keeps it as a copy first and says so; a list only this window changed is
// written with no copy.
TEST(Startup, AListAnotherWindowSavedIsNeitherWrittenOverNorReplacedWithoutACopy) {
  const VehicleProfile mine = Named("Torton C3 Xalapa Reparto 02");
  // The list this window reads holds one vehicle; theirs is another window's ten.
  const std::string read = MyVehicles::FormatVehicleListFile({mine});
  std::vector<VehicleProfile> ten;
  std::vector<std::string> tenNames;
  for (int i = 1; i <= 10; ++i) {
    ten.push_back(Named("Tractocami\u00f3n " + std::to_string(i)));
    tenNames.push_back(ten.back().name);
  }
  const std::string theirs = MyVehicles::FormatVehicleListFile(ten);
  const VehicleProfile added = Named("Sencillo C2 Veracruz");
  struct Case {
    const char* what;
    bool replaced;  // another window saved its list after the start read this one
    bool edited;    // this window gave its list a vehicle (an import) before Salir
    bool keptBefore = false;  // an earlier copy already holds the other window's list
  } cases[] = {{"replaced, untouched here", true, false},
               {"replaced, given a vehicle here", true, true},
               {"replaced by a list kept before, given a vehicle here", true, true, true},
               {"left as read, given a vehicle here", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestApp t;
    Startup::Session s(*t);
    InstallWithVehicleList(t, read);
    const std::filesystem::path data = t.dataFolder().toStdString(), list = data / "31810.stp";
    Recorder r;
    Start(s, r);
    ASSERT_TRUE(s.mainWindow);
    // The start shows two entries although the file holds one vehicle.
    ASSERT_EQ(t->vehicles.size(), 2u);
    ASSERT_EQ(tramanta::test::ReadFileBytes(list), read);
    EXPECT_TRUE(t.boxes->messages.empty());
    // Replaces the file on disk after the start read it, as another window's save would.
    if (c.replaced) tramanta::test::WriteFileBytes(list, theirs);
    // An earlier copy with the same bytes as theirs. Later only one copy is still found, so an
    // identical copy is not made twice.
    if (c.keptBefore) tramanta::test::WriteFileBytes(data / "31810 (copia sin leer del 2026-01-05).stp", theirs);
    if (c.edited) t->vehicles.push_back(added);
    // Answers no to the question, so the ten vehicles stay only in the copy and the list becomes
    // mine plus added.
    t.boxes->answers = {false};  // the other window's vehicles stay in the copy

    s.mainWindow->MenuItem.at(QStringLiteral("MenuExit"))->trigger();
    StartupSteps none;
    Startup::ShutdownCore(s, none);

    const std::vector<std::filesystem::path> copies = KeptCopies(data);
    // No edit here: Salir writes nothing, even though the file changed under it, and asks nothing.
    if (!c.edited) {
      EXPECT_TRUE(t.boxes->questions.empty());
      EXPECT_EQ(tramanta::test::ReadFileBytes(list), theirs);
      EXPECT_TRUE(copies.empty());
      EXPECT_TRUE(t.boxes->messages.empty());
      continue;
    }
    EXPECT_EQ(tramanta::test::ReadFileBytes(list), MyVehicles::FormatVehicleListFile({mine, added}));
    // The file was not replaced, so the edited list is written straight over it with no copy.
    if (!c.replaced) {
      EXPECT_TRUE(copies.empty());
      EXPECT_TRUE(t.boxes->messages.empty());
      EXPECT_TRUE(t.boxes->questions.empty());
      continue;
    }
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(tramanta::test::ReadFileBytes(copies[0]), theirs);
    EXPECT_TRUE(t.boxes->messages.empty());
    ASSERT_EQ(t.boxes->questions.size(), 1u);
    // All ten of the other window's vehicles are missing from this window's list. The question
    // must equal ListKeptMessage built with the Changed reason and that comparison.
    MyVehicles::CopyComparison compared;
    compared.missing = ten;
    EXPECT_EQ(t.boxes->questions[0].text,
              MyVehicles::ListKeptMessage(copies[0], MyVehicles::KeptBecause::Changed, compared));
    EXPECT_TRUE(t.boxes->questions[0].text.contains(QString::fromStdString(tenNames.back())));
    EXPECT_TRUE(t.boxes->questions[0].text.startsWith(
        QStringLiteral("La lista de veh\u00edculos guardada cambi\u00f3 despu\u00e9s de que esta ventana la "
                       "ley\u00f3 (otra ventana del programa la guard\u00f3, o se reemplaz\u00f3 el archivo). Antes de "
                       "reemplazarla se guard\u00f3 una copia en:\r\n")));
  }
}

// Settings reset (no marker of the import done) with the previous version's vehicle file still
// there: the start imports it again, but the user's list stays as it is and the old vehicles it
// lacks are added after its own, told by name; nothing is asked and no copy is needed.
TEST(Startup, AStartWithSettingsResetAddsTheOldVehiclesAfterTheUsersOwn) {
  TestApp t;
  Startup::Session s(*t);
  // The install gets an empty list, but the data folder list written below holds the user's ten,
  // and that is the one the start keeps.
  InstallWithVehicleList(t, MyVehicles::FormatVehicleListFile({}));
  std::vector<VehicleProfile> ten;
  for (int i = 1; i <= 10; ++i) ten.push_back(Named("Tractocami\u00f3n " + std::to_string(i)));
  const std::filesystem::path data = t.dataFolder().toStdString(), list = data / "31810.stp";
  std::filesystem::create_directories(data);
  tramanta::test::WriteFileBytes(list, MyVehicles::FormatVehicleListFile(ten));
  // The previous version's file: two records of zeros but for their names, one of them the user's.
  RecordIO::Writer old;
  old.i32(2);
  // The second name uses a single byte for the accented letter. The result below does not add it a
  // second time, so it is matched to the user's "Tractocamión 3".
  for (const std::string name : {"Van vieja", "Tractocami\xF3n 3"}) {
    old.rawBytes(std::string(234, '\0'));
    old.u16(static_cast<uint16_t>(name.size()));
    old.rawBytes(name);
  }
  std::filesystem::create_directories(t.dir / "user/DataMex");
  tramanta::test::WriteFileBytes(t.dir / "user/DataMex/31807.stp", old.bytes());
  // An answer is queued, yet the test expects no question to be asked.
  t.boxes->answers = {false};
  Recorder r;
  Start(s, r);
  ASSERT_TRUE(s.mainWindow);

  std::vector<std::string> names;
  for (const VehicleProfile& v : ten) names.push_back(v.name);
  names.push_back("Van vieja");
  // The user's ten keep their order, and only the old vehicle the list lacks, "Van vieja", goes
  // after them.
  EXPECT_EQ(Names(t->vehicles), names);
  EXPECT_EQ(t->vehicles[3], ten[2]);  // the user's own, as it was
  EXPECT_TRUE(KeptCopies(data).empty());
  EXPECT_TRUE(t.boxes->questions.empty());
  ASSERT_EQ(t.boxes->messages.size(), 1u);
  EXPECT_EQ(t.boxes->messages[0].text, VehicleMigration::AddedVehiclesMessage({"Van vieja"}));
  // After the import the Lic6 setting reads "1", the marker whose absence let this start import.
  EXPECT_EQ(t->settings.GetSetting(CoreSettings::kAppName, CoreSettings::kLicense, QStringLiteral("Lic6")), "1");
}

// Rows the start could not read stay empty, which the route checks would take for roads closed
// to every vehicle: start-up says so.
TEST(Startup, AClassTableThatCannotBeReadIsTold) {
  TestApp t;
  Startup::Session s(*t);
  t.writeInstallFolder(31);
  NomTable::VehicleClassTable table{};
  // Every row is given "C2", so an empty row afterwards can only mean it was not read.
  for (auto& row : table) row.Tipo = "C2";
  std::string text = NomTable::FormatVehicleClassFile(table);
  // Cuts the text just after the line break that comes before row 5, which keeps the header and
  // rows 0 to 4.
  text.resize(text.find("\r\n5,") + 2);  // the header and rows 0 to 4
  tramanta::test::WriteFileBytes(t.installFolder().toStdString() + "/31803B.stp", text);
  Recorder r;
  Start(s, r);
  EXPECT_EQ(t->core.VehicleClassTable[4].Tipo, "C2");
  EXPECT_EQ(t->core.VehicleClassTable[5].Tipo, "");
  // One message names the A copy in the data folder, not the B file written to the install folder.
  ASSERT_EQ(t.boxes->messages.size(), 1u);
  EXPECT_EQ(t.boxes->messages[0].text,
            QStringLiteral("Imposible leer la Tabla de Pesos y Dimensiones M\u00e1ximos (31803A.stp)."));
}

TEST(Startup, TheWizardIsDoneForUsersWithMoreThanFiveRoutes) {
  TestApp t;
  Startup::Session s(*t);
  // A stored Stat7 of 6, more than five, marks the wizard done: step 9 is set, stored as Config10,
  // and ShowWizard never runs.
  t->settings.SaveSetting(CoreSettings::kAppName, "Stats", "Stat7", "6");
  Recorder r;
  Start(s, r);
  EXPECT_EQ(t->core.WizardStep, 9);
  EXPECT_EQ(t->settings.GetSetting(CoreSettings::kAppName, "Config", "Config10"), "9");
  EXPECT_EQ(std::count(r.log.begin(), r.log.end(), "ShowWizard"), 0);
}

TEST(Startup, OldCountersMigrateOnceAndEndTheWizard) {
  TestApp t;
  Startup::Session s(*t);
  // A count of 12 under the old settings section is carried into counters.Routes, and being over
  // five it also ends the wizard.
  t->settings.SaveSetting("Ostrel31", "Stat", "VecesRuta", "12");
  Recorder r;
  Start(s, r);
  EXPECT_EQ(t->core.counters.Routes, 12);
  EXPECT_EQ(t->core.WizardStep, 9);
  // After the first start has migrated, a new value of 50 in the old section is ignored: Routes
  // stays at 12.
  t->settings.SaveSetting("Ostrel31", "Stat", "VecesRuta", "50");
  Recorder again;
  Start(s, again);
  EXPECT_EQ(t->core.counters.Routes, 12);
}

TEST(Startup, ANewNoticeIsShownOnceAndStored) {
  struct Case {
    const char* id;
    const char* stored;
    bool shown;
  } cases[] = {{"15", "0", true}, {"15", "15", false}, {"6", "0", false}, {"9", "0", false},
               {"abc", "0", true}, {"", "0", false}};
  for (const Case& c : cases) {
    TestApp t;
    Startup::Session s(*t);
    LocalHttpServer server;
    // The served body is the id, a title and the text, separated by "<||>".
    server.set("/PC/V2/notices/Notice.html", QByteArray(c.id) + "<||>T<||>Texto");
    t->settings.SaveSetting(CoreSettings::kAppName, "Server", "Address", server.baseUrl());
    t->settings.SaveSetting(CoreSettings::kAppName, "License", "Notice", c.stored);
    Recorder r;
    Start(s, r);
    EXPECT_EQ(std::count(r.log.begin(), r.log.end(), "ShowNotice"), c.shown ? 1 : 0) << c.id;
    EXPECT_EQ(t->settings.GetSetting(CoreSettings::kAppName, "License", "Notice"), c.shown ? c.id : c.stored) << c.id;
  }
}

TEST(Startup, WithoutANetworkNoNoticeOpens) {
  TestApp t;
  Startup::Session s(*t);
  // Port 1 on the loopback has nothing listening, so the fetch fails. The start must still finish
  // with a main window and no notice id.
  t->settings.SaveSetting(CoreSettings::kAppName, "Server", "Address", "http://127.0.0.1:1/");
  Recorder r;
  Start(s, r);
  EXPECT_TRUE(t->core.notice.NoticeId.isEmpty());
  EXPECT_EQ(std::count(r.log.begin(), r.log.end(), "ShowNotice"), 0);
  EXPECT_TRUE(s.mainWindow);
}

TEST(Startup, CommandLineOpensOnlySavedRouteFiles) {
  struct Case {
    const char* line;
    const char* opened;
  } cases[] = {{"/home/u/Ruta 1.trv", "/home/u/Ruta 1.trv"},
               {"\"/home/u/Ruta 1.TRV\"", "/home/u/Ruta 1.TRV"},
               {"/home/u/notas.txt", nullptr},
               {"", nullptr},
               {" ", nullptr}};
  for (const Case& c : cases) {
    TestApp t;
    Startup::Session s(*t);
    Recorder r;
    t->core.CommandLine = c.line;
    // Called directly, without a start. When a file opens, UnlockMainWindow follows OpenRouteFile.
    Startup::OpenCommandLineFile(s, r.steps);
    if (c.opened) {
      EXPECT_EQ(r.log, (std::vector<std::string>{std::string("OpenRouteFile ") + c.opened, "UnlockMainWindow"}));
    } else {
      EXPECT_TRUE(r.log.empty()) << c.line;
    }
  }
}

TEST(Startup, ShutdownStoresCountersAndSavesVehicles) {
  TestApp t;
  Startup::Session s(*t);
  std::filesystem::create_directories(t.dataFolder().toStdString());
  t->core.DataFolder = t.dataFolder();
  // Loads of 4 comes out as Stat1, and the LockPlaces preference of 1 comes out as Config3.
  t->core.counters.Loads = 4;
  t->core.prefs[CoreSettings::LockPlaces] = 1;
  VehicleProfile v = MyVehicles::DefaultVehicle();
  v.name = "Nuevo";
  t->vehicles.push_back(v);
  StartupSteps steps;
  Startup::ShutdownCore(s, steps);
  EXPECT_EQ(t->settings.GetSetting(CoreSettings::kAppName, "Stats", "Stat1"), "4");
  EXPECT_EQ(t->settings.GetSetting(CoreSettings::kAppName, "Stats", "Stat4"), "1");
  EXPECT_EQ(t->settings.GetSetting(CoreSettings::kAppName, "Config", "Config3"), "1");
  VehicleList loaded;
  MyVehicles::LoadVehicles(loaded, t.dataFolder().toStdString());
  // Two entries come back from the saved file after the one pushed here.
  EXPECT_EQ(loaded.size(), 2u);
}

TEST(Startup, StartsOnTheBundledDataFolder) {
  TestApp t;
  Startup::Session s(*t);
  // The bundled folder lies beside the program, as it does beside the test programs.
  const char* env = std::getenv("TRAMANTA_BUNDLED_DATA");
  // TRAMANTA_BUNDLED_DATA overrides the folder beside the test program. Without 31401.stp the test
  // is skipped, not failed.
  std::filesystem::path bundled = env ? std::filesystem::path(env)
                                      : std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "DataMex2";
  if (!std::filesystem::exists(bundled / "31401.stp")) GTEST_SKIP() << "the bundled data folder has not been built";
  // The program folder is set to the bundled folder's parent, where the start looks for it.
  t->core.ProgramFolder = QString::fromStdString(bundled.parent_path().string());
  StartupSteps steps = DefaultStartupSteps();
  // A null ShowNotice leaves that step out while every other step is the real default.
  steps.ShowNotice = nullptr;
  auto* splash = new FormLoading(*t);
  s.splash = splash;
  splash->show();
  Startup::InitApplication(s, steps);
  ASSERT_TRUE(s.mainWindow);
  EXPECT_TRUE(s.mainWindow->isVisible());
  // One step for each of the first five layers, one more inside the road loading, one for the
  // class table.
  ASSERT_TRUE(s.splash);
  EXPECT_EQ(s.splash->ProgIni->value(), 8);
  EXPECT_EQ(t->core.DataFolder, t.dataFolder());
  // The version text must not end with a dot, so its last part is present.
  EXPECT_FALSE(t->core.VersionText.endsWith('.'));
  EXPECT_GT(t->map->grid.TileCount, 0);
  EXPECT_GT(t->vehicles.size(), 0u);
  EXPECT_FALSE(t->core.VehicleClassTable[0].Tipo.empty());
}

TEST(Startup, AVehicleFileOfAnotherVersionIsNotEmptiedAtExit) {
  TestApp t;
  Startup::Session s(*t);
  t.writeInstallFolder(31);
  RecordIO::Writer w;
  // A version of 5.0 with zero records and extra bytes after them: a list the current reader does
  // not take.
  w.f64(5.0);
  w.i32(0);
  w.rawBytes("future records");
  Recorder r;
  // The first start lays out the data folder, so the file can be written there before the second
  // start.
  Start(s, r);
  tramanta::test::WriteFileBytes(t.dataFolder().toStdString() + "/31810.stp", w.bytes());
  Recorder again;
  Start(s, again);
  EXPECT_EQ(t->vehicles.size(), 1u);
  StartupSteps none;
  Startup::ShutdownCore(s, none);
  // Exit must leave the file byte for byte, not replace it with the list shown.
  EXPECT_EQ(tramanta::test::ReadFileBytes(t.dataFolder().toStdString() + "/31810.stp"), w.bytes());
}

// Only a web address opens; any other site address is told, not handed to the launcher.
TEST(Startup, TheSplashLogoOpensTheMakersSite) {
  struct Case {
    const char* site;
    std::vector<std::string> opened;
    QString message;
  } cases[] = {
      {"https://example.invalid/", {"https://example.invalid/"}, {}},
      {"  ", {}, WebPage::kNotConfigured},
      {"file:///etc/passwd", {}, WebPage::kNotValid + "file:///etc/passwd"},
      {"-oProxy=http://x/", {}, WebPage::kNotValid + "-oProxy=http://x/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.site);
    TestApp t;
    t->core.product.WebSiteUrl = QString::fromUtf8(c.site);
    FormLoading splash(*t);
    splash.show();
    QTest::mouseClick(splash.Picture1, Qt::LeftButton);
    // opened(n) returns what was handed to the launcher, so an empty case expects nothing opened.
    EXPECT_EQ(t.opened(c.opened.size()), c.opened);
    if (c.message.isEmpty()) {
      EXPECT_TRUE(t.boxes->messages.empty());
    } else {
      ASSERT_EQ(t.boxes->messages.size(), 1u);
      EXPECT_EQ(t.boxes->messages[0].text, c.message);
    }
  }
}

TEST(Startup, ASecondInstanceIsNoticed) {
  TestApp first, second;
  Startup::Session s1(*first), s2(*second);
  // Both sessions use the first app's run folder. The first lock succeeds, and the second, taken
  // while the first app is still alive, sets AnotherInstanceRunning.
  QDir().mkpath(first.path("run"));
  Startup::AcquireInstanceLock(s1, first.path("run"));
  EXPECT_FALSE(first->core.AnotherInstanceRunning);
  Startup::AcquireInstanceLock(s2, first.path("run"));
  EXPECT_TRUE(second->core.AnotherInstanceRunning);
}

TEST(Startup, TheMapTakesTheStoredPreferences) {
  struct Case {
    const char* config4;
    const char* config7;
    const char* config11;
  } cases[] = {{nullptr, nullptr, nullptr}, {"0", "1", "0"}, {"1", "0", "1"}};
  for (const Case& c : cases) {
    TestApp t;
    Startup::Session s(*t);
    auto store = [&](const char* key, const char* value) {
      if (value) t->settings.SaveSetting(CoreSettings::kAppName, "Config", key, value);
    };
    store("Config4", c.config4);
    store("Config7", c.config7);
    store("Config11", c.config11);
    Recorder r;
    Start(s, r);
    // A missing value counts as on. Any stored value other than "1" counts as off.
    auto on = [](const char* v) { return !v || std::string(v) == "1"; };  // all three default to on
    EXPECT_EQ(t->map->options.showPoi, on(c.config4));
    EXPECT_EQ(t->map->options.showContours, on(c.config7));
    EXPECT_EQ(t->map->options.showStateBorders, on(c.config11));
  }
}

TEST(Startup, TheSplashShowsTheCountryUnderTheName) {
  const char* env = std::getenv("TRAMANTA_BUNDLED_DATA");
  if (!env || !std::filesystem::exists(std::filesystem::path(env) / "31050.stp"))
    GTEST_SKIP() << "the bundled data folder has not been built";
  coretest::QtApp();
  // Counts pixels of exactly one color, the one the test expects the land to be drawn in.
  auto landPixels = [](const QPixmap& pm) {
    QImage img = pm.toImage();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) == qRgb(250, 248, 236);
    return n;
  };
  const QPixmap withLand = FormLoading::SplashPicture(QString::fromUtf8(env) + "/31050.stp", QSize(345, 250));
  // Land must cover more than a tenth of the 345 by 250 picture (8625 pixels). A picture from a
  // missing file has none.
  EXPECT_GT(landPixels(withLand), 345 * 250 / 10);
  EXPECT_EQ(landPixels(FormLoading::SplashPicture("/nonexistent/31050.stp", QSize(345, 250))), 0);

  TestApp t;
  FormLoading splash(*t);
  splash.Picture1->setPixmap(withLand);
  splash.LblStatus->setText("Cargando carreteras...");
  splash.show();
  QCoreApplication::processEvents();
  // Saves a screenshot of the splash to the test output folder; nothing is asserted on it.
  splash.grab().save(QString::fromStdString((tramanta::test::TestOutputDir() / "splash.png").string()));
}

TEST(Startup, TheClassTableServedAtTheFirstStartIsTheOneLoaded) {
  TestApp t;
  Startup::Session s(*t);
  t.writeInstallFolder(31);
  NomTable::VehicleClassTable bundled{};
  bundled[28].Tipo = "T3-S3-S2";
  NomTable::WriteVehicleClassFile(t.installFolder().toStdString() + "/31803B.stp", bundled);
  NomTable::VehicleClassTable served{};
  served[28].Tipo = "T3-S3-S2 servida";
  LocalHttpServer server;
  // The server's table differs from the bundled one only in row 28, so the value read back shows
  // which table was loaded.
  server.set("/PC/V2/licenses/DownloadNOM.html", QByteArray::fromStdString(NomTable::FormatVehicleClassFile(served)));
  t->settings.SaveSetting(CoreSettings::kAppName, "Server", "Address", server.baseUrl());
  Recorder r;
  Start(s, r);
  EXPECT_EQ(t->core.VehicleClassTable[28].Tipo, "T3-S3-S2 servida");
}

TEST(Startup, TollTariffsComeFromTheConfiguredServer) {
  TestApp t;
  Startup::Session s(*t);
  LocalHttpServer server;
  std::string booth = "7<|><|>Caseta Siete";
  // The booth entry starts with 7, then an empty field, the name and 13 prices from 50 to 62. The
  // whole body is sent with a leading "9<||>".
  for (int c = 0; c < 13; ++c) booth += "<|>" + std::to_string(50 + c);
  server.set("/PC/V2/licenses/DownloadTolls.php", QByteArray::fromStdString("9<||>" + booth + "<|>0<|><||>"));
  t->settings.SaveSetting(CoreSettings::kAppName, "Server", "Address", server.baseUrl());
  Recorder r;
  // Only this step is the real download; every other step still just records its name.
  r.steps.DownloadTollTariffs = DefaultStartupSteps().DownloadTollTariffs;
  Start(s, r);
  EXPECT_TRUE(t->tolls.Priced);
  // Ten rows come back, and the booth lands at index 7, the same 7 that starts its entry.
  ASSERT_EQ(t->tolls.rows.size(), 10u);
  EXPECT_EQ(t->tolls.rows[7].name, "Caseta Siete");
}
