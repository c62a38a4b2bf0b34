/*
 * Records what the route handlers under test ask of the main window and of the two engine
 * controls, as texts that tests search by prefix. ScriptedUi appends one text per call to calls
 * and answers from its queue of points, its fields and its optional hooks. FakeEngine registers
 * two recording dispatch objects under the engine ProgIDs and then creates the route's controls,
 * logging each member call to sequence before any responder set through On fills the result.
 * RouteFixture points the core's folders at the test app's own and creates the data folder.
 */
#include "tests/app/route/RouteTestSupport.h"

#include <filesystem>

#include "engine/control/KvnetClasses.h"

namespace routetest {

size_t ScriptedUi::Count(const std::string& prefix) const { return Matching(prefix).size(); }

// A call matches when its first prefix.size() characters equal prefix, so an empty prefix matches
// every call; Count and Called both rest on this.
std::vector<std::string> ScriptedUi::Matching(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const std::string& c : calls)
    if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
  return out;
}

void ScriptedUi::ShowProgress(int32_t min, int32_t max, int32_t value, const QString& caption) {
  calls.push_back("ShowProgress " + std::to_string(min) + " " + std::to_string(max) + " " + std::to_string(value) +
                  " " + caption.toStdString());
}

void ScriptedUi::ShowWizard() {
  calls.push_back("ShowWizard");
  // The call is recorded before the hook runs, so anything the hook triggers is logged after it.
  if (onShowWizard) onShowWizard();
}

DescribedPoint ScriptedUi::DescribePoint(int32_t x, int32_t y) {
  calls.push_back("DescribePoint " + std::to_string(x) + " " + std::to_string(y));
  // Once the scripted points run out, each further call answers a default-constructed point.
  if (points.empty()) return {};
  DescribedPoint p = points.front();
  points.pop_front();
  return p;
}

void ScriptedUi::ShowEndName(TripEnd end, const QString& caption, bool set) {
  calls.push_back(std::string(end == TripEnd::Origin ? "OriginName" : "DestinationName") + " [" +
                  caption.toStdString() + "] " + (set ? "black" : "grey"));
}

void ScriptedUi::ShowRouteButtons(const RouteButtons& b) {
  buttons = b;
  calls.push_back("ShowRouteButtons");
}

void ScriptedUi::ShowTripOptions(const TripRequest& trip, int16_t speedScroll) {
  calls.push_back("ShowTripOptions scroll " + std::to_string(speedScroll) + " truck " +
                  std::to_string(trip.TruckRouting));
}

void ScriptedUi::BtnOptimize_Click() {
  calls.push_back("BtnOptimize_Click");
  if (onOptimize) onOptimize();
}

using namespace platform::automation;

FakeEngine::FakeEngine(RoutePlanning& route) {
  for (kvnet::NetMember m : kvnet::kNetMembers)
    net->Respond(kvnet::DispId(m), [this, m](std::span<Variant> args, Variant& result) {
      Log("KVnet", kvnet::MemberName(m), args);
      if (auto it = netAnswers_.find(kvnet::DispId(m)); it != netAnswers_.end()) it->second(args, result);
    });
  for (kvnet::CalcMember m : kvnet::kCalcMembers)
    calc->Respond(kvnet::DispId(m), [this, m](std::span<Variant> args, Variant& result) {
      Log("KVcalc", kvnet::MemberName(m), args);
      if (auto it = calcAnswers_.find(kvnet::DispId(m)); it != calcAnswers_.end()) it->second(args, result);
    });
  // Both fakes are registered before the route's controls are created, and the destructor revokes
  // the same two ProgIDs.
  RegisterClassObject(kvnet::kProgIdKVnetBaseX, SingletonFactory(net));
  RegisterClassObject(kvnet::kProgIdKVcalcX, SingletonFactory(calc));
  route.KVnet = NetControl::Create();
  route.KVcalc = CalcControl::Create();
}

FakeEngine::~FakeEngine() {
  RevokeClassObject(kvnet::kProgIdKVnetBaseX);
  RevokeClassObject(kvnet::kProgIdKVcalcX);
}

// A later On for the same member replaces the earlier responder.
void FakeEngine::On(kvnet::NetMember m, Responder r) { netAnswers_[kvnet::DispId(m)] = std::move(r); }
void FakeEngine::On(kvnet::CalcMember m, Responder r) { calcAnswers_[kvnet::DispId(m)] = std::move(r); }

std::vector<std::string> FakeEngine::Matching(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const std::string& c : sequence)
    if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
  return out;
}

void FakeEngine::Log(const std::string& control, const char* member, std::span<Variant> args) {
  std::string text = control + "." + member;
  for (const Variant& a : args) text += " " + Describe(a);
  sequence.push_back(std::move(text));
}

RouteFixture::RouteFixture() {
  app->core.DataFolder = app.dataFolder();
  app->core.InstallDataFolder = app.installFolder();
  std::filesystem::create_directories(dataFolder());
}

}  // namespace routetest
