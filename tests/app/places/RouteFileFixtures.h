// The samples of RouteFileSamples.h, and a main window that records what the document's
// operations ask of it.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "app/places/DocumentHost.h"
#include "tests/app/places/RouteFileSamples.h"

namespace placestest {

// Records each call of the document's operations as a short text ("SelectTab 2", "Caption T -
// a.trv") and answers the save question from its script.
class RecordingHost : public MyLocations::DocumentHost {
 public:
  std::vector<std::string> calls;
  std::deque<MyLocations::SaveAnswer> saveAnswers;  // none left: Cancel
  QString caption;
  bool alertsEnabled = false, sectionsEnabled = false;
  int16_t speedScroll = 0;

  bool Called(const std::string& call) const;

  MyLocations::SaveAnswer AskSaveChanges() override;
  void NewDocument(MyLocations::DocumentContext& c) override;
  void SetCaption(const QString& caption) override;
  void EnableRouteReports(bool alerts, bool sections) override;
  void ShowProgress(int32_t min, int32_t max, int32_t value, const QString& caption) override;
  void HideProgress() override { calls.push_back("HideProgress"); }
  void LockMainWindow() override { calls.push_back("Lock"); }
  void UnlockMainWindow() override { calls.push_back("Unlock"); }
  void PaintMap() override { calls.push_back("PaintMap"); }
  void Beep() override { calls.push_back("Beep"); }
  void SelectTab(int tab) override { calls.push_back("SelectTab " + std::to_string(tab)); }
  void ShowEndName(TripEnd end, const QString& caption, bool set) override;
  void FillStopsGrid() override { calls.push_back("FillStopsGrid"); }
  void ShowTripOptions(const TripRequest& trip, int16_t speedScroll) override;
  void ShowRouteResults() override { calls.push_back("ShowRouteResults"); }
  void FocusMap() override { calls.push_back("FocusMap"); }
  void ShowPreview() override { ++previews; }
  platform::gdi::PictureBox* PreviewMap() override { return previewMap; }

  platform::gdi::PictureBox* previewMap = nullptr;  // where the import previews its places
  int previews = 0;
};

}  // namespace placestest
