/*
 * Tests the saved route document, which holds a version, a place list, a route flag and, for flag
 * 1, a route result, its alerts and its sections. FormatDocument writes the document, and a route
 * is written only when a HeldRoute is given. ReadDocument must be called after the caller has
 * already read the leading version double. The helpers build three kinds of input: well-formed
 * sample files, small files written by hand, and files with one number damaged. The checks cover
 * round trips, byte layout, cut-short files, count limits, route flag handling, place-only merges,
 * and the range checks that the writer and the reader share.
 */
#include "app/places/SavedRouteFile.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "app/route/RouteRecordFile.h"
#include "tests/app/places/RouteFileFixtures.h"

using namespace SavedRouteFile;
using RecordIO::Reader;
using RecordIO::RecordError;
using RecordIO::Writer;

namespace {

// Passing the held route makes FormatDocument write route flag 1 followed by the sample result,
// alerts and sections.
std::string SampleFile() {
  const RouteResult route = placestest::SampleRoute();
  const auto alerts = placestest::SampleAlerts();
  const auto sections = placestest::SampleSections();
  const HeldRoute held{route, alerts, sections};
  return FormatDocument(placestest::SamplePlaces(), &held);
}

// Reads the version double first and checks it, because ReadDocument starts at the place count.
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
  // The place's values only need to be readable; a zero or negative count writes no records but
  // keeps the count as given.
  for (int32_t i = 0; i < places; ++i) WritePlace(w, {-99.f, 19.f, 1, "p", "P", "", "0", 1});
  if (rest) rest(w);
  return w.bytes();
}

// A route section with the sample result and the given alert and section counts; an alert or
// section record is written for each positive count.
std::function<void(Writer&)> RouteWith(int32_t alerts, int32_t sections) {
  // The counts are captured by value so the writer can run after RouteWith has returned.
  return [=](Writer& w) {
    // Route flag 1, so the reader goes on to the route result and the two counts.
    w.i32(1);
    RouteRecordFile::WriteRouteResult(w, placestest::SampleRoute());
    w.i32(alerts);
    // Counts are written as given; a negative count runs no loop and so writes no records.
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
  // The version is the first 8 bytes, copied out in the machine's byte order.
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
  // Skips the version, then the place count, then the first three places, so the reader stands at
  // place 4.
  r.f64();
  r.i32();
  for (int i = 0; i < 3; ++i) ReadPlace(r);
  // Skips the 12 bytes that come before place 4's texts.
  r.skip(12);
  r.str();  // name
  r.str();  // key
  const size_t at = r.position();
  uint16_t length;
  // The text length is 16 bits, read at the reader's position before the text bytes.
  std::memcpy(&length, bytes.data() + at, 2);
  EXPECT_EQ(length, 300);
  // The í is the single byte 0xED, not a two-byte UTF-8 sequence.
  EXPECT_EQ(bytes.substr(at + 2, 5), "L\xEDnea");  // Windows-1252
  // An empty text is its length alone: a place with empty texts takes 21 bytes.
  Writer w;
  WritePlace(w, {});
  EXPECT_EQ(w.bytes().size(), kEmptyPlaceBytes);
  EXPECT_EQ(kEmptyPlaceBytes, 21u);
}

TEST(SavedRouteFile, AFileCutShortAnywhereIsRefused) {
  const std::string bytes = SampleFile();
  // Every prefix from the version alone (8 bytes) up to one byte short of the whole file must
  // throw, not return a partial document.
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
  // The version is read in the loop body because Case bytes come from Hand, which writes it first.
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
  // With no alert or section records, the last 8 bytes are the alert count and then the section
  // count; only the alert count is overwritten.
  big.replace(big.size() - 8, 4, std::string("\x00\x00\x01\x00", 4));  // 65,536 alerts claimed
  Reader r(big);
  r.f64();
  EXPECT_THROW(ReadDocument(r), RecordError);
}

TEST(SavedRouteFile, OnlyRouteFlagOneReadsARouteAndTrailingBytesAreIgnored) {
  // Any flag other than 1 ends the document, so the bytes after it are never read as a route.
  for (int32_t flag : {0, 2, -1}) {
    const RouteDocument d = Read(Hand(2, [flag](Writer& w) {
      w.i32(flag);
      w.rawBytes("whatever follows");
    }));
    // Two hand-written places plus the leading entry make 3.
    EXPECT_EQ(d.places.size(), 3u) << flag;
    EXPECT_EQ(d.routeFlag, flag);
    EXPECT_EQ(d.result, RouteResult{}) << flag;
  }
  // Bytes after a complete route are also ignored.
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
    // Unlike ReadDocument, a place count over kMaxPlaces is not refused here: the first kMaxPlaces
    // places plus the leading entry come back.
    EXPECT_EQ(ReadMergedPlaces(r).size(), c.places);
  }
  // A 60-byte prefix ends inside the place records, so even a places-only read throws.
  Reader cut(SampleFile().substr(0, 60));
  cut.f64();
  EXPECT_THROW(ReadMergedPlaces(cut), RecordError);
}

namespace {

using Alerts = std::vector<RouteAlert>;
using Sections = std::vector<NomSection>;

// One number of a stored route, set on the sample document.
struct Field {
  const char* name;
  // Writes the given double into one number of the route, its alerts or its sections, all held as
  // copies of the samples.
  std::function<void(RouteResult&, Alerts&, Sections&, double)> set;
  bool single = false;  // stored as a single
};

// Formats the sample document after change has been applied to copies of the samples. A value the
// writer refuses makes this throw RecordError.
std::string Image(const std::function<void(RouteResult&, Alerts&, Sections&)>& change) {
  RouteResult r = placestest::SampleRoute();
  Alerts a = placestest::SampleAlerts();
  Sections s = placestest::SampleSections();
  change(r, a, s);
  const HeldRoute held{r, a, s};
  return FormatDocument(placestest::SamplePlaces(), &held);
}

// The image with field set to a marker whose bytes are then replaced by value's: the writer
// stores no such value, so the damaged file is made by hand.
std::string Spoiled(const Field& f, double value) {
  // The marker is written through the normal writer, so its stored bytes can then be found and
  // swapped for the value's bytes.
  const double marker = f.single ? 123.4567f : 7654.321;
  std::string bytes = Image([&](RouteResult& r, Alerts& a, Sections& s) { f.set(r, a, s, marker); });
  std::string from, to;
  if (f.single) {
    const float m = static_cast<float>(marker);
    // A double beyond the singles stands for the largest single of its sign.
    const float v = std::isnan(value) || std::isinf(value) ? static_cast<float>(value)
                    : std::fabs(value) > FLT_MAX       ? std::copysign(FLT_MAX, static_cast<float>(value))
                                                       : static_cast<float>(value);
    from.assign(reinterpret_cast<const char*>(&m), 4);
    to.assign(reinterpret_cast<const char*>(&v), 4);
  } else {
    from.assign(reinterpret_cast<const char*>(&marker), 8);
    to.assign(reinterpret_cast<const char*>(&value), 8);
  }
  // The marker must occur exactly once, or the replacement could damage a different field.
  const size_t at = bytes.find(from);
  EXPECT_NE(at, std::string::npos) << f.name;
  EXPECT_EQ(bytes.find(from, at + 1), std::string::npos) << f.name << ": the marker is not unique";
  if (at != std::string::npos) bytes.replace(at, from.size(), to);
  return bytes;
}

// The casts to void silence unused-parameter warnings, because each expression uses only one of
// the three containers.
#define FIELD(name, expr)                                     \
  {name, [](RouteResult& r, Alerts& a, Sections& s, double v) { \
     (void)r, (void)a, (void)s;                                 \
     expr = v;                                                  \
   }}
// Same as FIELD but narrows the value to float, matching a field stored as a single.
#define SINGLE(name, expr)                                      \
  {name,                                                        \
   [](RouteResult& r, Alerts& a, Sections& s, double v) {       \
     (void)r, (void)a, (void)s;                                 \
     expr = static_cast<float>(v);                              \
   },                                                           \
   true}

// Every number of the route that is not a position (those have their own check).
const Field kFields[] = {
    FIELD("date", r.ResultDate),
    SINGLE("option 0", r.Options[0]),
    SINGLE("speed option", r.Options[OptSpeedStep]),
    SINGLE("option 15", r.Options[15]),
    FIELD("origin stay", r.OriginStayMinutes),
    FIELD("origin load", r.OriginLoad),
    FIELD("origin unload", r.OriginUnload),
    FIELD("destination stay", r.DestinationStayMinutes),
    FIELD("destination load", r.DestinationLoad),
    FIELD("destination unload", r.DestinationUnload),
    FIELD("stop stay", r.StopStayMinutes[1]),
    FIELD("stop load", r.StopLoads[1]),
    FIELD("stop unload", r.StopUnloads[1]),
    FIELD("piece load", r.RoutePieces[1].Load),
    FIELD("days", r.Days),
    FIELD("total km", r.TotalKm),
    FIELD("loaded km", r.LoadedKm),
    FIELD("empty km", r.EmptyKm),
    FIELD("total minutes", r.TotalMinutes),
    FIELD("driving minutes", r.DrivingMinutes),
    FIELD("not driving minutes", r.NonDrivingMinutes),
    FIELD("rest minutes", r.RestMinutes),
    FIELD("stop minutes", r.StopMinutes),
    FIELD("fuel minutes", r.FuelMinutes),
    FIELD("toll cost", r.CostTolls),
    FIELD("maintenance cost", r.CostMaintenance),
    FIELD("depreciation cost", r.CostDepreciation),
    FIELD("tyre cost", r.CostTyres),
    FIELD("fuel cost", r.CostFuel),
    FIELD("driver cost", r.CostDriver),
    FIELD("rest cost", r.CostRests),
    FIELD("other cost", r.CostOther),
    FIELD("fixed cost", r.CostFixed),
    FIELD("total cost", r.CostTotal),
    FIELD("item km", r.Itinerary[2].Km),
    FIELD("item minutes", r.Itinerary[2].Minutes),
    FIELD("item toll", r.Itinerary[2].TollCost),
    FIELD("item load", r.Itinerary[2].Load),
    SINGLE("alert km", a[1].Km),
    FIELD("alert load", a[1].Load),
    FIELD("section load", s[1].MaxLoad),
    FIELD("section km", s[1].Km),
};

#undef FIELD
#undef SINGLE

}  // namespace

// A number that is not one, or beyond what its field can hold, refuses the file; the writer
// refuses it the same way, so no file is saved that would not open.
TEST(SavedRouteFile, EveryNumberOfTheRouteIsCheckedWhereItIsRead) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  for (const Field& f : kFields) {
    // 1e19 is finite and within single range, so it tests the field's own limit rather than the
    // storage type.
    for (double bad : {nan, inf, -inf, 1e300, -1e300, 1e19}) {
      SCOPED_TRACE(std::string(f.name) + " " + std::to_string(bad));
      Reader r(Spoiled(f, bad));
      r.f64();
      EXPECT_THROW(ReadDocument(r), RecordError);
      // 1e300 and -1e300 cannot be put into a single field, so only the reader side is checked for
      // them.
      if (f.single && std::fabs(bad) > FLT_MAX && std::isfinite(bad)) continue;  // no single holds it
      EXPECT_THROW(Image([&](RouteResult& rr, Alerts& a, Sections& s) { f.set(rr, a, s, bad); }), RecordError);
    }
  }
}

TEST(SavedRouteFile, NumbersAtTheEdgesOfTheirRangesSaveAndOpen) {
  const double amount = RecordIO::kMaxAmount;
  for (const Field& f : kFields) {
    const bool date = std::string(f.name) == "date";
    const bool option = std::string(f.name).find("option") != std::string::npos;
    // The option range ±32767 and the date range come from the constants used below; every other
    // field is checked at ±kMaxAmount.
    const bool length = std::string(f.name) == "alert km";  // never below 0: the alerts list sums it
    const std::pair<double, double> edges = date     ? std::pair{RecordIO::kFirstDate, RecordIO::kLastDate}
                                            : option ? std::pair{-32767.0, 32767.0}
                                            : length ? std::pair{0.0, amount}
                                                     : std::pair{-amount, amount};
    for (double v : {edges.first, edges.second}) {
      SCOPED_TRACE(std::string(f.name) + " " + std::to_string(v));
      std::string bytes;
      // Each edge value must get through the writer's checks as well as the reader's.
      ASSERT_NO_THROW(bytes = Image([&](RouteResult& r, Alerts& a, Sections& s) { f.set(r, a, s, v); }));
      RouteDocument d;
      ASSERT_NO_THROW(d = Read(bytes));
      // Writing the read document again must give identical bytes, which shows the edge values
      // survived the round trip unchanged.
      const HeldRoute held{d.result, d.alerts, d.sections};
      EXPECT_EQ(FormatDocument(d.places, &held), bytes);
    }
  }
}
