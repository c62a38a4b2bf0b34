// The vehicle list as the program loads and saves it: vehicles left out at start-up are told once
// with their count, and a save that cannot write the file says so.
#include "app/vehicles/MyVehiclesStore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <limits>

#include "app/core/RecordIO.h"
#include "tests/app/core/CoreTestSupport.h"

using namespace MyVehicles;
using coretest::TestApp;

namespace {

// A list file whose records named "NaN…" hold a value that is not a number.
std::string ListImage(const std::vector<std::string>& names) {
  RecordIO::Writer w;
  w.f64(kVehicleFileVersion);
  w.i32(static_cast<int32_t>(names.size()));
  for (const std::string& name : names) {
    w.str(name);
    w.str("KEY");
    w.str("");
    for (size_t i = 0; i <= 100; ++i)
      w.f32(name.rfind("NaN", 0) == 0 && i == 7 ? std::numeric_limits<float>::quiet_NaN() : 1.0F);
  }
  return w.bytes();
}

}  // namespace

TEST(MyVehiclesStore, VehiclesLeftOutAtStartUpAreToldOnceWithTheirCount) {
  struct Case {
    std::vector<std::string> names;
    size_t loaded;
    QString message;  // empty: none
  } cases[] = {
      {{"Uno", "Dos"}, 2, {}},
      {{"Uno", "NaN", "Dos"}, 2,
       QStringLiteral("No se carg\u00f3 1 veh\u00edculo de la lista porque tiene valores no num\u00e9ricos.")},
      {{"NaN 1", "Uno", "NaN 2", "NaN 3"}, 1,
       QStringLiteral("No se cargaron 3 veh\u00edculos de la lista porque tienen valores no num\u00e9ricos.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names.size());
    TestApp t;
    t->core.DataFolder = t.dataFolder();
    QDir().mkpath(t.dataFolder());
    tramanta::test::WriteFileBytes(t.dataFolder().toStdString() + "/31810.stp", ListImage(c.names));
    EXPECT_EQ(LoadVehicles(*t, t->vehicles), ReadResult::Ok);
    EXPECT_EQ(t->vehicles.size(), 1 + c.loaded);
    if (c.message.isEmpty()) {
      EXPECT_TRUE(t.boxes->messages.empty());
    } else {
      ASSERT_EQ(t.boxes->messages.size(), 1u);
      EXPECT_EQ(t.boxes->messages[0].text, c.message);
      EXPECT_EQ(t.boxes->messages[0].title, QStringLiteral("Mensaje"));
    }
    // The save after it says nothing more.
    EXPECT_TRUE(SaveVehicles(*t, t->vehicles));
    EXPECT_EQ(t.boxes->messages.size(), c.message.isEmpty() ? 0u : 1u);
  }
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
  EXPECT_FALSE(SaveVehicles(*t, t->vehicles));
  ASSERT_EQ(t.boxes->messages.size(), 1u);
  EXPECT_EQ(t.boxes->messages[0].text,
            QStringLiteral("Imposible guardar la lista de veh\u00edculos.\r\n") + t.dataFolder() + "/31810.stp");
  ASSERT_EQ(t->vehicles.size(), 2u);  // still in memory, for the next save
  EXPECT_EQ(t->vehicles[1].name, "Torton");
}
