// Documents and saved-route files the places' tests write themselves: a document that uses every
// field (deleted place slots, stops, closures, a route with pieces, itinerary, alerts and
// sections), files of the previous generation (1.0 to 1.2) laid out field by field, and a main
// window that records what the document's operations ask of it.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "app/places/DocumentHost.h"
#include "app/places/MyLocations.h"
#include "app/route/RouteRecords.h"

namespace placestest {

// Five places; place 2 deleted (blanked, key, colour, tile and shown flag kept), place 4 hidden
// with a 300-character description over two lines and accented letters.
MyLocations::SavedLocationList SamplePlaces();

// A held route (RouteCalculated -1) from an origin through two stops to a destination, with a
// closure, two pieces (one a ferry), four itinerary items and every total and text set.
RouteResult SampleRoute();
std::vector<RouteAlert> SampleAlerts();      // two alerts after the unused entry 0
std::vector<NomSection> SampleSections();    // three sections after the unused entry 0

// One place of an older file.
struct LegacyPlaceSpec {
  float lon = 0, lat = 0;
  std::string name, description, colour;
};

// The trip stored in a 1.2 file's route record; array bounds as the older program wrote them
// (element 0 of the stop arrays unused), an empty vector written as an array that holds nothing.
struct LegacyRouteSpec {
  std::string originName = "Inicio en Puebla";
  std::string destinationName = "Fin en Veracruz";
  int16_t avoidTolls = 1, avoidFerries = 0, speedStep = 2, stopOrderMode = 3, truckRouting = 1;
  float originLon = -98.2f, originLat = 19.04f, destinationLon = -96.13f, destinationLat = 19.2f;
  int32_t originStay = 15, destinationStay = 45;
  int32_t originNumber = 0, destinationNumber = 7;
  // Stops from index 1 (index 0 is written as an unused element).
  std::vector<float> stopLons = {-97.5f, -97.1f};
  std::vector<float> stopLats = {19.3f, 19.5f};
  std::vector<int32_t> stopStays = {20, 30};
  std::vector<std::string> stopComments = {"uno", "dos"};
  // Closures from index 0.
  std::vector<float> closureLons = {0.f, -97.8f, -97.6f};
  std::vector<float> closureLats = {0.f, 19.1f, 19.2f};
};

// A whole older file: version, places and, for 1.2, the route flag and record.
std::string LegacyFileBytes(double version, const std::vector<LegacyPlaceSpec>& places, int32_t routeFlag = 0,
                            const LegacyRouteSpec& route = {});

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
