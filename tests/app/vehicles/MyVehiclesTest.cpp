#include "app/vehicles/MyVehicles.h"

#include <gtest/gtest.h>

#include "app/core/RecordIO.h"
#include "tests/support/TestEnv.h"

using namespace MyVehicles;
using tramanta::test::ReadFileBytes;
using tramanta::test::TempDir;
using tramanta::test::WriteFileBytes;

namespace {
VehicleProfile Truck(const std::string& name, float type, float axles) {
  VehicleProfile v;
  v.name = name;
  v.key = "KEY";
  v.plate = "ABC-12";
  v.T[35] = type;
  v.T[36] = axles;
  return v;
}
}  // namespace

TEST(VehicleListFile, EmptyListIsTwelveBytes) {
  TempDir dir;
  WriteVehicleListFile(dir / kVehicleListFile, {});
  EXPECT_EQ(ReadFileBytes(dir / kVehicleListFile), std::string("\0\0\0\0\0\0\x10\x40\0\0\0\0", 12));
}

TEST(VehicleListFile, RoundTripsEveryValueAndText) {
  TempDir dir;
  VehicleProfile v = Truck("Cami\u00f3n 1", 3, 5);
  for (size_t i = 0; i < v.T.size(); ++i) v.T[i] = static_cast<float>(i) * 1.5f;
  WriteVehicleListFile(dir / "x.veh", {v, DefaultVehicle()});
  std::string bytes = ReadFileBytes(dir / "x.veh");
  EXPECT_EQ(bytes.size(), 12u + 410 + 8 + 3 + 6 + 410 + 15 + 15);
  EXPECT_EQ(bytes.substr(12, 2 + 8), std::string("\x08\x00" "Cami\xF3n 1", 10));
  std::vector<VehicleProfile> back;
  ASSERT_EQ(ReadVehicleListFile(dir / "x.veh", back), ReadResult::Ok);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0], v);
  EXPECT_EQ(back[1], DefaultVehicle());
}

TEST(VehicleListFile, RejectsOtherVersionsAndStopsAtATruncatedRecord) {
  TempDir dir;
  RecordIO::Writer w;
  w.f64(3.0);
  w.i32(0);
  WriteFileBytes(dir / "old.stp", w.bytes());
  std::vector<VehicleProfile> out;
  EXPECT_EQ(ReadVehicleListFile(dir / "old.stp", out), ReadResult::WrongVersion);
  EXPECT_EQ(ReadVehicleListFile(dir / "none.stp", out), ReadResult::Missing);

  std::string image = FormatVehicleListFile({Truck("A", 3, 2), Truck("B", 3, 3)});
  image.resize(image.size() - 10);
  image.replace(8, 4, std::string("\xFF\xFF\xFF\x7F", 4));  // a count far beyond the file
  WriteFileBytes(dir / "short.stp", image);
  EXPECT_EQ(ReadVehicleListFile(dir / "short.stp", out), ReadResult::Damaged);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].name, "A");
}

TEST(UpgradeVehicleRecord, AssignsTheClassRowFromTypeAndAxles) {
  struct Case {
    float type, axles, row, axlesAfter;
  } cases[] = {
      {3, 10, 25, 10}, {3, 1, 5, 2}, {2, 5, 4, 5}, {1, 4, 0, 2}, {0, 3, 5, 3}, {2, 3, 2, 3},
      {2, 2.5f, 1, 2.5f}, {3, 4, 8, 4}, {3, 5, 16, 5}, {3, 6, 17, 6}, {3, 7, 27, 7}, {3, 8, 24, 8},
      {3, 9, 25, 9}, {3, 2, 5, 2}, {3, 3, 6, 3}, {2, 4, 4, 4},
  };
  for (const Case& c : cases) {
    VehicleProfile v = Truck("x", c.type, c.axles);
    UpgradeVehicleRecord(v);
    EXPECT_EQ(v.T[43], c.row) << c.type << " " << c.axles;
    EXPECT_EQ(v.T[36], c.axlesAfter) << c.type << " " << c.axles;
    EXPECT_EQ(v.T[44], AssignedMarker);
  }
}

TEST(UpgradeVehicleRecord, KeepsAnAssignedClassOnlyWithinTheTable) {
  for (float row : {28.0f, 28.5f, -0.5f}) {
    VehicleProfile v = Truck("x", 3, 7);
    v.T[44] = AssignedMarker;
    v.T[43] = row;
    UpgradeVehicleRecord(v);
    EXPECT_EQ(v.T[43], row == 28.0f ? 28.0f : 27.0f) << row;
  }
}

TEST(UpgradeVehicleRecord, SetsTheLoadedKilometrePayOnce) {
  VehicleProfile v = Truck("x", 3, 2);
  v.T[11] = 3.5f;
  v.T[46] = 9;
  UpgradeVehicleRecord(v);
  EXPECT_EQ(v.T[46], 3.5f);
  EXPECT_EQ(v.T[47], AssignedMarker);
  v.T[11] = 1;
  UpgradeVehicleRecord(v);
  EXPECT_EQ(v.T[46], 3.5f);
}

TEST(MyVehicles, SaveDropsUnnamedAndDeletedVehiclesAndLoadReadsBack) {
  TempDir dir;
  VehicleList list(1);
  list.push_back(Truck("", 3, 2));
  list.push_back(Truck(DeletedVehicleName, 3, 2));
  VehicleProfile third = Truck("Torton", 3, 3);
  for (size_t i = 50; i <= 100; ++i) third.T[i] = static_cast<float>(i);
  list.push_back(third);
  ASSERT_TRUE(SaveVehicles(list, dir.path()));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], DefaultVehicle());
  EXPECT_EQ(list[1].name, "Torton");

  VehicleList loaded;
  LoadVehicles(loaded, dir.path());
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[0], DefaultVehicle());
  EXPECT_EQ(loaded[1].T[43], 6.0f);
  EXPECT_EQ(loaded[1].T[100], 100.0f);
}

TEST(MyVehicles, MissingFileGivesTheDefaultVehicleOnly) {
  TempDir dir;
  VehicleList loaded(3);
  LoadVehicles(loaded, dir.path());
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0], DefaultVehicle());
}

TEST(MyVehicles, AFailedSaveKeepsTheOldFile) {
  TempDir dir;
  VehicleList list(1);
  list.push_back(Truck("Uno", 3, 2));
  ASSERT_TRUE(SaveVehicles(list, dir.path()));
  VehicleList other(1);
  other.push_back(Truck("Dos", 3, 2));
  EXPECT_FALSE(SaveVehicles(other, dir / "no-such-folder"));
  EXPECT_EQ(other[0], DefaultVehicle());
  VehicleList loaded;
  LoadVehicles(loaded, dir.path());
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[1].name, "Uno");
}
