/*
 * Builds the results tab's captions from a RouteResult alone: names, the stops line, the vehicle's
 * class and picture, the stored distance, time and cost texts, and the toll-VAT tip. The only
 * figure worked out here is the cost per km; every other figure is copied from texts already held
 * in the result.
 */
#include "app/route/ResultDisplay.h"

#include <cmath>

#include "app/core/TextHelpers.h"
#include "app/route/ResultTexts.h"

namespace ResultDisplay {

Captions RouteCaptions(const RouteResult& r, const NomTable::VehicleClassTable& classes) {
  Captions c;
  c.origin = TextHelpers::Trim(r.OriginName);
  // With exactly one stop the line names it from StopNames entry 1; two or more give only the
  // count.
  if (r.Stops == 0) c.stopsLine = "Sin paradas intermedias";
  else if (r.Stops == 1) c.stopsLine = "1 parada intermedia en " + ValueAt(r.StopNames, 1);
  else c.stopsLine = std::to_string(r.Stops) + " paradas intermedias";
  c.destination = TextHelpers::Trim(r.DestinationName);

  const auto& T = r.Vehicle.T;
  // An unknown class gives a negative row: the picture falls back to index 0 and the class name to
  // an empty text, so the caption reads "Name ()".
  const int row = NomTable::ClassRowOf(T[43]);
  const bool classKnown = row >= 0;
  c.vehiclePicture = classKnown ? row : 0;
  if (T[35] == 1 || T[35] == 2 || T[35] == 3) {
    const std::string className = classKnown ? classes[static_cast<size_t>(row)].Tipo : std::string();
    c.vehicle = TextHelpers::Trim(r.Vehicle.name) + " (" + className + ")";
  }
  c.date = r.ResultDate;

  c.distance = r.TotalKmText;
  c.loaded = r.LoadedKmText;
  c.empty = r.EmptyKmText;
  // The counts are widened to 64 bits before they are added, so their sum cannot overflow.
  c.stops = {std::to_string(r.Stops), std::to_string(r.FuelStops), std::to_string(r.Rests),
             std::to_string(static_cast<int64_t>(r.Stops) + r.FuelStops + r.Rests)};
  c.times = {r.DrivingTimeText, r.RestTimeText, r.StopTimeText, r.FuelTimeText, r.TotalTimeText};
  const auto& t = r.CostTexts;
  c.costs = {t[CostTollsText],       t[CostFuelText],   t[CostDriverText], t[CostRestsText],
             t[CostMaintenanceText], t[CostTyresText],  t[CostDepreciationText], t[CostOtherText],
             t[CostFixedText],       t[CostTotalText],  {}};
  // A route without length has no cost per km (never the figure of an earlier route).
  if (r.TotalKm != 0 && std::isfinite(r.CostTotal / r.TotalKm))
    c.costs[10] = ResultTexts::MoneyText(ResultTexts::RoundTo(r.CostTotal / r.TotalKm, 2));
  c.tollTip = r.Options[OptTollsWithoutVat] == 1;
  return c;
}

}  // namespace ResultDisplay
