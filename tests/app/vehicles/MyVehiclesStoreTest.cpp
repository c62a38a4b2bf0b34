// The vehicle list as the program loads and saves it: vehicles left out at start-up are told once
// with their count and where the file as it was is kept, and a save that cannot write the file
// says so.
#include "app/vehicles/MyVehiclesStore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <cstring>
#include <functional>
#include <limits>

#include "app/core/RecordIO.h"
#include "tests/app/core/CoreTestSupport.h"
#include "tests/app/vehicles/VehicleListSupport.h"

using namespace MyVehicles;
using coretest::TestApp;
using vehtest::KeptCopies;
using vehtest::Named;
using vehtest::Names;

namespace {

// A list file whose records named "NaN…" hold a value that is not a number; names in ASCII.
std::string ListImage(const std::vector<std::string>& names) {
  RecordIO::Writer w;
  w.f64(kVehicleFileVersion);
  w.i32(static_cast<int32_t>(names.size()));
  for (const std::string& name : names) {
    // As long as the file's 16-bit length allows, past what the program itself writes.
    w.u16(static_cast<uint16_t>(name.size()));
    w.rawBytes(name);
    w.str("KEY");
    w.str("");
    for (size_t i = 0; i <= 100; ++i)
      w.f32(name.rfind("NaN", 0) == 0 && i == 7 ? std::numeric_limits<float>::quiet_NaN() : 1.0F);
  }
  return w.bytes();
}

}  // namespace

TEST(MyVehiclesStore, VehiclesLeftOutAtStartUpAreToldOnceWithTheirCountNamesAndWhereTheFileIsKept) {
  std::string cut = ListImage({"Uno", "Dos", "Tres", "Cuatro"});
  cut.resize(cut.size() - 100);
  // A negative count: the records after it are named, the first twenty of them.
  std::vector<std::string> many;
  QString manyNamed = QStringLiteral("\r\nEntre los veh\u00edculos que no se cargaron est\u00e1n:");
  for (int i = 1; i <= 22; ++i) {
    many.push_back("Torton C3 Xalapa Reparto " + std::to_string(i));
    if (i <= 20) manyNamed += QStringLiteral("\r\n") + QString::fromStdString(many.back());
  }
  std::string negative = ListImage(many);
  const int32_t minusOne = -1;
  std::memcpy(negative.data() + 8, &minusOne, 4);
  struct Case {
    std::string image;
    ReadResult result;
    size_t loaded;
    QString message;  // empty: none
  } cases[] = {
      {ListImage({"Uno", "Dos"}), ReadResult::Ok, 2, {}},
      {ListImage({"Uno", "NaN", "Dos"}), ReadResult::Ok, 2,
       QStringLiteral("No se carg\u00f3 1 veh\u00edculo de la lista porque tiene valores no num\u00e9ricos.\r\n"
                      "Veh\u00edculo que no se carg\u00f3:\r\nNaN")},
      {ListImage({"NaN 1", "Uno", "NaN 2", "NaN 3"}), ReadResult::Ok, 1,
       QStringLiteral("No se cargaron 3 veh\u00edculos de la lista porque tienen valores no num\u00e9ricos.\r\n"
                      "Veh\u00edculos que no se cargaron:\r\nNaN 1\r\nNaN 2\r\nNaN 3")},
      {cut, ReadResult::Damaged, 3,
       QStringLiteral("No se carg\u00f3 1 veh\u00edculo de la lista porque el archivo est\u00e1 da\u00f1ado.\r\n"
                      "Veh\u00edculo que no se carg\u00f3:\r\nCuatro")},
      {ListImage({"NaN", "Uno", "Dos"}).substr(0, 900), ReadResult::Damaged, 1,
       QStringLiteral("No se cargaron 2 veh\u00edculos de la lista porque el archivo est\u00e1 da\u00f1ado.\r\n"
                      "Veh\u00edculos que no se cargaron:\r\nNaN\r\nDos")},
      // Cut inside record 3 of 5, past its name: the one name there.
      {ListImage({"Uno", "Dos", "Tres", "Cuatro", "Cinco"}).substr(0, 12 + 2 * 416 + 6 + 3), ReadResult::Damaged, 2,
       QStringLiteral("No se cargaron 3 veh\u00edculos de la lista porque el archivo est\u00e1 da\u00f1ado.\r\n"
                      "Entre los veh\u00edculos que no se cargaron est\u00e1:\r\nTres")},
      {ListImage({"Uno"}) + "rest", ReadResult::Ok, 1,
       QStringLiteral("No se pudo leer toda la lista de veh\u00edculos porque el archivo est\u00e1 da\u00f1ado.")},
      {negative, ReadResult::Damaged, 0,
       QStringLiteral("No se pudo leer toda la lista de veh\u00edculos porque el archivo est\u00e1 da\u00f1ado.") +
           manyNamed + QStringLiteral("\r\ny 2 m\u00e1s")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    TestApp t;
    t->core.DataFolder = t.dataFolder();
    QDir().mkpath(t.dataFolder());
    tramanta::test::WriteFileBytes(t.dataFolder().toStdString() + "/31810.stp", c.image);
    EXPECT_EQ(LoadVehicles(*t, t->vehicles, t->vehicleFile), c.result);
    EXPECT_EQ(t->vehicles.size(), 1 + c.loaded);
    // The copy is there already, so the start can name it.
    const KeptList kept = KeepListBeforeSave(t.dataFolder().toStdString());
    EXPECT_FALSE(kept.madeNow);
    if (c.message.isEmpty()) {
      EXPECT_TRUE(t.boxes->messages.empty());
      EXPECT_TRUE(kept.file.empty());
    } else {
      ASSERT_EQ(t.boxes->messages.size(), 1u);
      EXPECT_EQ(t.boxes->messages[0].text, c.message + QStringLiteral("\r\nSe guard\u00f3 una copia del archivo original en:\r\n") +
                                                QString::fromStdString(kept.file.string()));
      EXPECT_EQ(t.boxes->messages[0].title, QStringLiteral("Mensaje"));
      EXPECT_EQ(tramanta::test::ReadFileBytes(kept.file), c.image);
    }
    // The save after it says nothing more.
    EXPECT_TRUE(SaveVehicles(*t, t->vehicles, t->vehicleFile));
    EXPECT_EQ(t.boxes->messages.size(), c.message.isEmpty() ? 0u : 1u);
  }
}

// Thirty records stepped over, most with a name as long as a record can hold: the message still
// fits the screen, each name cut with "…" on a line of its own.
TEST(MyVehiclesStore, TheNamesOfVehiclesLeftOutAreCutToALine) {
  // The first two names are one character either side of the cut.
  std::vector<std::string> names = {"NaN 0 " + std::string(34, 'x'), "NaN 1 " + std::string(35, 'x')};
  for (int i = 2; i < 30; ++i) names.push_back("NaN " + std::to_string(i) + " " + std::string(65535 - 7 - std::to_string(i).size(), 'x'));
  TestApp t;
  t->core.DataFolder = t.dataFolder();
  QDir().mkpath(t.dataFolder());
  tramanta::test::WriteFileBytes(t.dataFolder().toStdString() + "/31810.stp", ListImage(names));
  EXPECT_EQ(LoadVehicles(*t, t->vehicles, t->vehicleFile), ReadResult::Ok);
  ASSERT_EQ(t.boxes->messages.size(), 1u);
  const QString text = t.boxes->messages[0].text;
  EXPECT_LT(text.size(), 2000 + t.dataFolder().size());
  const QStringList lines = text.split(QStringLiteral("\r\n"));
  ASSERT_GE(lines.size(), 22);
  EXPECT_EQ(lines[1], QStringLiteral("Veh\u00edculos que no se cargaron:"));
  EXPECT_EQ(lines[2], QString::fromStdString(names[0]));
  for (int i = 1; i < 20; ++i) {
    EXPECT_EQ(lines[2 + i].size(), 40) << i;
    EXPECT_TRUE(lines[2 + i].startsWith(QStringLiteral("NaN %1 xxx").arg(i))) << i;
    EXPECT_TRUE(lines[2 + i].endsWith(QChar(0x2026))) << i;
  }
  EXPECT_EQ(lines[22], QStringLiteral("y 10 m\u00e1s"));
}

// A file the start did not see damaged (one of another version, or one changed while the program
// ran) is kept too when a save replaces it, and the user is told where.
TEST(MyVehiclesStore, ASaveOverAFileItDidNotReadSaysWhereThatFileIsKept) {
  TestApp t;
  t->core.DataFolder = t.dataFolder();
  QDir().mkpath(t.dataFolder());
  RecordIO::Writer w;
  w.f64(5.0);
  w.i32(0);
  const std::string file = t.dataFolder().toStdString() + "/31810.stp";
  tramanta::test::WriteFileBytes(file, w.bytes());
  EXPECT_EQ(LoadVehicles(*t, t->vehicles, t->vehicleFile), ReadResult::WrongVersion);
  EXPECT_TRUE(t.boxes->messages.empty());  // another version's list is not read, silently
  VehicleProfile v = DefaultVehicle();
  v.name = "Torton";
  t->vehicles.push_back(v);
  EXPECT_TRUE(SaveVehicles(*t, t->vehicles, t->vehicleFile));
  const KeptList kept = KeepListBeforeSave(t.dataFolder().toStdString());
  EXPECT_TRUE(kept.file.empty());  // the list reads whole now
  ASSERT_EQ(t.boxes->messages.size(), 1u);
  const QString prefix = QStringLiteral(
      "La lista de veh\u00edculos guardada no se pudo leer completa. Antes de reemplazarla se guard\u00f3 una copia en:\r\n");
  ASSERT_TRUE(t.boxes->messages[0].text.startsWith(prefix));
  EXPECT_EQ(tramanta::test::ReadFileBytes(t.boxes->messages[0].text.mid(prefix.size()).toStdString()), w.bytes());
}

TEST(MyVehiclesStore, ASaveThatCannotWriteTheListSaysSoAndKeepsTheList) {
  TestApp t;
  // A data folder that cannot hold files: its place is taken by a file.
  tramanta::test::WriteFileBytes(t.dataFolder().toStdString(), "not a folder");
  t->core.DataFolder = t.dataFolder();
  t->vehicles.assign(1, DefaultVehicle());
  VehicleProfile v = DefaultVehicle();
  v.name = "Torton";
  t->vehicles.push_back(v);
  EXPECT_FALSE(SaveVehicles(*t, t->vehicles, t->vehicleFile));
  ASSERT_EQ(t.boxes->messages.size(), 1u);
  EXPECT_EQ(t.boxes->messages[0].text,
            QStringLiteral("Imposible guardar la lista de veh\u00edculos.\r\n") + t.dataFolder() + "/31810.stp");
  ASSERT_EQ(t->vehicles.size(), 2u);  // still in memory, for the next save
  EXPECT_EQ(t->vehicles[1].name, "Torton");
}

namespace {

// This window read ["Camion Propio 01"]; another saved ["Camion Propio 01", "Camion Ajeno 02"];
// this one added "Camion Nuevo 03".
struct TwoWindows {
  TwoWindows() {
    t->core.DataFolder = t.dataFolder();
    QDir().mkpath(t.dataFolder());
    WriteVehicleListFile(list, {Named("Camion Propio 01")});
    EXPECT_EQ(LoadVehicles(*t, t->vehicles, t->vehicleFile), ReadResult::Ok);
    WriteVehicleListFile(list, {Named("Camion Propio 01"), Named("Camion Ajeno 02")});
    theirs = tramanta::test::ReadFileBytes(list);
    t->vehicles.push_back(Named("Camion Nuevo 03"));
  }
  TestApp t;
  const std::filesystem::path data = t.dataFolder().toStdString(), list = data / kVehicleListFile;
  std::string theirs;
};

}  // namespace

// The copy of another window's list names only what the list shown lacks, and asks whether to
// add it: yes brings back exactly that, no leaves it in the copy.
TEST(MyVehiclesStore, ACopyOfAnotherWindowsListNamesWhatTheListLacksAndAddsItOnRequest) {
  for (const bool answer : {true, false}) {
    SCOPED_TRACE(answer);
    TwoWindows w;
    w.t.boxes->answers = {answer};
    EXPECT_TRUE(SaveVehicles(*w.t, w.t->vehicles, w.t->vehicleFile));
    const std::vector<std::filesystem::path> copies = KeptCopies(w.data);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(tramanta::test::ReadFileBytes(copies[0]), w.theirs);
    EXPECT_EQ(copies[0].filename().string().find("sin leer"), std::string::npos) << copies[0];
    EXPECT_TRUE(w.t.boxes->messages.empty());
    ASSERT_EQ(w.t.boxes->questions.size(), 1u);
    const QString text = w.t.boxes->questions[0].text;
    EXPECT_EQ(text, QStringLiteral("La lista de veh\u00edculos guardada cambi\u00f3 despu\u00e9s de que esta ventana la "
                                   "ley\u00f3 (otra ventana del programa la guard\u00f3, o se reemplaz\u00f3 el archivo). "
                                   "Antes de reemplazarla se guard\u00f3 una copia en:\r\n") +
                        QString::fromStdString(copies[0].string()) +
                        QStringLiteral("\r\nVeh\u00edculo de esa copia que no est\u00e1 en la lista que se muestra:\r\n"
                                       "Camion Ajeno 02\r\n\u00bfDesea agregarlo a la lista?"));
    EXPECT_FALSE(text.contains(QStringLiteral("Propio")));
    const std::vector<std::string> expected =
        answer ? std::vector<std::string>{"Camion Propio 01", "Camion Nuevo 03", "Camion Ajeno 02"}
               : std::vector<std::string>{"Camion Propio 01", "Camion Nuevo 03"};
    EXPECT_EQ(Names(w.t->vehicles), expected);
    VehicleList stored;
    EXPECT_EQ(LoadVehicles(stored, w.data), ReadResult::Ok);
    EXPECT_EQ(Names(stored), expected);
    EXPECT_EQ(KeptCopies(w.data).size(), 1u);  // the save that added it kept nothing more
    EXPECT_FALSE(ChangedSinceFile(w.t->vehicles, w.t->vehicleFile));
  }
}

// A copy that holds nothing the list lacks says so and asks nothing; what this window deleted
// is not missed. Long lists are named as the start names vehicles it could not load.
TEST(MyVehiclesStore, ACopyWithNothingMissingSaysSoAndLongListsAreCut) {
  {
    TwoWindows w;
    // The other window's vehicle is this one's too: the user made the same one here.
    w.t->vehicles.push_back(Named("Camion Ajeno 02"));
    EXPECT_TRUE(SaveVehicles(*w.t, w.t->vehicles, w.t->vehicleFile));
    EXPECT_TRUE(w.t.boxes->questions.empty());
    ASSERT_EQ(w.t.boxes->messages.size(), 1u);
    EXPECT_TRUE(w.t.boxes->messages[0].text.endsWith(
        QStringLiteral("\r\nLa lista que se muestra tiene todos los veh\u00edculos de esa copia.")));
    EXPECT_FALSE(w.t.boxes->messages[0].text.contains(QStringLiteral("Importar")));
  }
  {
    TwoWindows w;
    w.t->vehicles[1].name = DeletedVehicleName;  // "Camion Propio 01", deleted here
    w.t->vehicles.push_back(Named("Camion Ajeno 02"));
    EXPECT_TRUE(SaveVehicles(*w.t, w.t->vehicles, w.t->vehicleFile));
    EXPECT_TRUE(w.t.boxes->questions.empty());
    ASSERT_EQ(w.t.boxes->messages.size(), 1u);
    EXPECT_TRUE(w.t.boxes->messages[0].text.endsWith(
        QStringLiteral("\r\nLa lista que se muestra tiene todos los veh\u00edculos de esa copia, salvo los que se "
                       "modificaron, eliminaron o renombraron en esta ventana.")));
    EXPECT_EQ(Names(w.t->vehicles), (std::vector<std::string>{"Camion Nuevo 03", "Camion Ajeno 02"}));
  }
  CopyComparison many;
  for (int i = 1; i <= 23; ++i) many.missing.push_back(Named("Tractocami\u00f3n de la flota del norte n\u00famero " + std::to_string(i)));
  const QString text = ListKeptMessage("/d/c.stp", KeptBecause::Changed, many);
  const QStringList lines = text.split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 1 + 1 + 1 + 20 + 1 + 1);
  EXPECT_EQ(lines[2], QStringLiteral("Veh\u00edculos de esa copia que no est\u00e1n en la lista que se muestra:"));
  EXPECT_EQ(lines[3], QStringLiteral("Tractocami\u00f3n de la flota del norte n\u00fame\u2026"));
  EXPECT_EQ(lines[23], QStringLiteral("y 3 m\u00e1s"));
  EXPECT_EQ(lines[24], QStringLiteral("\u00bfDesea agregarlos a la lista?"));
}

// A save that kept a copy and then could not write the list says the list was not replaced, and
// where the copy is; nothing is asked.
TEST(MyVehiclesStore, ASaveThatFailsAfterKeepingACopySaysTheListWasNotReplaced) {
  TwoWindows w;
  // The list file reads as the other window left it, but a folder stands in its place, so the
  // copy is written and the list cannot be renamed over.
  std::filesystem::remove(w.list);
  std::filesystem::create_directories(w.list / "busy");
  w.t->vehicleFile.read = [&](const std::filesystem::path& file) -> std::optional<std::string> {
    if (file == w.list) return w.theirs;
    return ReadFileIfThere(file);
  };
  EXPECT_FALSE(SaveVehicles(*w.t, w.t->vehicles, w.t->vehicleFile));
  const std::vector<std::filesystem::path> copies = KeptCopies(w.data);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(tramanta::test::ReadFileBytes(copies[0]), w.theirs);
  EXPECT_TRUE(w.t.boxes->questions.empty());
  ASSERT_EQ(w.t.boxes->messages.size(), 1u);
  EXPECT_EQ(w.t.boxes->messages[0].text,
            QStringLiteral("Imposible guardar la lista de veh\u00edculos.\r\n") + QString::fromStdString(w.list.string()) +
                QStringLiteral("\r\nEl archivo no se reemplaz\u00f3: conserva la lista que ten\u00eda. Tambi\u00e9n se "
                               "guard\u00f3 una copia en:\r\n") +
                QString::fromStdString(copies[0].string()));
  EXPECT_FALSE(w.t.boxes->messages[0].text.contains(QStringLiteral("Antes de reemplazarla")));
  EXPECT_EQ(Names(w.t->vehicles), (std::vector<std::string>{"Camion Propio 01", "Camion Nuevo 03"}));
  EXPECT_TRUE(ChangedSinceFile(w.t->vehicles, w.t->vehicleFile));  // Salir tries again
}

// Another window saves its list while this one runs; this window's save keeps that list as a copy
// and compares it with what it saves by values: a change made there only is offered (taken on
// "Sí", in place of the untouched vehicle), one made in both windows keeps this window's values
// and is named, and a vehicle of a key this list holds too, made there, is a vehicle of its own.
TEST(MyVehiclesStore, AnotherWindowsChangesAreOfferedByValueAndChangesMadeHereStand) {
  VehicleProfile truck = Named("Torton 07"), van = Named("Van");
  truck.T[13] = 150;  // driver pay per month
  using Change = std::function<void(VehicleList&)>;
  auto pay = [](float value) { return [value](VehicleList& l) { l[1].T[13] = value; }; };
  const Change none = [](VehicleList&) {};
  struct Case {
    const char* what;
    Change there, here;
    bool answer;
    QString names;  // the message after the copy's path
    bool asked;
    std::vector<float> pay;             // of the list's trucks then, in order
    std::vector<std::string> after;     // the list's names then
  } cases[] = {
      {"changed there only, taken", pay(160), none, true,
       QStringLiteral("\r\nVeh\u00edculo que en esa copia tiene otros valores:\r\nTorton 07\r\n\u00bfDesea tomar sus "
                      "valores de esa copia?"),
       true, {160}, {"Torton 07", "Van"}},
      {"changed there only, left in the copy", pay(160), none, false, {}, true, {150}, {"Torton 07", "Van"}},
      {"changed in both", pay(160), pay(170), true,
       QStringLiteral("\r\nVeh\u00edculo que cambi\u00f3 en esta ventana y en esa copia (se guardaron los valores de esta "
                      "ventana; los otros quedan en la copia):\r\nTorton 07"),
       false, {170}, {"Torton 07", "Van"}},
      // The other window saved the vehicle this one adds too: nothing else to tell.
      {"changed here only", [](VehicleList& l) { l.push_back(Named("Sencillo 12")); }, pay(170), true,
       QStringLiteral("\r\nLa lista que se muestra tiene todos los veh\u00edculos de esa copia, salvo los que se "
                      "modificaron, eliminaron o renombraron en esta ventana."),
       false, {170}, {"Torton 07", "Van"}},
      {"a van of its own made there, one changed there", [](VehicleList& l) {
         l[1].T[13] = 160;
         VehicleProfile theirs = Named("Van");
         theirs.T[3] = 4.5f;
         l.push_back(theirs);
       },
       none, true,
       QStringLiteral("\r\nVeh\u00edculo de esa copia que no est\u00e1 en la lista que se muestra:\r\nVan\r\n"
                      "Veh\u00edculo que en esa copia tiene otros valores:\r\nTorton 07\r\n\u00bfDesea agregar a la "
                      "lista los que faltan y tomar de esa copia los valores de los dem\u00e1s?"),
       true, {160}, {"Torton 07", "Van", "Van"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestApp t;
    t->core.DataFolder = t.dataFolder();
    QDir().mkpath(t.dataFolder());
    const std::filesystem::path data = t.dataFolder().toStdString(), list = data / kVehicleListFile;
    WriteVehicleListFile(list, {truck, van});
    ASSERT_EQ(LoadVehicles(*t, t->vehicles, t->vehicleFile), ReadResult::Ok);
    VehicleList theirs;
    LoadVehicles(theirs, data);
    c.there(theirs);
    ASSERT_TRUE(SaveVehicles(theirs, data));
    c.here(t->vehicles);
    t->vehicles.push_back(Named("Sencillo 12"));  // a change of this window's, so the save writes
    t.boxes->answers = {c.answer};
    ASSERT_TRUE(SaveVehicles(*t, t->vehicles, t->vehicleFile));

    const std::vector<std::filesystem::path> copies = KeptCopies(data);
    ASSERT_EQ(copies.size(), 1u);
    const auto& shown = c.asked ? t.boxes->questions : t.boxes->messages;
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ((c.asked ? t.boxes->messages : t.boxes->questions).size(), 0u);
    const QString head = QStringLiteral("Antes de reemplazarla se guard\u00f3 una copia en:\r\n") +
                         QString::fromStdString(copies[0].string());
    if (!c.names.isEmpty()) {
      EXPECT_TRUE(shown[0].text.endsWith(head + c.names)) << shown[0].text.toStdString();
    }

    std::vector<std::string> names = c.after;
    names.insert(names.begin() + 2, "Sencillo 12");
    VehicleList stored;
    ASSERT_EQ(LoadVehicles(stored, data), ReadResult::Ok);
    EXPECT_EQ(Names(stored), names);
    EXPECT_EQ(Names(t->vehicles), names);
    EXPECT_EQ(stored[1].T[13], c.pay[0]);
    EXPECT_EQ(KeptCopies(data).size(), 1u);  // a save that took what was offered keeps nothing more
  }
}
