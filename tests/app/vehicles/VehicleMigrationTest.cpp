#include "app/vehicles/VehicleMigration.h"

#include <gtest/gtest.h>

#include <limits>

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
// list is kept byte for byte as a copy first, and the user is told which of its vehicles the
// imported list lacks and asked whether to add them. The list the installation brings, which
// the import replaces, is not kept.
TEST(VehicleMigration, AListOtherThanTheInstallationsIsKeptAndToldBeforeTheImportReplacesIt) {
  const std::string installed = MyVehicles::FormatVehicleListFile({vehtest::Named("Auto de muestra")});
  std::string cut = MyVehicles::FormatVehicleListFile({vehtest::Named("Torton 07"), vehtest::Named("Van")});
  cut.resize(cut.size() - 50);
  struct Case {
    const char* what;
    std::string list;                  // the data folder's list when the import runs
    bool answer;                       // to the question whether to add what the copy lacks
    std::vector<std::string> missing;  // named in the message
    std::vector<std::string> after;    // the list then
  } cases[] = {
      {"the user's list, its vehicles added back",
       MyVehicles::FormatVehicleListFile({vehtest::Named("Torton 07"), vehtest::Named("Van"), vehtest::Named("Sencillo 12")}), true,
       {"Torton 07", "Sencillo 12"}, {"Cami\u00f3n viejo", "Van", "Torton 07", "Sencillo 12"}},
      {"the user's list, left in the copy",
       MyVehicles::FormatVehicleListFile({vehtest::Named("Torton 07"), vehtest::Named("Van"), vehtest::Named("Sencillo 12")}), false,
       {"Torton 07", "Sencillo 12"}, {"Cami\u00f3n viejo", "Van"}},
      {"a list cut short: its whole vehicles", cut, true, {"Torton 07"}, {"Cami\u00f3n viejo", "Van", "Torton 07"}},
      {"the installation's list", installed, true, {}, {"Cami\u00f3n viejo", "Van"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestApp t;
    WriteOldFile(t, {OldRecord("Cami\xF3n viejo", 1.0f, 3, 5), OldRecord("Van", 50.0f, 2, 2)}, 2);
    t.writeInstallFolder(31);
    tramanta::test::WriteFileBytes(t.installFolder().toStdString() + "/31810.stp", installed);
    const std::filesystem::path data = t.dataFolder().toStdString();
    std::filesystem::create_directories(data);
    tramanta::test::WriteFileBytes(data / MyVehicles::kVehicleListFile, c.list);
    t.boxes->answers = {c.answer};
    PrepareWithImport(t);
    EXPECT_EQ(Lic6(t), "1");
    VehicleList loaded;
    MyVehicles::LoadVehicles(loaded, data);
    EXPECT_EQ(Names(loaded), c.after);
    const std::vector<std::filesystem::path> kept = KeptCopies(data);
    if (c.list == installed) {
      EXPECT_TRUE(kept.empty());
      EXPECT_TRUE(t.boxes->messages.empty());
      EXPECT_TRUE(t.boxes->questions.empty());
      continue;
    }
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(tramanta::test::ReadFileBytes(kept[0]), c.list);
    EXPECT_EQ(kept[0].filename().string().rfind(c.list == cut ? MyVehicles::kKeptListPrefix : MyVehicles::kCopiedListPrefix, 0), 0u)
        << kept[0];
    EXPECT_TRUE(t.boxes->messages.empty());
    ASSERT_EQ(t.boxes->questions.size(), 1u);
    EXPECT_EQ(t.boxes->questions[0].text,
              MyVehicles::ListKeptMessage(kept[0], MyVehicles::KeptBecause::Imported, c.missing));
    EXPECT_TRUE(t.boxes->questions[0].text.startsWith(
        QStringLiteral("Se importaron los veh\u00edculos de la versi\u00f3n anterior del programa")));
  }
}

// A save of the import that fails leaves the marker unset: the next start imports again rather
// than leave the old vehicles behind for good.
TEST(VehicleMigration, AnImportWhoseSaveFailsIsTriedAgainAtTheNextStart) {
  TestApp t;
  WriteOldFile(t, {OldRecord("Van", 50.0f, 2, 2)}, 1);
  t.writeInstallFolder(31);
  const std::filesystem::path data = t.dataFolder().toStdString(), list = data / MyVehicles::kVehicleListFile;
  std::filesystem::create_directories(data);
  const std::string mine = MyVehicles::FormatVehicleListFile({vehtest::Named("Torton 07")});
  tramanta::test::WriteFileBytes(list, mine);
  // The list cannot be read, so it can neither be kept nor replaced.
  bool refused = true;
  t->vehicleFile.read = [&](const std::filesystem::path& file) -> std::optional<std::string> {
    if (refused && file == list) throw RecordIO::RecordError("permission denied");
    return MyVehicles::ReadFileIfThere(file);
  };
  PrepareWithImport(t);
  EXPECT_EQ(Lic6(t), "");
  EXPECT_EQ(tramanta::test::ReadFileBytes(list), mine);
  EXPECT_TRUE(KeptCopies(data).empty());
  ASSERT_EQ(t.boxes->messages.size(), 1u);
  EXPECT_EQ(t.boxes->messages[0].text, MyVehicles::ListNotSavedMessage(list));

  refused = false;
  t.boxes->answers = {false};
  PrepareWithImport(t);
  EXPECT_EQ(Lic6(t), "1");
  VehicleList loaded;
  MyVehicles::LoadVehicles(loaded, data);
  EXPECT_EQ(Names(loaded), std::vector<std::string>{"Van"});
  ASSERT_EQ(KeptCopies(data).size(), 1u);
  EXPECT_EQ(tramanta::test::ReadFileBytes(KeptCopies(data)[0]), mine);
}
