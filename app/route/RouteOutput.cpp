/*
 * Rewrites the MIF half of the route output as an item stream and walks it with the MID rows into
 * the result's route pieces. ConvertRouteMif must run first: it writes the stream and deletes the
 * MIF, and LoadRouteGeometry reads the stream and deletes it. For each Line or Pline object the
 * walk takes MID rows: the via rows of stops before it add their loads, and the road row that
 * follows sets the ferry flag the piece carries.
 */
#include "app/route/RouteOutput.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "app/core/ItemReader.h"
#include "app/route/RouteListRows.h"

namespace RouteOutput {
namespace {

bool IsObject(const std::string& item) { return item == "Line" || item == "Pline"; }

// The segment kind code of a road row's attribute text, split at every single "|": part 8 is
// its field 4.
bool IsFerryName(std::string_view name) {
  // The "||" separator yields an empty part between fields, so field 4 falls at part 8:
  // "A||1||B||-1||9" splits into A, "", 1, "", B, "", -1, "", 9.
  size_t part = 0, start = 0;
  for (size_t at; (at = name.find('|', start)) != std::string_view::npos; start = at + 1) {
    if (part == 8) return name.substr(start, at - start) == "9";
    ++part;
  }
  // Reached when field 4 is the last part of the text.
  return part == 8 && name.substr(start) == "9";
}

void Remove(const std::filesystem::path& p) {
  std::error_code ec;
  // The error_code form keeps a missing file from throwing; a failed removal is ignored.
  std::filesystem::remove(p, ec);
}

}  // namespace

bool ConvertRouteMif(const std::filesystem::path& dataFolder) {
  const std::filesystem::path mif = dataFolder / RouteListRows::kRouteMif;
  std::ifstream in(mif, std::ios::binary);
  if (!in) return false;
  std::ofstream out(dataFolder / kRouteStream, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  std::string line, converted;
  for (int32_t n = 0; n < kMaxConvertedLines && std::getline(in, line); ++n) {
    // Drops the carriage return of CRLF line ends, so no '\r' enters the stream.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    converted.clear();
    for (char ch : line) {
      if (ch == ' ') converted += ", ";
      else converted += ch;
    }
    converted += '\n';
    out.write(converted.data(), static_cast<std::streamsize>(converted.size()));
  }
  out.close();
  in.close();
  // The MIF is deleted whatever the outcome of the writing; the result reports only the output
  // stream's state.
  Remove(mif);
  return static_cast<bool>(out);
}

bool LoadRouteGeometry(const std::filesystem::path& dataFolder, RouteResult& result) {
  std::vector<RoutePiece>& pieces = result.RoutePieces;
  pieces.assign(1, RoutePiece{});
  const std::filesystem::path streamPath = dataFolder / kRouteStream;
  auto streamText = RouteListRows::ReadFileText(streamPath);
  auto midText = RouteListRows::ReadFileText(dataFolder / RouteListRows::kRouteMid);
  // The stream is deleted before either read is checked, so a failed load still removes it.
  Remove(streamPath);
  if (!streamText || !midText) return false;
  const size_t streamBytes = streamText->size();
  ItemReader::Reader stream(std::move(*streamText));
  ItemReader::Reader mid(std::move(*midText));

  std::optional<std::string> item;
  // Skips the header items up to the first object; item then holds that object's name for the
  // first pass.
  for (int32_t i = 0; i < kMaxSkippedItems; ++i) {
    item = stream.item();
    if (!item || IsObject(*item)) break;
  }
  auto row = RouteListRows::ReadRow(mid);
  // A MID without rows leaves the single empty piece and still succeeds.
  if (!row) return true;
  double load = 0;
  // An opening row with Id "1" starts the load at the origin's net load.
  if (row->Id == "1") load = result.OriginLoad - result.OriginUnload;
  int32_t stop = 0;
  bool ferry = false;

  int32_t last = -1;
  bool first = true;
  for (int32_t pass = 0; pass < kMaxPasses; ++pass) {
    // The first pass reuses the object found by the skip loop instead of reading a new item.
    if (!first) item = stream.item();
    first = false;
    if (!item) break;
    if (!IsObject(*item)) continue;
    // The via records of the stops met before this piece, however many lie between two pieces
    // (stops at one place), each adding its load; then the piece's own road row.
    row = RouteListRows::ReadRow(mid);
    while (row && row->IdNumber >= 2) {
      ++stop;
      load += ValueAt(result.StopLoads, stop) - ValueAt(result.StopUnloads, stop);
      row = RouteListRows::ReadRow(mid);
    }
    if (!row) break;
    // On any row that is not a road row, the previous ferry flag holds.
    if (row->IdNumber == 0) ferry = IsFerryName(row->Name);

    // A Line has two vertices; a Pline carries its count in the stream.
    int64_t n = 2;
    if (*item == "Pline") {
      auto count = stream.number();
      // A negative, fractional or oversized count ends the walk without adding the piece.
      if (!count || *count < 0 || *count > kMaxVertices || *count != static_cast<int64_t>(*count)) break;
      n = static_cast<int64_t>(*count);
    }
    RoutePiece p;
    p.Load = load;
    p.IsFerry = ferry;
    // The reservation is capped by the stream size, so a large count cannot reserve more than the
    // text can hold.
    const auto reserve = static_cast<size_t>(std::min<int64_t>(n, static_cast<int64_t>(streamBytes / 4)));
    p.Lons.reserve(reserve);
    p.Lats.reserve(reserve);
    bool complete = true;
    for (int64_t v = 0; v < n; ++v) {
      auto x = stream.number();
      auto y = x ? stream.number() : std::nullopt;
      if (!y) {
        complete = false;
        break;
      }
      p.Lons.push_back(static_cast<float>(*x));
      p.Lats.push_back(static_cast<float>(*y));
    }
    // The first piece takes the place of the empty one the walk starts with.
    if (++last == 0) pieces[0] = std::move(p);
    else pieces.push_back(std::move(p));
    // An incomplete piece is kept with the vertices read, and the walk stops there.
    if (!complete) break;
  }
  return true;
}

}  // namespace RouteOutput
