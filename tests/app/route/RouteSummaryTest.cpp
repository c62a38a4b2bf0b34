// The route summary's texts, counts and times, and the captions the results tab shows.
#include "app/route/RouteSummary.h"

#include <gtest/gtest.h>

#include <limits>

#include "app/route/ResultDisplay.h"
#include "app/route/ResultTexts.h"
#include "tests/app/route/ResultsTestSupport.h"

using resultstest::Local;

namespace {

// Only ItemType is set; the tests use these items just for their kind.
DirectionItem Item(int32_t type) {
  DirectionItem d;
  d.ItemType = type;
  return d;
}

// A trip with two stops, stays of 30 (origin), 45 and 15 (stops) and 10 minutes (destination),
// whose itinerary holds two rest stops and one fuel stop.
RouteResult Trip() {
  RouteResult r;
  // The spaces around the origin name are expected to be trimmed: the title reads "Monterrey  -
  // Saltillo" and the origin caption "Monterrey".
  r.OriginName = "  Monterrey ";
  r.DestinationName = "Saltillo";
  r.OriginStayMinutes = 30;
  r.DestinationStayMinutes = 10;
  // Index 0 of the stop points, names and stays is an empty slot; the stops sit at 1 and 2, so
  // their stays of 45 and 15 count and the expected stop count is 2.
  r.StopPoints = {{}, {-100, 25}, {-101, 25}};
  r.StopNames = {"", "Puebla", "Tula"};
  r.StopStayMinutes = {0, 45, 15};
  r.Vehicle.T[24] = 0.5f;  // rest length, hours
  r.Vehicle.T[5] = 20;     // refuelling minutes
  // The itinerary also starts with an empty item; its two rest stops and one fuel stop give Rests
  // 2 and FuelStops 1, and at 30 and 20 minutes each they make 60 rest and 20 fuel minutes.
  r.Itinerary = {DirectionItem{}, Item(ItemOrigin), Item(ItemRestStop), Item(ItemStop), Item(ItemFuelStop),
                 Item(ItemRestStop), Item(ItemStop), Item(ItemDestination)};
  return r;
}

}  // namespace

// Distances under a thousand keep two decimals and larger ones are whole kilometres with
// separators, 999.5 already showing as "1,000 Kms"; money keeps two decimals in every case. Halves
// go to the even digit: 0.125 gives 0.12, 0.375 gives 0.38, 2.5 gives 2; a tiny negative amount
// shows as "$ 0.00".
TEST(RouteSummary, DistanceAndMoneyTexts) {
  struct Case {
    double value;
    const char* distance;
    const char* money;
  };
  const Case cases[] = {
      {999, "999.00 Kms", "$ 999.00"},        {999.5, "1,000 Kms", "$ 999.50"},
      {1234.56, "1,235 Kms", "$ 1,234.56"},   {0.125, "0.12 Kms", "$ 0.12"},
      {2.5, "2.50 Kms", "$ 2.50"},            {1000.5, "1,000 Kms", "$ 1,000.50"},
      {0, "0.00 Kms", "$ 0.00"},              {1234567.891, "1,234,568 Kms", "$ 1,234,567.89"},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(ResultTexts::DistanceText(k.value), Local(k.distance)) << k.value;
    EXPECT_EQ(ResultTexts::MoneyText(k.value), Local(k.money)) << k.value;
  }
  EXPECT_EQ(ResultTexts::MoneyText(-0.001), Local("$ 0.00"));
  EXPECT_EQ(ResultTexts::RoundTo(0.375, 2), 0.38);
  EXPECT_EQ(ResultTexts::RoundTo(2.5, 0), 2);
}

// A loaded length of 100.4 over a 100 km total is clamped to 100, leaving 0 empty; the later split
// of 40 makes the empty part 60 from the same total.
TEST(RouteSummary, LoadedKmAboveTheTotalCountAsAllOfIt) {
  RouteResult r;
  r.TotalKm = 100;
  RouteSummary::SplitLoadedKm(r, 100.4);
  EXPECT_EQ(r.LoadedKm, 100);
  EXPECT_EQ(r.EmptyKm, 0);
  EXPECT_EQ(r.LoadedKmText, Local("100.00 Kms"));
  EXPECT_EQ(r.EmptyKmText, Local("0.00 Kms"));
  RouteSummary::SplitLoadedKm(r, 40);
  EXPECT_EQ(r.EmptyKm, 60);
  EXPECT_EQ(r.TotalKmText, Local("100.00 Kms"));
}

TEST(RouteSummary, TitleCountsAndTimes) {
  RouteResult r = Trip();
  r.DrivingMinutes = 700;  // the engine's time, the 100 minutes of stays included
  RouteSummary::TitleAndCounts(r, 45000, true, true);
  EXPECT_EQ(r.Title, "Monterrey  -  Saltillo");
  EXPECT_EQ(r.ResultDate, 45000);
  EXPECT_EQ(r.Stops, 2);
  EXPECT_EQ(r.Rests, 2);
  EXPECT_EQ(r.FuelStops, 1);
  // Stays add up to 30 + 45 + 15 + 10 = 100 minutes. Driving is 700 less those 100 plus the 12
  // passed in, 612; the total adds the stays, 60 of rests and 20 of fuel, 792, which is 0.55 of a
  // 1440-minute day.
  RouteSummary::Times(r, 12, true, true);
  EXPECT_EQ(r.StopMinutes, 100);
  EXPECT_EQ(r.DrivingMinutes, 612);
  EXPECT_EQ(r.RestMinutes, 60);
  EXPECT_EQ(r.FuelMinutes, 20);
  EXPECT_EQ(r.TotalMinutes, 792);
  EXPECT_EQ(r.NonDrivingMinutes, 180);
  EXPECT_EQ(r.Days, 0.55);
  EXPECT_EQ(r.DrivingTimeText, "10h:12m");
  EXPECT_EQ(r.TotalTimeText, "13h:12m");
  EXPECT_EQ(r.NonDrivingTimeText, "03h:00m");
  EXPECT_EQ(r.StopTimeText, "01h:40m");

  // Without recommended stops their counts and times stay as they were.
  RouteResult off = Trip();
  off.DrivingMinutes = 2260;
  // With both flags false the rest and fuel items are not counted and add no time, so the total
  // stays at the engine's 2260 minutes, 1.5694 days at four places.
  RouteSummary::TitleAndCounts(off, 45000, false, false);
  RouteSummary::Times(off, 0, false, false);
  EXPECT_EQ(off.Rests, 0);
  EXPECT_EQ(off.FuelStops, 0);
  EXPECT_EQ(off.RestMinutes, 0);
  EXPECT_EQ(off.RestTimeText, "00h:00m");
  EXPECT_EQ(off.FuelTimeText, "00h:00m");
  EXPECT_EQ(off.TotalMinutes, 2260);
  EXPECT_EQ(off.Days, 1.5694);
  // RouteDays divides the total by a 1440-minute day: 2160 minutes give exactly 1.5.
  off.TotalMinutes = 36 * 60;
  EXPECT_EQ(RouteSummary::RouteDays(off), 1.5);
}

TEST(RouteSummary, AVehicleTimeWithoutItsStopsLeavesTheTotalsWhole) {
  // Rest length and refuelling time that are no number, on a route with no recommended stop.
  RouteResult r = Trip();
  r.Itinerary = {DirectionItem{}, Item(ItemOrigin), Item(ItemStop), Item(ItemStop), Item(ItemDestination)};
  r.Vehicle.T[24] = std::numeric_limits<float>::quiet_NaN();
  r.Vehicle.T[5] = std::numeric_limits<float>::quiet_NaN();
  r.DrivingMinutes = 700;
  RouteSummary::TitleAndCounts(r, 45000, true, true);
  // With no rest or fuel items the NaN times add nothing: 600 of driving and 100 of stays make 700
  // minutes, 0.4861 days.
  RouteSummary::Times(r, 0, true, true);
  EXPECT_EQ(r.RestMinutes, 0);
  EXPECT_EQ(r.FuelMinutes, 0);
  EXPECT_EQ(r.TotalMinutes, 700);
  EXPECT_EQ(r.TotalTimeText, "11h:40m");
  EXPECT_EQ(r.RestTimeText, "00h:00m");
  EXPECT_EQ(r.Days, 0.4861);
}

TEST(RouteSummary, TheTollTotalIsMarkedWithoutVatByTheTollPreference) {
  struct Case {
    int16_t preference;
    float before, after;
  } cases[] = {{0, 0, 1}, {1, 1, 0}, {2, 1, 1}, {2, 0, 0}};
  for (const Case& k : cases) {
    RouteResult r;
    r.Options[OptTollsWithoutVat] = k.before;
    // Preference 0 sets the without-VAT mark, 1 clears it and 2 leaves whatever was there.
    RouteSummary::MarkTollVat(r, k.preference);
    EXPECT_EQ(r.Options[OptTollsWithoutVat], k.after) << k.preference;
  }
}

TEST(RouteSummary, ResultCaptions) {
  NomTable::VehicleClassTable classes{};
  classes[8].Tipo = "C2-R2";
  RouteResult r = Trip();
  r.Vehicle.name = " Torton ";
  r.Vehicle.T[35] = 3;
  r.Vehicle.T[43] = 8;
  r.Stops = 3;
  r.FuelStops = 2;
  r.Rests = 4;
  r.TotalKm = 200;
  r.CostTotal = 1234.5;
  r.Options[OptTollsWithoutVat] = 1;
  for (size_t i = 0; i < r.CostTexts.size(); ++i) r.CostTexts[i] = std::to_string(i);
  // Cost captions take the cost texts in the order 0, 4, 5, 6, 1, 3, 2, 7, 8, 9, then the cost per
  // km: 1234.5 over 200 km is 6.1725, shown as "$ 6.17". The stops row holds stops, fuel stops,
  // rests and their sum 3 + 2 + 4 = 9, and the toll tip follows the without-VAT mark.
  ResultDisplay::Captions c = ResultDisplay::RouteCaptions(r, classes);
  EXPECT_EQ(c.origin, "Monterrey");
  EXPECT_EQ(c.stopsLine, "3 paradas intermedias");
  EXPECT_EQ(c.vehicle, "Torton (C2-R2)");
  EXPECT_EQ(c.vehiclePicture, 8);
  EXPECT_EQ(c.stops, (std::array<std::string, 4>{"3", "2", "4", "9"}));
  EXPECT_EQ(c.costs,
            (std::array<std::string, 11>{"0", "4", "5", "6", "1", "3", "2", "7", "8", "9", Local("$ 6.17")}));
  EXPECT_TRUE(c.tollTip);

  r.Stops = 1;
  // With T[35] at 0 no vehicle caption is made.
  r.Vehicle.T[35] = 0;
  r.TotalKm = 0;  // no length: no cost per km, whatever an earlier route showed
  r.Options[OptTollsWithoutVat] = 0;
  c = ResultDisplay::RouteCaptions(r, classes);
  // A single stop is named after StopNames[1], Puebla.
  EXPECT_EQ(c.stopsLine, "1 parada intermedia en Puebla");
  EXPECT_EQ(c.vehicle, std::nullopt);
  EXPECT_EQ(c.costs[10], "");
  EXPECT_FALSE(c.tollTip);
  r.Stops = 0;
  EXPECT_EQ(ResultDisplay::RouteCaptions(r, classes).stopsLine, "Sin paradas intermedias");
}
