#include "app/vehicles/VehicleMigration.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <limits>
#include <optional>

#include "app/core/CoreSettings.h"
#include "app/core/DataFolders.h"
#include "app/core/RecordIO.h"
#include "app/vehicles/MyVehiclesStore.h"
#include "tests/app/core/CoreTestSupport.h"
#include "tests/app/vehicles/VehicleListSupport.h"

using coretest::TestApp;
using vehtest::KeptCopies;
using vehtest::Names;

namespace {

std::string OldRecord(const std::string& name, float base, int16_t type, int16_t axles) {
  RecordIO::Writer w;
  for (int i = 0; i < 28; ++i) w.f32(base + static_cast<float>(i));   // offsets 0..108
  w.rawBytes(std::string(14, '\0'));                                  // 112
  w.i16(type);                                                        // 126
  w.i16(axles);                                                       // 128
  for (int i = 0; i < 7; ++i) w.f32(100.0f + static_cast<float>(i));  // 130..154
  w.rawBytes(std::string(16, '\0'));                                  // 158
  w.f32(500.0f);                                                      // 174
  w.rawBytes(std::string(56, '\0'));                                  // 178
  std::string fixed = w.bytes();
  RecordIO::Writer n;
  n.u16(static_cast<uint16_t>(name.size()));
  n.rawBytes(name);
  return fixed + n.bytes();
}

void WriteOldFile(TestApp& t, const std::vector<std::string>& records, int32_t count) {
  RecordIO::Writer w;
  w.i32(count);
  for (const auto& r : records) w.rawBytes(r);
  auto folder = t.dir / "user/DataMex";
  std::filesystem::create_directories(folder);
  tramanta::test::WriteFileBytes(folder / "31807.stp", w.bytes());
}

// Prepares the data folder as start-up does, with the vehicle import.
void PrepareWithImport(TestApp& t) {
  DataFolders::PrepareDataFolder(*t, [&] { return VehicleMigration::MigrateLegacyVehicles(*t, t->vehicles, t->vehicleFile); });
}

std::string Lic6(TestApp& t) {
  return t->settings.GetSetting(CoreSettings::kAppName, CoreSettings::kLicense, QStringLiteral("Lic6")).toStdString();
}

}  // namespace

TEST(VehicleMigration, ARecordWithAValueThatIsNoNumberIsLeftBehind) {
  TestApp t;
  WriteOldFile(t, {OldRecord("Roto", std::numeric_limits<float>::quiet_NaN(), 3, 2), OldRecord("Van", 50.0f, 2, 2)}, 2);
  t.writeInstallFolder(31);
  PrepareWithImport(t);
  ASSERT_EQ(t->vehicles.size(), 2u);
  EXPECT_EQ(t->vehicles[1].name, "Van");
  VehicleList loaded;
  MyVehicles::LoadVehicles(loaded, t->core.DataFolder.toStdString());
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_TRUE(MyVehicles::HasFiniteValues(loaded[1]));
}

TEST(VehicleMigration, OldVehiclesBecomeProfiles) {
  TestApp t;
  WriteOldFile(t, {OldRecord("Cami\xF3n viejo", 1.0f, 3, 5), OldRecord("Van", 50.0f, 2, 2)}, 2);
  auto old = VehicleMigration::ReadLegacyVehicleFile(t.dir / "user/DataMex");
  ASSERT_EQ(old.size(), 2u);
  t.writeInstallFolder(31);
  PrepareWithImport(t);  // runs the vehicle import once
  ASSERT_EQ(t->vehicles.size(), 3u);
  const VehicleProfile& v = t->vehicles[1];
  EXPECT_EQ(v.name, "Cami\u00f3n viejo");
  EXPECT_EQ(v.key, "CAMI\u00d3N VIEJO");
  EXPECT_EQ(v.plate, "");
  EXPECT_EQ(v.T[6], 1.0f);    // offset 0
  EXPECT_EQ(v.T[8], 4.0f);    // offset 12
  EXPECT_EQ(v.T[3], 8.0f);    // offset 28
  EXPECT_EQ(v.T[41], 8.0f);
  EXPECT_EQ(v.T[11], 11.0f);  // offset 40
  EXPECT_EQ(v.T[46], 11.0f);
  EXPECT_EQ(v.T[24], 24.0f);  // offset 92
  EXPECT_EQ(v.T[1], 28.0f);   // offset 108
  EXPECT_EQ(v.T[35], 3.0f);
  EXPECT_EQ(v.T[36], 5.0f);
  EXPECT_EQ(v.T[33], 100.0f + 103.0f + 105.0f + 106.0f);
  EXPECT_EQ(v.T[30], 101.0f);
  EXPECT_EQ(v.T[31], 102.0f);
  EXPECT_EQ(v.T[13], 104.0f);
  EXPECT_EQ(v.T[37], 500.0f);
  EXPECT_EQ(v.T[39], 30.0f);
  EXPECT_EQ(v.T[42], 6.0f);
  EXPECT_EQ(v.T[47], AssignedMarker);
  EXPECT_NE(v.T[44], AssignedMarker);

  // Saved as the vehicle list; the next load assigns the class row.
  VehicleList loaded;
  MyVehicles::LoadVehicles(loaded, t.dataFolder().toStdString());
  ASSERT_EQ(loaded.size(), 3u);
  EXPECT_EQ(loaded[1].T[43], 16.0f);

  // A second start never imports again.
  WriteOldFile(t, {OldRecord("Otro", 1.0f, 3, 2)}, 1);
  PrepareWithImport(t);
  EXPECT_EQ(t->vehicles.size(), 3u);
}

TEST(VehicleMigration, ADamagedOrMissingFileImportsNothing) {
  TestApp t;
  EXPECT_TRUE(VehicleMigration::ReadLegacyVehicleFile(t.dir / "user/DataMex").empty());
  WriteOldFile(t, {OldRecord("A", 1, 3, 2), OldRecord(std::string(300, 'B'), 1, 3, 2), OldRecord("C", 1, 3, 2)}, 3);
  EXPECT_TRUE(VehicleMigration::ReadLegacyVehicleFile(t.dir / "user/DataMex").empty());

  t.writeInstallFolder(31);
  MyVehicles::WriteVehicleListFile(t.installFolder().toStdString() + "/31810.stp", {MyVehicles::DefaultVehicle()});
  PrepareWithImport(t);
  VehicleList loaded;
  MyVehicles::LoadVehicles(loaded, t.dataFolder().toStdString());
  EXPECT_EQ(loaded.size(), 2u);  // the current list is untouched
}

TEST(VehicleMigration, AFileEndingEarlyKeepsTheRecordsBefore) {
  TestApp t;
  WriteOldFile(t, {OldRecord("A", 1, 3, 2), OldRecord("B", 1, 3, 2).substr(0, 100)}, 2);
  auto old = VehicleMigration::ReadLegacyVehicleFile(t.dir / "user/DataMex");
  ASSERT_EQ(old.size(), 1u);
  EXPECT_EQ(old[0].name, "A");
  WriteOldFile(t, {}, 2000000000);
  EXPECT_TRUE(VehicleMigration::ReadLegacyVehicleFile(t.dir / "user/DataMex").empty());
}

// Settings that were reset bring the import back over the list the user has made since: the
// user's vehicles stay as they are, values and order, and the old vehicles whose key the list
// lacks follow them, told by name. Nothing is asked, no copy is needed; a later start with the
// marker lost again adds nothing and says nothing. The list the installation brings is replaced as
// before, silently.
TEST(VehicleMigration, TheOldVehiclesJoinTheUsersListOrReplaceTheInstallations) {
  const std::string installed = MyVehicles::FormatVehicleListFile({vehtest::Named("Auto de muestra")});
  VehicleProfile van = vehtest::Named("Van");
  van.T[34] = 65.25f;  // the fuel price the user raised from the old 58
  const std::string mine = MyVehicles::FormatVehicleListFile({van, vehtest::Named("Torton 07")});
  struct Case {
    const char* what;
    std::string list;                  // the data folder's list when the import runs
    std::vector<std::string> after;    // the list then
    std::vector<std::string> told;     // the old vehicles the message names; none: no message
  } cases[] = {
      {"the user's list", mine, {"Van", "Torton 07", "Cami\u00f3n viejo"}, {"Cami\u00f3n viejo"}},
      {"the installation's list", installed, {"Cami\u00f3n viejo", "Van"}, {}},
  };
  for (const Case& c : cases) {
    for (const bool answer : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (answer ? ", yes" : ", no"));
      TestApp t;
      WriteOldFile(t, {OldRecord("Cami\xF3n viejo", 1.0f, 3, 5), OldRecord("Van", 58.0f, 2, 2)}, 2);
      t.writeInstallFolder(31);
      tramanta::test::WriteFileBytes(t.installFolder().toStdString() + "/31810.stp", installed);
      const std::filesystem::path data = t.dataFolder().toStdString(), list = data / MyVehicles::kVehicleListFile;
      std::filesystem::create_directories(data);
      tramanta::test::WriteFileBytes(list, c.list);
      t.boxes->answers = {answer};
      PrepareWithImport(t);
      EXPECT_EQ(Lic6(t), "1");
      VehicleList loaded;
      MyVehicles::LoadVehicles(loaded, data);
      EXPECT_EQ(Names(loaded), c.after);
      if (c.list == mine) {
        EXPECT_EQ(loaded[1], van);
        EXPECT_EQ(loaded[2], vehtest::Named("Torton 07"));
      }
      EXPECT_TRUE(KeptCopies(data).empty());
      EXPECT_TRUE(t.boxes->questions.empty());
      if (c.told.empty()) {
        EXPECT_TRUE(t.boxes->messages.empty());
      } else {
        ASSERT_EQ(t.boxes->messages.size(), 1u);
        EXPECT_EQ(t.boxes->messages[0].text, VehicleMigration::AddedVehiclesMessage(c.told));
        EXPECT_TRUE(t.boxes->messages[0].text.startsWith(QStringLiteral(
            "Se agreg\u00f3 a la lista de veh\u00edculos el veh\u00edculo de la versi\u00f3n anterior del programa "
            "que no ten\u00eda:\r\nCami\u00f3n viejo")));
      }

      // The marker lost again: the list lacks none of the old vehicles, so it is not written.
      const std::string before = tramanta::test::ReadFileBytes(list);
      const auto written = std::filesystem::last_write_time(list);
      t->settings.DeleteSetting(CoreSettings::kAppName, CoreSettings::kLicense, QStringLiteral("Lic6"));
      PrepareWithImport(t);
      EXPECT_EQ(Lic6(t), "1");
      EXPECT_EQ(tramanta::test::ReadFileBytes(list), before);
      EXPECT_EQ(std::filesystem::last_write_time(list), written);
      EXPECT_EQ(t.boxes->messages.size(), c.told.empty() ? 0u : 1u);
    }
  }
}

// An old file of damaged records alone imports nothing: neither the user's list nor the
// installation's is emptied.
TEST(VehicleMigration, AnOldFileOfUnsoundRecordsLeavesTheListAsItIs) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const bool users : {true, false}) {
    SCOPED_TRACE(users ? "the user's list" : "the installation's list");
    TestApp t;
    WriteOldFile(t, {OldRecord("Roto", nan, 3, 2), OldRecord("Roto 2", nan, 2, 2)}, 2);
    t.writeInstallFolder(31);
    const std::string installed = MyVehicles::FormatVehicleListFile({vehtest::Named("Auto de muestra")});
    tramanta::test::WriteFileBytes(t.installFolder().toStdString() + "/31810.stp", installed);
    const std::filesystem::path data = t.dataFolder().toStdString(), list = data / MyVehicles::kVehicleListFile;
    std::filesystem::create_directories(data);
    const std::string before = users ? MyVehicles::FormatVehicleListFile({vehtest::Named("Torton 07")}) : installed;
    tramanta::test::WriteFileBytes(list, before);
    PrepareWithImport(t);
    EXPECT_EQ(Lic6(t), "1");
    EXPECT_EQ(tramanta::test::ReadFileBytes(list), before);
    EXPECT_TRUE(t.boxes->messages.empty());
  }
}

// A save of the import that fails leaves the marker unset: the next start imports again rather
// than leave the old vehicles behind for good. A list that cannot be read now is neither read
// over nor replaced: the import waits for it (the start's load tells it).
TEST(VehicleMigration, AnImportNotSavedIsTriedAgainAtTheNextStart) {
  for (const bool unread : {true, false}) {
    SCOPED_TRACE(unread ? "the list cannot be read" : "the list cannot be written");
    TestApp t;
    WriteOldFile(t, {OldRecord("Van", 50.0f, 2, 2)}, 1);
    t.writeInstallFolder(31);
    const std::filesystem::path data = t.dataFolder().toStdString(), list = data / MyVehicles::kVehicleListFile;
    std::filesystem::create_directories(data);
    const std::string mine = MyVehicles::FormatVehicleListFile({vehtest::Named("Torton 07")});
    bool refused = true;
    if (unread) {
      tramanta::test::WriteFileBytes(list, mine);
    } else {
      // The list reads, but a folder stands in its place, so it cannot be replaced.
      std::filesystem::create_directories(list / "busy");
    }
    t->vehicleFile.read = [&](const std::filesystem::path& file) -> std::optional<std::string> {
      if (refused && file == list) {
        if (unread) throw RecordIO::RecordError("permission denied");
        return mine;
      }
      return MyVehicles::ReadFileIfThere(file);
    };
    PrepareWithImport(t);
    EXPECT_EQ(Lic6(t), "");
    EXPECT_TRUE(KeptCopies(data).empty());
    if (unread) {
      EXPECT_EQ(tramanta::test::ReadFileBytes(list), mine);
      EXPECT_TRUE(t.boxes->messages.empty());
    } else {
      ASSERT_EQ(t.boxes->messages.size(), 1u);
      EXPECT_EQ(t.boxes->messages[0].text, MyVehicles::ListNotSavedMessage(list));
      std::filesystem::remove_all(list);
      tramanta::test::WriteFileBytes(list, mine);
    }

    refused = false;
    t.boxes->messages.clear();
    PrepareWithImport(t);
    EXPECT_EQ(Lic6(t), "1");
    VehicleList loaded;
    MyVehicles::LoadVehicles(loaded, data);
    EXPECT_EQ(Names(loaded), (std::vector<std::string>{"Torton 07", "Van"}));
    ASSERT_EQ(t.boxes->messages.size(), 1u);
    EXPECT_EQ(t.boxes->messages[0].text, VehicleMigration::AddedVehiclesMessage({"Van"}));
  }
}

// An old file that is a pipe, or too large to be one, is told, never waited on nor read whole;
// the list is left as it is.
TEST(VehicleMigration, AnOldFileThatIsNoRegularFileIsToldAndNotRead) {
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
    const char* why;
  } cases[] = {
      {"a pipe", [](const std::filesystem::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, "No es un archivo de datos"},
      {"too large",
       [](const std::filesystem::path& f) {
         tramanta::test::WriteFileBytes(f, "");
         std::filesystem::resize_file(f, VehicleMigration::kMostLegacyFileBytes + 1);
       },
       "demasiado grande"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestApp t;
    const std::filesystem::path old = t.dir / "user/DataMex" / VehicleMigration::kLegacyVehicleFile;
    std::filesystem::create_directories(old.parent_path());
    c.make(old);
    t.writeInstallFolder(31);
    PrepareWithImport(t);
    EXPECT_EQ(Lic6(t), "1");
    ASSERT_EQ(t.boxes->messages.size(), 1u);
    const QString text = t.boxes->messages[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("No se importaron los veh\u00edculos de la versi\u00f3n anterior del programa.")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.why))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QString::fromStdString(old.string())));
    EXPECT_EQ(tramanta::test::ReadFileBytes(t.dataFolder().toStdString() + "/31810.stp"),
              tramanta::test::ReadFileBytes(t.installFolder().toStdString() + "/31810.stp"));
  }
}

// A user's list cut short: what could not be read is told and kept as a copy once, before the
// old vehicles the readable part lacks join it; the start's load then finds the list whole.
TEST(VehicleMigration, AUserListCutShortIsToldAndKeptBeforeTheOldVehiclesJoinIt) {
  TestApp t;
  WriteOldFile(t, {OldRecord("Van", 50.0f, 2, 2)}, 1);
  t.writeInstallFolder(31);
  const std::filesystem::path data = t.dataFolder().toStdString(), list = data / MyVehicles::kVehicleListFile;
  std::filesystem::create_directories(data);
  std::string cut = MyVehicles::FormatVehicleListFile({vehtest::Named("Torton 07"), vehtest::Named("Van")});
  cut.resize(cut.size() - 50);
  tramanta::test::WriteFileBytes(list, cut);
  PrepareWithImport(t);
  EXPECT_EQ(Lic6(t), "1");
  const std::vector<std::filesystem::path> kept = KeptCopies(data);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(tramanta::test::ReadFileBytes(kept[0]), cut);
  EXPECT_EQ(kept[0].filename().string().rfind(MyVehicles::kUnreadCopyPrefix, 0), 0u);
  ASSERT_EQ(t.boxes->messages.size(), 2u);
  EXPECT_TRUE(t.boxes->messages[0].text.startsWith(QStringLiteral("No se carg\u00f3 1 veh\u00edculo de la lista")))
      << t.boxes->messages[0].text.toStdString();
  EXPECT_EQ(t.boxes->messages[1].text, VehicleMigration::AddedVehiclesMessage({"Van"}));
  VehicleList loaded;
  EXPECT_EQ(MyVehicles::LoadVehicles(*t, loaded, t->vehicleFile), MyVehicles::ReadResult::Ok);
  EXPECT_EQ(Names(loaded), (std::vector<std::string>{"Torton 07", "Van"}));
  EXPECT_EQ(t.boxes->messages.size(), 2u);
}
