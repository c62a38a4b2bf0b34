// The operating costs of a calculated route from its distances, times and days and from the cost
// values of its vehicle (T(0) to T(49)). Money is in the currency of the vehicle's prices; a month
// is 30 days in every pro-rated term. Each cost is rounded to 2 decimals once, halves to even; a
// cost that cannot be computed is 0.
#pragma once

#include "app/route/RouteRecords.h"

namespace TripCosts {

// Kilometres of the route line driven with load on board (great-circle length of the pieces whose
// load is above 0); not rounded.
double LoadedDistance(const RouteResult& r);

double MaintenanceCost(const RouteResult& r);
double DepreciationCost(const RouteResult& r);  // vehicle and trailer
double TyreCost(const RouteResult& r);          // trailer, steer and drive axle groups
double OtherVariableCost(const RouteResult& r);
double FuelCost(const RouteResult& r);
double MonthlyFixedCost(const RouteResult& r);
double RestCost(const RouteResult& r);  // per recommended rest stop
// Driver pay; its per-cent share applies to the costs already in CostTotal.
double DriverCost(const RouteResult& r);

// Every cost with its text, then the total: the rest cost only when rests are recommended (its
// text always), the driver last since his share applies to all the others, tolls included.
void ComputeCosts(RouteResult& r, bool rests);

}  // namespace TripCosts
