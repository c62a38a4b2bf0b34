// The totals of a calculated route that are derived from its itinerary and trip: distance texts,
// title and date, counts of stops, and the times of driving, stays, rests and fuel stops.
#pragma once
#include <cstdint>

#include "app/route/RouteRecords.h"

namespace RouteSummary {

// Minutes of stays at the origin, the stops and the destination (2 decimals).
double StopTime(const RouteResult& r);
// Minutes of the recommended rests: the vehicle's rest length T(24) per rest stop (2 decimals).
double RestTime(const RouteResult& r);
// Minutes of the recommended fuel stops: the refuelling time T(5) per fuel stop (2 decimals).
double FuelStopTime(const RouteResult& r);
// The trip time in days (4 decimals).
double RouteDays(const RouteResult& r);
int32_t FuelStopCount(const RouteResult& r);
int32_t RestStopCount(const RouteResult& r);

// The texts of TotalKm, LoadedKm and EmptyKm made again.
void MakeDistanceTexts(RouteResult& r);

// Loaded and empty kilometres from the loaded length of the route line, which may exceed the
// engine's length: then all of it counts as loaded.
void SplitLoadedKm(RouteResult& r, double loadedKm);

// The title from the end names, the date (days since 1899-12-30) and the stop counts; a count of
// recommended stops only when they are recommended.
void TitleAndCounts(RouteResult& r, double today, bool rests, bool fuel);

// Driving, stay, rest, fuel and total times with their texts and the days. On entry
// DrivingMinutes is the engine's time with the stays in it; offRoadMinutes are added to it.
void Times(RouteResult& r, double offRoadMinutes, bool rests, bool fuel);

// Options entry 15 from the preference Config15: 1 when the toll total is shown without VAT.
void MarkTollVat(RouteResult& r, int16_t tollVatPreference);

}  // namespace RouteSummary
