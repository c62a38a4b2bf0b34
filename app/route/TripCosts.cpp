/*
 * Works out each operating cost of a calculated route from its distances, driving time, days and
 * rest count and from the values of its vehicle, then writes each cost and its text back into the
 * result. Per turns a price and a life into a rate, and each cost multiplies its rates by
 * kilometres, hours or days before Money rounds the sum once. ComputeCosts has to run in a fixed
 * order. DriverCost reads CostTotal, so the other costs must already be summed into it.
 */
#include "app/route/TripCosts.h"

#include <algorithm>
#include <cmath>

#include "app/map/LabelBitmaps.h"
#include "app/route/ResultTexts.h"

namespace TripCosts {
namespace {

// Vehicle value k in double precision.
double V(const RouteResult& r, size_t k) { return static_cast<double>(r.Vehicle.T[k]); }

// Per unit of a whole: price / life when the life is above 0, else nothing.
double Per(double price, double life) { return life > 0 ? price / life : 0; }

// A NaN or infinite sum becomes 0 instead of being rounded. A finite sum is rounded to 2 decimals.
double Money(double sum) { return std::isfinite(sum) ? ResultTexts::RoundTo(sum, 2) : 0; }

double Hours(const RouteResult& r) { return r.TotalMinutes / 60; }

}  // namespace

// Only pieces with a load above 0 count. A piece whose Lons and Lats differ in length uses the
// shorter one. Writing the test as k + 1 < n keeps a piece with 0 or 1 points from adding anything
// or underflowing.
double LoadedDistance(const RouteResult& r) {
  double km = 0;
  for (const RoutePiece& p : r.RoutePieces) {
    if (p.Load <= 0) continue;
    const size_t n = std::min(p.Lons.size(), p.Lats.size());
    for (size_t k = 0; k + 1 < n; ++k) km += MapView::GreatCircleKm(p.Lons[k], p.Lats[k], p.Lons[k + 1], p.Lats[k + 1]);
  }
  return km;
}

// Price 1000 over life 50000 gives 0.02 per km, and 300 km gives 6.00. A life of 0 gives 0.
double MaintenanceCost(const RouteResult& r) { return Money(Per(V(r, 7), V(r, 6)) * r.TotalKm); }

double DepreciationCost(const RouteResult& r) {
  // Two price-over-life rates, each applied to TotalKm, are added before the single rounding.
  return Money(Per(V(r, 8), V(r, 9)) * r.TotalKm + Per(V(r, 48), V(r, 49)) * r.TotalKm);
}

double TyreCost(const RouteResult& r) {
  const double km = r.TotalKm;
  // Each of the three groups is a rate times km times a third vehicle value that scales it.
  return Money(Per(V(r, 16), V(r, 15)) * km * V(r, 14) + Per(V(r, 22), V(r, 21)) * km * V(r, 20) +
               Per(V(r, 19), V(r, 18)) * km * V(r, 17));
}

double OtherVariableCost(const RouteResult& r) {
  // This mixes a per-km rate, a per-hour rate, a per-day value, a fixed value and a monthly value
  // spread over the trip's days.
  return Money(V(r, 26) * r.TotalKm + Hours(r) * V(r, 27) + V(r, 28) * r.Days + V(r, 29) + V(r, 38) / 30 * r.Days);
}

double FuelCost(const RouteResult& r) {
  // Both consumption divisors must be above 0, otherwise the cost is 0. Loaded 200 km at 2.5 plus
  // empty 100 km at 4 gives 80 + 25 = 105 units, which are then priced.
  if (!(V(r, 3) > 0 && V(r, 41) > 0)) return 0;
  return Money((r.LoadedKm / V(r, 3) + r.EmptyKm / V(r, 41)) * V(r, 34));
}

double MonthlyFixedCost(const RouteResult& r) {
  const double d = r.Days;
  // Five monthly values are each pro-rated per day. A monthly value of 900 over 3 days contributes
  // 90.
  return Money(V(r, 30) / 30 * d + V(r, 31) / 30 * d + V(r, 32) / 30 * d + V(r, 33) / 30 * d + V(r, 37) / 30 * d);
}

double RestCost(const RouteResult& r) { return Money(r.Rests * V(r, 25)); }

double DriverCost(const RouteResult& r) {
  // The third term is a per-cent share of CostTotal, so it depends on ComputeCosts having summed
  // the other costs first. A share of 10 on 500 gives 50.
  return Money(Hours(r) * V(r, 10) + V(r, 11) * r.EmptyKm + V(r, 46) * r.LoadedKm + V(r, 12) / 100 * r.CostTotal +
               V(r, 13) / 30 * r.Days);
}

void ComputeCosts(RouteResult& r, bool rests) {
  // Writing the cost and its text together keeps the two from disagreeing.
  auto set = [&r](double& cost, CostText text, double value) {
    cost = value;
    r.CostTexts[text] = ResultTexts::MoneyText(cost);
  };
  set(r.CostMaintenance, CostMaintenanceText, MaintenanceCost(r));
  set(r.CostDepreciation, CostDepreciationText, DepreciationCost(r));
  set(r.CostTyres, CostTyresText, TyreCost(r));
  set(r.CostRests, CostRestsText, rests ? RestCost(r) : r.CostRests);
  set(r.CostOther, CostOtherText, OtherVariableCost(r));
  set(r.CostFuel, CostFuelText, FuelCost(r));
  set(r.CostFixed, CostFixedText, MonthlyFixedCost(r));
  // This sum leaves out the driver and takes CostTolls as it already stands, since tolls are not
  // computed here. The last step then adds the driver cost to it and rewrites the total's text.
  r.CostTotal = r.CostTolls + r.CostMaintenance + r.CostDepreciation + r.CostTyres + r.CostFuel + r.CostRests +
                r.CostOther + r.CostFixed;
  set(r.CostDriver, CostDriverText, DriverCost(r));
  set(r.CostTotal, CostTotalText, r.CostTotal + r.CostDriver);
}

}  // namespace TripCosts
