// Stored records: the vehicle list "31810.stp" and the record reader under it. Whatever a damaged
// file holds, reading stays inside it, and a vehicle list that loads can be saved again.
#include "app/core/RecordIO.h"
#include "app/vehicles/MyVehicles.h"
#include "tests/fuzz/FuzzDriver.h"

namespace {

VehicleProfile Truck(const std::string& name, const std::string& plate, float axles) {
  VehicleProfile v;
  v.name = name;
  v.key = "KEY " + plate;
  v.plate = plate;
  v.T[35] = 3;
  v.T[36] = axles;
  for (size_t i = 50; i <= 100; ++i) v.T[i] = static_cast<float>(i);
  return v;
}

// A record image read by a schema that the file's own bytes choose: counts, arrays of one to
// three dimensions, texts, fixed texts and numbers, as the program's .stp readers use them.
void ReadBySchema(const std::string& bytes) {
  RecordIO::Reader r(bytes);
  try {
    while (!r.atEnd()) {
      switch (r.u8() % 8) {
        case 0: r.str(); break;
        case 1: r.fixedStr(r.u8()); break;
        case 2: {
          const auto dims = r.arrayHeader(1 + r.u8() % 3, 4);
          uint64_t total = 1;
          for (const auto& d : dims) total *= static_cast<uint64_t>(d.count);
          for (uint64_t i = 0; i < total; ++i) r.f32();
          break;
        }
        case 3: {
          const int32_t n = r.count(2);
          for (int32_t i = 0; i < n; ++i) r.i16();
          break;
        }
        case 4: r.f64(); break;
        case 5: r.boolean(); break;
        case 6: r.rawBytes(r.u8()); break;
        default: r.skip(r.u8());
      }
    }
  } catch (const RecordIO::RecordError&) {
  }
}

}  // namespace

int main(int argc, char** argv) {
  fuzz::Target t;
  t.name = "records";
  t.defaultIterations = 10000;
  const std::string list = MyVehicles::FormatVehicleListFile(
      {Truck("Torton", "ABC-12", 3), Truck("Camión de volteo", "", 2), Truck("", "Ñ-1", 9)});
  t.seeds.push_back({{MyVehicles::kVehicleListFile, list}});
  // Each item of the schema seed: its choice byte, then the item.
  RecordIO::Writer w;
  w.u8(0);
  w.str("Ciudad de México");
  w.u8(2);
  w.u8(0);
  w.arrayHeader({{3, 0}});
  for (float f : {1.f, 2.f, 3.f}) w.f32(f);
  w.u8(2);
  w.u8(1);
  w.arrayHeader({{2, 1}, {2, 0}});
  for (float f : {1.f, 2.f, 3.f, 4.f}) w.f32(f);
  w.u8(3);
  w.i32(2);
  w.i16(7);
  w.i16(8);
  w.u8(4);
  w.f64(RecordIO::DateToSerial(2026, 12, 14));
  w.u8(1);
  w.u8(5);
  w.fixedStr("Peña", 5);
  t.seeds.push_back({{"record.stp", w.bytes()}});
  t.run = [](const std::filesystem::path& folder, size_t seed) {
    if (seed == 1) {
      ReadBySchema(fuzz::ReadFile(folder / "record.stp"));
      return;
    }
    VehicleList vehicles;
    MyVehicles::LoadVehicles(vehicles, folder);
    for (const VehicleProfile& v : vehicles)
      fuzz::Check(MyVehicles::HasFiniteValues(v), "a vehicle that loaded holds a value that is not a number");
    std::vector<VehicleProfile> user(vehicles.begin() + 1, vehicles.end());
    try {
      MyVehicles::FormatVehicleListFile(user);
    } catch (const RecordIO::RecordError& e) {
      fuzz::Check(false, std::string("a vehicle list that loaded cannot be saved: ") + e.what());
    }
  };
  return fuzz::Main(argc, argv, std::move(t));
}
