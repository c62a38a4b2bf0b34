#include "app/vehicles/VehicleMigration.h"

#include <QString>
#include <iterator>
#include <optional>

#include "app/core/CoreContext.h"
#include "app/core/RecordIO.h"
#include "app/vehicles/MyVehiclesStore.h"
#include "platform/files/ReadRegularFile.h"
#include "platform/text/Cp1252.h"

namespace VehicleMigration {
namespace {

constexpr size_t kFixedBytes = 234;

float Single(const std::string& rec, size_t offset) {
  RecordIO::Reader r(rec.substr(offset, 4));
  return r.f32();
}

int16_t Int16(const std::string& rec, size_t offset) {
  RecordIO::Reader r(rec.substr(offset, 2));
  return r.i16();
}

// Old single at byte offset -> value index of the new profile.
constexpr std::pair<size_t, size_t> kSingleMap[] = {
    {0, 6},   {4, 7},   {8, 9},   {12, 8},  {16, 15}, {20, 16}, {24, 14}, {28, 3},  {28, 41},
    {32, 34}, {36, 10}, {40, 11}, {40, 46}, {44, 23}, {48, 25}, {52, 26}, {56, 27}, {60, 28},
    {64, 20}, {68, 22}, {72, 21}, {76, 17}, {80, 19}, {84, 18}, {92, 24}, {96, 0},  {100, 4},
    {104, 5}, {108, 1},
};

}  // namespace

std::vector<LegacyVehicle> ReadLegacyVehicleFile(const std::filesystem::path& folder) {
  std::vector<LegacyVehicle> list;
  std::optional<std::string> bytes = platform::files::ReadRegularFile(folder / kLegacyVehicleFile, kMostLegacyFileBytes);
  if (!bytes) return list;
  RecordIO::Reader r(std::move(*bytes));
  try {
    int32_t n = r.i32();
    for (int32_t i = 0; i < n; ++i) {
      std::string rec = r.rawBytes(kFixedBytes);
      uint16_t len = r.u16();
      if (len > 250) return {};  // a damaged file imports nothing
      LegacyVehicle v;
      v.name = platform::text::Cp1252ToUtf8(r.rawBytes(len));
      for (size_t k = 0; k < 45; ++k) v.singles[k] = Single(rec, k * 4);
      v.type = Int16(rec, 126);
      v.axles = Int16(rec, 128);
      v.otherFixed = {Single(rec, 130), Single(rec, 142), Single(rec, 150), Single(rec, 154)};
      v.insurance = Single(rec, 134);
      v.taxes = Single(rec, 138);
      v.driverMonthly = Single(rec, 146);
      v.administration = Single(rec, 174);
      list.push_back(std::move(v));
    }
  } catch (const RecordIO::RecordError&) {
    // The file ended early: the records read so far are kept.
  }
  return list;
}

QString AddedVehiclesMessage(const std::vector<std::string>& names) {
  return (names.size() == 1 ? QStringLiteral("Se agreg\u00f3 a la lista de veh\u00edculos el veh\u00edculo de la "
                                             "versi\u00f3n anterior del programa que no ten\u00eda:")
                            : QStringLiteral("Se agregaron a la lista de veh\u00edculos los veh\u00edculos de la "
                                             "versi\u00f3n anterior del programa que no ten\u00eda:")) +
         MyVehicles::NameLines(names);
}

DataFolders::LegacyImport MigrateLegacyVehicles(CoreContext& app, VehicleList& vehicles, MyVehicles::ListFile& file) {
  using DataFolders::LegacyImport;
  const std::filesystem::path oldFolder = std::filesystem::path(app.core.UserDataRoot.toStdString()) / "DataMex";
  std::vector<LegacyVehicle> old;
  try {
    old = ReadLegacyVehicleFile(oldFolder);
  } catch (const platform::files::ReadError& e) {
    app.boxes->Message(MyVehicles::FileNotReadMessage(
        QStringLiteral("No se importaron los veh\u00edculos de la versi\u00f3n anterior del programa."), e,
        oldFolder / kLegacyVehicleFile));
    return LegacyImport::Nothing;
  }
  std::vector<VehicleProfile> imported;
  for (const LegacyVehicle& o : old) {
    VehicleProfile v;
    v.name = o.name;
    v.key = QString::fromStdString(o.name).toUpper().toStdString();
    for (auto [offset, index] : kSingleMap) v.T[index] = o.singles[offset / 4];
    v.T[35] = o.type;
    v.T[36] = o.axles;
    v.T[33] = o.otherFixed[0] + o.otherFixed[1] + o.otherFixed[2] + o.otherFixed[3];
    v.T[30] = o.insurance;
    v.T[31] = o.taxes;
    v.T[13] = o.driverMonthly;
    v.T[37] = o.administration;
    v.T[39] = 30;
    v.T[42] = 6;
    v.T[47] = AssignedMarker;
    if (!MyVehicles::HasFiniteValues(v)) continue;  // a damaged record, never a vehicle
    imported.push_back(std::move(v));
  }
  // An old file of damaged records alone leaves the list as it is.
  if (imported.empty()) return LegacyImport::Nothing;

  // The list as the data folder holds it, read once; file then knows its bytes, so the save
  // replaces them with no copy unless another window saves in between.
  VehicleList mine;
  MyVehicles::ListDamage damage;
  if (MyVehicles::LoadVehicles(mine, app.core.DataFolder.toStdString(), &damage, &file) ==
      MyVehicles::ReadResult::Unreadable)
    return LegacyImport::NotDone;  // the start's load tells it; the import waits for a list it can read
  // An installed list that cannot be read is taken for none.
  std::optional<std::string> installed;
  try {
    installed = file.read(std::filesystem::path(app.core.InstallDataFolder.toStdString()) / MyVehicles::kVehicleListFile);
  } catch (const RecordIO::RecordError&) {
  }
  if (!file.bytes || file.bytes == installed) {
    // The list the installation brings, or none: the old vehicles replace it.
    vehicles.assign(1, MyVehicles::DefaultVehicle());
    vehicles.insert(vehicles.end(), imported.begin(), imported.end());
    return MyVehicles::SaveVehicles(app, vehicles, file) ? LegacyImport::Saved : LegacyImport::NotDone;
  }
  // The user's own list stays as it is, values and order; the old vehicles it lacks follow it.
  std::vector<VehicleProfile> added = MyVehicles::CompareWithCopy(imported, mine, MyVehicles::KeptVehicles(mine)).missing;
  if (added.empty()) return LegacyImport::Nothing;
  // What of the list cannot be read is told, and kept as a copy, before the save rewrites it.
  if (damage.any()) MyVehicles::KeepAndTellDamage(app, damage, file);
  std::vector<std::string> names;
  for (const VehicleProfile& v : added) names.push_back(v.name);
  mine.insert(mine.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
  if (!MyVehicles::SaveVehicles(app, mine, file)) return LegacyImport::NotDone;
  app.boxes->Message(AddedVehiclesMessage(names));
  vehicles = std::move(mine);
  return LegacyImport::Saved;
}

}  // namespace VehicleMigration
