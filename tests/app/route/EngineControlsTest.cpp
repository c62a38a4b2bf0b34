// The program's view of the engine controls against recording fakes registered under the
// controls' ProgIDs: what each method sends, what comes back, and failures reaching the caller.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "app/route/CalcControl.h"
#include "app/route/NetControl.h"
#include "engine/control/KvnetClasses.h"
#include "platform/automation/RecordingDispatch.h"
#include "tests/support/TestEnv.h"

namespace {

using namespace platform::automation;
using kvnet::CalcMember;
using kvnet::DispId;
using kvnet::NetMember;

// SetUp registers two recording fakes under the controls' ProgIDs before creating the controls, so
// each control's calls reach a fake. That fake records each call and can be scripted with Return,
// Respond or Fail. TearDown revokes both registrations, so the fakes do not outlive the test.
class FakeControls : public ::testing::Test {
 protected:
  void SetUp() override {
    // The registration has to come first: Create looks the ProgID up and throws when it is not
    // registered.
    RegisterClassObject(kvnet::kProgIdKVnetBaseX, SingletonFactory(netFake_));
    RegisterClassObject(kvnet::kProgIdKVcalcX, SingletonFactory(calcFake_));
    net_ = NetControl::Create();
    calc_ = CalcControl::Create();
  }
  void TearDown() override {
    RevokeClassObject(kvnet::kProgIdKVnetBaseX);
    RevokeClassObject(kvnet::kProgIdKVcalcX);
  }

  // The factories hand out these same fakes, so the test reads the calls made through them from
  // here.
  Ref<RecordingDispatch> netFake_ = RecordingDispatch::Make();
  Ref<RecordingDispatch> calcFake_ = RecordingDispatch::Make();
  NetControl net_;
  CalcControl calc_;
};

// Joins the Describe text of each variant with ", " to build failure messages, and gives "" for no
// arguments.
std::string DescribeArgs(const std::vector<Variant>& args) {
  std::string s;
  for (const Variant& a : args) s += (s.empty() ? "" : ", ") + Describe(a);
  return s;
}

// Each row calls one method and expects exactly one recorded call with its DISPID, invoke kind
// (method or property put), argument values, and the positions sent by reference. Narrow types are
// part of the contract: SetSpeed's 3 and CloseLink's 1536 go as int16.
TEST_F(FakeControls, EachMethodSendsItsMemberAndArgumentTypes) {
  int32_t link = 0, side = 0;
  double pct = 0, dist = 0, lonNew = 0, latNew = 0, km = 0, minutes = 0;
  struct Row {
    const char* method;
    std::function<void()> call;
    RecordingDispatch* fake;
    DISPID id;
    uint16_t kind;
    std::vector<Variant> args;
    std::vector<size_t> byRef;  // arguments sent as references to the caller's variables
  };
  RecordingDispatch* n = netFake_.get();
  RecordingDispatch* k = calcFake_.get();
  // Note the mixed passing: SetDirectory sends its string by reference, while ViaListSet sends
  // "Origen" by value. "Año" arrives as UTF-8 bytes, and RouteList's 0.0 goes as a Date variant
  // with arguments 3, 10 and 11 by reference.
  const Row rows[] = {
      {"NWUnLoad", [&] { net_.NWUnLoad(); }, n, DispId(NetMember::NWUnLoad), DISPATCH_METHOD, {}, {}},
      {"SetEncryptionKey", [&] { net_.SetEncryptionKey(31415); }, n, DispId(NetMember::EncryptionKey),
       DISPATCH_PROPERTYPUT, {Variant(int32_t(31415))}, {}},
      {"Identifier", [&] { net_.Identifier(); }, n, DispId(NetMember::Identifier), DISPATCH_METHOD, {}, {}},
      {"SetCoord", [&] { net_.SetCoord(10); }, n, DispId(NetMember::Coord), DISPATCH_PROPERTYPUT,
       {Variant(int32_t(10))}, {}},
      {"SetGISformat", [&] { net_.SetGISformat(0); }, n, DispId(NetMember::GISformat), DISPATCH_PROPERTYPUT,
       {Variant(int32_t(0))}, {}},
      {"SetUnits", [&] { net_.SetUnits(0); }, n, DispId(NetMember::Units), DISPATCH_PROPERTYPUT,
       {Variant(int32_t(0))}, {}},
      {"SetDirectory", [&] { net_.SetDirectory(QStringLiteral("/datos/Año/DataMex2")); }, n,
       DispId(NetMember::Directory), DISPATCH_PROPERTYPUT, {Variant("/datos/A\xc3\xb1o/DataMex2")}, {0}},
      {"NWLoad", [&] { net_.NWLoad(); }, n, DispId(NetMember::NWLoad), DISPATCH_METHOD, {}, {}},
      {"SetSpeed", [&] { net_.SetSpeed(3, 50.0f); }, n, DispId(NetMember::SetSpeed), DISPATCH_METHOD,
       {Variant(int16_t(3)), Variant(50.0f)}, {}},
      {"AttributeLoad", [&] { net_.AttributeLoad(true); }, n, DispId(NetMember::AttributeLoad), DISPATCH_METHOD,
       {Variant(true)}, {}},
      {"RoadNameLoad", [&] { net_.RoadNameLoad(1, false); }, n, DispId(NetMember::RoadNameLoad), DISPATCH_METHOD,
       {Variant(int32_t(1)), Variant(false)}, {}},
      {"SetMode", [&] { net_.SetMode(4); }, n, DispId(NetMember::Mode), DISPATCH_PROPERTYPUT,
       {Variant(int16_t(4))}, {}},
      {"Coordinate2Location",
       [&] { net_.Coordinate2Location(-99.1, 19.4, link, pct, side, dist, lonNew, latNew); }, n,
       DispId(NetMember::Coordinate2Location), DISPATCH_METHOD,
       {Variant(-99.1), Variant(19.4), Variant(int32_t(0)), Variant(0.0), Variant(int32_t(0)), Variant(0.0),
        Variant(0.0), Variant(0.0)},
       {2, 3, 4, 5, 6, 7}},
      {"Coordinate2LocationSimple", [&] { net_.Coordinate2LocationSimple(-99.1, 19.4, link, pct); }, n,
       DispId(NetMember::Coordinate2LocationSimple), DISPATCH_METHOD,
       {Variant(-99.1), Variant(19.4), Variant(int32_t(0)), Variant(0.0)}, {2, 3}},
      {"CloseLink", [&] { net_.CloseLink(7, 1536); }, n, DispId(NetMember::CloseLink), DISPATCH_METHOD,
       {Variant(int32_t(7)), Variant(int16_t(1536))}, {}},
      {"SetNet", [&] { calc_.SetNet(1234); }, k, DispId(CalcMember::SetNet), DISPATCH_METHOD,
       {Variant(int32_t(1234))}, {}},
      {"SetFastest", [&] { calc_.SetFastest(); }, k, DispId(CalcMember::SetFastest), DISPATCH_METHOD, {}, {}},
      {"OptimumAlpha", [&] { calc_.OptimumAlpha(); }, k, DispId(CalcMember::OptimumAlpha), DISPATCH_METHOD, {}, {}},
      {"SetAlpha", [&] { calc_.SetAlpha(0.75f); }, k, DispId(CalcMember::Alpha), DISPATCH_PROPERTYPUT,
       {Variant(0.75f)}, {}},
      {"ExtraVarCreate", [&] { calc_.ExtraVarCreate(); }, k, DispId(CalcMember::ExtraVarCreate), DISPATCH_METHOD,
       {}, {}},
      {"LocationListSet", [&] { calc_.LocationListSet(2, 15, 0.25); }, k, DispId(CalcMember::LocationListSet),
       DISPATCH_METHOD, {Variant(int32_t(2)), Variant(int32_t(15)), Variant(0.25)}, {}},
      {"ViaListSet", [&] { calc_.ViaListSet(1, QStringLiteral("Origen"), 12.5); }, k,
       DispId(CalcMember::ViaListSet), DISPATCH_METHOD, {Variant(int32_t(1)), Variant("Origen"), Variant(12.5)}, {}},
      {"LocationListGetNewPos", [&] { calc_.LocationListGetNewPos(3); }, k,
       DispId(CalcMember::LocationListGetNewPos), DISPATCH_METHOD, {Variant(int32_t(3))}, {}},
      {"RouteList",
       [&] { calc_.RouteList(QStringLiteral("/datos/31501"), 0, 2, 4, 3, 4.0, 0.0, 1, true, 1, km, minutes); }, k,
       DispId(CalcMember::RouteList), DISPATCH_METHOD,
       {Variant("/datos/31501"), Variant(int32_t(0)), Variant(int32_t(2)), Variant(int32_t(4)), Variant(int32_t(3)),
        Variant(4.0), Variant::Date(0), Variant(int32_t(1)), Variant(true), Variant(int32_t(1)), Variant(0.0),
        Variant(0.0)},
       {3, 10, 11}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.method);
    // Clearing first leaves Calls() holding only this row's call.
    r.fake->ClearCalls();
    std::vector<size_t> byRef;
    // The responder notes which positions arrive by reference as they stand at dispatch; byRef is
    // a fresh vector on each pass.
    r.fake->Respond(r.id, [&](std::span<Variant> args, Variant&) {
      for (size_t i = 0; i < args.size(); ++i)
        if (args[i].IsByRef()) byRef.push_back(i);
    });
    r.call();
    ASSERT_EQ(r.fake->Calls().size(), 1u);
    const RecordedCall& c = r.fake->Calls()[0];
    EXPECT_EQ(c.Id, r.id);
    EXPECT_EQ(c.Kind, r.kind);
    // Variants are compared by value, and a mismatch prints both lists through DescribeArgs.
    EXPECT_TRUE(c.Args == r.args) << "sent " << DescribeArgs(c.Args) << ", expected " << DescribeArgs(r.args);
    EXPECT_EQ(byRef, r.byRef);
  }
}

// Return fixes a member's result, and Respond writes into by-reference arguments through Target().
// Those writes must land in the caller's variables, and RouteList must hand back its result -38
// while still filling km and minutes.
TEST_F(FakeControls, ResultsAndOutputsComeBack) {
  netFake_->Return(DispId(NetMember::Identifier), Variant(int32_t(9001)));
  calcFake_->Return(DispId(CalcMember::OptimumAlpha), Variant(0.6f));
  calcFake_->Return(DispId(CalcMember::LocationListGetNewPos), Variant(int32_t(4)));
  netFake_->Respond(DispId(NetMember::Coordinate2Location), [](std::span<Variant> a, Variant& r) {
    a[2].Target() = Variant(int32_t(42));
    a[3].Target() = Variant(0.25);
    a[4].Target() = Variant(int32_t(-1));
    a[5].Target() = Variant(0.012);
    a[6].Target() = Variant(-99.05);
    a[7].Target() = Variant(19.41);
    r = Variant(int32_t(0));
  });
  netFake_->Respond(DispId(NetMember::Coordinate2LocationSimple), [](std::span<Variant> a, Variant& r) {
    a[2].Target() = Variant(int32_t(17));
    a[3].Target() = Variant(0.99999);
    r = Variant(int32_t(0));
  });
  calcFake_->Respond(DispId(CalcMember::RouteList), [](std::span<Variant> a, Variant& r) {
    a[10].Target() = Variant(5.912);
    a[11].Target() = Variant(20.5);
    r = Variant(int32_t(-38));
  });

  EXPECT_EQ(net_.Identifier(), 9001);
  EXPECT_EQ(calc_.OptimumAlpha(), 0.6f);
  // The answer is 4 whatever position is asked for, since Return scripted a fixed result.
  EXPECT_EQ(calc_.LocationListGetNewPos(2), 4);
  int32_t link = 0, side = 0;
  double pct = 0, dist = 0, lonNew = 0, latNew = 0;
  EXPECT_EQ(net_.Coordinate2Location(-99.05, 19.41, link, pct, side, dist, lonNew, latNew), 0);
  EXPECT_EQ(link, 42);
  EXPECT_EQ(pct, 0.25);
  EXPECT_EQ(side, -1);
  EXPECT_EQ(dist, 0.012);
  EXPECT_EQ(lonNew, -99.05);
  EXPECT_EQ(latNew, 19.41);
  EXPECT_EQ(net_.Coordinate2LocationSimple(-99.05, 19.41, link, pct), 0);
  EXPECT_EQ(link, 17);
  EXPECT_EQ(pct, 0.99999);
  double km = 0, minutes = 0;
  EXPECT_EQ(calc_.RouteList("/datos/31501", 3, 2, 2, 3, 4.0, 0.0, 1, true, 1, km, minutes), -38);
  EXPECT_EQ(km, 5.912);
  EXPECT_EQ(minutes, 20.5);
}

// A refusal leaves the caller's variables as they were.
TEST_F(FakeControls, UntouchedOutputsKeepTheCallersValues) {
  // Return sets only the result -62 and writes no argument, so link stays -7, side stays 9 and pct
  // stays 0.5.
  netFake_->Return(DispId(NetMember::Coordinate2Location), Variant(int32_t(-62)));
  int32_t link = -7, side = 9;
  double pct = 0.5, dist = 1, lonNew = 2, latNew = 3;
  EXPECT_EQ(net_.Coordinate2Location(-120, 40, link, pct, side, dist, lonNew, latNew), -62);
  EXPECT_EQ(link, -7);
  EXPECT_EQ(pct, 0.5);
  EXPECT_EQ(side, 9);
  EXPECT_EQ(dist, 1);
  EXPECT_EQ(lonNew, 2);
  EXPECT_EQ(latNew, 3);
}

// Fail makes a member raise, and its text must come back unchanged through
// AutomationError::Description(). A property put (Directory) fails the same way as a method. A
// failed call also leaves the output variables as they were.
TEST_F(FakeControls, FailuresReachTheCallerAsAutomationErrors) {
  netFake_->Fail(DispId(NetMember::NWLoad), "Archivo ilegible");
  netFake_->Fail(DispId(NetMember::Directory), "Carpeta invalida");
  calcFake_->Fail(DispId(CalcMember::RouteList), "Sin memoria");
  netFake_->Fail(DispId(NetMember::Coordinate2Location), "Error de lectura");
  // Returns "(no error)" when nothing throws, so a missing failure shows up as a plain mismatch.
  auto description = [](const std::function<void()>& f) -> std::string {
    try {
      f();
    } catch (const AutomationError& e) {
      return e.Description();
    }
    return "(no error)";
  };
  EXPECT_EQ(description([&] { net_.NWLoad(); }), "Archivo ilegible");
  EXPECT_EQ(description([&] { net_.SetDirectory("/datos"); }), "Carpeta invalida");
  double km = 1, minutes = 2;
  EXPECT_EQ(description([&] { calc_.RouteList("/datos/31501", 3, 2, 2, 3, 4.0, 0.0, 1, true, 1, km, minutes); }),
            "Sin memoria");
  EXPECT_EQ(km, 1);
  EXPECT_EQ(minutes, 2);
  int32_t link = 5, side = 0;
  double pct = 0.5, dist = 0, lonNew = 0, latNew = 0;
  EXPECT_THROW(net_.Coordinate2Location(-99, 19, link, pct, side, dist, lonNew, latNew), AutomationError);
  EXPECT_EQ(link, 5);
  EXPECT_EQ(pct, 0.5);
}

// The registration record is pointed at an empty folder, so neither ProgID is registered and
// Create throws AutomationError with code REGDB_E_CLASSNOTREG.
TEST(EngineControls, MissingControlsRaise) {
  tramanta::test::TempDir config;
  const char* old = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = old ? old : "";
  ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);  // an empty registration record
  try {
    NetControl::Create();
    // This is reached only if Create returns instead of throwing.
    ADD_FAILURE() << "created a control that is not registered";
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.Code(), REGDB_E_CLASSNOTREG);
  }
  EXPECT_THROW(CalcControl::Create(), AutomationError);
  ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);

  // Without a control every step raises, so a caller that skips failed steps goes on.
  NetControl net;
  CalcControl calc;
  EXPECT_FALSE(net);
  EXPECT_THROW(net.NWUnLoad(), AutomationError);
  EXPECT_THROW(net.SetMode(4), AutomationError);
  EXPECT_THROW(calc.SetFastest(), AutomationError);
  EXPECT_THROW(net.OnNWLoadProgress([](uint8_t) {}), AutomationError);
}

// Connecting a handler gives the fake an event sink, and raising the load-progress event hands the
// byte 37 to it. Clearing the handler with nullptr, or replacing the control, drops the sink, so
// the second handler (which would add 1) is never called and seen stays {37}.
TEST_F(FakeControls, LoadProgressReachesTheHandlerWhileConnected) {
  std::vector<int> seen;
  net_.OnNWLoadProgress([&](uint8_t p) { seen.push_back(p); });
  ASSERT_NE(netFake_->Sink(), nullptr);
  Variant progress[1] = {Variant(uint8_t(37))};
  EXPECT_EQ(netFake_->RaiseEvent(DispId(kvnet::NetEvent::OnNWLoadProgress), progress), S_OK);
  // The other events of the control have no handler in the program.
  EXPECT_TRUE(Failed(netFake_->RaiseEvent(DispId(kvnet::NetEvent::OnAttributeLoadProgress), progress)));
  EXPECT_EQ(seen, std::vector<int>{37});

  // A null handler disconnects the sink instead of installing an empty one.
  net_.OnNWLoadProgress(nullptr);
  EXPECT_EQ(netFake_->Sink(), nullptr);
  net_.OnNWLoadProgress([&](uint8_t p) { seen.push_back(p + 1); });
  ASSERT_NE(netFake_->Sink(), nullptr);
  // The handler goes with the view, so the control cannot call into what it captured.
  net_ = NetControl();
  EXPECT_EQ(netFake_->Sink(), nullptr);
  EXPECT_EQ(seen, std::vector<int>{37});
}

}  // namespace
