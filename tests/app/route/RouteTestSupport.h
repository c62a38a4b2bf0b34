// What the route handlers' tests share: a main window that records what it is asked to do, and a
// program context with private folders around a route owner object.
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "app/route/RoutePlanning.h"
#include "engine/control/DispatchIds.h"
#include "platform/automation/RecordingDispatch.h"
#include "tests/app/core/CoreTestSupport.h"

namespace routetest {

// Records each call as a short text ("PaintInfo", "ShowProgress 0 4 1 Calculando ruta...") in
// order, and answers from its script.
class ScriptedUi : public RouteUi {
 public:
  std::vector<std::string> calls;
  std::deque<DescribedPoint> points;  // DescribePoint's answers in turn; none left: no point
  QString selectedVehicle;            // the vehicles grid's hidden index
  int32_t sctRows = 0;
  std::function<void()> onOptimize;   // the alternative-route search
  std::function<void()> onShowWizard;
  RouteButtons buttons;               // the last state shown

  // How many calls begin with prefix, and the calls that do.
  size_t Count(const std::string& prefix) const;
  std::vector<std::string> Matching(const std::string& prefix) const;
  bool Called(const std::string& prefix) const { return Count(prefix) > 0; }

  void ShowProgress(int32_t min, int32_t max, int32_t value, const QString& caption) override;
  void HideProgress() override { calls.push_back("HideProgress"); }
  void DoEvents() override { calls.push_back("DoEvents"); }
  void LockMainWindow() override { calls.push_back("LockMainWindow"); }
  void UnlockMainWindow() override { calls.push_back("UnlockMainWindow"); }
  void PaintMap() override { calls.push_back("PaintMap"); }
  void PaintInfo() override { calls.push_back("PaintInfo"); }
  void Beep() override { calls.push_back("Beep"); }
  void SelectTab(int tab) override { calls.push_back("SelectTab " + std::to_string(tab)); }
  void ShowWizard() override;
  void UnloadResultWindows() override { calls.push_back("UnloadResultWindows"); }
  void LeaveCloseRoadMode() override { calls.push_back("LeaveCloseRoadMode"); }
  DescribedPoint DescribePoint(int32_t x, int32_t y) override;
  void ShowEndName(TripEnd end, const QString& caption, bool set) override;
  void FillStopsGrid() override { calls.push_back("FillStopsGrid"); }
  void ShowRouteButtons(const RouteButtons& b) override;
  void ShowTripOptions(const TripRequest& trip, int16_t speedScroll) override;
  QString SelectedVehicleIndex() override { return selectedVehicle; }
  void ShowClearedResults() override { calls.push_back("ShowClearedResults"); }
  void ShowRouteResults() override { calls.push_back("ShowRouteResults"); }
  void FillLocationsGrid() override { calls.push_back("FillLocationsGrid"); }
  void PopulateSCTList() override { calls.push_back("PopulateSCTList"); }
  void SCTRemoveNC() override { calls.push_back("SCTRemoveNC"); }
  int32_t GridSCTRows() override { return sctRows; }
  void BtnOptimize_Click() override;
};

// Recording fakes registered under the engine controls' ProgIDs and created into a route owner
// object. Every call to either fake is logged, in the order made, in one sequence of texts:
// "KVnet.Coord I4 10", "KVcalc.SetNet I4 9001" (the member's name, then its arguments).
class FakeEngine {
 public:
  using Responder = platform::automation::RecordingDispatch::Responder;
  explicit FakeEngine(RoutePlanning& route);
  ~FakeEngine();
  FakeEngine(const FakeEngine&) = delete;
  FakeEngine& operator=(const FakeEngine&) = delete;

  // The answer of a member (logged all the same).
  void On(kvnet::NetMember m, Responder r);
  void On(kvnet::CalcMember m, Responder r);
  // The logged calls whose text begins with prefix.
  std::vector<std::string> Matching(const std::string& prefix) const;

  platform::automation::Ref<platform::automation::RecordingDispatch> net =
      platform::automation::RecordingDispatch::Make();
  platform::automation::Ref<platform::automation::RecordingDispatch> calc =
      platform::automation::RecordingDispatch::Make();
  std::vector<std::string> sequence;

 private:
  void Log(const std::string& control, const char* member, std::span<platform::automation::Variant> args);
  std::map<int, Responder> netAnswers_, calcAnswers_;
};

// A program context with private folders (the data folder "user/DataMex2" created) and a
// scripted main window.
struct RouteFixture {
  RouteFixture();
  RouteContext Context() { return RouteContext{*app, *app->map, app->vehicles, app->route, ui}; }
  RoutePlanning& route() { return app->route; }
  std::filesystem::path dataFolder() const { return app.dataFolder().toStdString(); }

  coretest::TestApp app;
  ScriptedUi ui;
};

}  // namespace routetest
