/*
 * Reads the engine's route-list MID text back and turns its rows into route segments. ReadFileText
 * loads a whole file, ReadRow takes nine items from an ItemReader and converts the numeric ones,
 * and SplitRoadAttributeText breaks a road row's Name at "||" into its fields. ReadRouteSegments
 * drives these over the MID file, matching road rows to the result's route pieces by order and via
 * rows to its stops, while it carries a running load. The segments vector always ends with at
 * least one entry.
 */
#include "app/route/RouteListRows.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace RouteListRows {
namespace {

// A whole number of type Int from a text, halves to even; nothing for an empty text, a text that
// is not a number, or a value outside the type.
template <class Int>
std::optional<Int> WholeNumber(const std::string& text) {
  // An empty text, or one of blanks and tabs only, gives nothing before any parsing.
  if (text.find_first_not_of(" \t") == std::string::npos) return std::nullopt;
  auto v = ItemReader::ParseNumber(text);
  if (!v) return std::nullopt;
  const double n = std::nearbyint(*v);
  // The range is checked on the double before the cast, so the cast never sees a value outside
  // Int; 40000 read as int16_t gives nothing.
  if (n < std::numeric_limits<Int>::min() || n > std::numeric_limits<Int>::max()) return std::nullopt;
  return static_cast<Int>(n);
}

std::vector<std::string_view> SplitOn(std::string_view text, std::string_view sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  // k separators give k + 1 parts, so an empty text gives one empty part and "a||||b" gives "a",
  // "" and "b".
  for (size_t at; (at = text.find(sep, start)) != std::string_view::npos; start = at + sep.size())
    parts.push_back(text.substr(start, at - start));
  parts.push_back(text.substr(start));
  return parts;
}

}  // namespace

std::optional<std::string> ReadFileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  // An empty file yields an empty text, not nothing; only a stream error on the input fails.
  if (in.bad()) return std::nullopt;
  return std::move(s).str();
}

std::optional<RouteListRow> ReadRow(ItemReader::Reader& in) {
  std::optional<std::string> items[9];
  for (auto& it : items)
    if (!(it = in.item())) return std::nullopt;
  RouteListRow row;
  row.Id = *items[0];
  row.Name = *items[1];
  row.TimeStamp = *items[4];
  row.Speed = *items[7];
  auto id = WholeNumber<int64_t>(row.Id);
  auto time = ItemReader::ParseNumber(*items[2]);
  auto total = ItemReader::ParseNumber(*items[3]);
  auto dist = ItemReader::ParseNumber(*items[5]);
  auto totalDist = ItemReader::ParseNumber(*items[6]);
  // Turn is stored as int32_t but read at int16_t width, so a turn code beyond that range rejects
  // the row.
  auto turn = WholeNumber<int16_t>(*items[8]);
  if (!id || !time || !total || !dist || !totalDist || !turn) return std::nullopt;
  row.IdNumber = *id;
  row.Time = *time;
  row.TotalTime = *total;
  row.Dist = *dist;
  row.TotalDist = *totalDist;
  row.Turn = *turn;
  return row;
}

std::optional<RoadAttributes> SplitRoadAttributeText(std::string_view name) {
  RoadAttributes a;
  const auto f = SplitOn(name, kFieldSeparator);
  if (f.size() < 8) return a;
  auto category = WholeNumber<int16_t>(std::string(f[1]));
  auto booth = WholeNumber<int32_t>(std::string(f[3]));
  auto kind = WholeNumber<int16_t>(std::string(f[4]));
  auto number = WholeNumber<int32_t>(std::string(f[5]));
  // Only the numeric fields are checked; fields 0, 2, 6 and 7 are taken as they stand, and any
  // fields past the eighth are ignored.
  if (!category || !booth || !kind || !number) return std::nullopt;
  a.RoadName = f[0];
  a.Category = *category;
  a.NomClass = f[2];
  a.TollBoothNumber = *booth;
  a.KindCode = *kind;
  a.Number = *number;
  a.RouteNumber = f[6];
  a.SectionId = f[7];
  return a;
}

void ReadRouteSegments(const std::filesystem::path& dataFolder, const RouteResult& result,
                       std::vector<RouteSegment>& segments) {
  segments.assign(1, RouteSegment{});
  auto text = ReadFileText(dataFolder / kRouteMid);
  if (!text) return;
  ItemReader::Reader in(std::move(*text));
  size_t piece = 0;
  int32_t stop = 0;
  double load = 0;
  // The placeholder is dropped only once the file has been read.
  segments.clear();
  for (int32_t n = 0; n < kMaxSegmentRows; ++n) {
    auto row = ReadRow(in);
    if (!row) break;
    auto attr = SplitRoadAttributeText(row->Name);
    if (!attr) break;
    RouteSegment s;
    s.NumberText = std::to_string(attr->Number);
    s.NomClass = attr->NomClass;
    s.TollBoothNumber = attr->TollBoothNumber;
    s.KindCodeText = std::to_string(attr->KindCode);
    s.RouteNumber = attr->RouteNumber;
    s.SectionId = attr->SectionId;
    // The load is set before this row changes it, so it is the load on board entering the row:
    // with an origin load of 10 and unload 0, the first row gets 0 and the next gets 10.
    s.Load = load;
    s.Km = row->Dist;
    auto at = [&s](const LonLatPoint& a, const LonLatPoint& b) {
      s.StartLon = a.Lon;
      s.StartLat = a.Lat;
      s.EndLon = b.Lon;
      s.EndLat = b.Lat;
    };
    if (row->Turn == kTurnFirst) {
      at(result.OriginPoint, result.OriginPoint);
      s.Name = "Inicio de ruta";
      s.CategoryText = "1";
      load += result.OriginLoad - result.OriginUnload;
    } else if (row->Turn == kTurnLast) {
      at(result.DestinationPoint, result.DestinationPoint);
      s.Name = "Fin de ruta";
      s.CategoryText = "3";
      load += result.DestinationLoad - result.DestinationUnload;
    } else if (row->IdNumber == 0) {
      // A piece the read-back did not produce leaves the row without points.
      if (piece < result.RoutePieces.size()) {
        const RoutePiece& p = result.RoutePieces[piece];
        if (!p.Lons.empty() && p.Lats.size() == p.Lons.size())
          at({p.Lons.front(), p.Lats.front()}, {p.Lons.back(), p.Lats.back()});
      }
      // The piece index advances on every road row, even past the pieces held, so later road rows
      // stay matched to their pieces by order.
      ++piece;
      s.Name = attr->RoadName;
      s.CategoryText = std::to_string(attr->Category);
    } else {
      // The counter rises before use, so the first via row takes stop index 1 of the stop arrays.
      ++stop;
      s.Name = "Parada en ruta";
      s.CategoryText = "2";
      const LonLatPoint p = ValueAt(result.StopPoints, stop);
      at(p, p);
      load += ValueAt(result.StopLoads, stop) - ValueAt(result.StopUnloads, stop);
    }
    segments.push_back(std::move(s));
  }
  if (segments.empty()) segments.assign(1, RouteSegment{});
}

}  // namespace RouteListRows
