// The map's key table, the satellite zoom table and the addresses of the map's web pages.
#include <gtest/gtest.h>

#include "app/map/interaction/MapCommands.h"
#include "tests/support/TestEnv.h"

using namespace MapCommands;

// Each row pairs a key code and whether the menu is shown with the action expected. Codes 51 and
// 53 give menu items 2 and 4, but only while the menu is shown. The same 51 with the menu hidden,
// 54 and 48 with it shown, and 65 all give the empty action.
TEST(MapKeys, KeyTable) {
  struct Case {
    int code;
    bool menuShown;
    KeyAction action;
  };
  const Case cases[] = {
      {27, false, {Key::Reset}},   {33, false, {Key::ZoomOut}},     {34, false, {Key::ZoomIn}},
      {107, false, {Key::ZoomIn}}, {109, false, {Key::ZoomOut}},    {37, false, {Key::West}},
      {38, false, {Key::North}},   {39, false, {Key::East}},        {40, false, {Key::South}},
      {51, false, {}},             {51, true, {Key::MenuItem, 2}},  {53, true, {Key::MenuItem, 4}},
      {54, true, {}},              {48, true, {}},                  {65, false, {}},
  };
  for (const Case& c : cases) {
    // Tags any failure in this pass with the key code, so a bad row can be found in the table.
    SCOPED_TRACE(c.code);
    EXPECT_EQ(MapKey(c.code, c.menuShown), c.action);
  }
}

// The arrows move the offset by a fixed 5000 twips, whatever the scale. West adds it to OffsetX
// and North to OffsetY, while East and South take it away.
TEST(MapKeys, ArrowsMoveFiveThousandTwipsAtEveryScale) {
  const MapView::MapSize map{24000, 15000};
  // Two scales far apart show that the step does not grow or shrink with zoom.
  for (double scale : {40.0, 2'000'000.0}) {
    MapView::ViewTransform v{scale, 100, 200};
    EXPECT_TRUE(ApplyViewKey(Key::West, v, map));
    EXPECT_TRUE(ApplyViewKey(Key::North, v, map));
    EXPECT_EQ(v.OffsetX, 5100);
    EXPECT_EQ(v.OffsetY, 5200);
    ApplyViewKey(Key::East, v, map);
    ApplyViewKey(Key::South, v, map);
    ApplyViewKey(Key::South, v, map);
    EXPECT_EQ(v.OffsetX, 100);
    // 5200 less two South steps of 5000 gives -4800, and X is back at 100 after one East step.
    EXPECT_EQ(v.OffsetY, -4800);
    EXPECT_EQ(v.Scale, scale);
  }
  // Zoom keys hold the view's limits.
  MapView::ViewTransform top{5'900'000, 0, 0};
  // Both zoom keys leave a scale that is already at its limit unchanged.
  ApplyViewKey(Key::ZoomIn, top, map);
  EXPECT_EQ(top.Scale, 5'900'000);
  MapView::ViewTransform low{29, 0, 0};
  ApplyViewKey(Key::ZoomOut, low, map);
  EXPECT_EQ(low.Scale, 29);
  // Reset is not applied by ApplyViewKey, which reports false for it.
  EXPECT_FALSE(ApplyViewKey(Key::Reset, low, map));
}

TEST(SatelliteView, ZoomTableBounds) {
  // A bound belongs to the lower level: 500 gives 5 and 500.01 gives 6, while 20500 gives 11 and
  // 20501 gives 12. Scales below the first bound stay at 5, and those above 10,600,000 stay at 21.
  const std::pair<double, int> cases[] = {{1, 5},          {500, 5},        {500.01, 6},    {900, 6},
                                          {20500, 11},     {20501, 12},     {166500, 14},   {10'600'000, 20},
                                          {10'600'001, 21}, {60'000'000, 21}};
  for (const auto& [scale, zoom] : cases) EXPECT_EQ(SatelliteZoom(scale), zoom) << scale;
}

TEST(SatelliteView, AddressOfTheMiddleOfTheView) {
  // A wide map: the longitude is the one of the horizontal middle.
  const MapView::MapSize map{30000, 10000};
  MapView::ViewTransform v;
  // At scale 150000 the table gives zoom 14, and the centre set here comes back as Lat and Lon
  // with four decimals.
  MapView::CenterMapAt(v, -103.3812f, 20.6597f, 150000, map);
  // Web addresses carry '.' whatever the locale the program runs under.
  for (const char* locale : tramanta::test::kNumericLocales) {
    tramanta::test::NumericLocale numbers(locale);
    // Skips a locale the machine lacks, so the loop checks only the locales it can switch to.
    if (!numbers.active()) continue;  // not installed here
    EXPECT_EQ(SatelliteViewAddress(QStringLiteral("https://servidor.example/PC/V2/"), v, map),
              QStringLiteral("https://servidor.example/PC/V2/licenses/GoogleMap.php?Zoom=14&Lat=20.6597&Lon=-103.3812"))
        << locale;
    EXPECT_EQ(ReportErrorAddress(QStringLiteral("http://www.example.mx/"), 19.432608, -99.133208),
              QStringLiteral("http://www.example.mx/PC/Help/ReportError.php?Lat=19.432608&Lon=-99.133208"))
        << locale;
  }
  // An empty base or a file base gives an empty address rather than one built on it.
  EXPECT_EQ(SatelliteViewAddress({}, v, map), QString());
  EXPECT_EQ(SatelliteViewAddress(QStringLiteral("file:///etc/"), v, map), QString());
}

TEST(MapErrorReport, AddressAndOnlyWebAddresses) {
  EXPECT_EQ(ReportErrorAddress(QStringLiteral("http://www.example.mx/"), 19.432608, -99.133208),
            QStringLiteral("http://www.example.mx/PC/Help/ReportError.php?Lat=19.432608&Lon=-99.133208"));
  // Coordinates are written without trailing zeros: 20.5 and -100, not padded to six decimals.
  EXPECT_EQ(ReportErrorAddress(QStringLiteral("http://www.example.mx/"), 20.5, -100),
            QStringLiteral("http://www.example.mx/PC/Help/ReportError.php?Lat=20.5&Lon=-100"));
  EXPECT_EQ(ReportErrorAddress({}, 20, -100), QString());
  // Each of these bases gives an empty string: a script scheme, a drive path, a leading dash, an
  // http address with no host, and ftp.
  const char* refused[] = {"javascript:alert(1)//", "C:/Windows/", "-oProxy=http://x/", "http:///nohost/", "ftp://h.mx/"};
  for (const char* base : refused) EXPECT_EQ(ReportErrorAddress(QString::fromLatin1(base), 20, -100), QString()) << base;
}
