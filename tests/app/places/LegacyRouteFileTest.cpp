/*
 * Checks how LegacyRouteFile reads the three older route-file versions: the place list, and in
 * version 1.2 an optional route record that becomes a trip. LegacyFileBytes builds a file from a
 * version, a list of places, a route flag and a LegacyRouteSpec; Read takes the leading version
 * double and passes the rest to ReadDocument. A truncated place list throws RecordError, while a
 * damaged route record only drops the trip and keeps the places.
 */
#include "app/places/LegacyRouteFile.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <vector>

#include "tests/app/places/RouteFileFixtures.h"

using LegacyRouteFile::LegacyDocument;
using placestest::LegacyFileBytes;
using placestest::LegacyRouteSpec;
using RecordIO::Reader;
using RecordIO::RecordError;

namespace {

// The third place has no name, to show that a nameless place is still read.
const std::vector<placestest::LegacyPlaceSpec> kThree = {
    {-99.13f, 19.43f, "Oficina México", "Centro\r\nPiso 2", "255"},
    {-100.31f, 25.67f, "Monterrey", "", "65280"},
    {-103.35f, 20.67f, "", "sin nombre", "16711680"},
};

// ReadDocument expects the reader to be past the version, so the version is read here first.
LegacyDocument Read(const std::string& bytes) {
  Reader r(bytes);
  const double version = r.f64();
  EXPECT_TRUE(LegacyRouteFile::IsLegacyVersion(version));
  return LegacyRouteFile::ReadDocument(r, version);
}

}  // namespace

TEST(LegacyRouteFile, OnlyTheThreeOlderVersionsAreOlderFiles) {
  for (double v : {1.0, 1.1, 1.2}) EXPECT_TRUE(LegacyRouteFile::IsLegacyVersion(v)) << v;
  // Only exact matches are accepted, so 1.15 is refused.
  for (double v : {0.0, 1.3, 2.0, 4.0, 1.15}) EXPECT_FALSE(LegacyRouteFile::IsLegacyVersion(v)) << v;
}

TEST(LegacyRouteFile, PlacesComeBackShownWithTheirKeys) {
  for (double version : {1.0, 1.1, 1.2}) {
    const LegacyDocument d = Read(LegacyFileBytes(version, kThree));
    // Slot 0 comes before the three places, which gives four entries.
    ASSERT_EQ(d.places.size(), 4u) << version;
    EXPECT_FALSE(d.hasTrip);
    for (size_t i = 1; i <= 3; ++i) {
      const auto& p = d.places[i];
      EXPECT_EQ(p.Lon, kThree[i - 1].lon);
      EXPECT_EQ(p.Lat, kThree[i - 1].lat);
      EXPECT_EQ(p.Name, kThree[i - 1].name);
      EXPECT_EQ(p.Description, kThree[i - 1].description);
      EXPECT_EQ(p.Color, kThree[i - 1].colour);
      EXPECT_EQ(p.Shown, 1);
    }
    // The key is the upper-cased name, including the accented letter.
    EXPECT_EQ(d.places[1].Key, "OFICINA MÉXICO");
  }
}

TEST(LegacyRouteFile, AVersionOnePointTwoRouteGivesItsTrip) {
  // Route flag 1 writes a route record after the places.
  const LegacyDocument d = Read(LegacyFileBytes(1.2, kThree, 1));
  ASSERT_TRUE(d.hasTrip);
  EXPECT_EQ(d.places.size(), 4u);
  const TripRequest& t = d.trip;
  EXPECT_EQ(t.OriginName, "Puebla");
  EXPECT_EQ(t.DestinationName, "Veracruz");
  EXPECT_EQ(t.OriginLon, -98.2f);
  EXPECT_EQ(t.OriginLat, 19.04f);
  EXPECT_EQ(t.DestinationLon, -96.13f);
  EXPECT_EQ(t.OriginStayMinutes, 15);
  EXPECT_EQ(t.DestinationStayMinutes, 45);
  EXPECT_EQ(t.OriginComment, "0");  // the origin number 0
  EXPECT_EQ(t.DestinationComment, "7");
  EXPECT_EQ(t.AvoidTolls, 1);
  EXPECT_EQ(t.AvoidFerries, 0);
  EXPECT_EQ(t.TruckRouting, 1);
  EXPECT_EQ(t.SpeedStep, 2);
  EXPECT_EQ(t.OptimiseStopOrder, 0);  // stop-order mode 3: order kept
  EXPECT_EQ(t.NomOptimisation, 0);
  // Each stop array keeps an empty index 0, with the two stops at 1 and 2.
  EXPECT_EQ(t.StopPoints, (std::vector<LonLatPoint>{{}, {-97.5f, 19.3f}, {-97.1f, 19.5f}}));
  EXPECT_EQ(t.StopNames, (std::vector<std::string>{"", "Parada #1", "Parada #2"}));
  EXPECT_EQ(t.StopStayMinutes, (std::vector<double>{0, 20, 30}));
  EXPECT_EQ(t.StopLoads, (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(t.StopUnloads, (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(t.StopComments, (std::vector<std::string>{"", "uno", "dos"}));
  // Highest closure index 2: three points, index 0 included.
  EXPECT_EQ(t.ClosurePoints, (std::vector<LonLatPoint>{{0, 0}, {-97.8f, 19.1f}, {-97.6f, 19.2f}}));
}

// In these cases flags 0 and -2 give no trip, while 1 and 5 do. One leading "Inicio en " is cut
// from the origin name and one "Fin en " from the destination name, matching exact case only and
// cutting once. Stop-order modes 0 to 2 give OptimiseStopOrder 1, and mode 3 gives 0.
TEST(LegacyRouteFile, RouteFlagNamesAndStopOrderRules) {
  struct Case {
    int32_t flag;
    int16_t stopOrderMode;
    std::string origin, destination;
    bool trip;
    std::string originName, destinationName;
    int16_t optimise;
  } cases[] = {
      {0, 3, "Inicio en A", "Fin en B", false, "", "", 0},
      {-2, 3, "Inicio en A", "Fin en B", false, "", "", 0},
      {5, 3, "Inicio en Puebla", "Fin en Inicio en Tula", true, "Puebla", "Inicio en Tula", 0},
      {1, 0, "inicio en A", "Inicio en B", true, "inicio en A", "Inicio en B", 1},  // exact case only
      {1, 1, "InicInicio en io en X", "Fin en", true, "Inicio en X", "Fin en", 1},  // no second pass
      {1, 2, "A", "B", true, "A", "B", 1},
  };
  for (const Case& c : cases) {
    LegacyRouteSpec spec;
    spec.stopOrderMode = c.stopOrderMode;
    spec.originName = c.origin;
    spec.destinationName = c.destination;
    const LegacyDocument d = Read(LegacyFileBytes(1.2, {}, c.flag, spec));
    ASSERT_EQ(d.hasTrip, c.trip) << c.flag;
    if (!c.trip) continue;
    EXPECT_EQ(d.trip.OriginName, c.originName);
    EXPECT_EQ(d.trip.DestinationName, c.destinationName);
    EXPECT_EQ(d.trip.OptimiseStopOrder, c.optimise) << c.stopOrderMode;
  }
}

TEST(LegacyRouteFile, ArraysThatHoldNothingGiveNoStopsAndTheRestIsRead) {
  LegacyRouteSpec spec;
  spec.stopLons.clear();
  spec.stopLats.clear();
  spec.stopStays.clear();
  spec.stopComments.clear();
  spec.closureLons.clear();
  spec.closureLats.clear();
  const LegacyDocument d = Read(LegacyFileBytes(1.2, kThree, 1, spec));
  ASSERT_TRUE(d.hasTrip);
  EXPECT_EQ(Trip::StopCount(d.trip), 0);
  EXPECT_EQ(d.trip.ClosurePoints.size(), 1u);
  // The fields after the empty arrays are still read, so the destination comment comes back.
  EXPECT_EQ(d.trip.DestinationComment, "7");  // read past the empty arrays
  EXPECT_EQ(d.places.size(), 4u);
}

TEST(LegacyRouteFile, APlaceListThatCannotBeReadWholeIsRefused) {
  const std::string places = LegacyFileBytes(1.0, kThree);
  // Every cut between the end of the version and the end of the place list throws.
  for (size_t n = 8; n < places.size(); ++n) {
    Reader r(places.substr(0, n));
    r.f64();
    EXPECT_THROW(LegacyRouteFile::ReadDocument(r, 1.0), RecordError) << "cut at " << n;
  }
  std::string negative = LegacyFileBytes(1.0, {});
  // The four bytes right after the version are overwritten so they read as a negative value, which
  // is refused.
  negative.replace(8, 4, std::string("\xFF\xFF\xFF\xFF", 4));
  Reader r(negative);
  r.f64();
  EXPECT_THROW(LegacyRouteFile::ReadDocument(r, 1.0), RecordError);
}

// Whatever is wrong with the route record, the places before it are kept and no trip is made.
TEST(LegacyRouteFile, ADamagedRouteRecordKeepsThePlaces) {
  const std::string whole = LegacyFileBytes(1.2, kThree, 1);
  // placesEnd already includes the route flag, so each cut from there on lands inside the route
  // record.
  const size_t placesEnd = LegacyFileBytes(1.2, kThree, 0).size();  // the route flag included
  std::vector<std::pair<std::string, std::string>> files;
  for (size_t n = placesEnd; n < whole.size(); ++n) files.emplace_back("cut at " + std::to_string(n), whole.substr(0, n));
  LegacyRouteSpec shortLats;
  shortLats.stopLats.pop_back();  // stop 2 has no latitude
  LegacyRouteSpec shortComments;
  shortComments.stopComments.pop_back();
  files.emplace_back("stop without latitude", LegacyFileBytes(1.2, kThree, 1, shortLats));
  files.emplace_back("stop without comment", LegacyFileBytes(1.2, kThree, 1, shortComments));
  // In each damaged case reading does not throw, no trip is made, and all three places survive
  // intact.
  for (const auto& [what, bytes] : files) {
    LegacyDocument d;
    ASSERT_NO_THROW(d = Read(bytes)) << what;
    EXPECT_FALSE(d.hasTrip) << what;
    EXPECT_EQ(Trip::StopCount(d.trip), 0) << what;
    ASSERT_EQ(d.places.size(), 4u) << what;
    EXPECT_EQ(d.places[3].Description, "sin nombre") << what;
  }
}

// Stop arrays with bounds at the ends of the 32-bit range, among them one that holds no element
// from index -2147483648: read without wrapping round, refused as a damaged route record.
TEST(LegacyRouteFile, StopArrayBoundsAtTheEndsOfTheRange) {
  const int32_t lowest = std::numeric_limits<int32_t>::min();
  const int32_t highest = std::numeric_limits<int32_t>::max();
  struct Case {
    RecordIO::ArrayDim dim;
    bool trip;  // the record is read: no index from 1 up is asked of the array
  } cases[] = {
      {{0, lowest}, false}, {{1, lowest}, true},     {{0, highest}, false}, {{1, highest}, false},
      {{2, highest}, false}, {{3, highest - 1}, false}, {{2, 2}, false},
  };
  for (const Case& k : cases) {
    LegacyRouteSpec spec;
    spec.stopLonsHeader = k.dim;
    const LegacyDocument d = Read(LegacyFileBytes(1.2, kThree, 1, spec));
    const std::string what = std::to_string(k.dim.count) + " from " + std::to_string(k.dim.lowerBound);
    EXPECT_EQ(d.hasTrip, k.trip) << what;
    EXPECT_EQ(Trip::StopCount(d.trip), 0) << what;
    EXPECT_EQ(d.places.size(), 4u) << what;
  }
  // Bounds that fit and match the other arrays still give their stops.
  LegacyRouteSpec fromOne;
  // Three elements from index 0 match the other stop arrays, so both stops are read.
  fromOne.stopLonsHeader = RecordIO::ArrayDim{3, 0};
  const LegacyDocument d = Read(LegacyFileBytes(1.2, kThree, 1, fromOne));
  ASSERT_TRUE(d.hasTrip);
  EXPECT_EQ(Trip::StopCount(d.trip), 2);
}
