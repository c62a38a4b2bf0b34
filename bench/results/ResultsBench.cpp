// Route results: parsing the server's toll tariff reply for 5,000 booths (target under 20 ms), and
// the results of a route output of 5,000 rows (target under 50 ms).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "app/route/ItineraryBuilder.h"
#include "app/route/NomSections.h"
#include "app/route/RecommendedStops.h"
#include "app/route/RouteSummary.h"
#include "app/route/TollTariffs.h"
#include "app/route/TripCosts.h"

namespace {

// Builds a reply of "count<||>" followed by one record per booth. For b=7 the record starts
// "7<|>Sistema 1 |<|>Caseta 7<|>27.50<|>39.50" and continues through 13 tariffs 12 apart. It ends
// with the flag "0", or "1" when b is a multiple of 3, and "<|><||>".
std::string TariffReply(int booths) {
  std::string reply = std::to_string(booths) + "<||>";
  for (int b = 1; b <= booths; ++b) {
    reply += std::to_string(b) + "<|>" + (b % 7 == 0 ? "Sistema " + std::to_string(b / 7) + " |" : "") +
             "<|>Caseta " + std::to_string(b);
    for (int c = 0; c < 13; ++c) reply += "<|>" + std::to_string(20 + b % 50 + c * 12) + ".50";
    reply += "<|>" + std::string(b % 3 ? "0" : "1") + "<|><||>";
  }
  return reply;
}

void BM_ParseTariffReply5000(benchmark::State& state) {
  // The reply is built before the loop, so only parsing is timed.
  const std::string reply = TariffReply(5000);
  size_t rows = 0;
  for (auto _ : state) {
    auto table = TollTariffs::ParseTariffReply(reply);
    // A reply that does not parse counts as 0 rows.
    rows = table ? table->rows.size() : 0;
    benchmark::DoNotOptimize(rows);
  }
  // One row is subtracted for the table's leading row, leaving the booth count.
  state.counters["booths"] = static_cast<double>(rows - 1);
  state.SetLabel("target: under 20 ms");
}
BENCHMARK(BM_ParseTariffReply5000)->Unit(benchmark::kMillisecond);

// A route output of rows rows across the country: the origin, a stop every 500 rows, the
// destination, and road rows of every kind between them (named roads, roads entered again,
// unnamed stretches, toll booths, bypasses, localities, ramps, a border and a ferry), each with a
// piece of 8 vertices and a row of an official section (200 of them, half in the catalogue).
struct RouteOutput {
  // Comma-separated route rows, one per line, read back later by BuildDirectionsFromText.
  std::string mid;
  RouteResult result;
  std::vector<RouteSegment> segments{1};
  NomTable::NomSectionCatalog catalog;
  // Value-initialised, then each class gets the same weight and length limits below.
  NomTable::VehicleClassTable classes{};
  TollTariffs::TollTable tolls;
};

RouteOutput MakeRouteOutput(int rows) {
  RouteOutput o;
  RouteResult& r = o.result;
  r.RouteCalculated = -1;
  r.OriginPoint = {-117.0f, 32.5f};
  r.DestinationPoint = {-86.8f, 21.2f};
  r.OriginLoad = 20;
  auto& T = r.Vehicle.T;
  T[35] = 3, T[36] = 5, T[43] = 12, T[2] = 1000, T[40] = 15000, T[45] = 20, T[1] = 2.6f, T[0] = 4.1f;
  T[3] = 2.5f, T[41] = 3, T[4] = 400, T[5] = 20, T[34] = 24, T[23] = 8, T[24] = 0.5f, T[25] = 150;
  T[6] = 20000, T[7] = 5000, T[8] = 1.5e6f, T[9] = 1e6f, T[10] = 50, T[12] = 10, T[30] = 3000;
  for (auto& c : o.classes) c.MaxWeight = {45, 40, 30, 25, 20, 45}, c.MaxLength = {25, 22, 20, 18, 15, 25};
  // Rows 1 to 500 hold the booths. Booth b costs 50 + b % 40 at every tariff, so b=41 costs 51.
  o.tolls.rows.resize(501);
  for (size_t b = 1; b < o.tolls.rows.size(); ++b) {
    o.tolls.rows[b].name = "Caseta " + std::to_string(b);
    o.tolls.rows[b].tariffs.fill(50 + static_cast<double>(b % 40));
  }
  o.tolls.Priced = true;
  // Only even section numbers enter the catalogue: 100 entries from S0A to S198A.
  for (int k = 0; k < 200; k += 2) o.catalog.push_back({"S" + std::to_string(k) + "A", "Tramo " + std::to_string(k), "15D", "ET"});
  r.RoutePieces.clear();
  // Starts with one default point; each stop pushes another.
  r.StopPoints = {{}};
  double km = 0, minutes = 0;
  int via = 1;
  char line[512];
  // Adds a leg to the running totals first, so each row holds the leg time, the cumulative
  // minutes, the leg distance and the cumulative km. For i=1 the row is "0,\"Carretera 1 -
  // 1||...\",1.2,1.2,\"0:00\",1.500,1.500,60.0,10".
  auto add = [&](int id, const std::string& name, double dist, double time, int turn) {
    km += dist;
    minutes += time;
    std::snprintf(line, sizeof line, "%d,\"%s\",%.1f,%.1f,\"0:00\",%.3f,%.3f,60.0,%d\r\n", id, name.c_str(), time,
                  minutes, dist, km, turn);
    o.mid += line;
  };
  add(via++, "Origen", 0, 0, -1);
  // With rows=5000 each row moves 0.006 degrees east, so the line runs from -117 to about -87.
  const float lon0 = -117.0f, dLon = 30.0f / static_cast<float>(rows);
  // Rows 1 to rows-2 plus the origin and the destination make rows lines. Stops at i=500 to 4500
  // take via numbers 2 to 10, and the destination takes 11.
  for (int i = 1; i < rows - 1; ++i) {
    if (i % 500 == 0) {
      r.StopPoints.push_back({lon0 + dLon * static_cast<float>(i), 25});
      r.StopNames.push_back("Parada " + std::to_string(via));
      r.StopStayMinutes.push_back(30);
      r.StopLoads.push_back(5);
      r.StopUnloads.push_back(3);
      r.StopComments.push_back("");
      // A stop row has no distance and 30 minutes of time.
      add(via++, "Parada", 0, 30, 10);
      continue;
    }
    std::string name = "Carretera " + std::to_string(i % 97) + " - " + std::to_string(i % 89);
    int category = 0, booth = -1, kind = 2;
    // The first matching test wins: i=57 becomes a toll booth with booth number 57, and i=43 fails
    // i%50==7 and becomes a bypass.
    if (i % 50 == 7) category = 4, booth = i % 500, kind = 8, name = "Caseta";
    else if (i % 40 == 3) category = 5, name = "Libramiento " + std::to_string(i % 13);
    else if (i % 30 == 11) category = 6, name = "Calle " + std::to_string(i % 17), kind = 0;
    else if (i % 20 == 9) name = "", kind = 4;
    else if (i % 25 == 13) kind = 7;
    else if (i == rows / 2) category = 7, kind = 6;
    else if (i == rows / 3) category = 8, kind = 9, name = "Transbordador";
    const char* classes[] = {"ET", "A", "B", "C", "D", "N.C."};
    // Every third row has no section ("0"). Otherwise i%200 names one: i=4 gives S4A, which is in
    // the catalogue, and i=5 gives S5A, which is not.
    const std::string section = i % 3 == 0 ? "0" : "S" + std::to_string(i % 200) + "A";
    const std::string attributes = name + "||" + std::to_string(category) + "||" + classes[i % 6] + "||" +
                                   std::to_string(booth) + "||" + std::to_string(kind) + "||0||15D||" + section;
    // Legs range from 0.5 to 6.5 km, and each takes 0.8 minutes per km.
    const double dist = 0.5 + i % 7;
    add(0, attributes, dist, dist * 0.8, 10);
    RoutePiece p;
    p.Load = 20;
    // Eight vertices span from row i to row i+1 at a fixed latitude, so consecutive pieces join
    // end to end while the latitude falls from 32.5 toward 21.2.
    for (int v = 0; v < 8; ++v) {
      p.Lons.push_back(lon0 + dLon * (static_cast<float>(i) + static_cast<float>(v) / 7));
      p.Lats.push_back(32.5f - 11.3f * static_cast<float>(i) / static_cast<float>(rows));
    }
    r.RoutePieces.push_back(std::move(p));
    RouteSegment s;
    s.SectionId = section;
    s.Km = dist;
    s.Load = 20;
    s.RouteNumber = "15D";
    o.segments.push_back(std::move(s));
  }
  // via is not incremented here, because the destination takes the number after the last stop.
  add(via, "Destino", 0, 0, -3);
  r.TotalKm = km;
  r.DrivingMinutes = minutes;
  return o;
}

void BM_RouteResults5000Rows(benchmark::State& state) {
  // Built once, outside the timing.
  const RouteOutput output = MakeRouteOutput(5000);
  // Stand-in place names: the map's polygons are the map's own cost.
  PlaceNames places;
  places.state = [](float, float) { return std::string("Sonora"); };
  // Only longitudes between -100 and -99.9 are urban, which is rows i=2834 to 2849 at 0.006
  // degrees per row.
  places.urbanArea = [](float lon, float) { return std::string(lon > -100 && lon < -99.9f ? "Ciudad" : ""); };
  places.describe = [](float, float) { return std::string("Municipio de Hermosillo, Sonora"); };
  size_t items = 0, alerts = 0, sections = 0;
  for (auto _ : state) {
    // Each iteration copies the result, so the steps that change it in place always start from the
    // same input.
    RouteResult r = output.result;
    std::vector<RouteAlert> rows;
    std::vector<NomSection> nom;
    std::string pending;
    NomSections::BuildNomSections(output.segments, r, output.catalog, output.classes, places, nom);
    Itinerary::BuildDirectionsFromText(output.mid, {r, rows, output.tolls, places, output.classes});
    // The off-road figure returned here is passed to Times below.
    const double offRoad = RecommendedStops::AddOffRoadLegs(r);
    // The toll total is set before ComputeCosts reads the route. It is 0 when no total is
    // returned.
    r.CostTolls = TollTariffs::TollCostTotal(r.Itinerary, output.tolls, pending, true, r.Vehicle, 1).value_or(0);
    RecommendedStops::InsertRestStops(r);
    RecommendedStops::InsertFuelStops(r);
    RecommendedStops::PlaceRecommendedStops(r);
    RouteSummary::SplitLoadedKm(r, TripCosts::LoadedDistance(r));
    RouteSummary::TitleAndCounts(r, 45000, true, true);
    RouteSummary::Times(r, offRoad, true, true);
    TripCosts::ComputeCosts(r, true);
    // One is subtracted from each count for the leading slot.
    items = r.Itinerary.size() - 1;
    alerts = rows.size() - 1;
    sections = nom.size() - 1;
    benchmark::DoNotOptimize(r.CostTotal);
  }
  state.counters["items"] = static_cast<double>(items);
  state.counters["alerts"] = static_cast<double>(alerts);
  state.counters["sections"] = static_cast<double>(sections);
  state.SetLabel("target: under 50 ms");
}
BENCHMARK(BM_RouteResults5000Rows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
