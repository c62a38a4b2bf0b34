/*
 * Checks the PlaceText number readers and the coordinate search built on them. ReadCoordinates
 * turns the two typed boxes into a west longitude, a north latitude and a territory check.
 * ShowCoordinates then asks the host for a balloon and a repaint and recentres MapState. The host
 * records its calls as strings, so both their order and their arguments are compared.
 */
#include "app/places/CoordinateSearch.h"

#include <gtest/gtest.h>

#include "app/map/ViewTransform.h"
#include "app/places/NumberText.h"
#include "tests/app/places/FakePlacesHost.h"

using namespace CoordinateSearch;

// LeadingNumber reads the longest numeric prefix and allows blanks between the sign, digits and
// point. It gives 0 when nothing parses or the value overflows, and a comma ends the number.
// TypedNumber accepts the comma as a decimal separator. LocaleNumber prints at most five decimals
// without trailing zeros.
TEST(NumberText, LeadingNumberReadsWhatTheUserMeant) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"19.43346", 19.43346}, {" -99.5 ", -99.5}, {"- 99 .5", -99.5}, {"12abc", 12},  {"abc", 0},
      {"", 0},                {".5", 0.5},        {"1e2", 100},       {"1e", 1},      {"+7", 7},
      {"1.2.3", 1.2},         {"-", 0},           {"1e999", 0},       {"19,4", 19},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(PlaceText::LeadingNumber(c.text), c.value) << '"' << c.text << '"';
  EXPECT_DOUBLE_EQ(PlaceText::TypedNumber("19,43346"), 19.43346);
  EXPECT_EQ(PlaceText::LocaleNumber(-99.13152f), "-99.13152");
  EXPECT_EQ(PlaceText::LocaleNumber(0.00001f), "0.00001");
  EXPECT_EQ(PlaceText::LocaleNumber(36.f), "36");
  // A coordinate is kept as a single: what does not fit one finite reads as no number.
  EXPECT_EQ(PlaceText::TypedCoordinate("-3,4e38"), -3.4e38f);
  // Values past the float range give 0, while -3.4e38 still fits.
  for (const char* t : {"3.5e38", "-1e39", "1e300"}) EXPECT_EQ(PlaceText::TypedCoordinate(t), 0.f) << t;
}

// The typed sign is ignored: longitude always comes out negative and latitude positive. The
// territory is the closed box from -118 to -85 longitude and 11 to 36 latitude, so the edges are
// inside and -84.9 or 37 are outside.
TEST(CoordinateSearch, ValuesAreTakenWestAndNorthAndCheckedAgainstTheTerritory) {
  struct Case {
    const char* lon;
    const char* lat;
    float expectLon, expectLat;
    bool inside;
  } cases[] = {
      {"99.13152", "-19.43346", -99.13152f, 19.43346f, true},  // no sign: west; south made north
      {"-99,13152", "19,43346", -99.13152f, 19.43346f, true},  // comma as the decimal separator
      {"-118", "11", -118.f, 11.f, true},                      // bounds included
      {"-85", "36", -85.f, 36.f, true},
      {"-119", "20", -119.f, 20.f, false},
      {"-100", "37", -100.f, 37.f, false},
      {"-84.9", "20", -84.9f, 20.f, false},
      {"-100", "10.9", -100.f, 10.9f, false},
      {"", "20", 0.f, 20.f, false},                            // an empty longitude is 0
      {"-100", "40", -100.f, 40.f, false},
      {"1e39", "20", 0.f, 20.f, false},                        // beyond a single: no number
      {"-100", "-1E39", -100.f, 0.f, false},
  };
  for (const Case& c : cases) {
    const Coordinates r = ReadCoordinates(c.lon, c.lat);
    EXPECT_FLOAT_EQ(r.Lon, c.expectLon) << c.lon;
    EXPECT_FLOAT_EQ(r.Lat, c.expectLat) << c.lat;
    EXPECT_EQ(r.InTerritory, c.inside) << c.lon << " " << c.lat;
  }
  // The texts hold the corrected values so the boxes can show them.
  const Coordinates r = ReadCoordinates("99.13152", "-19.43346");
  EXPECT_EQ(r.LonText, "-99.13152");  // the box then shows the sign
  EXPECT_EQ(r.LatText, "19.43346");
}

// Each search gives one Balloon and then one PaintMap. The position is written with five decimals
// and the labels with LocaleNumber. After the second search the 15000 by 9000 map is centred on
// (-100, 20), giving map point (7500, 4500) at scale 19000.
TEST(CoordinateSearch, ShowingPutsTheBalloonOnThePointAndCentresTheMap) {
  MapView::MapState map;
  map.map = {15000, 9000};
  placestest::FakePlacesHost host;
  ShowCoordinates(ReadCoordinates("-99,13152", "19.43346"), map, host);
  ShowCoordinates(ReadCoordinates("-100", "20"), map, host);  // a second search moves the balloon
  const std::vector<std::string> expected = {
      "Balloon -99.13152 19.43346 [Lon -99.13152] [Lat 19.43346]", "PaintMap",
      "Balloon -100.00000 20.00000 [Lon -100] [Lat 20]", "PaintMap"};
  EXPECT_EQ(host.calls, expected);
  EXPECT_DOUBLE_EQ(map.view.Scale, 19000);
  EXPECT_EQ(MapView::LonToMapX(map.view, -100.f), 7500);
  EXPECT_EQ(MapView::LatToMapY(map.view, 20.f), 4500);
}
