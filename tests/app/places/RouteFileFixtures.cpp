/*
 * Implements the recording main window of the places' tests. Each overridden operation appends a
 * short text to calls, and some also keep their arguments in fields that tests read later
 * (caption, report switches, speed scroll). The save question takes its answers in order from the
 * front of saveAnswers.
 */
#include "tests/app/places/RouteFileFixtures.h"

#include <algorithm>

namespace placestest {

bool RecordingHost::Called(const std::string& call) const {
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

MyLocations::SaveAnswer RecordingHost::AskSaveChanges() {
  calls.push_back("AskSaveChanges");
  // An empty script answers Cancel, so a test that scripts no answer never saves and never
  // discards.
  if (saveAnswers.empty()) return MyLocations::SaveAnswer::Cancel;
  auto a = saveAnswers.front();
  saveAnswers.pop_front();
  return a;
}

void RecordingHost::NewDocument(MyLocations::DocumentContext& c) {
  calls.push_back("NewDocument");
  // The base class's operation still runs after the call is recorded, so the context gets whatever
  // handling the base class gives it.
  DocumentHost::NewDocument(c);
}

void RecordingHost::SetCaption(const QString& text) {
  caption = text;
  calls.push_back("Caption " + text.toStdString());
}

void RecordingHost::EnableRouteReports(bool alerts, bool sections) {
  alertsEnabled = alerts;
  sectionsEnabled = sections;
  calls.push_back("EnableRouteReports");
}

void RecordingHost::ShowProgress(int32_t, int32_t, int32_t value, const QString& text) {
  calls.push_back("ShowProgress " + std::to_string(value) + " " + text.toStdString());
}

void RecordingHost::ShowEndName(TripEnd end, const QString& text, bool set) {
  calls.push_back(std::string(end == TripEnd::Origin ? "Origin [" : "Destination [") + text.toStdString() + "]" +
                  (set ? "" : " grey"));
}

void RecordingHost::ShowTripOptions(const TripRequest&, int16_t scroll) {
  speedScroll = scroll;
  calls.push_back("ShowTripOptions " + std::to_string(scroll));
}

}  // namespace placestest
