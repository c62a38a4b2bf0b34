#include "app/route/ItineraryBuilder.h"

#include <algorithm>
#include <system_error>
#include <unordered_set>

#include "app/core/ItemReader.h"
#include "app/core/RecordIO.h"
#include "app/core/TextHelpers.h"
#include "app/route/AlertRows.h"
#include "app/route/ResultTexts.h"
#include "app/route/RouteListRows.h"

namespace Itinerary {
namespace {

using RouteListRows::RouteListRow;
using TextHelpers::NormalizePlaceName;

// Road categories of the road attribute text.
constexpr int16_t kCategoryRoad = 0;
constexpr int16_t kCategoryTollBooth = 4;
constexpr int16_t kCategoryBypass = 5;
constexpr int16_t kCategoryLocality = 6;
constexpr int16_t kCategoryBorder = 7;
constexpr int16_t kCategoryFerry = 8;
constexpr int16_t kKindRamp = 7;
constexpr int16_t kKindTrack = 5;
constexpr int16_t kKindBorder = 6;

constexpr double kShortestNamedRoadKm = 0.15;
constexpr double kShortestUnnamedRoadKm = 2.5;

// A road's key as it is compared against the keys of earlier items: without spaces, upper case.
std::string RoadKey(std::string_view text) { return ResultTexts::UpperCase(TextHelpers::ReplaceAll(text, " ", "")); }

// The NOM-012 class as an item's Info shows it: unclassified roads show none.
std::string ClassInfo(const std::string& nomClass) { return nomClass == "N.C." ? std::string() : nomClass; }

bool NoName(const std::string& name) { return name.empty() || name == " "; }

// The names of the items made since the last stop item (the trip's start when there is none): a
// road is named once between two stops. An empty key always counts as seen, as the stop item and
// the origin carry one.
class SeenSinceStop {
 public:
  bool Road(std::string_view text) const {
    const std::string key = RoadKey(text);
    return key.empty() || roads_.count(key) > 0;
  }
  bool Locality(const std::string& text) const { return localities_.count(text) > 0; }
  void Add(const DirectionItem& d) {
    if (d.ItemType == ItemStop) {
      roads_.clear();
      localities_.clear();
      return;
    }
    roads_.insert(RoadKey(d.NameKey));
    if (d.ItemType == ItemUrbanArea) localities_.insert(d.NameKey);
  }

 private:
  std::unordered_set<std::string> roads_, localities_;
};

class Builder {
 public:
  explicit Builder(const BuildInputs& in)
      : in_(in), r_(in.result), alertInputs_{in.result.RoutePieces, in.result.Vehicle, in.classes, in.places} {}

  // Handles one row; false ends the build.
  bool Row(const RouteListRow& row) {
    // The engine rounds a row's own figure and its running total separately: a start can fall a
    // little behind the row before it, and the itinerary would go back in time or distance.
    startKm_ = std::max(row.TotalDist - row.Dist, startKm_);
    startMinutes_ = std::max(row.TotalTime - row.Time, startMinutes_);
    kind_ = 0;
    nomClass_.clear();
    if (row.Turn == RouteListRows::kTurnFirst) {
      Origin();
    } else if (row.Turn == RouteListRows::kTurnLast) {
      Destination();
    } else if (row.IdNumber != 0) {
      Stop();
    } else {
      auto a = RouteListRows::SplitRoadAttributeText(row.Name);
      if (!a) return false;
      Road(*a, row.Dist);
    }
    Tidy();
    return true;
  }

 private:
  DirectionItem& Add(int32_t type, LonLatPoint p, std::string instruction, std::string info, std::string key,
                     double load) {
    DirectionItem d;
    d.Lon = p.Lon;
    d.Lat = p.Lat;
    d.Km = ResultTexts::RoundTo(startKm_, 2);
    d.KmText = ResultTexts::DistanceText(startKm_);
    d.Minutes = ResultTexts::RoundTo(startMinutes_, 2);
    d.MinutesText = TextHelpers::FormatDuration(startMinutes_);
    d.ItemType = type;
    // Built from place and road names, each of which may already be as long as a saved text.
    d.Instruction = RecordIO::StorableText(instruction);
    d.Info = RecordIO::StorableText(info);
    d.NameKey = RecordIO::StorableText(key);
    d.KindCode = kind_;
    d.NomClass = nomClass_;
    d.TollBoothNumber = -1;
    d.Load = load;
    seen_.Add(d);
    r_.Itinerary.push_back(std::move(d));
    return r_.Itinerary.back();
  }

  void Origin() {
    Add(ItemOrigin, r_.OriginPoint, "Origen en " + TextHelpers::Trim(r_.OriginName),
        TextHelpers::FormatDuration(r_.OriginStayMinutes), {}, 0);
    load_ += r_.OriginLoad - r_.OriginUnload;
  }

  void Stop() {
    const int32_t k = ++stop_;
    DirectionItem& d = Add(ItemStop, ValueAt(r_.StopPoints, k), "Parada en " + TextHelpers::Trim(ValueAt(r_.StopNames, k)),
                           TextHelpers::FormatDuration(ValueAt(r_.StopStayMinutes, k)), {}, load_);
    d.StopIndex = k;
    load_ += ValueAt(r_.StopLoads, k) - ValueAt(r_.StopUnloads, k);
  }

  void Destination() {
    Add(ItemDestination, r_.DestinationPoint, "Destino en " + TextHelpers::Trim(r_.DestinationName),
        TextHelpers::FormatDuration(r_.DestinationStayMinutes), {}, load_);
    load_ = r_.DestinationLoad + load_ - r_.DestinationUnload;
    AlertRows::KeepLastAlertOpen(in_.alerts);
  }

  void Road(const RouteListRows::RoadAttributes& a, double dist) {
    const std::string name = NormalizePlaceName(a.RoadName);
    kind_ = a.KindCode;
    nomClass_ = a.NomClass;
    AlertRows::AddAlertRow(in_.alerts, alertInputs_, {name, a.Category, a.NomClass, a.KindCode, a.RouteNumber, dist},
                           load_, piece_);
    ++piece_;
    // A piece the read-back did not produce keeps the point of the row before.
    if (auto start = PieceStartPoint(r_.RoutePieces, piece_)) p_ = *start;
    const PlaceNames& places = in_.places;
    switch (a.Category) {
      case kCategoryTollBooth: TollBooth(a.TollBoothNumber); return;
      case kCategoryBypass:
        if (!seen_.Road(name)) Add(ItemBypass, p_, name, ClassInfo(a.NomClass), name, load_);
        return;
      case kCategoryLocality:
        if (!seen_.Locality(name)) Add(ItemUrbanArea, p_, name + ", " + places.State(p_.Lon, p_.Lat), {}, name, load_);
        return;
      case kCategoryBorder: {
        const std::string where = places.Describe(p_.Lon, p_.Lat);
        Add(ItemBorderCrossing, p_, where.empty() ? "Cruce fronterizo" : "Cruce fronterizo (" + where + ")", {}, {},
            load_);
        return;
      }
      case kCategoryFerry:
        if (!seen_.Road(name)) Add(ItemFerry, p_, name, {}, name, load_);
        return;
      default: break;
    }
    if (a.Category != kCategoryRoad) return;
    if (!NoName(name) && dist > kShortestNamedRoadKm) {
      if (a.KindCode == kKindRamp || seen_.Road(name)) return;
      std::string instruction = name;
      if (instruction.find("Carretera Local") != std::string::npos)
        instruction = name + " en " + places.State(p_.Lon, p_.Lat);
      Add(ItemRoad, p_, std::move(instruction), ClassInfo(a.NomClass), name, load_);
    } else if (a.KindCode < kKindBorder && NoName(name)) {
      const std::string urban = places.UrbanArea(p_.Lon, p_.Lat);
      if (!urban.empty()) {
        if (!seen_.Locality(urban))
          Add(ItemUrbanArea, p_, urban + ", " + places.State(p_.Lon, p_.Lat), {}, urban, load_);
      } else if (dist > kShortestUnnamedRoadKm) {
        std::string t = (a.KindCode == kKindTrack ? "Camino en " : "Carretera en ") + places.Describe(p_.Lon, p_.Lat);
        if (!seen_.Road(t)) Add(ItemRoad, p_, t, ClassInfo(a.NomClass), t, load_);
      }
    }
  }

  void TollBooth(int32_t booth) {
    // A booth the table does not hold has no name and no multitag; it is priced as unknown.
    const auto& rows = in_.tolls.rows;
    const bool known = booth >= 0 && static_cast<size_t>(booth) < rows.size();
    const TollTariffs::TollBooth none;
    const TollTariffs::TollBooth& row = known ? rows[static_cast<size_t>(booth)] : none;
    std::string instruction = "Caseta " + TextHelpers::ReplaceAll(row.name, "Caseta", "");
    if (row.multitag == 1) instruction += " - Multitag";
    DirectionItem& d = Add(ItemTollBooth, p_, std::move(instruction), {}, {}, load_);
    d.TollBoothNumber = booth >= INT16_MIN && booth <= INT16_MAX ? static_cast<int16_t>(booth) : int16_t{-1};
    d.Multitag = row.multitag;
  }

  // The last item's instruction trimmed, a leading digit set off by two spaces, the place names
  // tidied; made again after every row until a newer item exists.
  void Tidy() {
    std::string& s = r_.Itinerary.back().Instruction;
    s = TextHelpers::Trim(s);
    if (!s.empty() && s[0] >= '0' && s[0] <= '9') s.insert(0, "  ");
    s = RecordIO::StorableText(NormalizePlaceName(s));
  }

  const BuildInputs& in_;
  RouteResult& r_;
  const AlertRows::Inputs alertInputs_;
  SeenSinceStop seen_;
  int32_t piece_ = 0;
  int32_t stop_ = 0;
  double load_ = 0;
  LonLatPoint p_;
  // Of the row being handled.
  double startKm_ = 0, startMinutes_ = 0;
  int16_t kind_ = 0;
  std::string nomClass_;
};

}  // namespace

std::optional<LonLatPoint> PieceStartPoint(const std::vector<RoutePiece>& pieces, int32_t n) {
  if (n < 1 || static_cast<size_t>(n) > pieces.size()) return std::nullopt;
  const RoutePiece& p = pieces[static_cast<size_t>(n - 1)];
  if (p.Lons.empty() || p.Lats.empty()) return std::nullopt;
  return LonLatPoint{p.Lons.front(), p.Lats.front()};
}

void BuildDirectionsFromText(std::string midText, const BuildInputs& in) {
  in.result.Itinerary.assign(1, DirectionItem{});
  in.alerts.assign(1, RouteAlert{});
  // One alert row per road row: as many as the text has lines at most.
  const auto lines = static_cast<size_t>(std::count(midText.begin(), midText.end(), '\n'));
  in.alerts.reserve(std::min<size_t>(lines, kMaxRows) + 1);
  in.result.Itinerary.reserve(std::min<size_t>(lines, kMaxRows) + 1);
  ItemReader::Reader rows(std::move(midText));
  Builder b(in);
  for (int32_t n = 0; n < kMaxRows; ++n) {
    auto row = RouteListRows::ReadRow(rows);
    if (!row || !b.Row(*row)) break;
  }
}

void BuildDirections(const std::filesystem::path& dataFolder, const BuildInputs& in) {
  const std::filesystem::path mid = dataFolder / RouteListRows::kRouteMid;
  auto text = RouteListRows::ReadFileText(mid);
  in.result.Itinerary.assign(1, DirectionItem{});
  in.alerts.assign(1, RouteAlert{});
  if (text) BuildDirectionsFromText(std::move(*text), in);
  std::error_code ec;
  std::filesystem::remove(mid, ec);
}

}  // namespace Itinerary
