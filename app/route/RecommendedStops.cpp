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

// A stop to insert in front of the item of the given index.
struct Planned {
  size_t before;
  DirectionItem stop;
};

// Inserts the planned stops (in route order) into the items in place, moving the later items down
// once; returns which items are new.
std::vector<bool> Insert(std::vector<DirectionItem>& items, std::vector<Planned>& plan) {
  const size_t n = items.size(), k = plan.size();
  std::vector<bool> inserted(n + k, false);
  items.resize(n + k);
  size_t to = n + k, from = n;
  for (size_t p = k; p-- > 0;) {
    while (from > plan[p].before) items[--to] = std::move(items[--from]);
    items[--to] = std::move(plan[p].stop);
    inserted[to] = true;
  }
  return inserted;
}

// Inserts the stops and gives each the value it lacks (Km for a rest, placed by its time; Minutes
// for a fuel stop, placed by its distance) by interpolating between the item before it and the
// next item that was there before; equal neighbours put the stop at the one before. The rows stay
// in distance and time order. Then every item is delayed by the stops before it.
void Finish(RouteResult& r, std::vector<Planned>& plan, double DirectionItem::*known, double DirectionItem::*unknown,
            double delay) {
  auto& it = r.Itinerary;
  const std::vector<bool> inserted = Insert(it, plan);
  for (size_t i = 1; i < it.size(); ++i) {
    if (!inserted[i]) continue;
    size_t next = i + 1;
    while (next < it.size() && inserted[next]) ++next;
    if (next >= it.size()) break;  // never: a stop is inserted in front of an item
    const DirectionItem &a = it[i - 1], &b = it[next];
    // A rest is due by whole minutes of driving, so its time can fall a fraction of a minute
    // before the item in front of it; a stop never lies before that item, nor past the next.
    if (a.*known <= b.*known) {
      const double within = std::clamp(it[i].*known, a.*known, b.*known);
      if (known == &DirectionItem::Km) SetKm(it[i], within);
      else SetMinutes(it[i], within);
    }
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
    if (inserted[i]) added += delay;
  }
}

double LegKm(float lon1, float lat1, float lon2, float lat2) { return MapView::GreatCircleKm(lon1, lat1, lon2, lat2); }

// Walks the route line's segments from its start, ferry pieces left out (measured as if the
// crossing had no length). A distance behind the walk starts it again.
class LineWalker {
 public:
  explicit LineWalker(const std::vector<RoutePiece>& pieces) : pieces_(pieces) {}

  // The middle of the segment that holds km (a distance on a vertex belongs to the segment that
  // starts there); the end of the line beyond it; (0, 0) for a line without segments.
  LonLatPoint At(double km) {
    if (km < start_) Restart();
    for (; piece_ < pieces_.size(); ++piece_, vertex_ = 0) {
      const RoutePiece& p = pieces_[piece_];
      if (p.IsFerry) continue;
      const size_t n = std::min(p.Lons.size(), p.Lats.size());
      for (; vertex_ + 1 < n; ++vertex_) {
        const double end = start_ + LegKm(p.Lons[vertex_], p.Lats[vertex_], p.Lons[vertex_ + 1], p.Lats[vertex_ + 1]);
        if (km >= start_ && km < end)
          return {(p.Lons[vertex_] + p.Lons[vertex_ + 1]) / 2, (p.Lats[vertex_] + p.Lats[vertex_ + 1]) / 2};
        start_ = end;
        end_ = {p.Lons[vertex_ + 1], p.Lats[vertex_ + 1]};
      }
    }
    return end_;
  }

 private:
  void Restart() {
    piece_ = vertex_ = 0;
    start_ = 0;
    end_ = {};
  }
  const std::vector<RoutePiece>& pieces_;
  size_t piece_ = 0, vertex_ = 0;
  double start_ = 0;  // the distance at the start of the current segment
  LonLatPoint end_;   // the last vertex walked past
};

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
  const auto& it = r.Itinerary;
  std::vector<Planned> plan;
  double mark = interval, stays = 0, ferries = 0;
  int32_t stop = 1;
  for (size_t j = 1; j < it.size(); ++j) {
    const double driving = Whole(it[j].Minutes - stays - ferries);
    while (driving > mark && plan.size() < kMaxRecommendedStops) {
      plan.push_back({j, Recommended(ItemRestStop)});
      SetMinutes(plan.back().stop, mark + stays + ferries);
      mark = Whole(hours * 60 + mark);
    }
    switch (it[j].ItemType) {
      case ItemOrigin: stays = Whole(stays + r.OriginStayMinutes); break;
      case ItemStop: stays = Whole(stays + ValueAt(r.StopStayMinutes, stop++)); break;
      case ItemDestination: stays = Whole(stays + r.DestinationStayMinutes); break;
      case ItemFerry:
        if (j + 1 < it.size()) ferries = Whole(ferries + it[j + 1].Minutes - it[j].Minutes);
        break;
      default: break;
    }
  }
  Finish(r, plan, &DirectionItem::Minutes, &DirectionItem::Km, Whole(static_cast<double>(r.Vehicle.T[24]) * 60));
}

void InsertFuelStops(RouteResult& r) {
  const double range = Whole(static_cast<double>(r.Vehicle.T[4]) * kUsableTankShare * r.Vehicle.T[3]);
  if (!(range > 0)) return;
  const auto& it = r.Itinerary;
  std::vector<Planned> plan;
  double mark = range;
  for (size_t i = 1; i < it.size(); ++i) {
    while (it[i].Km > mark && plan.size() < kMaxRecommendedStops) {
      plan.push_back({i, Recommended(ItemFuelStop)});
      SetKm(plan.back().stop, mark);
      mark += range;
    }
  }
  Finish(r, plan, &DirectionItem::Km, &DirectionItem::Minutes, r.Vehicle.T[5]);
}

void PlaceRecommendedStops(RouteResult& r) {
  // The stops lie in route order as a rule: one walk along the line places them all.
  LineWalker line(r.RoutePieces);
  for (DirectionItem& d : r.Itinerary) {
    if (d.ItemType != ItemFuelStop && d.ItemType != ItemRestStop) continue;
    const LonLatPoint p = line.At(d.Km);
    d.Lon = p.Lon;
    d.Lat = p.Lat;
  }
}

LonLatPoint PointAtDistance(const std::vector<RoutePiece>& pieces, double km) { return LineWalker(pieces).At(km); }

}  // namespace RecommendedStops
