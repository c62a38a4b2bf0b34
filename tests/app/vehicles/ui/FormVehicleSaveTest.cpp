// The vehicle editor's saves of the list when the file cannot be written: the user is told, never
// left to find the edit gone at the next start.
#include <gtest/gtest.h>

#include <QTest>

#include "app/vehicles/MyVehiclesStore.h"
#include "app/vehicles/ui/FormVehicle.h"
#include "tests/app/core/CoreTestSupport.h"

namespace {

VehicleProfile Truck(const std::string& name) {
  VehicleProfile v = MyVehicles::DefaultVehicle();
  v.name = name;
  v.T[2] = 1000;
  v.T[3] = v.T[41] = 3.5F;  // km per litre
  v.T[34] = 24;            // fuel price
  return v;
}

}  // namespace

TEST(FormVehicleSave, SavingOrDeletingWhenTheListCannotBeWrittenSaysSo) {
  for (const bool deleting : {false, true}) {
    SCOPED_TRACE(deleting ? "delete" : "save");
    coretest::TestApp t;
    // The data folder's place is taken by a file: nothing can be written in it.
    tramanta::test::WriteFileBytes(t.dataFolder().toStdString(), "not a folder");
    t->core.DataFolder = t.dataFolder();
    t->vehicles = {MyVehicles::DefaultVehicle(), Truck("Torton"), Truck("Rabon")};
    FormVehicle form(*t, VehicleWindowHooks{});
    int32_t id = 1;
    form.PopulateInfo(id);
    form.show();
    QTest::qWait(10);
    QTest::mouseClick(deleting ? form.BtnDelete : form.BtnOK, Qt::LeftButton);
    ASSERT_EQ(t.boxes->messages.size(), 1u);
    EXPECT_EQ(t.boxes->messages[0].text,
              MyVehicles::ListNotSavedMessage(t.dataFolder().toStdString() + "/" + MyVehicles::kVehicleListFile));
  }
}
