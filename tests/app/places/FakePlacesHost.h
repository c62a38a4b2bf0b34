// A places host that records every call as one line of text, for the places' tests.
#pragma once
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/places/PlacesHost.h"

namespace placestest {

// Records each host call as one line in calls, so a test can check which calls were made and in
// what order.
struct FakePlacesHost : Places::PlacesHost {
  std::vector<std::string> calls;
  bool failPaintMap = false;  // PaintMap throws, as a failing step does

  // Any value other than Origin or Stop is written as "destination".
  static std::string Which(Places::RoutePoint p) {
    switch (p) {
      case Places::RoutePoint::Origin: return "origin";
      case Places::RoutePoint::Stop: return "stop";
      default: return "destination";
    }
  }
  // Writes floats with five decimals, so coordinates compare as stable text.
  static std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.5f", static_cast<double>(v));
    return buf;
  }

  void PaintMap() override {
    calls.push_back("PaintMap");
    // The call is recorded before the throw, so a failed PaintMap still shows in calls.
    if (failPaintMap) throw std::runtime_error("paint failed");
  }
  void PaintInfo() override { calls.push_back("PaintInfo"); }
  void FocusMap() override { calls.push_back("FocusMap"); }
  void ShowTab(int tab) override { calls.push_back("ShowTab " + std::to_string(tab)); }
  void ShowInfoBalloon(float lon, float lat, const std::string& title, const std::string& text) override {
    // The title and the text are bracketed so an empty one still shows in the line.
    calls.push_back("Balloon " + Num(lon) + " " + Num(lat) + " [" + title + "] [" + text + "]");
  }
  void HideInfoBalloon() override { calls.push_back("HideBalloon"); }
  void MarkPoint(int32_t x, int32_t y) override {
    calls.push_back("Mark " + std::to_string(x) + " " + std::to_string(y));
  }
  void SetRoutePointAt(Places::RoutePoint which, int32_t x, int32_t y, const std::string& prefix) override {
    calls.push_back("At " + Which(which) + " " + std::to_string(x) + " " + std::to_string(y) + " [" + prefix + "]");
  }
  void SetRoutePoint(Places::RoutePoint which, float lon, float lat, const std::string& name) override {
    calls.push_back("Set " + Which(which) + " " + Num(lon) + " " + Num(lat) + " [" + name + "]");
  }
};

}  // namespace placestest
