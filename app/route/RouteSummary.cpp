/*
 * Derives a route's summary totals from its itinerary, its stays and its vehicle. The counting
 * helpers walk the itinerary from element 1. TitleAndCounts and Times write counts, minutes and
 * their texts back into the RouteResult. StopTime sums stays only for stops 1 to Stops, the count
 * that TitleAndCounts sets.
 */
#include "app/route/RouteSummary.h"

#include "app/core/RecordIO.h"
#include "app/core/TextHelpers.h"
#include "app/route/ResultTexts.h"

namespace RouteSummary {
namespace {

using ResultTexts::RoundTo;
using TextHelpers::FormatDuration;

int32_t CountItems(const RouteResult& r, int32_t type) {
  int32_t n = 0;
  // Element 0 is unused and skipped; each matching item adds 1 through the bool.
  for (size_t i = 1; i < r.Itinerary.size(); ++i) n += r.Itinerary[i].ItemType == type;
  return n;
}

// Each stop of the type adds the vehicle's time once: a route without such stops takes no time
// for them, whatever the vehicle holds.
double TimePerItem(const RouteResult& r, int32_t type, double each) {
  double sum = 0;
  for (size_t i = 1; i < r.Itinerary.size(); ++i)
    if (r.Itinerary[i].ItemType == type) sum += each;
  return sum;
}

}  // namespace

double RestTime(const RouteResult& r) {
  // For example, two rest stops with T(24) 0.5 sum to 1, which times 60 is 60.00. Fuel stops below
  // are not multiplied by 60.
  return RoundTo(TimePerItem(r, ItemRestStop, static_cast<double>(r.Vehicle.T[24])) * 60, 2);
}

double FuelStopTime(const RouteResult& r) {
  return RoundTo(TimePerItem(r, ItemFuelStop, static_cast<double>(r.Vehicle.T[5])), 2);
}

double StopTime(const RouteResult& r) {
  double minutes = r.OriginStayMinutes + r.DestinationStayMinutes;
  // ValueAt gives 0 for a stop beyond StopStayMinutes, so a shorter array adds nothing for the
  // missing stops.
  for (int32_t k = 1; k <= r.Stops; ++k) minutes += ValueAt(r.StopStayMinutes, k);
  return RoundTo(minutes, 2);
}

// For example, 2880 minutes / 60 / 24 = 2.0000 days.
double RouteDays(const RouteResult& r) { return RoundTo(r.TotalMinutes / 60 / 24, 4); }

int32_t FuelStopCount(const RouteResult& r) { return CountItems(r, ItemFuelStop); }
int32_t RestStopCount(const RouteResult& r) { return CountItems(r, ItemRestStop); }

void MakeDistanceTexts(RouteResult& r) {
  r.TotalKmText = ResultTexts::DistanceText(r.TotalKm);
  r.LoadedKmText = ResultTexts::DistanceText(r.LoadedKm);
  r.EmptyKmText = ResultTexts::DistanceText(r.EmptyKm);
}

void SplitLoadedKm(RouteResult& r, double loadedKm) {
  r.LoadedKm = loadedKm;
  r.EmptyKm = r.TotalKm - r.LoadedKm;
  // For example, TotalKm 100 with loadedKm 120 gives EmptyKm -20, so all 100 km count as loaded
  // and none as empty.
  if (r.EmptyKm < 0) {
    r.LoadedKm = r.TotalKm;
    r.EmptyKm = 0;
  }
  MakeDistanceTexts(r);
}

void TitleAndCounts(RouteResult& r, double today, bool rests, bool fuel) {
  // Two names that may each be as long as a saved text: the title is cut to what a save stores.
  r.Title = RecordIO::StorableText(
      TextHelpers::Trim(TextHelpers::Trim(r.OriginName) + "  -  " + TextHelpers::Trim(r.DestinationName)));
  r.ResultDate = today;
  r.Stops = UpperBound(r.StopPoints);
  // When rests or fuel is false, the count already held is kept.
  if (rests) r.Rests = RestStopCount(r);
  if (fuel) r.FuelStops = FuelStopCount(r);
}

void Times(RouteResult& r, double offRoadMinutes, bool rests, bool fuel) {
  // StopMinutes is needed first because the engine's driving time still includes the stays. For
  // example, 600 engine minutes with 90 minutes of stays and 10 off-road minutes give 520.
  r.StopMinutes = StopTime(r);
  r.StopTimeText = FormatDuration(r.StopMinutes);
  r.DrivingMinutes = r.DrivingMinutes - r.StopMinutes + offRoadMinutes;
  r.DrivingTimeText = FormatDuration(r.DrivingMinutes);
  // Without rests (or fuel), the held minutes are kept, but their texts are still made again.
  if (rests) r.RestMinutes = RestTime(r);
  r.RestTimeText = FormatDuration(r.RestMinutes);
  if (fuel) r.FuelMinutes = FuelStopTime(r);
  r.FuelTimeText = FormatDuration(r.FuelMinutes);
  r.TotalMinutes = r.DrivingMinutes + r.RestMinutes + r.StopMinutes + r.FuelMinutes;
  r.TotalTimeText = FormatDuration(r.TotalMinutes);
  r.NonDrivingMinutes = r.RestMinutes + r.StopMinutes + r.FuelMinutes;
  r.NonDrivingTimeText = FormatDuration(r.NonDrivingMinutes);
  // Days comes last because it reads the TotalMinutes just set.
  r.Days = RouteDays(r);
}

void MarkTollVat(RouteResult& r, int16_t tollVatPreference) {
  // Any other preference leaves the option as it was.
  if (tollVatPreference == 0) r.Options[OptTollsWithoutVat] = 1;
  else if (tollVatPreference == 1) r.Options[OptTollsWithoutVat] = 0;
}

}  // namespace RouteSummary
