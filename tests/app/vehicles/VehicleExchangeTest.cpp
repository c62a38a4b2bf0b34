/*
 * Tests the vehicle list export and import: the bytes an export writes, when it asks before
 * replacing a file, and how it reports failures. They also cover how an import checks, upgrades,
 * filters and appends records before it refills the grid. Each test builds a Fixture that owns a
 * test app whose vehicle list starts with a default vehicle at index 0, scripted file dialogs that
 * hand out queued names and replace answers, a Window that logs each hook the exchange calls, and
 * a grid. Export and Import pass these to ExportVehicles and ImportVehicles. The tests then
 * compare the written file, the list, the grid rows, the message boxes and the order of logged
 * window calls. Image builds raw file images field by field, so an import can be fed damaged or
 * out-of-range records.
 */
#include "app/vehicles/VehicleExchange.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <functional>
#include <limits>

#include <QDir>

#include "app/core/CoreSettings.h"
#include "app/core/RecordIO.h"
#include "app/vehicles/MyVehicles.h"
#include "tests/app/core/CoreTestSupport.h"
#include "tests/app/vehicles/FakeFileDialogs.h"

using namespace MyVehicles;
using coretest::TestApp;
using platform::ui::ReplaceAnswer;
using tramanta::test::ReadFileBytes;
using tramanta::test::WriteFileBytes;
using vehtest::FakeFileDialogs;

namespace {

// Builds a record whose class row 5 in T[43] is marked assigned in both T[44] and T[47]. Key and
// plate come only from the name, so two calls with the same name give equal records, which the
// kept-copy test relies on.
VehicleProfile Vehicle(const std::string& name, float type = 3, float axles = 2) {
  VehicleProfile v;
  v.name = name;
  v.key = "K " + name;
  v.plate = "P";
  v.T[35] = type;
  v.T[36] = axles;
  v.T[43] = 5;
  v.T[44] = AssignedMarker;
  v.T[47] = AssignedMarker;
  return v;
}

// Records what the exchange asked of the main window, in order.
struct Window {
  // Each hook appends one entry, so a test can compare the whole sequence, including a repeated
  // hide.
  std::vector<std::string> calls;
  ExchangeHooks hooks() {
    ExchangeHooks h;
    h.lockMainWindow = [this] { calls.push_back("lock"); };
    h.unlockMainWindow = [this] { calls.push_back("unlock"); };
    // An entry reads like "progress 0-100 50 caption", the form the expected sequences spell out.
    h.showProgress = [this](int min, int max, int value, const std::string& caption) {
      calls.push_back("progress " + std::to_string(min) + "-" + std::to_string(max) + " " + std::to_string(value) +
                      " " + caption);
    };
    h.hideProgress = [this] { calls.push_back("hide"); };
    h.showRouteTab = [this] { calls.push_back("route tab"); };
    return h;
  }
};

// A file image with the given version and count field, then the records.
// Written field by field, so that a record may hold what the program never writes.
std::string Image(double version, int32_t count, const std::vector<VehicleProfile>& records) {
  // The version is an f64 and the count an i32, 12 bytes before the first record. The count is
  // written as given, so it may disagree with how many records follow.
  RecordIO::Writer w;
  w.f64(version);
  w.i32(count);
  for (const VehicleProfile& v : records) {
    w.str(v.name);
    w.str(v.key);
    w.str(v.plate);
    for (float t : v.T) w.f32(t);
  }
  return w.bytes();
}

struct Fixture {
  // Confirmation and tab switching start on; a test that needs either off resets the preference
  // after construction.
  Fixture() {
    t->core.prefs[CoreSettings::Confirm] = 1;
    t->core.prefs[CoreSettings::SwitchTabs] = 1;
  }
  TestApp t;
  FakeFileDialogs dialogs;
  Window window;
  VehicleGrid grid;
  QString file(const std::string& name) const { return t.path(name); }
  std::filesystem::path path(const std::string& name) const { return t.dir / name; }
  // The hooks are rebuilt on each call, but all of them write into the same window.calls log, so
  // it grows across calls until a test clears it.
  bool Export() { return ExportVehicles(*t, t->vehicles, dialogs, window.hooks()); }
  ImportResult Import(const std::string& name) {
    // The dialog fake hands out queued names in order, and an empty queue acts as a cancel. So a
    // cancelled import needs a direct ImportVehicles call.
    dialogs.names.push_back(file(name));
    return ImportVehicles(*t, t->vehicles, grid, dialogs, window.hooks());
  }
};

}  // namespace

TEST(ExportVehicles, WritesTheListInItsOrderAndTellsOnceTheFileIsComplete) {
  Fixture f;
  f.t->vehicles.push_back(Vehicle("Zeta"));
  f.t->vehicles.push_back(Vehicle("Alfa"));
  // Indices 1 and 2 are the two pushed vehicles; index 0 is the default vehicle the app starts
  // with.
  const std::string expected = FormatVehicleListFile({f.t->vehicles[1], f.t->vehicles[2]});
  // The message box looks at the file when it is shown.
  struct Boxes : coretest::FakeBoxes {
    std::filesystem::path file;
    std::string seen;
    // Reading the file inside Message shows that the file is already complete on disk when the
    // success message appears.
    void Message(const QString& text, const QString& title) override {
      seen = ReadFileBytes(file);
      FakeBoxes::Message(text, title);
    }
  };
  // The raw pointer stays usable after the move because the app owns the box object from then on,
  // and it lets the test read seen and messages afterwards.
  auto boxes = std::make_unique<Boxes>();
  Boxes* b = boxes.get();
  b->file = f.path("out.veh");
  f.t->boxes = std::move(boxes);
  f.dialogs.names.push_back(f.file("out.veh"));

  EXPECT_TRUE(f.Export());
  EXPECT_EQ(ReadFileBytes(f.path("out.veh")), expected);  // element 0 is not written
  EXPECT_EQ(b->seen, expected);
  ASSERT_EQ(b->messages.size(), 1u);
  EXPECT_EQ(b->messages[0].text, QStringLiteral("El archivo ha sido exportado con \u00e9xito."));
  EXPECT_EQ(b->messages[0].title, QStringLiteral("Mensaje"));
  // The second hide comes after the unlock, so the closing steps hide the progress again whatever
  // happened before.
  EXPECT_EQ(f.window.calls, (std::vector<std::string>{"lock", "progress 0-100 50 Exportando veh\u00edculos...", "hide",
                                                      "unlock", "hide"}));
  ASSERT_EQ(f.dialogs.shown.size(), 1u);
  EXPECT_TRUE(f.dialogs.shown[0].save);
  EXPECT_EQ(f.dialogs.shown[0].spec.title, QStringLiteral("Exportar veh\u00edculos"));
  EXPECT_EQ(f.dialogs.shown[0].spec.defaultExt, QStringLiteral("veh"));
  EXPECT_EQ(f.dialogs.shown[0].spec.filter, QStringLiteral("Archivo de veh\u00edculos (*.veh)|*.veh"));
  EXPECT_EQ(f.dialogs.shown[0].spec.fileName, QString());
}

TEST(ExportVehicles, AnEmptyListIsTwelveBytes) {
  Fixture f;
  f.dialogs.names.push_back(f.file("empty.veh"));
  EXPECT_TRUE(f.Export());
  // With no vehicles, only twelve bytes are written, the size of the f64 and i32 that Image also
  // writes before any record.
  EXPECT_EQ(ReadFileBytes(f.path("empty.veh")), std::string("\0\0\0\0\0\0\x10\x40\0\0\0\0", 12));
}

TEST(ExportVehicles, AsksBeforeReplacingOnlyUnderTheConfirmationPreference) {
  struct Case {
    int16_t confirm;
    std::vector<ReplaceAnswer> answers;
    bool written;
    int dialogs, questions;
    const char* writtenTo;
  } cases[] = {
      {1, {ReplaceAnswer::Yes}, true, 1, 1, "a.veh"},
      {1, {ReplaceAnswer::No, ReplaceAnswer::Yes}, true, 2, 2, "b.veh"},  // No asks for a file again
      {1, {ReplaceAnswer::Cancel}, false, 1, 1, ""},
      {0, {}, true, 1, 0, "a.veh"},
  };
  // Each case uses a fresh fixture and the same two old files, so the content check shows which
  // file, if any, was overwritten.
  for (const Case& c : cases) {
    Fixture f;
    f.t->core.prefs[CoreSettings::Confirm] = c.confirm;
    f.t->vehicles.push_back(Vehicle("Uno"));
    WriteFileBytes(f.path("a.veh"), "old");
    WriteFileBytes(f.path("b.veh"), "old");
    // Names are handed out in order: b.veh is only reached when No sends the user back to the
    // dialog.
    f.dialogs.names = {f.file("a.veh"), f.file("b.veh")};
    f.dialogs.answers.assign(c.answers.begin(), c.answers.end());
    EXPECT_EQ(f.Export(), c.written) << c.confirm << " " << c.answers.size();
    EXPECT_EQ(static_cast<int>(f.dialogs.shown.size()), c.dialogs);
    EXPECT_EQ(f.dialogs.replaceQuestions, c.questions);
    EXPECT_EQ(f.t.boxes->messages.size(), c.written ? 1u : 0u);
    for (const char* name : {"a.veh", "b.veh"}) {
      // writtenTo is empty in the cancel case, so neither file is a target and both must still
      // read "old".
      bool target = std::string(name) == c.writtenTo;
      EXPECT_EQ(ReadFileBytes(f.path(name)) == "old", !target) << name;
    }
    EXPECT_EQ(f.window.calls.back(), "hide");  // the closing steps run in every case
  }
}

TEST(ExportVehicles, ACancelEndsWithoutAMessageAndAFailedWriteSaysSo) {
  Fixture f;
  f.t->vehicles.push_back(Vehicle("Uno"));
  // With no name queued, the log has neither lock nor progress, so those steps come only after a
  // name is chosen.
  EXPECT_FALSE(f.Export());  // no name: cancelled
  EXPECT_EQ(f.window.calls, (std::vector<std::string>{"unlock", "hide"}));
  EXPECT_TRUE(f.t.boxes->messages.empty());

  // A file that cannot be written (a full disk, a folder that is gone) is never a silent end.
  f.window.calls.clear();
  // The missing folder makes the write fail, and the checks below show that the export does not
  // create it.
  f.dialogs.names.push_back(f.file("missing/out.veh"));
  EXPECT_FALSE(f.Export());
  ASSERT_EQ(f.t.boxes->messages.size(), 1u);
  EXPECT_EQ(f.t.boxes->messages[0].text, QStringLiteral("Imposible guardar archivo.\r\n") + f.file("missing/out.veh"));
  EXPECT_EQ(f.t.boxes->messages[0].text, ExportFailedMessage(f.path("missing/out.veh")));
  EXPECT_FALSE(std::filesystem::exists(f.path("missing")));
  // The failure is also recorded in the app's skipped list under the step name.
  ASSERT_EQ(f.t->skipped.Failures().size(), 1u);
  EXPECT_EQ(f.t->skipped.Failures()[0].step, "ExportVehicles");
  // The progress is hidden and the window unlocked as after a success.
  EXPECT_EQ(f.window.calls, (std::vector<std::string>{"lock", "progress 0-100 50 Exportando veh\u00edculos...", "hide",
                                                      "unlock", "hide"}));
}

TEST(ImportVehicles, AppendsTheFilesVehiclesUpgradedAndRefillsTheGrid) {
  Fixture f;
  f.t->vehicles.push_back(Vehicle("Mio"));
  // Ten axles and unmarked rows in T[44] and T[47] make this a record the import upgrades:
  // afterwards T[43] is 25 and T[46] carries the 3.5 from T[11].
  VehicleProfile old = Vehicle("Zorro", 3, 10);
  old.T[44] = 0;
  old.T[47] = 0;
  old.T[11] = 3.5f;
  VehicleProfile keep = Vehicle("Beta");
  // Fields 50 to 100 get distinct values, so any field an import rewrote would break the equality
  // check on vehicles[3].
  for (size_t i = 50; i <= 100; ++i) keep.T[i] = static_cast<float>(i);
  WriteFileBytes(f.path("in.veh"), FormatVehicleListFile({old, keep}));

  ImportResult r = f.Import("in.veh");
  EXPECT_EQ(r.added, 2u);
  EXPECT_EQ(r.refused, 0u);
  ASSERT_EQ(f.t->vehicles.size(), 4u);
  EXPECT_EQ(f.t->vehicles[0], DefaultVehicle());
  EXPECT_EQ(f.t->vehicles[1].name, "Mio");
  EXPECT_EQ(f.t->vehicles[2].T[43], 25.0f);  // upgraded
  EXPECT_EQ(f.t->vehicles[2].T[46], 3.5f);
  EXPECT_EQ(f.t->vehicles[3], keep);
  // The first vehicle by name is selected, not an imported one.
  EXPECT_EQ(f.grid.RowCount(), 3);
  EXPECT_EQ(f.grid.SelectedVehicle(f.t->vehicles).name, "Beta");
  EXPECT_EQ(f.window.calls, (std::vector<std::string>{"lock", "progress 0-100 50 Importando veh\u00edculos...", "unlock",
                                                      "hide", "route tab"}));
  ASSERT_EQ(f.dialogs.shown.size(), 1u);
  EXPECT_FALSE(f.dialogs.shown[0].save);
  EXPECT_EQ(f.dialogs.shown[0].spec.title, QStringLiteral("Importar veh\u00edculos"));
  // The copies of the list file a save kept can be chosen too.
  EXPECT_EQ(f.dialogs.shown[0].spec.filter,
            QStringLiteral("Archivo de veh\u00edculos (*.veh)|*.veh|Copia de la lista de veh\u00edculos|31810??copia*.stp"));
  EXPECT_TRUE(f.t.boxes->messages.empty());

  // Importing the same exchange file again appends both vehicles a second time, giving 6 vehicles
  // and 5 rows.
  f.Import("in.veh");  // no check for duplicates
  EXPECT_EQ(f.t->vehicles.size(), 6u);
  EXPECT_EQ(f.grid.RowCount(), 5);
}

TEST(ImportVehicles, TakesOnlyTheWholeSoundRecordsTheFileHolds) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // with marks the row assigned by default, so a value put at index 43 is checked as a class row;
  // a marker of 0 leaves it unassigned.
  auto with = [](size_t i, float value, float marker = AssignedMarker) {
    VehicleProfile v = Vehicle("v");
    v.T[44] = marker;
    v.T[i] = value;
    return v;
  };
  VehicleProfile a = Vehicle("A"), b = Vehicle("B");
  // substr(12) drops the 12-byte header, so two.size() is the length of both records; one byte
  // less cuts the last record short.
  std::string two = FormatVehicleListFile({a, b}).substr(12);
  // 6000 copies exceed the 5000 limit that the "at most 5000" case checks; the surplus is dropped
  // without a message.
  std::vector<VehicleProfile> many(6000, a);
  // A file that could not be taken whole says so; nothing to say leaves the message empty.
  const std::string nothing = "Imposible abrir archivo. Archivo da\u00f1ado.";
  struct Case {
    const char* what;
    std::string image;
    size_t added, refused;
    std::string message;
  } cases[] = {
      {"count beyond the file", Image(4.0, 50, {a, b}), 2, 0,
       "Archivo da\u00f1ado. Se importaron 2 de sus 50 veh\u00edculos."},
      {"last record cut short", Image(4.0, 2, {a, b}).substr(0, 12 + two.size() - 1), 1, 0,
       "Archivo da\u00f1ado. Se import\u00f3 1 de sus 2 veh\u00edculos."},
      {"text length beyond the file", Image(4.0, 1, {}) + std::string("\xFF\x7F" "abc", 5), 0, 0, nothing},
      {"damaged bytes after the header", Image(4.0, 3, {}) + std::string(600, '\xC7'), 0, 0, nothing},
      {"negative count", Image(4.0, -1, {a}), 0, 0, nothing},
      {"count of zero", Image(4.0, 0, {a}), 0, 0, ""},
      {"only the header", Image(4.0, 0, {}).substr(0, 8), 0, 0, nothing},
      {"at most 5000", FormatVehicleListFile(many), 5000, 0, ""},
      {"NaN value", Image(4.0, 2, {with(3, nan), a}), 1, 1,
       "Archivo da\u00f1ado. Se import\u00f3 1 de sus 2 veh\u00edculos."},
      {"infinite value", Image(4.0, 2, {a, with(60, -inf)}), 1, 1,
       "Archivo da\u00f1ado. Se import\u00f3 1 de sus 2 veh\u00edculos."},
      {"class row 29 marked assigned", Image(4.0, 1, {with(43, 29)}), 0, 1, nothing},
      {"class row -1 marked assigned", Image(4.0, 1, {with(43, -1)}), 0, 1, nothing},
      {"class row 28 marked assigned", Image(4.0, 1, {with(43, 28)}), 1, 0, ""},
      {"class row 40 never assigned", Image(4.0, 1, {with(43, 40, 0)}), 1, 0, ""},
  };
  for (const Case& c : cases) {
    Fixture f;
    WriteFileBytes(f.path("in.veh"), c.image);
    ImportResult r = f.Import("in.veh");
    EXPECT_EQ(r.added, c.added) << c.what;
    EXPECT_EQ(r.refused, c.refused) << c.what;
    // Index 0 is the default vehicle, so the list grows by exactly the added count, and refused
    // records never reach it.
    ASSERT_EQ(f.t->vehicles.size(), 1 + c.added) << c.what;
    for (size_t i = 1; i < f.t->vehicles.size(); ++i) {
      const VehicleProfile& v = f.t->vehicles[i];
      EXPECT_FALSE(v.name.empty()) << c.what;
      // This holds for every added record, including the one whose row 40 was never marked
      // assigned, so that record must also end up within 0 to 28.
      EXPECT_TRUE(v.T[43] >= 0 && v.T[43] <= 28) << c.what;
    }
    EXPECT_EQ(f.grid.RowCount(), static_cast<int>(c.added)) << c.what;
    // An empty expected message means no box at all, as for a count of zero or exactly 5000 taken.
    if (c.message.empty()) {
      EXPECT_TRUE(f.t.boxes->messages.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(f.t.boxes->messages.size(), 1u) << c.what;
    EXPECT_EQ(f.t.boxes->messages[0].text, QString::fromStdString(c.message)) << c.what;
    EXPECT_EQ(f.t.boxes->messages[0].title, QStringLiteral("Mensaje")) << c.what;
  }
}

TEST(ImportVehicles, AnotherVersionIsRefusedWithAMessageAndTheGridStillRefilled) {
  Fixture f;
  f.t->vehicles.push_back(Vehicle("Mio"));
  // Version 1.0 differs from the 4.0 the other images use, so the whole file is refused and Viejo
  // is never added.
  WriteFileBytes(f.path("old.veh"), Image(1.0, 1, {Vehicle("Viejo")}));
  ImportResult r = f.Import("old.veh");
  EXPECT_EQ(r.added, 0u);
  ASSERT_EQ(f.t->vehicles.size(), 2u);
  ASSERT_EQ(f.t.boxes->messages.size(), 1u);
  EXPECT_EQ(f.t.boxes->messages[0].text, QStringLiteral("Imposible abrir archivo. Versi\u00f3n incorrecta."));
  EXPECT_EQ(f.t.boxes->messages[0].title, QStringLiteral("Mensaje"));
  // The grid is refilled even after the refusal: one row, for Mio.
  EXPECT_EQ(f.grid.RowCount(), 1);
  EXPECT_EQ(f.window.calls.back(), "route tab");
}

TEST(ImportVehicles, ACancelStillRefillsTheGridAndSwitchesTabsOnlyUnderThePreference) {
  for (int16_t switchTabs : {1, 0}) {
    Fixture f;
    f.t->core.prefs[CoreSettings::SwitchTabs] = switchTabs;
    f.t->vehicles.push_back(Vehicle("Mio"));
    // Called directly with nothing queued, so the dialog acts as cancelled.
    ImportResult r = ImportVehicles(*f.t, f.t->vehicles, f.grid, f.dialogs, f.window.hooks());
    EXPECT_EQ(r.added, 0u);
    EXPECT_EQ(f.t->vehicles.size(), 2u);
    EXPECT_EQ(f.grid.RowCount(), 1);
    // A cancel logs no lock or progress, and the route tab hook follows only when SwitchTabs is 1.
    std::vector<std::string> expected{"unlock", "hide"};
    if (switchTabs == 1) expected.push_back("route tab");
    EXPECT_EQ(f.window.calls, expected);
  }
}

// The copies type lists the copies of either name and never the list file itself, whose vehicles
// an import would double; chosen all the same (its name typed), it is refused.
TEST(ImportVehicles, TheListFileItselfIsNeitherOfferedNorImported) {
  Fixture f;
  const std::filesystem::path data = f.t.dataFolder().toStdString();
  std::filesystem::create_directories(data);
  f.t->core.DataFolder = f.t.dataFolder();
  const std::string list = FormatVehicleListFile({Vehicle("Mio")});
  for (const char* name : {"31810.stp", "31810 (copia sin leer del 2026-12-01).stp", "31810 (copia del 2026-12-02).stp",
                           "31810 (copia del 2026-12-02, 2).stp", "31803B.stp", "31810B.stp"})
    WriteFileBytes(data / name, list);
  const platform::ui::FileDialogSpec spec = ExchangeDialogSpec(*f.t, false);
  // The filter alternates descriptions and patterns, so part 2 is the copies' description and part
  // 3 their pattern.
  const QStringList parts = spec.filter.split(QLatin1Char('|'));
  ASSERT_EQ(parts.size(), 4);
  // Applying that pattern with QDir, sorted by name, shows which files the dialog would offer:
  // neither 31810.stp nor the names ending in B match.
  QStringList offered = QDir(f.t.dataFolder()).entryList({parts[3]}, QDir::Files, QDir::Name);
  EXPECT_EQ(offered, (QStringList{"31810 (copia del 2026-12-02).stp", "31810 (copia del 2026-12-02, 2).stp",
                                  "31810 (copia sin leer del 2026-12-01).stp"}));
  // The type reads as words; the copies' folder is offered beside the list.
  EXPECT_EQ(parts[2], QStringLiteral("Copia de la lista de veh\u00edculos"));
  EXPECT_EQ(spec.places, QStringList{f.t.dataFolder()});

  f.t->vehicles.push_back(Vehicle("Mio"));
  // Typed in by hand, the list file itself is refused with kOwnListMessage, and the list stays at
  // two vehicles.
  f.Import("user/DataMex2/31810.stp");
  EXPECT_EQ(f.t->vehicles.size(), 2u);
  ASSERT_EQ(f.t.boxes->messages.size(), 1u);
  EXPECT_EQ(f.t.boxes->messages[0].text, kOwnListMessage);
  // A copy of the list holds the list's own vehicles: none is added again.
  EXPECT_EQ(f.Import("user/DataMex2/31810 (copia del 2026-12-02).stp").added, 0u);
  EXPECT_EQ(f.t->vehicles.size(), 2u);
}

// A kept copy imported into a list that holds some of its vehicles adds only those the list
// lacks; one it holds with other values keeps the list's, and is named. An exchange file of the
// same vehicles appends them all.
TEST(ImportVehicles, AKeptCopyAddsOnlyTheVehiclesTheListLacks) {
  // Same name, with only T[13] differing, so these count as one vehicle held with other values.
  VehicleProfile mine = Vehicle("Torton"), theirs = Vehicle("Torton");
  mine.T[13] = 160;
  theirs.T[13] = 150;
  const std::string image = FormatVehicleListFile({Vehicle("Rabon"), theirs, Vehicle("Sencillo"), Vehicle("Van")});
  for (const char* name : {"31810 (copia del 2026-12-02).stp", "flota.veh"}) {
    SCOPED_TRACE(name);
    Fixture f;
    f.t->core.DataFolder = f.t.dataFolder();
    std::filesystem::create_directories(f.path("user/DataMex2"));
    WriteFileBytes(f.path("user/DataMex2") / name, image);
    f.t->vehicles.push_back(Vehicle("Rabon"));
    f.t->vehicles.push_back(mine);
    // The file's name decides the path: the .stp copy is compared against the list, while the .veh
    // exchange file is appended whole.
    const bool copy = std::string(name) != "flota.veh";
    const ImportResult r = f.Import(std::string("user/DataMex2/") + name);
    std::vector<std::string> names;
    for (size_t i = 1; i < f.t->vehicles.size(); ++i) names.push_back(f.t->vehicles[i].name);
    if (!copy) {
      EXPECT_EQ(r.added, 4u);
      EXPECT_EQ(names, (std::vector<std::string>{"Rabon", "Torton", "Rabon", "Torton", "Sencillo", "Van"}));
      EXPECT_TRUE(f.t.boxes->messages.empty());
      continue;
    }
    // Rabon and Torton are already listed, so only Sencillo and Van are added.
    EXPECT_EQ(r.added, 2u);
    EXPECT_EQ(names, (std::vector<std::string>{"Rabon", "Torton", "Sencillo", "Van"}));
    // vehicles[2] is the Torton that was already listed; its 160 survives the copy's 150.
    EXPECT_EQ(f.t->vehicles[2].T[13], 160.0f);
    ASSERT_EQ(f.t.boxes->messages.size(), 1u);
    EXPECT_EQ(f.t.boxes->messages[0].text,
              QStringLiteral("Este veh\u00edculo de la copia ya est\u00e1 en la lista con otros valores; se conservan "
                             "los de la lista:\r\nTorton"));
    // The progress panel is gone before the message shows.
    EXPECT_EQ(f.window.calls, (std::vector<std::string>{"lock", "progress 0-100 50 Importando veh\u00edculos...", "hide",
                                                        "unlock", "hide", "route tab"}));
    EXPECT_EQ(f.grid.RowCount(), 4);
  }
}

// What stands at the chosen path is checked before it is read: a pipe or a file too large to be
// one of vehicles is refused at once, with a message naming it.
TEST(ImportVehicles, APathThatIsNoVehicleFileIsRefusedWithAMessage) {
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
    QString why;
  } cases[] = {
      {"a pipe", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       QStringLiteral("Imposible abrir archivo. No es un archivo de datos (es una canalizaci\u00f3n, un dispositivo o "
                      "una carpeta):")},
      {"too large",
       [](const std::filesystem::path& p) {
         WriteFileBytes(p, Image(4.0, 0, {}));
         // One byte over kMostVehicleFileBytes is enough; resize_file pads with zero bytes after
         // the written header.
         std::filesystem::resize_file(p, kMostVehicleFileBytes + 1);
       },
       QStringLiteral("Imposible abrir archivo. El archivo es demasiado grande para ser un archivo de veh\u00edculos:")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    f.t->vehicles.push_back(Vehicle("Mio"));
    c.make(f.path("flota.veh"));
    EXPECT_EQ(f.Import("flota.veh").added, 0u);
    EXPECT_EQ(f.t->vehicles.size(), 2u);
    ASSERT_EQ(f.t.boxes->messages.size(), 1u);
    // The message is the reason, a CRLF, then the chosen path.
    EXPECT_EQ(f.t.boxes->messages[0].text, c.why + QStringLiteral("\r\n") + f.file("flota.veh"));
    // Even after the refusal, the import ends with the route tab switch.
    EXPECT_EQ(f.window.calls.back(), "route tab");
  }
}

// The exchange dialogs open where exchange files go: home at first, then the folder a file was
// last exported to or imported from; an import of a kept copy from the program's data folder
// leaves that folder as it was, an export there (the user's choice) does not.
TEST(ExportVehicles, TheDialogsOpenWhereExchangeFilesGo) {
  Fixture f;
  f.t->core.DataFolder = f.t.dataFolder();
  const std::filesystem::path data = f.path("user/DataMex2");
  std::filesystem::create_directories(data);
  std::filesystem::create_directories(f.path("flotas"));
  WriteVehicleListFile(data / "31810 (copia del 2026-12-02).stp", {Vehicle("Torton")});
  WriteVehicleListFile(f.path("flotas/norte.veh"), {Vehicle("Van")});
  f.t->vehicles.push_back(Vehicle("Rabon"));
  f.t->core.prefs[CoreSettings::Confirm] = 0;
  // The folder the export dialog opens in, answered with file (none: a cancel).
  auto exportFrom = [&](const QString& file) {
    f.dialogs.names = {file};
    f.Export();
    return f.dialogs.shown.back().spec.folder;
  };
  auto importFrom = [&](const std::string& file) {
    f.Import(file);
    return f.dialogs.shown.back().spec.folder;
  };
  // Nothing has been exported or imported yet, so the dialog opens at home.
  EXPECT_EQ(exportFrom({}), QDir::homePath());
  // Importing the kept copy from the data folder leaves the starting folder at home for the next
  // dialog. The data folder is offered as a place beside it.
  EXPECT_EQ(importFrom("user/DataMex2/31810 (copia del 2026-12-02).stp"), QDir::homePath());
  EXPECT_EQ(f.dialogs.shown.back().spec.places, QStringList{f.t.dataFolder()});
  EXPECT_EQ(exportFrom({}), QDir::homePath());
  EXPECT_EQ(importFrom("flotas/norte.veh"), QDir::homePath());
  // The import from flotas moved the starting folder there.
  EXPECT_EQ(exportFrom({}), f.file("flotas"));
  // This export opens at flotas but saves into the data folder.
  EXPECT_EQ(exportFrom(f.file("user/DataMex2/fuera.veh")), f.file("flotas"));
  // That export moved the starting folder to the data folder, unlike the import of a copy.
  EXPECT_EQ(exportFrom({}), f.t.dataFolder());
  EXPECT_TRUE(std::filesystem::exists(data / "fuera.veh"));
}
