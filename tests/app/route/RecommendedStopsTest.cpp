// The off-road legs and the recommended fuel and rest stops: where they are inserted, the times
// and distances they get and give, and their points on the route line.
#include "app/route/RecommendedStops.h"

#include <gtest/gtest.h>

#include "app/map/LabelBitmaps.h"

using namespace RecommendedStops;

namespace {

// Builds one item whose Km and Minutes are running totals from the origin; Load defaults to 7 so
// the tests can check that an inserted stop copies the Load of the item after it.
DirectionItem Item(int32_t type, double km, double minutes, double load = 7) {
  DirectionItem d;
  d.ItemType = type;
  d.Km = km;
  d.Minutes = minutes;
  d.Load = load;
  d.TollBoothNumber = -1;
  return d;
}

// The defaulted == lets EXPECT_EQ compare whole vectors of these, and the operator<< below lets
// gtest print them when they differ.
struct Summary {
  int32_t type;
  double km, minutes;
  bool operator==(const Summary&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Summary& s) {
  return o << "{" << s.type << ", " << s.km << ", " << s.minutes << "}";
}

// Skips element 0, the empty item each itinerary starts with, and rounds to three decimals so an
// interpolated 680/3 km compares equal to 226.667.
std::vector<Summary> Summarise(const RouteResult& r) {
  std::vector<Summary> v;
  for (size_t i = 1; i < r.Itinerary.size(); ++i)
    v.push_back({r.Itinerary[i].ItemType, std::round(r.Itinerary[i].Km * 1000) / 1000,
                 std::round(r.Itinerary[i].Minutes * 1000) / 1000});
  return v;
}

// A straight route line along the equator-free latitude 20, 2000 km long in 20 pieces.
std::vector<RoutePiece> Line() {
  std::vector<RoutePiece> pieces;
  // Kilometres per degree of longitude at latitude 20, inverted and scaled, so each of the 20
  // pieces spans about 100 km and every point has latitude 20.
  const float step = 100.0f / MapView::GreatCircleKm(-100, 20, -99, 20);  // degrees per 100 km
  for (int k = 0; k < 20; ++k)
    pieces.push_back(RoutePiece{{-100 + k * step, -100 + (k + 1) * step}, {20, 20}, 1, false});
  return pieces;
}

// An itinerary of the given items along Line(), and what it should become.
struct Case {
  const char* what;
  std::vector<DirectionItem> items;
  std::vector<Summary> expected;
};

RouteResult OnLine(const std::vector<DirectionItem>& items) {
  RouteResult r;
  // The given items start at index 1, after the empty item at index 0.
  r.Itinerary = {DirectionItem{}};
  r.Itinerary.insert(r.Itinerary.end(), items.begin(), items.end());
  r.RoutePieces = Line();
  return r;
}

}  // namespace

// A stop between two items gets its minutes by interpolating between them, and each item after it
// gains 20 minutes per stop: in the first case the stop at 1500 km lies between 1400 and 1600 km
// at 1500 minutes, plus the earlier 20, giving 1520.
TEST(RecommendedStops, AFuelStopAtEveryMultipleOfTheRange) {
  const Case cases[] = {
      {"items closer than the range",
       {Item(ItemOrigin, 0, 0), Item(ItemRoad, 500, 500), Item(ItemRoad, 1000, 1000), Item(ItemRoad, 1400, 1400),
        Item(ItemDestination, 1600, 1600, 7)},
       {{ItemOrigin, 0, 0}, {ItemRoad, 500, 500}, {ItemFuelStop, 750, 750}, {ItemRoad, 1000, 1020},
        {ItemRoad, 1400, 1420}, {ItemFuelStop, 1500, 1520}, {ItemDestination, 1600, 1640}}},
      {"one gap of two ranges",
       {Item(ItemOrigin, 0, 0), Item(ItemDestination, 1600, 1600, 7)},
       {{ItemOrigin, 0, 0}, {ItemFuelStop, 750, 750}, {ItemFuelStop, 1500, 1520}, {ItemDestination, 1600, 1640}}},
      {"an item at the same distance as the one before",
       {Item(ItemOrigin, 0, 0), Item(ItemRoad, 1600, 1000), Item(ItemDestination, 1600, 1010)},
       {{ItemOrigin, 0, 0}, {ItemFuelStop, 750, 468.75}, {ItemFuelStop, 1500, 957.5}, {ItemRoad, 1600, 1040},
        {ItemDestination, 1600, 1050}}},
      {"a destination exactly at the range needs no stop in front of it",
       {Item(ItemOrigin, 0, 0), Item(ItemDestination, 750, 750)},
       {{ItemOrigin, 0, 0}, {ItemDestination, 750, 750}}},
      {"an item exactly at the range, the destination past it",
       {Item(ItemOrigin, 0, 0), Item(ItemRoad, 750, 700), Item(ItemDestination, 800, 760)},
       {{ItemOrigin, 0, 0}, {ItemRoad, 750, 700}, {ItemFuelStop, 750, 700}, {ItemDestination, 800, 780}}},
  };
  // The last two cases differ: an item exactly at 750 km is followed by a stop at its 700 minutes,
  // while a destination exactly at 750 km gets none.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    RouteResult r = OnLine(k.items);
    r.Vehicle.T[4] = 400;   // litres
    r.Vehicle.T[3] = 2.5f;  // km per litre: a range of 750 km
    r.Vehicle.T[5] = 20;    // refuelling minutes
    // Placement follows insertion; the checks below expect each fuel stop on the line at latitude
    // 20 afterwards.
    InsertFuelStops(r);
    PlaceRecommendedStops(r);
    EXPECT_EQ(Summarise(r), k.expected);
    for (const DirectionItem& d : r.Itinerary) {
      if (d.ItemType != ItemFuelStop) continue;
      EXPECT_EQ(d.Instruction, "Parada en gasolinera recomendada");
      EXPECT_EQ(d.NameKey, d.Instruction);
      EXPECT_EQ(d.NomClass, "N.C.");
      EXPECT_EQ(d.KindCode, 1);
      EXPECT_EQ(d.TollBoothNumber, -1);
      EXPECT_FALSE(d.MinutesText.empty());
      EXPECT_EQ(d.Load, 7);  // that of the next item that was there
      EXPECT_NE(d.Lon, 0);   // on the line, never at (0, 0)
      EXPECT_EQ(d.Lat, 20);
    }
  }
}

// Each pair leaves no usable stop: no tank, no consumption, a negative tank, or a range of 0.6 km;
// with T[23] at 0 there is no rest interval either, so neither insertion may change the itinerary.
TEST(RecommendedStops, NoStopWithoutARangeOrAnInterval) {
  for (auto [tank, consumption] : {std::pair{0.0f, 2.5f}, {400.0f, 0.0f}, {0.6f, 1.0f}, {-400.0f, 2.5f}}) {
    RouteResult r;
    r.Vehicle.T[4] = tank;
    r.Vehicle.T[3] = consumption;
    r.Vehicle.T[23] = 0;
    r.Itinerary = {DirectionItem{}, Item(ItemOrigin, 0, 0), Item(ItemDestination, 5000, 5000)};
    const auto before = r.Itinerary;
    InsertFuelStops(r);
    InsertRestStops(r);
    EXPECT_EQ(r.Itinerary, before) << tank << " " << consumption;
  }
}

// In the second case the road item's 900 km in 1000 minutes give 0.9 km a minute, so the rest due
// at 240 minutes lies 180 minutes on, at 100 + 162 = 262 km, and the four rests add 4 × 30 minutes
// to the destination's 1060, making 1180.
TEST(RecommendedStops, ARestAfterEachIntervalOfDriving) {
  // Rests every 4 hours of driving, 30 minutes each; the origin's stay is 60, the stop's 120.
  const Case cases[] = {
      {"a rest due before a stop leaves the stop's stay out",
       {Item(ItemOrigin, 0, 0), Item(ItemRoad, 80, 100), Item(ItemStop, 300, 400), Item(ItemDestination, 600, 800)},
       {{ItemOrigin, 0, 0}, {ItemRoad, 80, 100}, {ItemRestStop, 226.667, 300}, {ItemStop, 300, 430},
        {ItemRestStop, 495, 690}, {ItemDestination, 600, 860}}},
      {"one gap of several intervals",
       {Item(ItemOrigin, 0, 0), Item(ItemRoad, 100, 60), Item(ItemDestination, 1000, 1060)},
       {{ItemOrigin, 0, 0}, {ItemRoad, 100, 60}, {ItemRestStop, 262, 240}, {ItemRestStop, 478, 510},
        {ItemRestStop, 694, 780}, {ItemRestStop, 910, 1050}, {ItemDestination, 1000, 1180}}},
      {"a ferry's time is no driving",
       {Item(ItemOrigin, 0, 0), Item(ItemFerry, 100, 100), Item(ItemRoad, 150, 400), Item(ItemDestination, 300, 500)},
       {{ItemOrigin, 0, 0}, {ItemFerry, 100, 100}, {ItemRoad, 150, 400}, {ItemDestination, 300, 500}}},
      {"two intervals before an item at the same time as the next",
       {Item(ItemOrigin, 0, 0), Item(ItemRoad, 600, 600), Item(ItemRoad, 700, 600), Item(ItemDestination, 800, 700)},
       {{ItemOrigin, 0, 0}, {ItemRestStop, 240, 240}, {ItemRestStop, 480, 510}, {ItemRoad, 600, 660},
        {ItemRoad, 700, 660}, {ItemDestination, 800, 760}}},
      {"a rest due a fraction of a minute before an item comes after it",
       {Item(ItemOrigin, 0, 0), Item(ItemRoad, 316.9, 240.3), Item(ItemDestination, 400, 300)},
       {{ItemOrigin, 0, 0}, {ItemRoad, 316.9, 240.3}, {ItemRestStop, 316.9, 240.3}, {ItemDestination, 400, 330}}},
  };
  // The ferry case stays under the 4-hour interval because the 300 minutes after the ferry item
  // are not driving: 100 before it and 100 after the road item make only 200.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    RouteResult r = OnLine(k.items);
    r.Vehicle.T[23] = 4;
    r.Vehicle.T[24] = 0.5f;
    // The stays depend on the case's description: only a case whose text contains "stop's" gets
    // the origin's 60 minutes, so renaming it changes its set-up.
    const bool stays = std::string(k.what).find("stop's") != std::string::npos;
    r.OriginStayMinutes = stays ? 60 : 0;
    r.StopStayMinutes = {0, 120};
    InsertRestStops(r);
    PlaceRecommendedStops(r);
    EXPECT_EQ(Summarise(r), k.expected);
    for (const DirectionItem& d : r.Itinerary)
      if (d.ItemType == ItemRestStop) {
        EXPECT_EQ(d.Instruction, "Parada de descanso recomendada");
        EXPECT_NE(d.Lon, 0);
        EXPECT_EQ(d.Load, 7);
      }
  }
}

// The origin and destination points lie off the line's ends; the legs d and l to them are timed at
// 75 km/h, d shifting each item after the origin, d + l the destination and the totals, while the
// origin stays at 0.
TEST(RecommendedStops, OffRoadLegsReachTheItemsAfterTheOrigin) {
  RouteResult r;
  r.OriginPoint = {-100.5f, 20};
  r.DestinationPoint = {-98, 20.5f};
  r.RoutePieces = {RoutePiece{{-100, -99}, {20, 20}, 4, false}, RoutePiece{{-99, -98}, {20, 20}, 0, false}};
  r.Itinerary = {DirectionItem{}, Item(ItemOrigin, 0, 0), Item(ItemRoad, 50, 40), Item(ItemDestination, 200, 150)};
  r.TotalKm = 200;
  r.LoadedKm = 100;
  r.EmptyKm = 100;
  const double d = MapView::GreatCircleKm(-100.5f, 20, -100, 20), l = MapView::GreatCircleKm(-98, 20.5f, -98, 20);
  const double minutes = AddOffRoadLegs(r);
  EXPECT_DOUBLE_EQ(minutes, (d + l) / 75 * 60);
  EXPECT_EQ(r.Itinerary[1].Km, 0);
  EXPECT_EQ(r.Itinerary[1].Minutes, 0);
  EXPECT_DOUBLE_EQ(r.Itinerary[2].Km, 50 + d);
  EXPECT_DOUBLE_EQ(r.Itinerary[2].Minutes, 40 + d / 75 * 60);
  EXPECT_DOUBLE_EQ(r.Itinerary[3].Km, 200 + d + l);
  EXPECT_DOUBLE_EQ(r.Itinerary[3].Minutes, 150 + (d + l) / 75 * 60);
  EXPECT_DOUBLE_EQ(r.TotalKm, 200 + d + l);
  EXPECT_DOUBLE_EQ(r.LoadedKm, 100 + d);  // the first piece is loaded, the last is not
  EXPECT_DOUBLE_EQ(r.EmptyKm, 100 + l);
  EXPECT_EQ(r.Itinerary[0], DirectionItem{});

  // Without a route line nothing is added, and element 0 stays empty.
  RouteResult none;
  none.Itinerary = {DirectionItem{}};
  EXPECT_EQ(AddOffRoadLegs(none), 0);
  EXPECT_EQ(none.Itinerary, std::vector<DirectionItem>(1));
}

// Each expected point is the midpoint of the segment holding the distance: at 2.5 segments the
// first piece covers 0 to 1, the ferry adds nothing, -98 to -97 covers 1 to 2 and -97 to -96
// covers 2 to 3, so the point is -96.5.
TEST(RecommendedStops, PointsOnTheRouteLine) {
  const std::vector<RoutePiece> line = {RoutePiece{{-100, -99}, {20, 20}, 0, false},
                                        RoutePiece{{-99, -98}, {20, 20}, 0, true},
                                        RoutePiece{{-98, -97, -96}, {20, 20, 20}, 0, false}};
  const double seg = MapView::GreatCircleKm(-100, 20, -99, 20);
  struct Case {
    double km;
    LonLatPoint at;
  } cases[] = {
      {seg / 2, {-99.5f, 20}},
      {0, {-99.5f, 20}},                  // the start lies on the first segment
      {seg, {-97.5f, 20}},                // on a vertex: the segment that starts there; the ferry has no length
      {seg * 2.5, {-96.5f, 20}},
      {seg * 10, {-96, 20}},              // beyond the end: the end of the line
  };
  for (const Case& k : cases) EXPECT_EQ(PointAtDistance(line, k.km), k.at) << k.km;
  // A piece without points yields (0, 0), the point the stop tests rule out by checking that a
  // placed stop's Lon is not 0.
  EXPECT_EQ(PointAtDistance({RoutePiece{}}, 5), (LonLatPoint{0, 0}));
}
