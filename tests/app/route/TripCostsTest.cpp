// The trip cost model: every cost of one vehicle computed by hand, the terms that fall away when
// their divisor is 0, and the loaded kilometres of the route line.
#include "app/route/TripCosts.h"

#include <gtest/gtest.h>

#include "app/map/LabelBitmaps.h"

namespace {

// A 500 km trip of 12 hours and half a day, 300 km of it loaded, two rests and 250 of tolls.
RouteResult Trip() {
  RouteResult r;
  r.TotalKm = 500;
  r.LoadedKm = 300;
  r.EmptyKm = 200;
  r.TotalMinutes = 720;
  r.Days = 0.5;
  r.Rests = 2;
  r.CostTolls = 250;
  auto& T = r.Vehicle.T;
  T[3] = 2.5f, T[41] = 3, T[34] = 24;                   // km per litre loaded and empty, fuel price
  T[6] = 20000, T[7] = 5000;                            // maintenance interval and cost
  T[8] = 1.5e6f, T[9] = 1e6f, T[48] = 6e5f, T[49] = 1.2e6f;  // vehicle and trailer value and life
  T[14] = 8, T[15] = 100000, T[16] = 6000;              // trailer tyres: count, life, price
  T[17] = 2, T[18] = 80000, T[19] = 7000;               // steer axle
  T[20] = 8, T[21] = 120000, T[22] = 6500;              // drive axle
  T[10] = 50, T[11] = 1.5f, T[46] = 2, T[12] = 10, T[13] = 15000;  // driver
  T[25] = 300;                                          // one rest
  T[26] = 0.5f, T[27] = 10, T[28] = 200, T[29] = 100, T[38] = 3000;  // other costs
  T[30] = 3000, T[31] = 600, T[32] = 900, T[33] = 300, T[37] = 1200;  // monthly fixed costs
  return r;
}

}  // namespace

TEST(TripCosts, EveryCostOfOneVehicle) {
  RouteResult r = Trip();
  TripCosts::ComputeCosts(r, true);
  EXPECT_EQ(r.CostMaintenance, 125);                // 5000 / 20000 × 500
  EXPECT_EQ(r.CostDepreciation, 1000);              // 1.5 × 500 + 0.5 × 500
  EXPECT_EQ(r.CostTyres, 544.17);                   // 240 + 216.67 + 87.5
  EXPECT_EQ(r.CostRests, 600);                      // 2 × 300
  EXPECT_EQ(r.CostOther, 620);                      // 250 + 12 × 10 + 100 + 100 + 100 × 0.5
  EXPECT_EQ(r.CostFuel, 4480);                      // (300 / 2.5 + 200 / 3) × 24
  EXPECT_EQ(r.CostFixed, 100);                      // 6000 / 30 × 0.5
  // 12 × 50 + 1.5 × 200 + 2 × 300 + 10 % of the 7719.17 of all the others + 15000 / 30 × 0.5.
  EXPECT_EQ(r.CostDriver, 2521.92);
  EXPECT_NEAR(r.CostTotal, 7719.17 + 2521.92, 1e-9);
  EXPECT_EQ(r.CostTexts[CostMaintenanceText], "$ 125.00");
  EXPECT_EQ(r.CostTexts[CostRestsText], "$ 600.00");
  EXPECT_EQ(r.CostTexts[CostDriverText].substr(0, 2), "$ ");

  // Without recommended rests the rest cost stays as it was; its text is made all the same.
  RouteResult noRests = Trip();
  TripCosts::ComputeCosts(noRests, false);
  EXPECT_EQ(noRests.CostRests, 0);
  EXPECT_EQ(noRests.CostTexts[CostRestsText], "$ 0.00");
  EXPECT_NEAR(noRests.CostTotal, r.CostTotal - 600 - 60, 0.011);  // and 10 % of it less for the driver
}

TEST(TripCosts, TermsWithoutADivisorAddNothing) {
  struct Case {
    const char* what;
    std::vector<std::pair<size_t, float>> values;
    double (*cost)(const RouteResult&);
    double expected;
  };
  const Case cases[] = {
      {"empty consumption 0: no fuel at all", {{41, 0}}, TripCosts::FuelCost, 0},
      {"loaded consumption 0: no fuel at all", {{3, 0}}, TripCosts::FuelCost, 0},
      {"trailer tyre life 0", {{15, 0}}, TripCosts::TyreCost, 304.17},
      {"every tyre life 0", {{15, 0}, {18, 0}, {21, 0}}, TripCosts::TyreCost, 0},
      {"maintenance interval 0", {{6, 0}}, TripCosts::MaintenanceCost, 0},
      {"trailer life 0", {{49, 0}}, TripCosts::DepreciationCost, 750},
  };
  for (const Case& k : cases) {
    RouteResult r = Trip();
    for (auto [index, value] : k.values) r.Vehicle.T[index] = value;
    EXPECT_EQ(k.cost(r), k.expected) << k.what;
  }
}

TEST(TripCosts, ProRatedAndSharedTerms) {
  RouteResult r;
  r.Days = 1.5;
  r.Vehicle.T[30] = 3000;  // insurance per month
  EXPECT_EQ(TripCosts::MonthlyFixedCost(r), 150);

  RouteResult d;
  d.Vehicle.T[12] = 10;
  d.CostTotal = 1000;
  EXPECT_EQ(TripCosts::DriverCost(d), 100);
  d.Vehicle.T[10] = 40;  // per hour of the whole trip, stays, rests and fuel stops included
  d.TotalMinutes = 90;
  EXPECT_EQ(TripCosts::DriverCost(d), 160);
}

TEST(TripCosts, LoadedKmAreThoseOfLoadedPieces) {
  RouteResult r;
  r.RoutePieces = {RoutePiece{{-99.0f, -98.0f, -97.0f}, {19.0f, 19.0f, 19.5f}, 5, false},
                   RoutePiece{{-97.0f, -96.0f}, {19.5f, 19.5f}, 0, false},
                   RoutePiece{{-96.0f}, {19.5f}, 3, false},
                   RoutePiece{{-96.0f, -95.5f}, {19.5f, 19.0f}, -2, false}};
  const double expected = double(MapView::GreatCircleKm(-99, 19, -98, 19)) + MapView::GreatCircleKm(-98, 19, -97, 19.5);
  EXPECT_DOUBLE_EQ(TripCosts::LoadedDistance(r), expected);
  for (RoutePiece& p : r.RoutePieces) p.Load = 0;
  EXPECT_EQ(TripCosts::LoadedDistance(r), 0);
}
