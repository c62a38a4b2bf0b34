#include "app/places/SavedRouteFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "app/route/RouteRecordFile.h"
#include "tests/app/places/RouteFileFixtures.h"

using namespace SavedRouteFile;
using RecordIO::Reader;
using RecordIO::RecordError;
using RecordIO::Writer;

namespace {

std::string SampleFile() {
  const RouteResult route = placestest::SampleRoute();
  const auto alerts = placestest::SampleAlerts();
  const auto sections = placestest::SampleSections();
  const HeldRoute held{route, alerts, sections};
  return FormatDocument(placestest::SamplePlaces(), &held);
}

RouteDocument Read(const std::string& bytes) {
  Reader r(bytes);
  EXPECT_EQ(r.f64(), kVersion);
  return ReadDocument(r);
}

// A file made by hand: version, a place count and that many places, then whatever follows.
std::string Hand(int32_t places, const std::function<void(Writer&)>& rest = {}) {
  Writer w;
  w.f64(kVersion);
  w.i32(places);
  for (int32_t i = 0; i < places; ++i) WritePlace(w, {-99.f, 19.f, 1, "p", "P", "", "0", 1});
  if (rest) rest(w);
  return w.bytes();
}

// A route section with the sample result and the given alert and section counts; an alert or
// section record is written for each positive count.
std::function<void(Writer&)> RouteWith(int32_t alerts, int32_t sections) {
  return [=](Writer& w) {
    w.i32(1);
    RouteRecordFile::WriteRouteResult(w, placestest::SampleRoute());
    w.i32(alerts);
    for (int32_t i = 0; i < alerts; ++i) RouteRecordFile::WriteRouteAlert(w, {});
    w.i32(sections);
    for (int32_t i = 0; i < sections; ++i) RouteRecordFile::WriteNomSection(w, {});
  };
}

}  // namespace

TEST(SavedRouteFile, AnEmptyDocumentIsSixteenBytes) {
  const std::string bytes = FormatDocument(MyLocations::SavedLocationList(1), nullptr);
  ASSERT_EQ(bytes.size(), kEmptyDocumentBytes);
  EXPECT_EQ(kEmptyDocumentBytes, 16u);
  double version;
  std::memcpy(&version, bytes.data(), 8);
  EXPECT_EQ(version, 4.0);
  EXPECT_EQ(bytes.substr(8), std::string(8, '\0'));  // no places, route flag 0
  const RouteDocument d = Read(bytes);
  EXPECT_EQ(d.places.size(), 1u);
  EXPECT_EQ(d.routeFlag, 0);
}

TEST(SavedRouteFile, EveryFieldComesBackAsItWasWritten) {
  const RouteDocument d = Read(SampleFile());
  EXPECT_EQ(d.places, placestest::SamplePlaces());  // the deleted slot 2 keeps its number and fields
  EXPECT_EQ(d.routeFlag, 1);
  EXPECT_EQ(d.result, placestest::SampleRoute());
  EXPECT_EQ(d.alerts, placestest::SampleAlerts());
  EXPECT_EQ(d.sections, placestest::SampleSections());
}

TEST(SavedRouteFile, TextsAreSixteenBitLengthsAndSingleBytes) {
  const std::string bytes = SampleFile();
  // Place 4's description: 300 characters stored as the length 300 and 300 bytes.
  Reader r(bytes);
  r.f64();
  r.i32();
  for (int i = 0; i < 3; ++i) ReadPlace(r);
  r.skip(12);
  r.str();  // name
  r.str();  // key
  const size_t at = r.position();
  uint16_t length;
  std::memcpy(&length, bytes.data() + at, 2);
  EXPECT_EQ(length, 300);
  EXPECT_EQ(bytes.substr(at + 2, 5), "L\xEDnea");  // Windows-1252
  // An empty text is its length alone: a place with empty texts takes 21 bytes.
  Writer w;
  WritePlace(w, {});
  EXPECT_EQ(w.bytes().size(), kEmptyPlaceBytes);
  EXPECT_EQ(kEmptyPlaceBytes, 21u);
}

TEST(SavedRouteFile, AFileCutShortAnywhereIsRefused) {
  const std::string bytes = SampleFile();
  for (size_t n = 8; n < bytes.size(); ++n) {
    Reader r(bytes.substr(0, n));
    r.f64();
    EXPECT_THROW(ReadDocument(r), RecordError) << "cut at " << n << " of " << bytes.size();
  }
}

TEST(SavedRouteFile, CountsAreBoundedOrRefusedNeverReadFromAShiftedPosition) {
  struct Case {
    const char* what;
    std::string bytes;
    bool refused;
    size_t alerts = 1, sections = 1;
  } cases[] = {
      {"negative place count", Hand(-1), true},
      {"place count beyond the bytes", Hand(3).replace(8, 4, std::string("\x20\xA1\x07\x00", 4)), true},  // 500,000
      {"place count over the limit", Hand(kMaxPlaces + 1, [](Writer& w) { w.i32(0); }), true},
      {"alerts over the limit", Hand(0, RouteWith(kMaxAlerts + 1, 0)), true},
      {"sections over the limit", Hand(0, RouteWith(0, kMaxSections + 1)), true},
      {"negative alert and section counts read none", Hand(1, RouteWith(-5, -1)), false},
      {"alerts and sections at the limit", Hand(0, RouteWith(kMaxAlerts, 2)), false, kMaxAlerts + 1, 3},
  };
  for (const Case& c : cases) {
    Reader r(c.bytes);
    r.f64();
    if (c.refused) {
      EXPECT_THROW(ReadDocument(r), RecordError) << c.what;
      continue;
    }
    RouteDocument d;
    ASSERT_NO_THROW(d = ReadDocument(r)) << c.what;
    EXPECT_EQ(d.alerts.size(), c.alerts) << c.what;
    EXPECT_EQ(d.sections.size(), c.sections) << c.what;
  }
  // An alert count that the bytes left cannot hold.
  std::string big = Hand(0, RouteWith(0, 0));
  big.replace(big.size() - 8, 4, std::string("\x00\x00\x01\x00", 4));  // 65,536 alerts claimed
  Reader r(big);
  r.f64();
  EXPECT_THROW(ReadDocument(r), RecordError);
}

TEST(SavedRouteFile, OnlyRouteFlagOneReadsARouteAndTrailingBytesAreIgnored) {
  for (int32_t flag : {0, 2, -1}) {
    const RouteDocument d = Read(Hand(2, [flag](Writer& w) {
      w.i32(flag);
      w.rawBytes("whatever follows");
    }));
    EXPECT_EQ(d.places.size(), 3u) << flag;
    EXPECT_EQ(d.routeFlag, flag);
    EXPECT_EQ(d.result, RouteResult{}) << flag;
  }
  const RouteDocument d = Read(SampleFile() + "tail");
  EXPECT_EQ(d.sections, placestest::SampleSections());
}

TEST(SavedRouteFile, AMergeReadsOnlyThePlaces) {
  struct Case {
    std::string bytes;
    size_t places;
  } cases[] = {
      {SampleFile(), 6},
      {Hand(-3), 1},  // a negative count adds nothing
      {Hand(2, [](Writer& w) { w.rawBytes("no route flag needed"); }), 3},
      {Hand(kMaxPlaces + 1), kMaxPlaces + 1},  // one place more than the maximum: the first kMaxPlaces
  };
  for (const Case& c : cases) {
    Reader r(c.bytes);
    r.f64();
    EXPECT_EQ(ReadMergedPlaces(r).size(), c.places);
  }
  Reader cut(SampleFile().substr(0, 60));
  cut.f64();
  EXPECT_THROW(ReadMergedPlaces(cut), RecordError);
}
