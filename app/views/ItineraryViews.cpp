/*
 * Turns a computed route result into what the itinerary views show: each mode's titles, the
 * Itinerary indexes each mode lists, the class and info cell colours, and the composed texts of
 * one item's detail. Itinerary and stop arrays are read from index 1 up to UpperBound, so slot 0
 * is never shown. DetailOf works out the arrival figures from the vehicle's T entries and the
 * item's load. For an origin, destination or stop, it then adds the stay, loading, unloading and
 * leaving figures through TripPointOf. Fuel and rest stops get fixed texts instead.
 */
#include "app/views/ItineraryViews.h"

#include "app/core/NumberFormat.h"
#include "app/core/TextHelpers.h"
#include "app/route/TollTariffs.h"
#include "app/vehicles/LoadUnits.h"

namespace ItineraryViews {
namespace {

using NumberFormat::General;
using NumberFormat::RoundHalfEven;

// These are positions in r.Vehicle.T that DetailOf reads, not quantities themselves.
constexpr size_t kKgPerUnit = 2;
constexpr size_t kEmptyWeightKg = 40;

std::string Tonnes(double t) { return General(t) + " Toneladas"; }

// Stop data of an origin, a destination or an intermediate stop, taken from the RouteResult's own
// fields or its parallel stop arrays.
struct TripPoint {
  double stay = 0, load = 0, unload = 0;
  std::string comment;
};

// Origin and destination read their own fields. A stop reads slot StopIndex of each stop array,
// and its comment through ValueAt. Any other type has no trip point, so the detail keeps "-" in
// the stop block.
std::optional<TripPoint> TripPointOf(const RouteResult& r, const DirectionItem& item) {
  switch (item.ItemType) {
    case ItemOrigin: return TripPoint{r.OriginStayMinutes, r.OriginLoad, r.OriginUnload, r.OriginComment};
    case ItemDestination:
      return TripPoint{r.DestinationStayMinutes, r.DestinationLoad, r.DestinationUnload, r.DestinationComment};
    case ItemStop: {
      const int32_t k = item.StopIndex;
      // A stop index outside the stop arrays leaves the block as it was.
      if (k < 1 || k > UpperBound(r.StopStayMinutes) || k > UpperBound(r.StopLoads) || k > UpperBound(r.StopUnloads))
        return std::nullopt;
      return TripPoint{r.StopStayMinutes[static_cast<size_t>(k)], r.StopLoads[static_cast<size_t>(k)],
                       r.StopUnloads[static_cast<size_t>(k)], ValueAt(r.StopComments, k)};
    }
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<ModeTitles> TitlesOf(int32_t mode, const RouteResult& r) {
  switch (mode) {
    case kItinerary: return ModeTitles{"Itinerario del Viaje", ""};
    case kTollBooths: {
      // The blanks go from an amount ("$ 1,116.00"); a word such as "Sin tarifa" keeps its own.
      const std::string& tolls = r.CostTexts[CostTollsText];
      // Example: "$ 1,116.00" becomes "Total:  $1,116.00".
      return ModeTitles{"Casetas de Cobro",
                        "Total:  " + (tolls == TollTariffs::kTollNotPriced ? tolls : TextHelpers::ReplaceAll(tolls, " ", ""))};
    }
    case kStops: return ModeTitles{"Paradas de la Ruta", ""};
    default: return std::nullopt;
  }
}

std::vector<int32_t> ListedItems(int32_t mode, const std::vector<DirectionItem>& items) {
  std::vector<int32_t> rows;
  // Returns Itinerary indexes, not row numbers. Stops mode keeps origins, stops and destinations,
  // and toll-booth mode keeps only booths. Any other mode value keeps every item.
  for (int32_t i = 1; i <= UpperBound(items); ++i) {
    const int32_t t = items[static_cast<size_t>(i)].ItemType;
    if (mode == kStops && t != ItemOrigin && t != ItemStop && t != ItemDestination) continue;
    if (mode == kTollBooths && t != ItemTollBooth) continue;
    rows.push_back(i);
  }
  return rows;
}

// Only whole-string matches count. Every class colour is bold.
std::optional<ClassColour> NomClassColour(const std::string& cls, bool withUnclassified) {
  if (cls == "ET") return ClassColour{163, 73, 164, true};
  if (cls == "A") return ClassColour{0, 145, 64, true};
  if (cls == "B") return ClassColour{0, 148, 222, true};
  if (cls == "C") return ClassColour{247, 194, 0, true};
  if (cls == "D") return ClassColour{217, 38, 28, true};
  if (withUnclassified && cls == "N.C.") return ClassColour{50, 50, 50, true};
  return std::nullopt;
}

std::optional<ClassColour> InfoColour(const DirectionItem& item) {
  // A class text wins over the toll-booth green. The booth green is not bold.
  if (auto c = NomClassColour(item.Info)) return c;
  if (item.ItemType == ItemTollBooth) return ClassColour{0, 150, 0, false};
  return std::nullopt;
}

ItemDetail DetailOf(const RouteResult& r, int32_t index) {
  ItemDetail d;
  // An out-of-range index returns the defaults: icon 0, empty texts, and "-" in the stop block.
  if (index < 1 || index > UpperBound(r.Itinerary)) return d;
  const DirectionItem& item = r.Itinerary[static_cast<size_t>(index)];
  const double kgPerUnit = r.Vehicle.T[kKgPerUnit];
  // w is the arrival weight in tonnes: T[kEmptyWeightKg]/1000 plus the load times
  // T[kKgPerUnit]/1000, rounded to 2 places and narrowed through float. Example: T[40] = 15000,
  // T[2] = 20 and load 500 give 15 + 10 = 25.00.
  const double w = static_cast<float>(RoundHalfEven(r.Vehicle.T[kEmptyWeightKg] / 1000.0 + kgPerUnit * item.Load / 1000, 2));
  const std::string unit = LoadUnits::LoadUnitName(&r.Vehicle);

  struct Kind {
    int32_t icon;
    const char* name;
    bool road, tall;
  };
  // Indexed by item type. road decides whether the NOM class is shown instead of "-", and tall
  // decides whether the stop block is shown. Type 9 and any unknown type show as "En ruta" with
  // icon 0, without the class or the stop block.
  static const Kind kinds[12] = {
      {0, "En ruta", true, false},          {1, "Origen de ruta", false, true},
      {2, "Parada en ruta", false, true},   {3, "Destino de ruta", false, true},
      {4, "Caseta de cuota", false, false}, {5, "Libramiento", true, false},
      {6, "En ruta (zona urbana)", true, false}, {7, "Cuce fonterizo", false, false},
      {8, "Ferry", false, false},           {0, "En ruta", false, false},
      {10, "Parada combustible", false, true}, {11, "Parada descanso", false, true}};
  const int32_t t = item.ItemType;
  const Kind& k = t >= 0 && t < 12 ? kinds[t] : kinds[9];
  d.icon = k.icon;
  d.kind = k.name;
  d.category = k.road ? item.NomClass : "-";
  d.tall = k.tall;

  d.weightOnArrival = Tonnes(w);
  d.loadOnArrival = General(RoundHalfEven(item.Load, 2)) + " " + unit + "   ";
  d.time = item.MinutesText;
  d.distance = item.KmText;
  d.text = item.Instruction;
  if (t == ItemTollBooth) d.text = item.Instruction + "   " + item.Info;

  // Leaving figures add the loaded units and subtract the unloaded ones. Example: w 25, load 500,
  // 100 loaded, 300 unloaded at 20 per unit give 25 + 2 - 6 = 21.00 t and 300 units on leaving.
  if (const auto p = TripPointOf(r, item)) {
    d.arrivalNotes = true;
    d.stay = TextHelpers::FormatDuration(p->stay);
    d.loaded = General(p->load) + " " + unit;
    d.unloaded = General(p->unload) + " " + unit;
    d.weightOnLeaving = Tonnes(RoundHalfEven(w + kgPerUnit * p->load / 1000 - kgPerUnit * p->unload / 1000, 2));
    d.loadOnLeaving = General(RoundHalfEven(item.Load + p->load - p->unload, 2)) + " " + unit;
    d.comments = p->comment;
  } else if (t == ItemFuelStop || t == ItemRestStop) {
    d.arrivalNotes = true;
    d.stay = TextHelpers::ReplaceAll(item.Info, "Parado ", "");
    d.loadOnLeaving = d.loadOnArrival;
    d.weightOnLeaving = Tonnes(w);
    d.loaded = d.unloaded = "0 " + unit;
    d.comments = t == ItemFuelStop ? "1/4 de tanque disponible.\r\nSe recomienda hacer parada en gasolinera."
                                   : "Se ha alcanzado el m\u00e1ximo de horas continuas conduciendo.\r\n"
                                     "Se recomienda hacer parada de descanso.";
  }
  return d;
}

}  // namespace ItineraryViews
