#include "app/vehicles/MyVehicles.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>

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

TEST(VehicleListFile, StoresEachRecordFieldByFieldWithoutPadding) {
  EXPECT_EQ(FormatVehicleListFile({VehicleProfile{}}).size(), 12u + 410u);  // an empty record: 410 bytes

  VehicleProfile v;
  v.name = "N";
  v.key = "KK";
  v.plate = "\u00d1\u00d1\u00d1";
  for (size_t i = 0; i < v.T.size(); ++i) v.T[i] = static_cast<float>(i) + 0.25f;
  std::string expected("\0\0\0\0\0\0\x10\x40\x01\0\0\0", 12);
  expected += std::string("\x01\0N\x02\0KK\x03\0\xD1\xD1\xD1", 3 + 4 + 5);
  for (float t : v.T) {
    char b[4];
    std::memcpy(b, &t, 4);
    expected.append(b, 4);
  }
  EXPECT_EQ(FormatVehicleListFile({v}), expected);
}

TEST(VehicleListFile, ReadsNoMoreThanAskedFor) {
  TempDir dir;
  WriteVehicleListFile(dir / "x.veh", {Truck("A", 3, 2), Truck("B", 3, 2), Truck("C", 3, 2)});
  std::vector<VehicleProfile> out;
  EXPECT_EQ(ReadVehicleListFile(dir / "x.veh", out, 2), ReadResult::Ok);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1].name, "B");
}

TEST(MyVehicles, DefaultVehicleIsThePrivateCar) {
  VehicleProfile v = DefaultVehicle();
  EXPECT_EQ(v.name, "Auto particular");
  EXPECT_EQ(v.key, "AUTO PARTICULAR");
  EXPECT_EQ(v.plate, "");
  std::array<float, 101> t{};
  t[17] = 2;
  t[20] = 2;
  t[35] = 1;
  t[36] = 2;
  t[42] = 6;
  t[44] = AssignedMarker;
  t[47] = AssignedMarker;
  EXPECT_EQ(v.T, t);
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

// The closing save writes only a list changed since the program last read or wrote the file:
// what a load gives, read or not, is no change; a vehicle added, deleted or edited is; one that a
// save would drop is not; after a save nothing is.
TEST(MyVehicles, AListIsChangedOnlyByWhatASaveWouldWriteOtherwise) {
  VehicleProfile named = Truck("Torton", 3, 3), unnamed = named, deleted = named;
  unnamed.name.clear();
  deleted.name = DeletedVehicleName;
  enum class Start { Unread, Missing, OneTruck };
  using Change = std::function<void(VehicleList&)>;
  const Change none = [](VehicleList&) {};
  const struct {
    const char* what;
    Start start;
    Change change;
    bool changed;
  } cases[] = {
      {"unread, untouched", Start::Unread, none, false},
      {"missing, untouched", Start::Missing, none, false},
      {"read whole, untouched", Start::OneTruck, none, false},
      {"unread, given a vehicle", Start::Unread, [&](VehicleList& l) { l.push_back(named); }, true},
      {"unread, given only vehicles a save drops", Start::Unread,
       [&](VehicleList& l) { l.insert(l.end(), {deleted, unnamed}); }, false},
      {"read whole, given a vehicle", Start::OneTruck, [&](VehicleList& l) { l.push_back(named); }, true},
      {"read whole, its vehicle deleted", Start::OneTruck, [](VehicleList& l) { l[1].name = DeletedVehicleName; }, true},
      {"read whole, a value edited", Start::OneTruck, [](VehicleList& l) { l[1].T[3] = 2.5f; }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    ListFile file;
    if (c.start == Start::OneTruck) WriteVehicleListFile(dir / kVehicleListFile, {Truck("Rab\u00f3n", 2, 2)});
    if (c.start == Start::Unread) std::filesystem::create_directory(dir / kVehicleListFile);
    VehicleList list;
    LoadVehicles(list, dir.path(), nullptr, &file);
    c.change(list);
    EXPECT_EQ(ChangedSinceFile(list, file), c.changed);
    if (c.start == Start::Unread) std::filesystem::remove(dir / kVehicleListFile);
    ASSERT_TRUE(SaveVehicles(list, dir.path(), nullptr, &file));
    EXPECT_FALSE(ChangedSinceFile(list, file));
  }
}

// Each window keeps its own list: a save over a list file that no longer holds what this one last
// read or wrote keeps that file first, and says why; one over its own bytes keeps nothing.
TEST(MyVehicles, ASaveOverAListAnotherWindowSavedKeepsItFirst) {
  TempDir dir;
  const std::filesystem::path path = dir / kVehicleListFile;
  WriteVehicleListFile(path, {Truck("Mio", 3, 2)});
  ListFile file;
  VehicleList list;
  ASSERT_EQ(LoadVehicles(list, dir.path(), nullptr, &file), ReadResult::Ok);
  list.push_back(Truck("Otro", 2, 2));
  KeptList kept;
  ASSERT_TRUE(SaveVehicles(list, dir.path(), &kept, &file));
  EXPECT_TRUE(kept.file.empty());  // the file held what the load read

  std::vector<VehicleProfile> ten;
  for (int i = 1; i <= 10; ++i) ten.push_back(Truck("T" + std::to_string(i), 3, 5));
  const std::string theirs = FormatVehicleListFile(ten);
  WriteFileBytes(path, theirs);
  ASSERT_TRUE(SaveVehicles(list, dir.path(), &kept, &file));
  EXPECT_TRUE(kept.madeNow);
  EXPECT_EQ(kept.because, KeptBecause::Changed);
  EXPECT_EQ(ReadFileBytes(kept.file), theirs);
  EXPECT_EQ(kept.bytes, theirs);
  // That list reads whole: its copy is not one "sin leer".
  EXPECT_EQ(kept.file.filename().string().rfind(kCopyPrefix, 0), 0u) << kept.file;
  EXPECT_TRUE(IsKeptListName(kept.file.filename().string()));
  EXPECT_EQ(ReadFileBytes(path), FormatVehicleListFile({list[1], list[2]}));
  ASSERT_TRUE(SaveVehicles(list, dir.path(), &kept, &file));
  EXPECT_TRUE(kept.file.empty());  // the file holds what the last save wrote

  // The same list saved there again: the earlier copy holds it, and the reason is still told.
  WriteFileBytes(path, theirs);
  ASSERT_TRUE(SaveVehicles(list, dir.path(), &kept, &file));
  EXPECT_FALSE(kept.madeNow);
  EXPECT_EQ(kept.because, KeptBecause::Changed);
  EXPECT_EQ(ReadFileBytes(kept.file), theirs);

  // A list file another window removed has nothing to keep.
  std::filesystem::remove(path);
  ASSERT_TRUE(SaveVehicles(list, dir.path(), &kept, &file));
  EXPECT_TRUE(kept.file.empty());
  EXPECT_EQ(ReadFileBytes(path), FormatVehicleListFile({list[1], list[2]}));
}

// A kept copy against the list being saved (shown) and the list as this window read it (known):
// what the copy holds with the list's values is no news; what it holds as this window read it was
// changed, deleted or renamed here; anything else came from the other window, offered when the
// list lacks its key or holds it untouched, named when this window changed it too. Each vehicle
// is matched once: two of one key are two.
TEST(MyVehicles, AKeptCopyIsComparedByValuesAndThenByKey) {
  auto v = [](const std::string& name, float driverPay = 150, const std::string& plate = "") {
    VehicleProfile p = Truck(name, 3, 2);
    p.plate = plate;
    p.key = name + " " + plate;
    p.T[10] = driverPay;
    UpgradeVehicleRecord(p);
    return p;
  };
  const VehicleProfile a = v("A"), b = v("B"), c = v("C"), d = v("D");
  VehicleProfile deleted = c, bare = v("Van"), beforeUpgrade = Truck("A", 3, 2);
  deleted.name = DeletedVehicleName;
  bare.key = "Van";  // as the previous version's import writes a key: no blank
  beforeUpgrade.key = "A ";
  beforeUpgrade.plate = "";
  beforeUpgrade.T[10] = 150;
  ASSERT_NE(beforeUpgrade, a);
  struct Case {
    const char* what;
    std::vector<VehicleProfile> copy, shown, known;
    std::vector<std::string> missing;
    std::vector<std::pair<size_t, float>> changedThere;  // element of the list, the copy's driver pay
    std::vector<std::string> changedBoth;
    size_t changedHere;
  } cases[] = {
      {"the same lists", {a, b}, {a, b}, {a, b}, {}, {}, {}, 0},
      {"added there", {a, b}, {a, d}, {a}, {"B"}, {}, {}, 0},
      {"changed there only", {v("A", 160), b}, {a, b}, {a, b}, {}, {{1, 160.0f}}, {}, 0},
      {"changed there, the list's own order", {b, v("A", 160)}, {d, a, b}, {a, b}, {}, {{2, 160.0f}}, {}, 0},
      {"changed in both", {v("A", 160)}, {v("A", 170)}, {a}, {}, {}, {"A"}, 0},
      {"the same change in both", {v("A", 160)}, {v("A", 160)}, {a}, {}, {}, {}, 0},
      {"changed here only", {a}, {v("A", 170)}, {a}, {}, {}, {}, 1},
      {"deleted here", {a, b, c}, {a}, {a, b}, {"C"}, {}, {}, 1},
      {"deleted here, changed there", {a, v("B", 160)}, {a}, {a, b}, {"B"}, {}, {}, 0},
      {"renamed here", {a, b}, {a, v("B2")}, {a, b}, {}, {}, {}, 1},
      {"two of one key, made in two windows", {v("Van", 1)}, {v("Van", 2)}, {}, {"Van"}, {}, {}, 0},
      {"two of one key in the copy, one here", {v("Van", 1), v("Van", 2)}, {v("Van", 1)}, {v("Van", 1)}, {"Van"}, {}, {}, 0},
      {"two of one key, one changed there", {v("Van", 1), v("Van", 3)}, {v("Van", 1), v("Van", 2)},
       {v("Van", 1), v("Van", 2)}, {}, {{2, 3.0f}}, {}, 0},
      {"keys match without their blanks", {bare}, {v("Van")}, {}, {}, {}, {}, 0},
      {"a record before its upgrade is the vehicle it becomes", {beforeUpgrade}, {a}, {a}, {}, {}, {}, 0},
      {"a deleted record is none", {deleted, d}, {}, {}, {"D"}, {}, {}, 0},
      // The list as its own known list, as an import compares a file: a key the list holds is
      // never added again, and is named when its values differ.
      {"a key the list holds", {v("A", 160), a, c}, {a, v("A", 170)}, {a, v("A", 170)}, {"C"}, {{2, 160.0f}}, {}, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    VehicleList list(1, DefaultVehicle());
    list.insert(list.end(), k.shown.begin(), k.shown.end());
    const CopyComparison compared = CompareWithCopy(k.copy, list, k.known);
    std::vector<std::string> missing;
    for (const VehicleProfile& m : compared.missing) missing.push_back(m.name);
    EXPECT_EQ(missing, k.missing);
    std::vector<std::pair<size_t, float>> changedThere;
    for (const auto& [at, values] : compared.changedThere) changedThere.emplace_back(at, values.T[10]);
    EXPECT_EQ(changedThere, k.changedThere);
    EXPECT_EQ(compared.changedBoth, k.changedBoth);
    EXPECT_EQ(compared.changedHere, k.changedHere);
    EXPECT_EQ(compared.holdsAll(), k.missing.empty() && k.changedThere.empty() && k.changedBoth.empty());

    // Taken, the list holds every vehicle of the copy that this window did not change itself.
    TakeFromCopy(list, compared);
    EXPECT_EQ(list.size(), 1 + k.shown.size() + k.missing.size());
    for (const auto& [at, values] : compared.changedThere) EXPECT_EQ(list[at], values);
  }
  // The images of the lists, as a save compares them: only the whole records of a copy cut short.
  std::string cut = FormatVehicleListFile({a, c, d});
  cut.resize(cut.size() - 10);
  VehicleList list(1, DefaultVehicle());
  list.push_back(a);
  const CopyComparison compared = CompareWithCopy(cut, list, std::string());
  ASSERT_EQ(compared.missing.size(), 1u);
  EXPECT_EQ(compared.missing[0], c);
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

// The file's 16-bit lengths allow texts of 65,535 bytes, the writer at most 32,767: a list holding a
// longer one must still load into something that saves, or every later save would fail.
TEST(MyVehicles, OverLongTextsAreCutSoTheListStillSaves) {
  TempDir dir;
  const std::string longName(40000, 'n'), longPlate(65535, '\xD1');  // Windows code page Ñ
  RecordIO::Writer w;
  w.f64(kVehicleFileVersion);
  w.i32(2);
  for (const std::string& name : {longName, std::string("Torton")}) {
    w.u16(static_cast<uint16_t>(name.size()));
    w.rawBytes(name);
    w.u16(3);
    w.rawBytes("KEY");
    w.u16(static_cast<uint16_t>(longPlate.size()));
    w.rawBytes(longPlate);
    for (int i = 0; i < 101; ++i) w.f32(static_cast<float>(i));
  }
  WriteFileBytes(dir / kVehicleListFile, w.bytes());

  VehicleList list;
  ASSERT_EQ(LoadVehicles(list, dir.path()), ReadResult::Ok);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1].name, std::string(32767, 'n'));
  EXPECT_EQ(list[1].plate.size(), 2u * 32767);  // Ñ takes two bytes in UTF-8
  EXPECT_EQ(list[2].name, "Torton");
  EXPECT_EQ(list[2].T[100], 100.0f);
  ASSERT_TRUE(SaveVehicles(list, dir.path()));
  VehicleList again;
  ASSERT_EQ(LoadVehicles(again, dir.path()), ReadResult::Ok);
  EXPECT_EQ(again, list);
}

// The start-up list, the exchange files and the saved routes share the record reader: a record
// with a value that is not a number is never a vehicle, and the records after it still load.
TEST(MyVehicles, RecordsWithValuesThatAreNotNumbersAreSteppedOver) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  for (auto [index, value] : {std::pair{size_t{3}, nan}, std::pair{size_t{60}, inf}, std::pair{size_t{100}, -inf}}) {
    SCOPED_TRACE(index);
    TempDir dir;
    RecordIO::Writer w;
    w.f64(kVehicleFileVersion);
    w.i32(3);
    for (const char* name : {"Uno", "Roto", "Tres"}) {
      w.str(name);
      w.str("KEY");
      w.str("");
      for (size_t i = 0; i <= 100; ++i) w.f32(std::string(name) == "Roto" && i == index ? value : 1.0f);
    }
    WriteFileBytes(dir / kVehicleListFile, w.bytes());
    VehicleList list;
    LoadVehicles(list, dir.path());
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].name, "Uno");
    EXPECT_EQ(list[2].name, "Tres");
    for (const VehicleProfile& v : list) EXPECT_TRUE(HasFiniteValues(v));
    size_t unsound = 0;
    std::vector<VehicleProfile> records;
    EXPECT_EQ(ReadVehicleListFile(dir / kVehicleListFile, records, SIZE_MAX, nullptr, &unsound), ReadResult::Ok);
    EXPECT_EQ(unsound, 1u);
  }
  // Nor is such a vehicle ever written.
  VehicleProfile v = Truck("NaN", 3, 2);
  v.T[12] = nan;
  EXPECT_THROW(FormatVehicleListFile({v}), RecordIO::RecordError);
}

TEST(MyVehicles, MissingFileGivesTheDefaultVehicleOnly) {
  TempDir dir;
  VehicleList loaded(3);
  LoadVehicles(loaded, dir.path());
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0], DefaultVehicle());
}

TEST(MyVehicles, ACountOfZeroGivesAnEmptyList) {
  TempDir dir;
  WriteVehicleListFile(dir / kVehicleListFile, {});
  VehicleList loaded(4);
  EXPECT_EQ(LoadVehicles(loaded, dir.path()), ReadResult::Ok);
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0], DefaultVehicle());
}

TEST(MyVehicles, ASaveThatCannotWriteLeavesTheListFileWhole) {
  TempDir dir;
  VehicleList list(1);
  list.push_back(Truck("Uno", 3, 2));
  ASSERT_TRUE(SaveVehicles(list, dir.path()));
  const std::string before = ReadFileBytes(dir / kVehicleListFile);
  // The new list, longer than the old one, goes to a temporary file beside it first: no file may
  // grow past the old one's size meanwhile.
  list.push_back(Truck("Dos", 3, 2));
  rlimit was{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
  const rlimit cap{before.size(), was.rlim_max};
  const auto handler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &cap), 0);
  const bool saved = SaveVehicles(list, dir.path());
  ::setrlimit(RLIMIT_FSIZE, &was);
  std::signal(SIGXFSZ, handler);
  EXPECT_FALSE(saved);
  EXPECT_EQ(ReadFileBytes(dir / kVehicleListFile), before);
  EXPECT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], DefaultVehicle());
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

namespace {
// A list file image of named trucks; a name in notNumbers gets a NaN among its values.
std::string ListImage(const std::vector<std::string>& names, const std::vector<std::string>& notNumbers = {}) {
  RecordIO::Writer w;
  w.f64(kVehicleFileVersion);
  w.i32(static_cast<int32_t>(names.size()));
  for (const std::string& name : names) {
    VehicleProfile v = Truck(name, 3, 2);
    w.str(v.name);
    w.str(v.key);
    w.str(v.plate);
    const bool nan = std::find(notNumbers.begin(), notNumbers.end(), name) != notNumbers.end();
    for (size_t i = 0; i <= 100; ++i) w.f32(nan && i == 9 ? std::numeric_limits<float>::quiet_NaN() : 1.0F);
  }
  return w.bytes();
}

std::vector<std::string> Names(const VehicleList& list) {
  std::vector<std::string> names;
  for (size_t i = 1; i < list.size(); ++i) names.push_back(list[i].name);
  return names;
}
}  // namespace

// What a list file held that could not be read: the records with a value that is not a number
// are stepped over, a record broken in its layout ends the reading and every record the count
// still promised counts as not read; a file whose count cannot be gone by says so. The records
// not read are named where their names are there whole and are text. Each such file, and one of
// another version, is kept as it was before a save rewrites it.
TEST(MyVehicles, AListThatDoesNotReadWholeIsCountedAndKeptBeforeTheSave) {
  const std::vector<std::string> ten = {"V1", "V2", "V3", "V4", "V5", "V6", "V7", "V8", "V9", "V10"};
  const size_t recordBytes = 410 + 2 + 3 + 6;  // a name of two letters, "KEY", "ABC-12"
  auto cutInside4 = [&](std::string image) {
    image.resize(12 + 3 * recordBytes + 100);
    return image;
  };
  auto nameLengthPastTheEnd = [&](std::string image) {
    image.replace(12 + 3 * recordBytes, 2, std::string("\xF0\xFF", 2));
    return image;
  };
  auto count = [](std::string image, int32_t n) {
    std::memcpy(image.data() + 8, &n, 4);
    return image;
  };
  RecordIO::Writer otherVersion;
  otherVersion.f64(5.0);
  otherVersion.i32(0);
  otherVersion.rawBytes("future records");
  auto cutInsideName4 = [&](std::string image) {
    image.resize(12 + 3 * recordBytes + 3);  // its length and one letter
    return image;
  };
  const std::string noText = "V\x01";
  struct Case {
    const char* what;
    std::string image;
    ReadResult result;
    std::vector<std::string> loaded;
    size_t notNumbers, broken;
    bool countKnown, kept;
    std::vector<std::string> named;
  } cases[] = {
      {"whole", ListImage({"V1", "V2"}), ReadResult::Ok, {"V1", "V2"}, 0, 0, true, false, {}},
      {"a NaN record", ListImage({"V1", "V2", "V3"}, {"V2"}), ReadResult::Ok, {"V1", "V3"}, 1, 0, true, true, {"V2"}},
      {"a NaN record whose name is no text", ListImage({"V1", noText}, {noText}), ReadResult::Ok, {"V1"}, 1, 0, true, true,
       {}},
      {"cut inside record 4 of 10", cutInside4(ListImage(ten)), ReadResult::Damaged, {"V1", "V2", "V3"}, 0, 7, true, true,
       {"V4"}},
      {"cut inside the name of record 4", cutInsideName4(ListImage(ten)), ReadResult::Damaged, {"V1", "V2", "V3"}, 0, 7,
       true, true, {}},
      {"a name length past the end", nameLengthPastTheEnd(ListImage(ten)), ReadResult::Damaged, {"V1", "V2", "V3"}, 0, 7,
       true, true, {}},
      {"a NaN record, then cut", cutInside4(ListImage(ten, {"V2"})), ReadResult::Damaged, {"V1", "V3"}, 1, 7, true, true,
       {"V2", "V4"}},
      {"no count", ListImage({}).substr(0, 10), ReadResult::Damaged, {}, 0, 0, false, true, {}},
      {"a negative count", count(ListImage({"V1", "V2"}, {"V2"}), -1), ReadResult::Damaged, {}, 0, 0, false, true,
       {"V1", "V2"}},
      {"a count beyond any list", count(ListImage({"V1", "V2"}), INT32_MAX), ReadResult::Damaged, {"V1", "V2"}, 0, 0,
       false, true, {}},
      {"bytes past the counted records", count(ListImage({"V1", "V2", "V3"}), 1), ReadResult::Ok, {"V1"}, 0, 0, false,
       true, {"V2", "V3"}},
      {"bytes past the counted records that are no record", ListImage({"V1"}) + std::string("\x02\0\x01\x02", 4),
       ReadResult::Ok, {"V1"}, 0, 0, false, true, {}},
      {"another version", otherVersion.bytes(), ReadResult::WrongVersion, {}, 0, 0, true, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFileBytes(dir / kVehicleListFile, c.image);
    VehicleList list;
    ListDamage damage;
    EXPECT_EQ(LoadVehicles(list, dir.path(), &damage), c.result);
    EXPECT_EQ(Names(list), c.loaded);
    EXPECT_EQ(damage.notNumbers, c.notNumbers);
    EXPECT_EQ(damage.broken, c.broken);
    EXPECT_EQ(damage.countKnown, c.countKnown);
    EXPECT_EQ(damage.names, c.named);

    KeptList kept;
    ASSERT_TRUE(SaveVehicles(list, dir.path(), &kept));
    EXPECT_EQ(kept.madeNow, c.kept);
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) files.push_back(e.path().filename());
    ASSERT_EQ(files.size(), c.kept ? 2u : 1u);
    if (c.kept) {
      EXPECT_EQ(kept.file.parent_path(), dir.path());
      EXPECT_EQ(kept.file.filename().string().rfind(kUnreadCopyPrefix, 0), 0u);
      EXPECT_EQ(ReadFileBytes(kept.file), c.image);
    }
    // The list now reads whole: later saves keep nothing more.
    VehicleList again;
    ListDamage none;
    EXPECT_EQ(LoadVehicles(again, dir.path(), &none), ReadResult::Ok);
    EXPECT_FALSE(none.any());
    EXPECT_EQ(Names(again), c.loaded);
    ASSERT_TRUE(SaveVehicles(again, dir.path(), &kept));
    EXPECT_TRUE(kept.file.empty());
  }
}

// A list file that is there but cannot be read loads no vehicle. No save replaces it while it stays
// so; once it reads again it is kept, byte for byte, before the first save rewrites it.
TEST(MyVehicles, AListThatCannotBeReadIsNotRewrittenBeforeItIsKept) {
  const std::string two = ListImage({"V1", "V2"});
  struct Case {
    const char* what;
    void (*block)(const std::filesystem::path& list);
  } cases[] = {
      {"a folder in its place", [](const std::filesystem::path& list) { std::filesystem::create_directory(list); }},
      // Opens, but every read fails with an I/O error, even for root.
      {"a read that fails", [](const std::filesystem::path& list) { std::filesystem::create_symlink("/proc/self/mem", list); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::filesystem::path list = dir / kVehicleListFile;
    c.block(list);
    const std::filesystem::file_type blocked = std::filesystem::symlink_status(list).type();
    ListFile file;
    VehicleList vehicles;
    EXPECT_EQ(LoadVehicles(vehicles, dir.path(), nullptr, &file), ReadResult::Unreadable);
    ASSERT_EQ(vehicles.size(), 1u);
    EXPECT_EQ(vehicles[0], DefaultVehicle());
    KeptList kept;
    EXPECT_FALSE(SaveVehicles(vehicles, dir.path(), &kept, &file));
    EXPECT_TRUE(kept.file.empty());
    EXPECT_EQ(std::filesystem::symlink_status(list).type(), blocked);

    std::filesystem::remove(list);
    WriteFileBytes(list, two);
    ASSERT_TRUE(SaveVehicles(vehicles, dir.path(), &kept, &file));
    EXPECT_TRUE(kept.madeNow);
    EXPECT_EQ(ReadFileBytes(kept.file), two);
    EXPECT_EQ(ReadFileBytes(list), FormatVehicleListFile({}));
    // The file now holds the list the program has: later saves keep nothing more.
    ASSERT_TRUE(SaveVehicles(vehicles, dir.path(), &kept, &file));
    EXPECT_TRUE(kept.file.empty());
  }
}

// A start on the same damaged file finds its copy; another damaged file gets a copy of its own,
// never written over an earlier one.
TEST(MyVehicles, EachUnreadStateOfTheListIsKeptOnceAndNoCopyIsWrittenOver) {
  TempDir dir;
  const std::string first = ListImage({"A", "B"}, {"B"}), second = ListImage({"C", "D"}, {"C"});
  WriteFileBytes(dir / kVehicleListFile, first);
  const KeptList a = KeepListBeforeSave(dir.path());
  EXPECT_TRUE(a.madeNow);
  const KeptList again = KeepListBeforeSave(dir.path());
  EXPECT_FALSE(again.madeNow);
  EXPECT_EQ(again.file, a.file);

  WriteFileBytes(dir / kVehicleListFile, second);
  VehicleList list;
  LoadVehicles(list, dir.path());
  KeptList b;
  ASSERT_TRUE(SaveVehicles(list, dir.path(), &b));
  EXPECT_TRUE(b.madeNow);
  EXPECT_NE(b.file, a.file);
  EXPECT_EQ(b.file.string().substr(b.file.string().size() - 8), ", 2).stp");
  EXPECT_EQ(ReadFileBytes(a.file), first);
  EXPECT_EQ(ReadFileBytes(b.file), second);

  WriteFileBytes(dir / kVehicleListFile, first);
  EXPECT_EQ(KeepListBeforeSave(dir.path()).file, a.file);
}
