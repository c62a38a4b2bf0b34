/*
 * Tests that map preference values turn the matching paint options on or off, and that contours
 * appear in the rendered map only while their preference is on. The first test runs
 * MapView::ApplyPreferences over a table of preference indexes and option member pointers. The
 * second loads bundled data named by an environment variable, then counts contour-coloured pixels
 * after each Fmain::PreferencesChanged.
 */
#include "app/mainwindow/Fmain.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/context/App.h"
#include "app/core/CoreSettings.h"
#include "app/map/Contours.h"
#include "app/map/MapOptions.h"
#include "app/map/MapTiles.h"
#include "tests/app/core/CoreTestSupport.h"

using coretest::TestApp;

TEST(MapPreferences, EachPreferenceSwitchesItsLayerOnlyWhenItIsOne) {
  struct Case {
    size_t pref;
    // A member pointer lets one loop check each layer's own flag.
    bool MapView::PaintOptions::*option;
  } cases[] = {{CoreSettings::ShowPoi, &MapView::PaintOptions::showPoi},
               {CoreSettings::ShowContours, &MapView::PaintOptions::showContours},
               {CoreSettings::StateBorders, &MapView::PaintOptions::showStateBorders}};
  for (const Case& c : cases) {
    for (int16_t value : {0, 1, 2, -1}) {
      Preferences prefs;
      // Every other preference is 1, so only the tested one varies; the values 2 and -1 show that
      // only exactly 1 turns a layer on.
      prefs.values.fill(1);
      prefs[c.pref] = value;
      MapView::PaintOptions options;
      MapView::ApplyPreferences(options, prefs);
      EXPECT_EQ(options.*c.option, value == 1) << c.pref << " = " << value;
    }
  }
}

namespace {

std::optional<std::filesystem::path> BundledData() {
  const char* env = std::getenv("TRAMANTA_BUNDLED_DATA");
  // No folder when the variable is unset or empty, or when 31058.stp is absent there, so the
  // contour test skips rather than fails.
  if (!env || !*env || !std::filesystem::exists(std::filesystem::path(env) / "31058.stp")) return std::nullopt;
  return std::filesystem::path(env);
}

// Pixels of the contour pen in the map's back buffer.
int ContourPixels(const App& app) {
  const QImage& img = app.map->Map2->Image();
  const QRgb contour = qRgb(215, 210, 180);
  int n = 0;
  // Masking with 0xFFFFFF compares RGB only, so alpha does not affect the count.
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += (img.pixel(x, y) & 0xFFFFFF) == (contour & 0xFFFFFF);
  return n;
}

}  // namespace

TEST(MapPreferences, ContoursAreDrawnOnlyWhileTheirPreferenceIsOn) {
  auto folder = BundledData();
  if (!folder) GTEST_SKIP() << "the bundled data folder has not been built";
  TestApp t;
  MapView::LoadTileGrid(*folder, t->map->grid);
  Contours::LoadContours(*folder, *t->map);
  t->map->Resize(600, 400);
  // The Sierra Madre Oriental near Monterrey, at a state view where contours are shown.
  MapView::CenterMapAt(t->map->view, -100.3f, 25.4f, 30000, t->map->map);
  Fmain window(*t);

  t->core.prefs[CoreSettings::ShowContours] = 0;
  window.PreferencesChanged();
  EXPECT_EQ(ContourPixels(*t), 0);

  t->core.prefs[CoreSettings::ShowContours] = 1;
  window.PreferencesChanged();
  EXPECT_GT(ContourPixels(*t), 0);
}
