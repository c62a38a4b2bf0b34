#include "app/route/RecommendedStops.h"

#include <algorithm>
#include <cmath>

#include "app/core/TextHelpers.h"
#include "app/map/LabelBitmaps.h"
#include "app/route/ResultTexts.h"

namespace RecommendedStops {
namespace {

using ResultTexts::DistanceText;
using ResultTexts::RoundTo;
using TextHelpers::FormatDuration;

// More recommended stops than any trip of the country can need: a value far out of range (a rest
// interval of a minute over a huge time, say) stops there rather than filling memory.
constexpr size_t kMaxRecommendedStops = 100'000;

double Whole(double v) { return RoundTo(v, 0); }

void SetKm(DirectionItem& d, double km) {
  d.Km = km;
  d.KmText = DistanceText(km);
}

void SetMinutes(DirectionItem& d, double minutes) {
  d.Minutes = minutes;
  d.MinutesText = FormatDuration(minutes);
}

DirectionItem Recommended(int32_t type) {
  DirectionItem d;
  d.ItemType = type;
  d.Instruction = d.NameKey = type == ItemFuelStop ? kFuelStopText : kRestStopText;
  d.KindCode = 1;
  d.NomClass = "N.C.";
  d.TollBoothNumber = -1;
  return d;
}

// The new itinerary with its inserted stops marked.
struct WithStops {
  std::vector<DirectionItem> items{1};
  std::vector<bool> inserted{false};
  void Append(DirectionItem d, bool isNew) {
    items.push_back(std::move(d));
    inserted.push_back(isNew);
  }
};

// Gives each inserted stop the value it lacks (Km for a rest, placed by its time; Minutes for a
// fuel stop, placed by its distance) by interpolating between the item before it and the next item
// that was there before; equal neighbours put the stop at the one before. Then every item is
// delayed by the stops before it, and the new list becomes the itinerary.
void Finish(RouteResult& r, WithStops& w, double DirectionItem::*known, double DirectionItem::*unknown,
            double delay) {
  auto& it = w.items;
  for (size_t i = 1; i < it.size(); ++i) {
    if (!w.inserted[i]) continue;
    size_t next = i + 1;
    while (next < it.size() && w.inserted[next]) ++next;
    if (next >= it.size()) break;  // never: a stop is inserted in front of an item
    const DirectionItem &a = it[i - 1], &b = it[next];
    const double span = b.*known - a.*known;
    double value = a.*unknown;
    if (span != 0) value += (b.*unknown - a.*unknown) / span * (it[i].*known - a.*known);
    if (unknown == &DirectionItem::Km) SetKm(it[i], value);
    else SetMinutes(it[i], value);
    it[i].Load = b.Load;
  }
  double added = 0;
  for (size_t i = 1; i < it.size(); ++i) {
    SetMinutes(it[i], it[i].Minutes + added);
    if (w.inserted[i]) added += delay;
  }
  r.Itinerary = std::move(it);
}

double LegKm(float lon1, float lat1, float lon2, float lat2) { return MapView::GreatCircleKm(lon1, lat1, lon2, lat2); }

}  // namespace

double AddOffRoadLegs(RouteResult& r) {
  double d = 0, l = 0;
  const RoutePiece* first = nullptr;
  const RoutePiece* last = nullptr;
  if (!r.RoutePieces.empty()) {
    first = &r.RoutePieces.front();
    last = &r.RoutePieces.back();
  }
  if (first && !first->Lons.empty() && !first->Lats.empty())
    d = LegKm(r.OriginPoint.Lon, r.OriginPoint.Lat, first->Lons.front(), first->Lats.front());
  if (last && !last->Lons.empty() && last->Lats.size() == last->Lons.size())
    l = LegKm(r.DestinationPoint.Lon, r.DestinationPoint.Lat, last->Lons.back(), last->Lats.back());
  const double dMinutes = d / kOffRoadKmh * 60, lMinutes = l / kOffRoadKmh * 60;
  auto& it = r.Itinerary;
  for (size_t i = 2; i < it.size(); ++i) {
    SetKm(it[i], it[i].Km + d);
    SetMinutes(it[i], it[i].Minutes + dMinutes);
  }
  if (it.size() >= 2) {
    SetKm(it.back(), it.back().Km + l);
    SetMinutes(it.back(), it.back().Minutes + lMinutes);
  }
  r.TotalKm += d + l;
  ((first && first->Load > 0) ? r.LoadedKm : r.EmptyKm) += d;
  ((last && last->Load > 0) ? r.LoadedKm : r.EmptyKm) += l;
  r.TotalKmText = DistanceText(r.TotalKm);
  r.LoadedKmText = DistanceText(r.LoadedKm);
  r.EmptyKmText = DistanceText(r.EmptyKm);
  return lMinutes + dMinutes;
}

void InsertRestStops(RouteResult& r) {
  const double hours = r.Vehicle.T[23];
  const double interval = Whole(hours * 60);
  if (!(interval > 0)) return;
  const auto& old = r.Itinerary;
  WithStops w;
  double mark = interval, stays = 0, ferries = 0;
  int32_t stop = 1;
  for (size_t j = 1; j < old.size(); ++j) {
    const double driving = Whole(old[j].Minutes - stays - ferries);
    while (driving > mark && w.items.size() < kMaxRecommendedStops) {
      DirectionItem rest = Recommended(ItemRestStop);
      SetMinutes(rest, mark + stays + ferries);
      w.Append(std::move(rest), true);
      mark = Whole(hours * 60 + mark);
    }
    switch (old[j].ItemType) {
      case ItemOrigin: stays = Whole(stays + r.OriginStayMinutes); break;
      case ItemStop: stays = Whole(stays + ValueAt(r.StopStayMinutes, stop++)); break;
      case ItemDestination: stays = Whole(stays + r.DestinationStayMinutes); break;
      case ItemFerry:
        if (j + 1 < old.size()) ferries = Whole(ferries + old[j + 1].Minutes - old[j].Minutes);
        break;
      default: break;
    }
    w.Append(old[j], false);
  }
  Finish(r, w, &DirectionItem::Minutes, &DirectionItem::Km, Whole(static_cast<double>(r.Vehicle.T[24]) * 60));
}

void InsertFuelStops(RouteResult& r) {
  const double range = Whole(static_cast<double>(r.Vehicle.T[4]) * kUsableTankShare * r.Vehicle.T[3]);
  if (!(range > 0)) return;
  const auto& old = r.Itinerary;
  WithStops w;
  double mark = range;
  for (size_t i = 1; i < old.size(); ++i) {
    while (old[i].Km > mark && w.items.size() < kMaxRecommendedStops) {
      DirectionItem fuel = Recommended(ItemFuelStop);
      SetKm(fuel, mark);
      w.Append(std::move(fuel), true);
      mark += range;
    }
    w.Append(old[i], false);
  }
  Finish(r, w, &DirectionItem::Km, &DirectionItem::Minutes, r.Vehicle.T[5]);
}

void PlaceRecommendedStops(RouteResult& r) {
  for (DirectionItem& d : r.Itinerary) {
    if (d.ItemType != ItemFuelStop && d.ItemType != ItemRestStop) continue;
    const LonLatPoint p = PointAtDistance(r.RoutePieces, d.Km);
    d.Lon = p.Lon;
    d.Lat = p.Lat;
  }
}

LonLatPoint PointAtDistance(const std::vector<RoutePiece>& pieces, double km) {
  double walked = 0;
  LonLatPoint end;
  for (const RoutePiece& p : pieces) {
    if (p.IsFerry) continue;  // measured as if the crossing had no length
    const size_t n = std::min(p.Lons.size(), p.Lats.size());
    for (size_t j = 0; j + 1 < n; ++j) {
      const double next = walked + MapView::GreatCircleKm(p.Lons[j], p.Lats[j], p.Lons[j + 1], p.Lats[j + 1]);
      // A distance on a vertex belongs to the segment that starts there.
      if (km >= walked && km < next) return {(p.Lons[j] + p.Lons[j + 1]) / 2, (p.Lats[j] + p.Lats[j + 1]) / 2};
      walked = next;
      end = {p.Lons[j + 1], p.Lats[j + 1]};
    }
  }
  return end;
}

}  // namespace RecommendedStops
