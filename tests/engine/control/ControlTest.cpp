// Drives the engine only through the automation layer, as the program does: the library is
// registered, both controls are created by ProgID, set up, and asked for a route list.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/control/DispatchIds.h"
#include "engine/control/KVcalcX.h"
#include "engine/netwriter/NetworkGraph.h"
#include "platform/automation/Client.h"
#include "platform/automation/RecordingDispatch.h"
#include "platform/automation/Registry.h"
#include "tests/support/TestEnv.h"

namespace {

using namespace platform::automation;
using tramanta::test::ReadFileBytes;
using tramanta::test::TempDir;

constexpr int32_t kDataKey = 31415;

// A 4 x 3 street grid near Mexico City, 0.01 degrees apart, road classes 1 to 3.
kvnet::TNetworkGraph Grid() {
  kvnet::TNetworkGraph g;
  const int cols = 4, rows = 3;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) g.AddNode(-99.10 + 0.01 * c, 19.40 + 0.01 * r);
  auto node = [&](int c, int r) { return r * cols + c + 1; };
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c + 1 < cols; ++c)
      g.AddLink(node(c, r), node(c + 1, r), -1, static_cast<uint16_t>(1 + r), {}, "Calle " + std::to_string(r + 1));
  for (int c = 0; c < cols; ++c)
    for (int r = 0; r + 1 < rows; ++r)
      g.AddLink(node(c, r), node(c, r + 1), -1, 3, {}, "Avenida " + std::to_string(c + 1));
  return g;
}

class Controls : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    saved_ = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    ASSERT_EQ(RegisterServer(KVNET_LIBRARY), S_OK);
    net_ = AutomationObject::Create("kvnet.KVnetBaseX");
    calc_ = AutomationObject::Create("kvnet.KVcalcX");
    data_ = (dir_ / "DataMex2").string();
    std::filesystem::create_directories(data_);
    kvnet::TNetWriteOptions o;
    o.EncryptionKey = kDataKey;
    o.Coordsys = "CoordSys Earth Projection 1, 104";
    ASSERT_EQ(kvnet::WriteNetwork(Grid(), data_, o), 0);
  }
  void TearDown() override {
    net_ = AutomationObject();
    calc_ = AutomationObject();
    ::setenv("XDG_CONFIG_HOME", saved_.c_str(), 1);
  }

  // Every call of the set-up goes on when one fails, as the program's error trap does.
  template <class F>
  void Try(F f) {
    try {
      f();
    } catch (const AutomationError&) {
    }
  }

  // The program's engine set-up: configure (load 0) or configure and load (load 1).
  void SetupRoutingEngine(int load, bool avoidTolls, bool truck) {
    Try([&] { net_.Call(24); });
    Try([&] { net_.Put(207, Variant(kDataKey)); });
    Try([&] {
      Variant id = net_.Get(53);
      calc_.Call(60, {Variant(id.ToI4())});
    });
    Try([&] { net_.Put(43, Variant(int32_t(10))); });
    Try([&] { net_.Put(68, Variant(int32_t(0))); });
    Try([&] { net_.Put(48, Variant(int32_t(0))); });
    Variant folder(data_);
    Try([&] { net_.Put(45, Variant::Ref(folder)); });
    if (load == 1) Try([&] { loadResult_ = net_.Call(22).ToI4(); });
    const float speeds[5] = {100, 70, 50, 35, 20};
    for (int16_t cls = 1; cls <= 5; ++cls)
      Try([&] { net_.Call(27, {Variant(cls), Variant(speeds[cls - 1])}); });
    if (load == 1) {
      Try([&] { net_.Call(208, {Variant(true)}); });
      Try([&] { net_.Call(211, {Variant(int32_t(1)), Variant(false)}); });
    }
    Try([&] { calc_.Call(231); });
    Try([&] { net_.Put(46, Variant(int16_t(4))); });
    if (avoidTolls) Try([&] { net_.Put(46, Variant(int16_t(1))); });
    if (truck) Try([&] { net_.Put(46, Variant(int16_t(2))); });
    if (avoidTolls && truck) Try([&] { net_.Put(46, Variant(int16_t(3))); });
    Try([&] {
      Variant alpha = calc_.Call(28);
      calc_.Put(43, Variant(alpha.ToR4()));
    });
    Try([&] { calc_.Call(2); });
  }

  // Snaps a point and enters it at `pos` of the location and via lists; false when unsnapped.
  bool SetPoint(int32_t pos, double lon, double lat, const char* name, double stay) {
    Variant link(int32_t(0)), pct(0.0), side, dist, xn, yn;
    net_.Call(92, {Variant(lon), Variant(lat), Variant::Ref(link), Variant::Ref(pct), Variant::Ref(side),
                   Variant::Ref(dist), Variant::Ref(xn), Variant::Ref(yn)});
    if (link.ToI4() == 0 && pct.ToR8() == 0) return false;
    double f = pct.ToR8();
    if (f == 0) f = 0.0001;
    if (f == 1.0) f = 0.9999;
    calc_.Call(209, {Variant(pos), Variant(link.ToI4()), Variant(f)});
    calc_.Call(232, {Variant(pos), Variant(name), Variant(stay)});
    return true;
  }

  TempDir dir_;
  std::string saved_, data_;
  AutomationObject net_, calc_;
  int32_t loadResult_ = -999;
};

TEST_F(Controls, ProgramSetUpAndRouteListWriteTheRouteOutput) {
  Ref<RecordingDispatch> sink = RecordingDispatch::Make();
  bool insideLoad = false;
  std::vector<int> progress;
  bool allInside = true;
  sink->Respond(4, [&](std::span<Variant> a, Variant&) {
    progress.push_back(a[0].ToUI1());
    allInside = allInside && insideLoad;
  });
  net_.Connect(sink.get());

  SetupRoutingEngine(0, false, false);
  EXPECT_TRUE(progress.empty());
  insideLoad = true;
  SetupRoutingEngine(1, false, false);
  insideLoad = false;
  ASSERT_EQ(loadResult_, 0);
  // The load-progress event reached the sink from inside NWLoad, ending with 0.
  ASSERT_FALSE(progress.empty());
  EXPECT_TRUE(allInside);
  EXPECT_EQ(progress.back(), 0);
  EXPECT_EQ(net_.Get(46).ToI2(), 4);
  EXPECT_TRUE(calc_.Call(4).ToBool());  // extra variable created in the load pass

  ASSERT_TRUE(SetPoint(1, -99.095, 19.4001, "Origen", 0));
  ASSERT_TRUE(SetPoint(2, -99.07, 19.415, "Parada", 15));
  ASSERT_TRUE(SetPoint(3, -99.0801, 19.42, "Destino", 0));
  Ref<RecordingDispatch> calcSink = RecordingDispatch::Make();
  calc_.Connect(calcSink.get());
  Variant listnum(int32_t(3)), totalKm(0.0), minutes(0.0);
  const std::string base = data_ + "/31501";
  Variant r = calc_.Call(234, {Variant(base), Variant(int32_t(3)), Variant(int32_t(2)), Variant::Ref(listnum),
                               Variant(int32_t(3)), Variant(4.0), Variant::Date(0), Variant(int32_t(1)),
                               Variant(true), Variant(int32_t(1)), Variant::Ref(totalKm), Variant::Ref(minutes)});
  ASSERT_EQ(r.ToI4(), 0);
  EXPECT_GT(totalKm.ToR8(), 0);
  EXPECT_GT(minutes.ToR8(), 15);
  EXPECT_EQ(calc_.Call(211, {Variant(int32_t(2))}).ToI4(), 2);
  // The route search reports its progress to a connected sink, as a byte.
  ASSERT_FALSE(calcSink->Calls().empty());
  for (const RecordedCall& e : calcSink->Calls()) {
    EXPECT_EQ(e.Id, 6);
    ASSERT_EQ(e.Args.size(), 1u);
    EXPECT_EQ(e.Args[0].Type(), VarType::UI1);
  }

  const std::string mif = ReadFileBytes(std::filesystem::path(base + ".mif"));
  const std::string mid = ReadFileBytes(std::filesystem::path(base + ".mid"));
  EXPECT_EQ(mif,
      "Version 300\r\n"
      "Delimiter \",\"\r\n"
      "CoordSys Earth Projection 1, 104\r\n"
      "Columns 9\r\n"
      "  ID Integer\r\n"
      "  Name Char(9)\r\n"
      "  Time Float\r\n"
      "  TotalTime Float\r\n"
      "  TimeStamp Char(8)\r\n"
      "  Dist Float\r\n"
      "  TotalDist Float\r\n"
      "  Speed Float\r\n"
      "  Turn Integer\r\n"
      "Data\r\n"
      "None\r\n"
      "Pline 4\r\n"
      "-99.09499999999 19.4\r\n"
      "-99.09 19.4\r\n"
      "-99.08 19.4\r\n"
      "-99.07 19.4\r\n"
      "Pline 3\r\n"
      "-99.07 19.4\r\n"
      "-99.07 19.41\r\n"
      "-99.07 19.4149999999653\r\n"
      "None\r\n"
      "Line -99.07 19.4149999999653 -99.07 19.42\r\n"
      "Pline 3\r\n"
      "-99.07 19.42\r\n"
      "-99.08 19.42\r\n"
      "-99.0801000000017 19.42\r\n"
      "None\r\n");
  EXPECT_EQ(mid,
      "1,\"Origen\",0,0,\"0:00\",0,0,0,-1\r\n"
      "0,\"Calle 1\",1.6,1.6,\"0:00\",2.625,2.625,100,90\r\n"
      "0,\"Avenida 4\",2,3.6,\"0:02\",1.67,4.295,50,-2\r\n"
      "2,\"Parada\",15,18.6,\"0:04\",0,4.295,0,0\r\n"
      "0,\"Avenida 4\",0.7,19.2,\"0:19\",0.557,4.851,50,90\r\n"
      "0,\"Calle 3\",1.3,20.5,\"0:19\",1.06,5.912,50,-2\r\n"
      "3,\"Destino\",0,20.5,\"0:21\",0,5.912,0,-3\r\n");
}

TEST_F(Controls, MembersPassEngineResultsThrough) {
  // Nothing loaded yet.
  Variant link(int32_t(-7)), pct(0.5), side(int32_t(9)), dist(1.0), xn(2.0), yn(3.0);
  EXPECT_NE(net_.Call(92, {Variant(-99.0), Variant(19.0), Variant::Ref(link), Variant::Ref(pct), Variant::Ref(side),
                           Variant::Ref(dist), Variant::Ref(xn), Variant::Ref(yn)})
                .ToI4(),
            0);
  EXPECT_EQ(link.ToI4(), -7);
  EXPECT_EQ(pct.ToR8(), 0.5);
  EXPECT_EQ(side.ToI4(), 9);
  EXPECT_EQ(yn.ToR8(), 3.0);
  Variant d0 = net_.Call(58, {Variant(0.0), Variant(0.0), Variant(int32_t(1)), Variant(1.0), Variant(1.0)});
  EXPECT_EQ(d0.Type(), VarType::R8);
  EXPECT_EQ(d0.ToR8(), -10.0);
  Variant text("stale");
  EXPECT_NE(net_.Call(213, {Variant(int32_t(200)), Variant(int32_t(1)), Variant::Ref(text)}).ToI4(), 0);
  EXPECT_EQ(text.ToBStr(), "");
  EXPECT_EQ(net_.Call(4, {Variant(true)}).ToI4(), net_.Call(208, {Variant(true)}).ToI4());
  EXPECT_EQ(calc_.Call(232, {Variant(int32_t(1)), Variant("Origen"), Variant(0.0)}).ToI4(), -10);

  // Properties, including values the type library has no name for.
  calc_.Put(223, Variant(int32_t(5)));
  EXPECT_EQ(calc_.Get(223).ToI4(), 5);
  calc_.Put(49, Variant(std::string(300, 'a')));
  EXPECT_EQ(calc_.Get(49).ToBStr(), std::string(255, 'a'));
  net_.Put(68, Variant(int32_t(6)));
  EXPECT_EQ(net_.Get(68).ToI4(), 6);
  EXPECT_EQ(net_.Get(43).ToI4(), 10);  // longitude/latitude by default
  EXPECT_EQ(net_.Get(216).ToI4(), 4326);
  EXPECT_EQ(net_.IdOfName("NWLoad"), 22);
  EXPECT_EQ(calc_.IdOfName("RouteList"), 234);

  // After loading, ViaListSet checks its arguments.
  net_.Put(207, Variant(kDataKey));
  net_.Put(45, Variant(data_));
  ASSERT_EQ(net_.Call(22).ToI4(), 0);
  ASSERT_EQ(calc_.Call(60, {net_.Get(53)}).ToI4(), 0);
  EXPECT_EQ(calc_.Call(60, {net_.Get(53)}).ToI4(), 0);
  EXPECT_EQ(calc_.Call(232, {Variant(int32_t(0)), Variant("x"), Variant(0.0)}).ToI4(), -30);
  EXPECT_EQ(calc_.Call(232, {Variant(int32_t(1)), Variant("x"), Variant(-1.0)}).ToI4(), -30);
  EXPECT_EQ(calc_.Call(232, {Variant(int32_t(1)), Variant("x"), Variant(0.0)}).ToI4(), 0);
  std::string cs = net_.Get(69).ToBStr();
  EXPECT_EQ(cs, "CoordSys Earth Projection 1, 104");
}

// The byte-sized settings ignore a value out of their range, also one whose low byte would
// be in range.
TEST_F(Controls, ByteSettingsIgnoreValuesOutOfRange) {
  using kvnet::NetMember;
  struct Row {
    NetMember member;
    Variant start, put;
    int32_t expected;
  };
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
    const DISPID id = kvnet::DispId(r.member);
    net_.Put(id, r.start);
    net_.Put(id, r.put);
    EXPECT_EQ(net_.Get(id).ToI4(), r.expected);
  }
}

TEST_F(Controls, StopOrderProgressCanStopTheOptimisation) {
  SetupRoutingEngine(1, false, false);
  ASSERT_EQ(loadResult_, 0);
  const double pts[6][2] = {{-99.095, 19.4001}, {-99.07, 19.415}, {-99.0801, 19.42},
                            {-99.1, 19.405},    {-99.075, 19.40}, {-99.09, 19.4199}};
  for (int32_t i = 0; i < 6; ++i) ASSERT_TRUE(SetPoint(i + 1, pts[i][0], pts[i][1], "Parada", 0));
  // With no sink the optimisation runs to its end.
  EXPECT_GE(calc_.Call(218, {Variant(int32_t(6)), Variant(int32_t(0)), Variant(int32_t(10))}).ToR4(), 0);
  Ref<RecordingDispatch> sink = RecordingDispatch::Make();
  sink->Respond(202, [](std::span<Variant> a, Variant&) { a[1].Target() = Variant(true); });
  calc_.Connect(sink.get());
  EXPECT_EQ(calc_.Call(218, {Variant(int32_t(6)), Variant(int32_t(0)), Variant(int32_t(10))}).ToR4(), -50);
  ASSERT_FALSE(sink->Calls().empty());
  EXPECT_EQ(sink->Calls()[0].Id, 202);
  EXPECT_EQ(sink->Calls()[0].Args[1].Type(), VarType::Bool);
}

TEST_F(Controls, SetNetFindsOnlyNetworkControls) {
  EXPECT_EQ(calc_.Call(60, {Variant(int32_t(0))}).ToI4(), -1);
  EXPECT_EQ(calc_.Call(60, {Variant(int32_t(12345))}).ToI4(), -1);
  Ref<kvnet::TKVcalcX> other = Ref<kvnet::TKVcalcX>::Adopt(new kvnet::TKVcalcX);
  EXPECT_EQ(calc_.Call(60, {Variant(other->WindowHandle())}).ToI4(), -2);
  EXPECT_EQ(calc_.Call(60, {net_.Get(53)}).ToI4(), 0);
}

TEST_F(Controls, LibraryEntryPoints) {
  void* lib = ::dlopen(KVNET_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(lib, nullptr);
  auto canUnload = reinterpret_cast<DllCanUnloadNowFn>(::dlsym(lib, "DllCanUnloadNow"));
  ASSERT_NE(canUnload, nullptr);
  EXPECT_EQ(canUnload(), S_FALSE);  // the two controls are alive
  net_ = AutomationObject();
  calc_ = AutomationObject();
  EXPECT_EQ(canUnload(), S_OK);
  ::dlclose(lib);

  std::optional<ClassRecord> rec = FindClassRecord("kvnet.KVcalcX");
  ASSERT_TRUE(rec);
  EXPECT_EQ(std::filesystem::path(rec->Library), std::filesystem::canonical(KVNET_LIBRARY));
  EXPECT_TRUE(FindClassRecord("kvnet.KVnetBaseX"));
  ASSERT_EQ(UnregisterServer(KVNET_LIBRARY), S_OK);
  EXPECT_FALSE(FindClassRecord("kvnet.KVcalcX"));
  EXPECT_THROW(CreateObject("kvnet.KVnetBaseX"), AutomationError);
}

}  // namespace
