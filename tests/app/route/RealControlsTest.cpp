// The program's view of the engine controls against the real engine library, registered and
// created by ProgID: every named identifier is the control's own, and the program's engine
// set-up and route list, run through the view, write the route output.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/route/CalcControl.h"
#include "app/route/NetControl.h"
#include "engine/control/DispatchIds.h"
#include "engine/control/KvnetClasses.h"
#include "platform/automation/RecordingDispatch.h"
#include "tests/engine/control/ControlFixture.h"

namespace {

using namespace platform::automation;
using kvnet::CalcMember;
using kvnet::DispId;
using kvnet::MemberName;
using kvnet::NetMember;
using tramanta::test::kControlDataKey;
using tramanta::test::ReadFileBytes;

class RealControls : public tramanta::test::EngineLibraryTest {
 protected:
  void SetUp() override {
    EngineLibraryTest::SetUp();
    if (HasFatalFailure()) return;
    netObject_ = AutomationObject::Create(kvnet::kProgIdKVnetBaseX);
    calcObject_ = AutomationObject::Create(kvnet::kProgIdKVcalcX);
    net_ = NetControl(netObject_);
    calc_ = CalcControl(calcObject_);
  }
  void TearDown() override {
    net_ = NetControl();
    calc_ = CalcControl();
    netObject_ = AutomationObject();
    calcObject_ = AutomationObject();
    EngineLibraryTest::TearDown();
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
    Try([&] { net_.NWUnLoad(); });
    Try([&] { net_.SetEncryptionKey(kControlDataKey); });
    Try([&] { calc_.SetNet(net_.Identifier()); });
    Try([&] { net_.SetCoord(10); });
    Try([&] { net_.SetGISformat(0); });
    Try([&] { net_.SetUnits(0); });
    Try([&] { net_.SetDirectory(QString::fromStdString(data_)); });
    if (load == 1) Try([&] { loadResult_ = net_.NWLoad(); });
    const float speeds[5] = {100, 70, 50, 35, 20};
    for (int16_t cls = 1; cls <= 5; ++cls) Try([&] { net_.SetSpeed(cls, speeds[cls - 1]); });
    if (load == 1) {
      Try([&] { net_.AttributeLoad(true); });
      Try([&] { net_.RoadNameLoad(1, false); });
    }
    Try([&] { calc_.SetFastest(); });
    Try([&] { net_.SetMode(4); });
    if (avoidTolls) Try([&] { net_.SetMode(1); });
    if (truck) Try([&] { net_.SetMode(2); });
    if (avoidTolls && truck) Try([&] { net_.SetMode(3); });
    Try([&] { calc_.SetAlpha(calc_.OptimumAlpha()); });
    Try([&] { calc_.ExtraVarCreate(); });
  }

  // Snaps a point and enters it at `pos` of the location and via lists; false when unsnapped.
  bool SetPoint(int32_t pos, double lon, double lat, const QString& name, double stay) {
    int32_t link = 0, side = 0;
    double pct = 0, dist = 0, lonNew = 0, latNew = 0;
    net_.Coordinate2Location(lon, lat, link, pct, side, dist, lonNew, latNew);
    if (link == 0 && pct == 0) return false;
    if (pct == 0) pct = 0.0001;
    if (pct == 1.0) pct = 0.9999;
    calc_.LocationListSet(pos, link, pct);
    calc_.ViaListSet(pos, name, stay);
    return true;
  }

  AutomationObject netObject_, calcObject_;  // the same controls, for what the program never asks
  NetControl net_;
  CalcControl calc_;
  int32_t loadResult_ = -999;
};

TEST_F(RealControls, EveryNamedIdentifierIsTheControlsOwn) {
  for (NetMember m : kvnet::kNetMembers) EXPECT_EQ(netObject_.IdOfName(MemberName(m)), DispId(m)) << MemberName(m);
  for (CalcMember m : kvnet::kCalcMembers)
    EXPECT_EQ(calcObject_.IdOfName(MemberName(m)), DispId(m)) << MemberName(m);
  // Created by the views themselves, the controls bind to each other.
  NetControl net = NetControl::Create();
  EXPECT_EQ(CalcControl::Create().SetNet(net.Identifier()), 0);
}

TEST_F(RealControls, ProgramSetUpAndRouteListWriteTheRouteOutput) {
  bool insideLoad = false;
  std::vector<int> progress;
  bool allInside = true;
  net_.OnNWLoadProgress([&](uint8_t p) {
    progress.push_back(p);
    allInside = allInside && insideLoad;
  });

  SetupRoutingEngine(0, false, false);
  EXPECT_TRUE(progress.empty());
  insideLoad = true;
  SetupRoutingEngine(1, false, false);
  insideLoad = false;
  ASSERT_EQ(loadResult_, 0);
  // The load-progress event reached the handler from inside NWLoad, ending with 0.
  ASSERT_FALSE(progress.empty());
  EXPECT_TRUE(allInside);
  EXPECT_EQ(progress.back(), 0);
  EXPECT_EQ(netObject_.Get(DispId(NetMember::Mode)).ToI2(), 4);
  EXPECT_TRUE(calcObject_.Call(DispId(CalcMember::ExtraVarExist)).ToBool());  // created in the load pass

  ASSERT_TRUE(SetPoint(1, -99.095, 19.4001, "Origen", 0));
  ASSERT_TRUE(SetPoint(2, -99.07, 19.415, "Parada", 15));
  ASSERT_TRUE(SetPoint(3, -99.0801, 19.42, "Destino", 0));
  Ref<RecordingDispatch> calcSink = RecordingDispatch::Make();
  calcObject_.Connect(calcSink.get());
  double totalKm = 0, minutes = 0;
  const std::string base = data_ + "/31501";
  ASSERT_EQ(calc_.RouteList(QString::fromStdString(base), 3, 2, 3, 3, 4.0, 0.0, 1, true, 1, totalKm, minutes), 0);
  EXPECT_GT(totalKm, 0);
  EXPECT_GT(minutes, 15);
  EXPECT_EQ(calc_.LocationListGetNewPos(2), 2);
  // The route search reports its progress to a connected sink, as a byte.
  ASSERT_FALSE(calcSink->Calls().empty());
  for (const RecordedCall& e : calcSink->Calls()) {
    EXPECT_EQ(e.Id, DispId(kvnet::CalcEvent::OnRouteProgress));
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

}  // namespace
