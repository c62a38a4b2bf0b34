#include "app/vehicles/MyVehicles.h"

#include <cmath>
#include <optional>

#include "app/core/RecordIO.h"

namespace MyVehicles {
void WriteVehicleRecord(RecordIO::Writer& w, const VehicleProfile& v) {
  w.str(v.name);
  w.str(v.key);
  w.str(v.plate);
  for (float t : v.T) w.finiteF32(t);
}

VehicleProfile ReadVehicleRecord(RecordIO::Reader& r) {
  VehicleProfile v;
  v.name = r.str();
  v.key = r.str();
  v.plate = r.str();
  for (float& t : v.T) t = r.f32();
  // Checked after the record is read whole, so that a list reader can step over it.
  if (!HasFiniteValues(v)) throw UnsoundVehicleRecord("vehicle record holds a value that is not a number");
  return v;
}

ReadResult ReadVehicleListFile(const std::filesystem::path& path, std::vector<VehicleProfile>& records,
                               size_t maxRecords, int32_t* counted, size_t* unsound) {
  if (counted) *counted = 0;
  if (unsound) *unsound = 0;
  std::optional<RecordIO::Reader> reader;
  try {
    reader.emplace(RecordIO::Reader::FromFile(path));
  } catch (const RecordIO::RecordError&) {
    return ReadResult::Missing;
  }
  RecordIO::Reader& r = *reader;
  try {
    if (r.f64() != kVehicleFileVersion) return ReadResult::WrongVersion;
    int32_t n = r.i32();
    if (counted) *counted = n;
    if (n < 0) return ReadResult::Damaged;
    // The count only bounds the loop; a file shorter than it promises ends the list early.
    for (int32_t i = 0; i < n && static_cast<size_t>(i) < maxRecords; ++i) {
      if (r.remaining() < kEmptyVehicleRecordBytes) return ReadResult::Damaged;
      try {
        records.push_back(ReadVehicleRecord(r));
      } catch (const UnsoundVehicleRecord&) {
        if (unsound) ++*unsound;
      }
    }
  } catch (const RecordIO::RecordError&) {
    return ReadResult::Damaged;
  }
  return ReadResult::Ok;
}

bool HasFiniteValues(const VehicleProfile& v) {
  for (float t : v.T)
    if (!std::isfinite(t)) return false;
  return true;
}

std::string FormatVehicleListFile(const std::vector<VehicleProfile>& records) {
  RecordIO::Writer w;
  w.f64(kVehicleFileVersion);
  w.i32(static_cast<int32_t>(records.size()));
  for (const VehicleProfile& v : records) WriteVehicleRecord(w, v);
  return w.bytes();
}

void WriteVehicleListFile(const std::filesystem::path& path, const std::vector<VehicleProfile>& records) {
  RecordIO::WriteFileAtomic(path, FormatVehicleListFile(records));
}

VehicleProfile DefaultVehicle() {
  VehicleProfile v;
  v.name = "Auto particular";
  v.key = "AUTO PARTICULAR";
  v.T[17] = 2;
  v.T[20] = 2;
  v.T[35] = 1;
  v.T[36] = 2;
  v.T[42] = 6;
  v.T[43] = 0;
  v.T[44] = AssignedMarker;
  v.T[47] = AssignedMarker;
  return v;
}

void UpgradeVehicleRecord(VehicleProfile& v) {
  auto& T = v.T;
  if (!(T[44] == AssignedMarker && T[43] >= 0 && T[43] <= 28)) {
    T[44] = AssignedMarker;
    T[43] = 5;
    if (T[36] < 2) T[36] = 2;
    const float type = T[35], axles = T[36];
    if (type == 1) {
      T[43] = 0;
      T[36] = 2;
    } else if (type == 2) {
      if (axles == 2) T[43] = 1;
      else if (axles == 3) T[43] = 2;
      else if (axles >= 4) T[43] = 4;
      else T[43] = 1;
    } else if (type == 3) {
      if (axles == 2) T[43] = 5;
      else if (axles == 3) T[43] = 6;
      else if (axles == 4) T[43] = 8;
      else if (axles == 5) T[43] = 16;
      else if (axles == 6) T[43] = 17;
      else if (axles == 7) T[43] = 27;
      else if (axles == 8) T[43] = 24;
      else if (axles >= 9) T[43] = 25;
      else T[43] = 5;
    }
  }
  if (T[47] != AssignedMarker) {
    T[47] = AssignedMarker;
    T[46] = T[11];
  }
}

ReadResult LoadVehicles(VehicleList& vehicles, const std::filesystem::path& dataFolder, size_t* unsound) {
  vehicles.assign(1, VehicleProfile{});
  std::vector<VehicleProfile> records;
  ReadResult result = ReadVehicleListFile(dataFolder / kVehicleListFile, records, SIZE_MAX, nullptr, unsound);
  for (VehicleProfile& v : records) {
    UpgradeVehicleRecord(v);
    vehicles.push_back(std::move(v));
  }
  vehicles[0] = DefaultVehicle();
  return result;
}

bool SaveVehicles(VehicleList& vehicles, const std::filesystem::path& dataFolder) {
  VehicleList kept(1);
  for (size_t i = 1; i < vehicles.size(); ++i)
    if (!vehicles[i].name.empty() && vehicles[i].name != DeletedVehicleName) kept.push_back(std::move(vehicles[i]));
  vehicles = std::move(kept);
  bool ok = true;
  try {
    WriteVehicleListFile(dataFolder / kVehicleListFile, std::vector<VehicleProfile>(vehicles.begin() + 1, vehicles.end()));
  } catch (const RecordIO::RecordError&) {
    ok = false;
  }
  vehicles[0] = DefaultVehicle();
  return ok;
}

}  // namespace MyVehicles
