// The engine set-up through the typed views against recording fakes: the members called, in
// order and with their values, in the configure and the load pass; the speeds and modes from the
// options; when the engine counts as ready.
#include "app/route/EngineSetup.h"

#include <gtest/gtest.h>

#include "app/core/CoreSettings.h"
#include "tests/app/route/RouteTestSupport.h"

using namespace routetest;
using namespace platform::automation;
using kvnet::CalcMember;
using kvnet::NetMember;

namespace {

// The fixture records every engine member call as one text line in engine.sequence; each On call
// sets how a member answers, and the tests compare the recorded lines with what Pass expects.
class EngineSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The identifier answered here, 9001, is the value the expected sequence passes on in
    // KVcalc.SetNet I4 9001.
    engine.On(NetMember::Identifier, [](std::span<Variant>, Variant& r) { r = Variant(int32_t(9001)); });
    // This answer of -10 is what Pass expects to come back as KVcalc.Alpha R4 -10 in the configure
    // pass; the load test replaces it with 0.75.
    engine.On(CalcMember::OptimumAlpha, [](std::span<Variant>, Variant& r) { r = Variant(-10.0f); });
  }
  // Answers code for member m.
  void Answer(NetMember m, int32_t code) {
    // The failure loop below depends on a later handler for a member replacing the earlier one, so
    // each case can reset all three load members and then fail just one.
    engine.On(m, [code](std::span<Variant>, Variant& r) { r = Variant(code); });
  }

  // Members are built in the order they are declared, so f must stay above engine and c, which
  // both read from it.
  RouteFixture f;
  FakeEngine engine{f.route()};
  RouteContext c = f.Context();
};

// Builds the expected call sequence for one pass; speeds must hold at least five entries, one for
// each speed class.
std::vector<std::string> Pass(const std::string& folder, bool load, const std::vector<std::string>& speeds,
                              const std::vector<int>& modes) {
  std::vector<std::string> s = {"KVnet.NWUnLoad",        "KVnet.EncryptionKey I4 0", "KVnet.Identifier",
                                "KVcalc.SetNet I4 9001", "KVnet.Coord I4 10",        "KVnet.GISformat I4 0",
                                "KVnet.Units I4 0",      "KVnet.Directory BSTR \"" + folder + "\""};
  // Only the load pass calls NWLoad, placed between Directory and the speeds, and only it adds the
  // attribute and road-name loads after the speeds.
  if (load) s.push_back("KVnet.NWLoad");
  // Speed classes are numbered from 1, so speeds[0] goes with class 1.
  for (size_t i = 0; i < 5; ++i) s.push_back("KVnet.SetSpeed I2 " + std::to_string(i + 1) + " R4 " + speeds[i]);
  if (load) {
    s.push_back("KVnet.AttributeLoad BOOL -1");
    s.push_back("KVnet.RoadNameLoad I4 1 BOOL 0");
  }
  s.push_back("KVcalc.SetFastest");
  for (int m : modes) s.push_back("KVnet.Mode I2 " + std::to_string(m));
  s.push_back("KVcalc.OptimumAlpha");
  // The load flag only picks which of the fixture's two OptimumAlpha answers the Alpha call is
  // expected to carry.
  s.push_back("KVcalc.Alpha R4 " + std::string(load ? "0.75" : "-10"));
  s.push_back("KVcalc.ExtraVarCreate");
  return s;
}

}  // namespace

TEST_F(EngineSetupTest, TwoPassesCallTheMembersInTheirOrder) {
  RouteResult& r = f.route().result;
  // Avoid tolls 1, truck 1 and speed step 4 give speeds 60, 42, 30, 21, 12 and modes 4, 1, 2, 3,
  // the same rows the table test below expects.
  r.Options[OptAvoidTolls] = 1;
  r.Options[OptTruckRouting] = 1;
  r.Options[OptSpeedStep] = 4;
  const std::string folder = f.app.dataFolder().toStdString();
  EngineSetup::SetupRoutingEngine(c, 0);
  EXPECT_EQ(engine.sequence, Pass(folder, false, {"60", "42", "30", "21", "12"}, {4, 1, 2, 3}));
  EXPECT_EQ(f.route().NetworkReady, QStringLiteral("0"));  // configuring alone changes nothing

  engine.sequence.clear();
  engine.On(CalcMember::OptimumAlpha, [](std::span<Variant>, Variant& res) { res = Variant(0.75f); });
  // A second argument of 1 runs the load pass; 0 above only configured.
  EngineSetup::SetupRoutingEngine(c, 1);
  EXPECT_EQ(engine.sequence, Pass(folder, true, {"60", "42", "30", "21", "12"}, {4, 1, 2, 3}));
  EXPECT_EQ(f.route().NetworkReady, QStringLiteral("1"));
  EXPECT_EQ(f.app->skipped.Count(), 0u);

  // The property members are put, not called.
  for (const RecordedCall& call : engine.net->Calls()) {
    if (call.Id == kvnet::DispId(NetMember::Mode) || call.Id == kvnet::DispId(NetMember::Directory)) {
      EXPECT_EQ(call.Kind, DISPATCH_PROPERTYPUT);
    }
  }
}

TEST(EngineSetup, SpeedsAndModesFollowTheOptions) {
  struct SpeedCase {
    float step;
    std::array<float, 5> speeds;
  };
  // Steps 1 to 5 lower the first class by 20 each, from 120 down to 40. The other classes keep
  // fixed shares of the first: at step 4, 60 gives 42, 30, 21 and 12. Steps 0, 2.5 and 6 get the
  // step 2 speeds.
  const SpeedCase speeds[] = {
      {1, {120, 84, 60, 42, 24}}, {2, {100, 70, 50, 35, 20}}, {3, {80, 56, 40, 28, 16}},
      {4, {60, 42, 30, 21, 12}},  {5, {40, 28, 20, 14, 8}},   {0, {100, 70, 50, 35, 20}},
      {2.5f, {100, 70, 50, 35, 20}}, {6, {100, 70, 50, 35, 20}},
  };
  for (const SpeedCase& k : speeds) EXPECT_EQ(EngineSetup::ClassSpeeds(k.step), k.speeds) << k.step;

  struct ModeCase {
    float tolls, truck;
    std::vector<int16_t> modes;
  };
  // Only a value of exactly 1 switches a mode on: tolls of 2 add no mode 1, and truck 2 adds no
  // mode 2.
  const ModeCase modes[] = {
      {0, 0, {4}}, {1, 0, {4, 1}}, {0, 1, {4, 2}}, {1, 1, {4, 1, 2, 3}}, {2, 0, {4}}, {0, 2, {4}}, {2, 1, {4, 2}},
  };
  for (const ModeCase& k : modes) EXPECT_EQ(EngineSetup::ModePuts(k.tolls, k.truck), k.modes) << k.tolls << k.truck;
}

TEST_F(EngineSetupTest, TheNetworkKeyComesFromTheSettings) {
  f.app->settings.SaveSetting(CoreSettings::kAppName, CoreSettings::kLicense, EngineSetup::kNetworkKeySetting,
                              "31415");
  EngineSetup::SetupRoutingEngine(c, 0);
  EXPECT_EQ(engine.Matching("KVnet.EncryptionKey"), std::vector<std::string>{"KVnet.EncryptionKey I4 31415"});
  // A key that is no number reads as 0.
  f.app->settings.SaveSetting(CoreSettings::kAppName, CoreSettings::kLicense, EngineSetup::kNetworkKeySetting, "x");
  EXPECT_EQ(EngineSetup::NetworkKey(*f.app), 0);
}

// A load that failed is not taken for a ready engine, so the next calculation loads again.
TEST_F(EngineSetupTest, OnlyACompleteLoadMarksTheEngineReady) {
  struct Case {
    const char* what;
    NetMember member;
    int32_t code;
  };
  const Case cases[] = {
      {"no network files", NetMember::NWLoad, -31},
      {"wrong version", NetMember::NWLoad, -15},
      {"no attributes", NetMember::AttributeLoad, -31},
      {"no road names", NetMember::RoadNameLoad, -31},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // The handlers and NetworkReady are reset on every case, so a failure from one case cannot
    // carry into the next.
    Answer(NetMember::NWLoad, 0);
    Answer(NetMember::AttributeLoad, 0);
    Answer(NetMember::RoadNameLoad, 0);
    Answer(k.member, k.code);
    f.route().NetworkReady = QStringLiteral("0");
    EngineSetup::SetupRoutingEngine(c, 0);
    EngineSetup::SetupRoutingEngine(c, 1);
    EXPECT_EQ(f.route().NetworkReady, QStringLiteral("0"));
  }

  // A member that fails is skipped: the sequence goes on and the engine is not ready.
  engine.sequence.clear();
  Answer(NetMember::RoadNameLoad, 0);
  engine.net->ClearCalls();
  // A throwing member is logged in skipped under its step name, and the rest of the sequence still
  // runs.
  engine.On(NetMember::NWLoad, [](std::span<Variant>, Variant&) { throw std::runtime_error("sin memoria"); });
  EngineSetup::SetupRoutingEngine(c, 1);
  EXPECT_EQ(f.route().NetworkReady, QStringLiteral("0"));
  EXPECT_EQ(engine.sequence.back(), "KVcalc.ExtraVarCreate");
  ASSERT_FALSE(f.app->skipped.Failures().empty());
  EXPECT_EQ(f.app->skipped.Failures().back().step, "NWLoad");

  // Without controls every call fails and is skipped.
  RoutePlanning none;
  RouteContext bare{*f.app, *f.app->map, f.app->vehicles, none, f.ui};
  const size_t before = f.app->skipped.Count();
  EngineSetup::SetupRoutingEngine(bare, 1);
  EXPECT_EQ(none.NetworkReady, QStringLiteral("0"));
  EXPECT_GT(f.app->skipped.Count(), before + 15);
}

TEST_F(EngineSetupTest, LoadProgressReachesTheProgressPanel) {
  // During NWLoad the handler raises progress 40 and then 100; each event gives one DoEvents
  // followed by one ShowProgress with that value.
  engine.On(NetMember::NWLoad, [this](std::span<Variant>, Variant& r) {
    for (uint8_t p : {uint8_t(40), uint8_t(100)}) {
      Variant progress[1] = {Variant(p)};
      engine.net->RaiseEvent(kvnet::DispId(kvnet::NetEvent::OnNWLoadProgress), progress);
    }
    r = Variant(int32_t(0));
  });
  EngineSetup::SetupRoutingEngine(c, 1);
  EXPECT_EQ(f.ui.calls, (std::vector<std::string>{"DoEvents", "ShowProgress 0 100 40 Cargando red de transporte...",
                                                  "DoEvents", "ShowProgress 0 100 100 Cargando red de transporte..."}));
  EXPECT_EQ(engine.net->Sink(), nullptr);  // the handler goes when the load is done
}
