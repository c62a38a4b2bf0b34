// The stored layouts of the route records: every field comes back from its image, the widths
// and the order of the fields are those of the saved-route file, and a damaged image is refused
// before anything is sized from it.
#include "app/route/RouteRecordFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>

#include "app/vehicles/MyVehicles.h"

using namespace RouteRecordFile;
using RecordIO::RecordError;

namespace {

// Every field set, each to its own value, texts with letters outside ASCII.
DirectionItem FullItem(int k) {
  // Each field varies with k where it can, so two items built with different k differ; Load is
  // negative and TollBoothNumber is cast to its 16-bit type.
  DirectionItem d;
  d.Lon = -99.1f - k;
  d.Lat = 19.4f + k;
  d.Km = 12.5 + k;
  d.KmText = "12.50 Kms";
  d.Minutes = 33.25 + k;
  d.MinutesText = "00h:33m";
  d.ItemType = ItemTollBooth;
  d.Instruction = "Caseta Tepotzotlán";
  d.Info = "$ 120.00";
  d.NameKey = "MÉXICO-QUERÉTARO";
  d.KindCode = 8;
  d.NomClass = "ET";
  d.TollBoothNumber = static_cast<int16_t>(300 + k);
  d.Multitag = 1;
  d.StopIndex = k;
  d.TollCost = 120.75;
  d.Load = -3.5;
  return d;
}

// An alert with every field set; k changes Lat and RoadCategory so the rows of a list differ.
RouteAlert FullAlert(int k) {
  RouteAlert a;
  a.Lon = -100.25f;
  a.Lat = 20.5f + k;
  a.Name = "Autopista en Querétaro";
  a.RouteNumber = "57D";
  a.KindCodeText = "0";
  a.NomClass = "A";
  a.AlertText = "Excede peso|Excede largo";
  a.Km = 4.75f;
  a.RoadCategory = 2 + k;
  a.Load = 18.0;
  a.GroupKey = "AUTOPISTA EN QUERÉTARO - A";
  a.KeepOpen = 1;
  return a;
}

// A section with every field set; k changes EndLon, SectionId and Km.
NomSection FullSection(int k) {
  NomSection s;
  s.StartLon = -101.0f;
  s.StartLat = 21.0f;
  s.EndLon = -102.0f - k;
  s.EndLat = 22.0f;
  s.SectionId = "RPD-" + std::to_string(k);
  s.Name = "León - Lagos de Moreno";
  s.OfficialRoute = "45";
  s.RouteNumber = "45D";
  s.Classification = "ET, A";
  s.Compliance = "Excede peso";
  s.StartPlace = "León, Guanajuato";
  s.EndPlace = "Lagos de Moreno, Jalisco";
  s.MaxLoad = 22.5;
  s.Km = 41.25 + k;
  return s;
}

// A result with every field set, where element 0 of each stop, closure and itinerary list is an
// empty entry.
RouteResult FullResult() {
  RouteResult r;
  r.Title = "Tijuana  -  Cancún";
  r.ResultDate = RecordIO::DateToSerial(2026, 3, 14);
  r.Note = "nota";
  // Options get 0.5, 1.5 and so on, so a shifted or swapped entry shows in the comparison.
  for (size_t i = 0; i < r.Options.size(); ++i) r.Options[i] = static_cast<float>(i) + 0.5f;
  // The default vehicle with its plate and one table value changed, so both the vehicle's texts
  // and its T table travel.
  r.Vehicle = MyVehicles::DefaultVehicle();
  r.Vehicle.plate = "ABC-123";
  r.Vehicle.T[100] = 7.25f;
  r.OriginPoint = {-117.03f, 32.52f};
  r.DestinationPoint = {-86.85f, 21.16f};
  r.StopPoints = {{}, {-110.3f, 24.1f}, {-103.3f, 20.6f}};
  r.OriginStayMinutes = 30;
  r.OriginLoad = 10;
  r.OriginUnload = 1;
  r.OriginComment = "andén 3";
  r.OriginName = "Tijuana, Baja California";
  r.DestinationStayMinutes = 45;
  r.DestinationLoad = 2;
  r.DestinationUnload = 9;
  r.DestinationComment = "recibe Álvaro";
  r.DestinationName = "Cancún, Quintana Roo";
  r.StopStayMinutes = {0, 15, 20};
  r.StopLoads = {0, 5, 0};
  r.StopUnloads = {0, 2, 4};
  r.StopComments = {"", "uno", "dos"};
  r.StopNames = {"", "La Paz", "Guadalajara"};
  r.ClosurePoints = {{}, {-99.5f, 19.9f}};
  // The two pieces differ in vertex count, load and ferry flag.
  RoutePiece a{{-117.03f, -116.9f}, {32.52f, 32.4f}, 9, false};
  RoutePiece b{{-110.3f, -109.9f, -109.0f}, {24.1f, 24.5f, 25.8f}, 12, true};
  r.RoutePieces = {a, b};
  r.StopOrderMode = kStopOrderKept;
  r.RouteCalculated = -1;
  r.Stops = 2;
  r.Rests = 3;
  r.FuelStops = 4;
  r.Days = 2.1875;
  r.TotalKm = 4567.125;
  r.LoadedKm = 4000.5;
  r.EmptyKm = 566.625;
  r.TotalKmText = "4,567 Kms";
  r.LoadedKmText = "4,001 Kms";
  r.EmptyKmText = "566.63 Kms";
  r.TotalMinutes = 3150;
  r.DrivingMinutes = 2900;
  r.NonDrivingMinutes = 250;
  r.RestMinutes = 120;
  r.StopMinutes = 110;
  r.FuelMinutes = 20;
  r.TotalTimeText = "52h:30m";
  r.DrivingTimeText = "48h:20m";
  r.NonDrivingTimeText = "04h:10m";
  r.RestTimeText = "02h:00m";
  r.StopTimeText = "01h:50m";
  r.FuelTimeText = "00h:20m";
  r.CostTolls = 1;
  r.CostMaintenance = 2;
  r.CostDepreciation = 3;
  r.CostTyres = 4;
  r.CostFuel = 5;
  r.CostDriver = 6;
  r.CostRests = 7;
  r.CostOther = 8;
  r.CostFixed = 9;
  r.CostTotal = 45;
  for (size_t i = 0; i < r.CostTexts.size(); ++i) r.CostTexts[i] = "$ " + std::to_string(i) + ".00";
  r.Itinerary = {DirectionItem{}, FullItem(1), FullItem(2)};
  return r;
}

// Serializes a result into the byte image that the reader tests take apart.
std::string ImageOf(const RouteResult& r) {
  RecordIO::Writer w;
  WriteRouteResult(w, r);
  return w.bytes();
}

// Reads a T at any byte offset; memcpy is used because the offsets below are not aligned, and the
// bytes are taken in host order.
template <class T>
T At(const std::string& bytes, size_t offset) {
  T v;
  std::memcpy(&v, bytes.data() + offset, sizeof v);
  return v;
}

}  // namespace

TEST(RouteRecordFile, EveryFieldOfTheResultComesBack) {
  const RouteResult r = FullResult();
  RecordIO::Reader in(ImageOf(r));
  const RouteResult back = ReadRouteResult(in);
  // atEnd shows the reader took exactly the bytes written, no more and no fewer.
  EXPECT_TRUE(in.atEnd());
  EXPECT_EQ(back, r);
  // Writing what was read gives the same bytes.
  EXPECT_EQ(ImageOf(back), ImageOf(r));
}

// Alert and section lists are stored as an int32 upper bound followed by rows 1 to n; reading
// restores an empty element 0.
TEST(RouteRecordFile, CompanionArraysComeBackWithAnEmptyElementZero) {
  std::vector<RouteAlert> alerts = {RouteAlert{}, FullAlert(1), FullAlert(2)};
  std::vector<NomSection> sections = {NomSection{}, FullSection(1)};
  RecordIO::Writer w;
  WriteRouteAlerts(w, alerts);
  WriteNomSections(w, sections);
  // The upper bound, then rows 1 to n: element 0 is not stored.
  EXPECT_EQ(At<int32_t>(w.bytes(), 0), 2);
  RecordIO::Reader in(w.bytes());
  EXPECT_EQ(ReadRouteAlerts(in), alerts);
  EXPECT_EQ(ReadNomSections(in), sections);
  EXPECT_TRUE(in.atEnd());

  RecordIO::Writer empty;
  WriteRouteAlerts(empty, {RouteAlert{}});
  // A list holding only element 0 stores just the upper bound 0.
  EXPECT_EQ(empty.bytes(), std::string(4, '\0'));
}

// Each empty record has a fixed width; texts add their bytes to it.
TEST(RouteRecordFile, EmptyRecordsHaveTheirStoredWidths) {
  struct Case {
    const char* record;
    std::function<void(RecordIO::Writer&)> write;
    size_t bytes;
  };
  const Case cases[] = {
      {"DirectionItem", [](RecordIO::Writer& w) { WriteDirectionItem(w, {}); }, 66},
      {"RouteAlert", [](RecordIO::Writer& w) { WriteRouteAlert(w, {}); }, 40},
      {"NomSection", [](RecordIO::Writer& w) { WriteNomSection(w, {}); }, 48},
      {"VehicleProfile", [](RecordIO::Writer& w) { MyVehicles::WriteVehicleRecord(w, {}); }, 410},
      {"RoutePiece", [](RecordIO::Writer& w) { WriteRoutePiece(w, {}); }, 14},
  };
  for (const Case& c : cases) {
    RecordIO::Writer w;
    c.write(w);
    EXPECT_EQ(w.bytes().size(), c.bytes) << c.record;
  }

  // A result as the clearing leaves it, with the default vehicle: every text empty, every list
  // holding its element 0 alone.
  RouteResult cleared;
  cleared.Vehicle = MyVehicles::DefaultVehicle();
  // An empty vehicle takes 410 bytes; the default vehicle's two texts add their lengths.
  const size_t vehicle = 410 + std::strlen("Auto particular") + std::strlen("AUTO PARTICULAR");
  const size_t header = 2 + 4 + 4;  // dimension count, element count, lower bound
  // Each empty text is its 2-byte length and each one-element list is the 10-byte header plus its
  // element: the three double stop arrays take 3 * (10 + 8), the two text arrays 2 * (10 + 2).
  const size_t expected = 2 + 8 + 2 + 64 + vehicle + 8 + 8 + (header + 8)  // up to StopPoints
                          + 3 * 8 + 2 * 2 + 3 * 8 + 2 * 2                   // origin and destination
                          + 3 * (header + 8) + 2 * (header + 2)             // the stop arrays
                          + (header + 8)                                    // ClosurePoints
                          + (header + 14)                                   // RoutePieces
                          + 1 + 2 + 3 * 4 + 4 * 8 + 3 * 2 + 6 * 8 + 6 * 2 + 10 * 8 + 10 * 2  // totals
                          + (header + 66);                                  // Itinerary
  EXPECT_EQ(ImageOf(cleared).size(), expected);
}

TEST(RouteRecordFile, FieldsLieWhereTheFileExpectsThem) {
  RouteResult r;  // no stops: each stop array holds its element 0
  // Options[15] is set alone so its slot stands out among zeros.
  r.Options[15] = 1;
  r.RoutePieces = {RoutePiece{{-99.5f, -99.25f}, {19.5f, 19.25f}, 0, true}};
  r.StopOrderMode = kStopOrderKept;
  r.RouteCalculated = -1;
  const std::string img = ImageOf(r);

  // Options start after a 2-byte empty text, an 8-byte value and another empty text.
  const size_t options = 2 + 8 + 2;
  EXPECT_EQ(At<float>(img, options + 15 * 4), 1.0f);  // 64 bytes of options, reserved entries 0
  for (size_t i = 0; i < 15; ++i) EXPECT_EQ(At<float>(img, options + i * 4), 0.0f);
  // After the 64 bytes of options, the 410-byte empty vehicle and the two 8-byte points comes the
  // StopPoints header.
  const size_t stops = options + 64 + 410 + 16;
  EXPECT_EQ(At<int16_t>(img, stops), 1);      // dimension count
  EXPECT_EQ(At<int32_t>(img, stops + 2), 1);  // element count
  EXPECT_EQ(At<int32_t>(img, stops + 6), 0);  // lower bound
  // Skips StopPoints (10 + 8), origin and destination (3 * 8 + 2 * 2 each), three double stop
  // arrays and two text arrays of one element each, and ClosurePoints (10 + 8).
  const size_t pieces = stops + 18 + 24 + 4 + 24 + 4 + 3 * 18 + 2 * 12 + 18;
  EXPECT_EQ(At<int32_t>(img, pieces + 2), 1);
  // The piece's Lons start after the 10-byte RoutePieces header.
  const size_t lons = pieces + 10;
  EXPECT_EQ(At<int16_t>(img, lons), 1);
  EXPECT_EQ(At<int32_t>(img, lons + 2), 2);
  EXPECT_EQ(At<int32_t>(img, lons + 6), 0);
  EXPECT_EQ(At<float>(img, lons + 10), -99.5f);
  EXPECT_EQ(At<float>(img, lons + 14), -99.25f);
  const size_t ferry = lons + 2 * 18 + 8;  // after Lons, Lats and Load
  EXPECT_EQ(At<int16_t>(img, ferry), -1);  // Boolean true
  // StopOrderMode (1 byte) is followed directly by RouteCalculated (2 bytes).
  EXPECT_EQ(static_cast<uint8_t>(img[ferry + 2]), kStopOrderKept);
  // RouteCalculated lies at an odd offset, right after the one-byte mode, with no padding.
  EXPECT_EQ(At<int16_t>(img, ferry + 3), -1);

  // An item's KindCode is followed directly by the length of NomClass.
  DirectionItem d;
  d.KindCode = 9;
  d.NomClass = "ET";
  RecordIO::Writer w;
  WriteDirectionItem(w, d);
  // Sums the widths of the fields before KindCode in an item whose texts are empty, each such text
  // taking 2 bytes.
  const size_t kind = 4 + 4 + 8 + 2 + 8 + 2 + 4 + 2 + 2 + 2;
  EXPECT_EQ(At<int16_t>(w.bytes(), kind), 9);
  // A text is a 16-bit length followed by its bytes, with no terminator.
  EXPECT_EQ(At<uint16_t>(w.bytes(), kind + 2), 2);
  EXPECT_EQ(w.bytes().substr(kind + 4, 2), "ET");
}

TEST(RouteRecordFile, AListNeverDimensionedIsTheDimensionCountAlone) {
  RoutePiece p;  // the empty piece of a cleared result: no vertices
  RecordIO::Writer w;
  WriteRoutePiece(w, p);
  // Lons and Lats, never dimensioned, are each a 2-byte zero dimension count, so the image opens
  // with 4 zero bytes; the empty piece is 14 bytes in all.
  EXPECT_EQ(w.bytes().substr(0, 4), std::string(4, '\0'));
  RecordIO::Reader in(w.bytes());
  // Reading a zero dimension count gives back the empty lists.
  EXPECT_EQ(ReadRoutePiece(in), p);
}

TEST(RouteRecordFile, DamagedImagesAreRefused) {
  const std::string img = ImageOf(FullResult());
  // Cut anywhere: never a partial record.
  for (size_t cut : {size_t{0}, size_t{1}, img.size() / 3, img.size() / 2, img.size() - 1}) {
    RecordIO::Reader in(img.substr(0, cut));
    EXPECT_THROW(ReadRouteResult(in), RecordError) << "cut at " << cut;
  }

  // Counts far beyond the bytes left are refused before anything is sized.
  auto header = [](int16_t dims, int32_t count, int32_t lowerBound) {
    RecordIO::Writer w;
    w.i16(dims);
    w.i32(count);
    w.i32(lowerBound);
    w.f64(0);
    w.f64(0);
    w.i16(0);
    return w.bytes();
  };
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Each header must be refused: a count beyond the bytes left, a negative count, a lower bound
  // other than 0 and more than one dimension.
  const Case pieces[] = {
      {"huge vertex count", header(1, 2'000'000'000, 0)},
      {"negative count", header(1, -1, 0)},
      {"lower bound 1", header(1, 1, 1)},
      {"two dimensions", header(2, 1, 0)},
  };
  for (const Case& c : pieces) {
    RecordIO::Reader in(c.bytes);
    EXPECT_THROW(ReadRoutePiece(in), RecordError) << c.what;
  }
  RecordIO::Writer alerts;
  // An upper bound of a million alerts with 100 bytes behind it must throw rather than size a
  // million rows.
  alerts.i32(1'000'000);
  alerts.rawBytes(std::string(100, '\0'));
  RecordIO::Reader in(alerts.bytes());
  EXPECT_THROW(ReadRouteAlerts(in), RecordError);
}

// Vehicle values that are NaN or infinite are refused both when read and when written; the largest
// finite float and an ordinary value pass.
TEST(RouteRecordFile, AVehicleWithAValueThatIsNoNumberIsRefused) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    size_t index;
    float value;
    bool read;
  } cases[] = {
      {"rest length NaN", 24, nan, false},
      {"refuelling time NaN", 5, nan, false},
      {"fuel economy infinite", 3, inf, false},
      {"unused value -infinity", 80, -inf, false},
      {"largest single", 24, std::numeric_limits<float>::max(), true},
      {"rest length 0.5", 24, 0.5f, true},
  };
  for (const Case& c : cases) {
    RouteResult r = FullResult();
    // The writer stores no value that is not a number: such a file is made by replacing a marker.
    const float marker = 98765.4f;
    // The marker's four bytes are then found in the image and overwritten with the case's value.
    r.Vehicle.T[c.index] = marker;
    std::string image = ImageOf(r);
    // find takes the first match, so the marker must not occur earlier in the image.
    const size_t at = image.find(std::string(reinterpret_cast<const char*>(&marker), 4));
    ASSERT_NE(at, std::string::npos) << c.what;
    image.replace(at, 4, reinterpret_cast<const char*>(&c.value), 4);
    RecordIO::Reader in(image);
    // A finite value must come back bit for bit; a value that is not a number must throw.
    if (c.read) EXPECT_EQ(ReadRouteResult(in).Vehicle.T[c.index], c.value) << c.what;
    else EXPECT_THROW(ReadRouteResult(in), RecordError) << c.what;
    // Writing the same value directly must also throw when it is not a number.
    r.Vehicle.T[c.index] = c.value;
    if (!c.read) {
      EXPECT_THROW(ImageOf(r), RecordError) << c.what;
    }
  }
}
