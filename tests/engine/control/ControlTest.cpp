// Drives the engine only through the automation layer: the library is registered, both
// controls are created by ProgID and reached by dispatch identifier. The program's own set-up
// and route list run through its typed view of the controls (tests/app/route).
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/control/DispatchIds.h"
#include "engine/control/KVcalcX.h"
#include "platform/automation/Client.h"
#include "platform/automation/RecordingDispatch.h"
#include "platform/automation/Registry.h"
#include "tests/engine/control/ControlFixture.h"

namespace {

using namespace platform::automation;
using kvnet::CalcEvent;
using kvnet::CalcMember;
using kvnet::DispId;
using kvnet::NetMember;
using tramanta::test::kControlDataKey;

// Creates both controls by ProgID after the base set-up, and releases them before the base
// tear-down restores the configuration folder.
class Controls : public tramanta::test::EngineLibraryTest {
 protected:
  void SetUp() override {
    EngineLibraryTest::SetUp();
    // After a failed assertion in the base set-up, the controls are left uncreated.
    if (HasFatalFailure()) return;
    net_ = AutomationObject::Create("kvnet.KVnetBaseX");
    calc_ = AutomationObject::Create("kvnet.KVcalcX");
  }
  void TearDown() override {
    net_ = AutomationObject();
    calc_ = AutomationObject();
    EngineLibraryTest::TearDown();
  }

  // Calls a member of the network or calculator control by its dispatch identifier.
  Variant Net(NetMember m, std::initializer_list<Variant> args = {}) { return net_.Call(DispId(m), args); }
  Variant Calc(CalcMember m, std::initializer_list<Variant> args = {}) { return calc_.Call(DispId(m), args); }

  // Binds the controls and loads the test network with road-class speeds, one-way flags and
  // fastest routes.
  void LoadNetwork() {
    // The key must be in place before NWLoad, and SetNet gets the network control's Identifier so
    // the calculator is bound before loading.
    net_.Put(DispId(NetMember::EncryptionKey), Variant(kControlDataKey));
    ASSERT_EQ(Calc(CalcMember::SetNet, {Net(NetMember::Identifier)}).ToI4(), 0);
    net_.Put(DispId(NetMember::Directory), Variant(data_));
    ASSERT_EQ(Net(NetMember::NWLoad).ToI4(), 0);
    const float speeds[5] = {100, 70, 50, 35, 20};
    // Road classes 1 to 5 get speeds[cls - 1], from 100 down to 20.
    for (int16_t cls = 1; cls <= 5; ++cls) Net(NetMember::SetSpeed, {Variant(cls), Variant(speeds[cls - 1])});
    ASSERT_EQ(Net(NetMember::AttributeLoad, {Variant(true)}).ToI4(), 0);
    Calc(CalcMember::SetFastest);
  }

  // Snaps a point and enters it at `pos` of the location and via lists; false when unsnapped.
  bool SetPoint(int32_t pos, double lon, double lat, const char* name, double stay) {
    // link and pct start at 0, so a call that leaves both untouched counts as not snapped.
    Variant link(int32_t(0)), pct(0.0), side, dist, xn, yn;
    Net(NetMember::Coordinate2Location, {Variant(lon), Variant(lat), Variant::Ref(link), Variant::Ref(pct),
                                         Variant::Ref(side), Variant::Ref(dist), Variant::Ref(xn), Variant::Ref(yn)});
    if (link.ToI4() == 0 && pct.ToR8() == 0) return false;
    double f = pct.ToR8();
    // A fraction at a link end is moved just inside: 0 becomes 0.0001 and 1.0 becomes 0.9999.
    if (f == 0) f = 0.0001;
    if (f == 1.0) f = 0.9999;
    Calc(CalcMember::LocationListSet, {Variant(pos), Variant(link.ToI4()), Variant(f)});
    Calc(CalcMember::ViaListSet, {Variant(pos), Variant(name), Variant(stay)});
    return true;
  }

  AutomationObject net_, calc_;
};

TEST_F(Controls, MembersPassEngineResultsThrough) {
  // Nothing loaded yet.
  Variant link(int32_t(-7)), pct(0.5), side(int32_t(9)), dist(1.0), xn(2.0), yn(3.0);
  // Before loading, Coordinate2Location fails and leaves every by-reference argument as it was.
  Variant r = Net(NetMember::Coordinate2Location, {Variant(-99.0), Variant(19.0), Variant::Ref(link), Variant::Ref(pct),
                                                   Variant::Ref(side), Variant::Ref(dist), Variant::Ref(xn),
                                                   Variant::Ref(yn)});
  EXPECT_NE(r.ToI4(), 0);
  EXPECT_EQ(link.ToI4(), -7);
  EXPECT_EQ(pct.ToR8(), 0.5);
  EXPECT_EQ(side.ToI4(), 9);
  EXPECT_EQ(yn.ToR8(), 3.0);
  Variant d0 =
      Net(NetMember::Direction0, {Variant(0.0), Variant(0.0), Variant(int32_t(1)), Variant(1.0), Variant(1.0)});
  EXPECT_EQ(d0.Type(), VarType::R8);
  EXPECT_EQ(d0.ToR8(), -10.0);
  Variant text("stale");
  // RoadName1_Get fails here but still clears the text.
  EXPECT_NE(Net(NetMember::RoadName1_Get, {Variant(int32_t(200)), Variant(int32_t(1)), Variant::Ref(text)}).ToI4(), 0);
  EXPECT_EQ(text.ToBStr(), "");
  EXPECT_EQ(Net(NetMember::AttributeRead, {Variant(true)}).ToI4(),
            Net(NetMember::AttributeLoad, {Variant(true)}).ToI4());
  EXPECT_EQ(Calc(CalcMember::ViaListSet, {Variant(int32_t(1)), Variant("Origen"), Variant(0.0)}).ToI4(), -10);

  // Properties, including values the type library has no name for.
  calc_.Put(DispId(CalcMember::GISformat), Variant(int32_t(5)));
  EXPECT_EQ(calc_.Get(DispId(CalcMember::GISformat)).ToI4(), 5);
  calc_.Put(DispId(CalcMember::ResultFileLink), Variant(std::string(300, 'a')));
  // The string property keeps only the first 255 of 300 characters.
  EXPECT_EQ(calc_.Get(DispId(CalcMember::ResultFileLink)).ToBStr(), std::string(255, 'a'));
  net_.Put(DispId(NetMember::GISformat), Variant(int32_t(6)));
  EXPECT_EQ(net_.Get(DispId(NetMember::GISformat)).ToI4(), 6);
  EXPECT_EQ(net_.Get(DispId(NetMember::Coord)).ToI4(), 10);  // longitude/latitude by default
  EXPECT_EQ(net_.Get(DispId(NetMember::EPSG)).ToI4(), 4326);
  // Two of the type library's numbers, pinned here against a renumbering of the identifiers.
  EXPECT_EQ(net_.IdOfName("NWLoad"), 22);
  EXPECT_EQ(calc_.IdOfName("RouteList"), 234);

  // After loading, ViaListSet checks its arguments.
  net_.Put(DispId(NetMember::EncryptionKey), Variant(kControlDataKey));
  net_.Put(DispId(NetMember::Directory), Variant(data_));
  ASSERT_EQ(Net(NetMember::NWLoad).ToI4(), 0);
  ASSERT_EQ(Calc(CalcMember::SetNet, {net_.Get(DispId(NetMember::Identifier))}).ToI4(), 0);
  // Binding the same network again still returns 0.
  EXPECT_EQ(Calc(CalcMember::SetNet, {net_.Get(DispId(NetMember::Identifier))}).ToI4(), 0);
  // Position 0 and a negative stay are each refused with -30.
  EXPECT_EQ(Calc(CalcMember::ViaListSet, {Variant(int32_t(0)), Variant("x"), Variant(0.0)}).ToI4(), -30);
  EXPECT_EQ(Calc(CalcMember::ViaListSet, {Variant(int32_t(1)), Variant("x"), Variant(-1.0)}).ToI4(), -30);
  EXPECT_EQ(Calc(CalcMember::ViaListSet, {Variant(int32_t(1)), Variant("x"), Variant(0.0)}).ToI4(), 0);
  std::string cs = net_.Get(DispId(NetMember::coordsys)).ToBStr();
  EXPECT_EQ(cs, "CoordSys Earth Projection 1, 104");
}

// The byte-sized settings ignore a value out of their range, also one whose low byte would
// be in range.
TEST_F(Controls, ByteSettingsIgnoreValuesOutOfRange) {
  struct Row {
    NetMember member;
    Variant start, put;
    int32_t expected;
  };
  // Each row puts a start value first, so an ignored put shows. For Coord, 266 and -246 have low
  // byte 10, the value Coord reads back by default, yet both are ignored. For Units, 257 and -255
  // have low byte 1, which Units accepts, yet both leave it at 0.
  const Row rows[] = {
      {NetMember::Coord, Variant(int32_t(1)), Variant(int32_t(7)), 7},
      {NetMember::Coord, Variant(int32_t(1)), Variant(int32_t(16)), 1},
      {NetMember::Coord, Variant(int32_t(1)), Variant(int32_t(266)), 1},
      {NetMember::Coord, Variant(int32_t(1)), Variant(int32_t(-246)), 1},
      {NetMember::Units, Variant(int32_t(0)), Variant(int32_t(1)), 1},
      {NetMember::Units, Variant(int32_t(0)), Variant(int32_t(2)), 0},
      {NetMember::Units, Variant(int32_t(0)), Variant(int32_t(257)), 0},
      {NetMember::Units, Variant(int32_t(1)), Variant(int32_t(256)), 1},
      {NetMember::Units, Variant(int32_t(0)), Variant(int32_t(-255)), 0},
      {NetMember::Mode, Variant(int16_t(4)), Variant(int16_t(2)), 2},
      {NetMember::Mode, Variant(int16_t(4)), Variant(int16_t(0)), 4},
      {NetMember::Mode, Variant(int16_t(4)), Variant(int16_t(257)), 4},
      {NetMember::Mode, Variant(int16_t(4)), Variant(int16_t(-255)), 4},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(kvnet::MemberName(r.member)) + " := " + Describe(r.put));
    const DISPID id = DispId(r.member);
    net_.Put(id, r.start);
    net_.Put(id, r.put);
    EXPECT_EQ(net_.Get(id).ToI4(), r.expected);
  }
}

TEST_F(Controls, StopOrderProgressCanStopTheOptimisation) {
  LoadNetwork();
  if (HasFatalFailure()) return;
  const double pts[6][2] = {{-99.095, 19.4001}, {-99.07, 19.415}, {-99.0801, 19.42},
                            {-99.1, 19.405},    {-99.075, 19.40}, {-99.09, 19.4199}};
  // Six points are snapped onto the grid and entered as stops with zero stay.
  for (int32_t i = 0; i < 6; ++i) ASSERT_TRUE(SetPoint(i + 1, pts[i][0], pts[i][1], "Parada", 0));
  // With no sink the optimisation runs to its end.
  EXPECT_GE(Calc(CalcMember::TSP2dyn, {Variant(int32_t(6)), Variant(int32_t(0)), Variant(int32_t(10))}).ToR4(), 0);
  Ref<RecordingDispatch> sink = RecordingDispatch::Make();
  // The handler writes true through the second event argument, a by-reference Bool, and TSP2dyn
  // then returns -50, as Tsp2 does when stopped from its handler.
  sink->Respond(DispId(CalcEvent::OnTSPprogress),
                [](std::span<Variant> a, Variant&) { a[1].Target() = Variant(true); });
  calc_.Connect(sink.get());
  EXPECT_EQ(Calc(CalcMember::TSP2dyn, {Variant(int32_t(6)), Variant(int32_t(0)), Variant(int32_t(10))}).ToR4(), -50);
  ASSERT_FALSE(sink->Calls().empty());
  EXPECT_EQ(sink->Calls()[0].Id, DispId(CalcEvent::OnTSPprogress));
  EXPECT_EQ(sink->Calls()[0].Args[1].Type(), VarType::Bool);
}

TEST_F(Controls, SetNetFindsOnlyNetworkControls) {
  // A value that names no control gives -1, and the handle of a calculator control gives -2; only
  // the network control's Identifier binds.
  EXPECT_EQ(Calc(CalcMember::SetNet, {Variant(int32_t(0))}).ToI4(), -1);
  EXPECT_EQ(Calc(CalcMember::SetNet, {Variant(int32_t(12345))}).ToI4(), -1);
  Ref<kvnet::TKVcalcX> other = Ref<kvnet::TKVcalcX>::Adopt(new kvnet::TKVcalcX);
  EXPECT_EQ(Calc(CalcMember::SetNet, {Variant(other->WindowHandle())}).ToI4(), -2);
  EXPECT_EQ(Calc(CalcMember::SetNet, {net_.Get(DispId(NetMember::Identifier))}).ToI4(), 0);
}

TEST_F(Controls, LibraryEntryPoints) {
  // RTLD_NOLOAD returns the library only if it is already loaded, and the reference it adds is
  // dropped by dlclose.
  void* lib = ::dlopen(KVNET_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(lib, nullptr);
  auto canUnload = reinterpret_cast<DllCanUnloadNowFn>(::dlsym(lib, "DllCanUnloadNow"));
  ASSERT_NE(canUnload, nullptr);
  EXPECT_EQ(canUnload(), S_FALSE);  // the two controls are alive
  net_ = AutomationObject();
  calc_ = AutomationObject();
  // With both controls released, DllCanUnloadNow reports S_OK.
  EXPECT_EQ(canUnload(), S_OK);
  ::dlclose(lib);

  std::optional<ClassRecord> rec = FindClassRecord("kvnet.KVcalcX");
  ASSERT_TRUE(rec);
  // The registration record names the library by its canonical path.
  EXPECT_EQ(std::filesystem::path(rec->Library), std::filesystem::canonical(KVNET_LIBRARY));
  EXPECT_TRUE(FindClassRecord("kvnet.KVnetBaseX"));
  // After unregistering, neither lookup nor creation by ProgID finds the classes.
  ASSERT_EQ(UnregisterServer(KVNET_LIBRARY), S_OK);
  EXPECT_FALSE(FindClassRecord("kvnet.KVcalcX"));
  EXPECT_THROW(CreateObject("kvnet.KVnetBaseX"), AutomationError);
}

}  // namespace
