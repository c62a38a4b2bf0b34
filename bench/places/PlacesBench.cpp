// The searches over the bundled data: one town search (what a typed text costs) and the first
// postal-code lookup, which loads the table. The data folder comes from TRAMANTA_BUNDLED_DATA,
// the first argument or the "DataMex2" folder beside this program. Targets: a town search under
// 20 ms, the first postal-code lookup under 200 ms.
// The document's files on generated data: saving and opening a saved-route file of 5,000 places
// and a calculated route through 10 stops (each under 100 ms), and importing a 25,000-row
// workbook by postal code (under 2 s).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/map/RenderingCities.h"
#include "app/places/ExcelImport.h"
#include "app/places/PlaceSearch.h"
#include "app/places/RouteFiles.h"
#include "platform/excel/ReportWorkbook.h"

namespace {

// Set in main before any benchmark runs; every data read goes through it.
std::filesystem::path g_folder;

const MapView::MapState& Towns() {
  // Loaded once and kept for the life of the process, so only the first town search pays for
  // reading the towns.
  static MapView::MapState* s = [] {
    auto* st = new MapView::MapState();
    RenderingCities::LoadCities(g_folder, *st);
    return st;
  }();
  return *s;
}

size_t TownCount(const MapView::MapState& s) {
  // The four town lists added together, reported next to the number of result rows.
  return s.cities.c31051.size() + s.cities.c31052.size() + s.cities.c31053.size() + s.cities.c31054.size();
}

void BM_TownSearch(benchmark::State& state, const char* typed) {
  const MapView::MapState& s = Towns();
  // The grid is reused, so the rows counter shows the result of the last search.
  PlaceSearch::ResultGrid grid(PlaceSearch::CitiesLayout());
  for (auto _ : state) PlaceSearch::SearchTowns(s, typed, grid);
  state.counters["towns"] = static_cast<double>(TownCount(s));
  state.counters["rows"] = grid.RowCount();
}

void BM_FirstZipCodeLookup(benchmark::State& state) {
  const std::filesystem::path file = g_folder / RenderingZipCodes::kZipCodeFile;
  size_t found = 0;
  for (auto _ : state) {
    // A new table on each iteration makes every lookup a first one that pays for loading the
    // table.
    RenderingZipCodes::ZipCodeTable table;
    // A Place of "-" counts as not found; the per-iteration average below is 1 when every lookup
    // succeeds.
    found += RenderingZipCodes::LookupZipCode(table, file, "44100").Place != "-";
  }
  state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
  // fileKB reads 0 when the table file is missing.
  state.counters["fileKB"] = std::filesystem::exists(file) ? std::filesystem::file_size(file) / 1024.0 : 0;
}

// Boxes that answer nothing: the operations below ask no question on their main path.
struct QuietBoxes : platform::ui::MessageBoxes {
  // Counts the messages shown; every question is answered no.
  int messages = 0;
  void Message(const QString&, const QString&) override { ++messages; }
  bool AskYesNo(const QString&, const QString&) override { return false; }
};

// A document and the services around it, in a folder of its own.
struct BenchDocument {
  // Members initialize in declaration order: dir must exist before core takes its config path, and
  // c, built last, binds every member above it.
  QTemporaryDir dir;
  CoreContext core{platform::settings::SettingsStore(dir.filePath("config")), platform::shell::Shell(),
                   std::make_unique<QuietBoxes>()};
  MapView::MapState map;
  VehicleList vehicles{1};
  RoutePlanning route;
  Places::PlacesState places;
  MyVehicles::VehicleGrid vehicleGrid;
  MyLocations::DocumentHost host;
  MyLocations::DocumentContext c{core, map, vehicles, route, places, vehicleGrid, host};

  BenchDocument() {
    // A 100 by 100 grid of 10,000 tiles over the country's box.
    map.grid = {100, 10000, -118.4f, 14.5f, -86.7f, 32.7f};
    // With the data folder pointing at the temporary folder, the postal-code file that
    // BM_ImportZipCodes writes there is the one the import uses.
    core.core.DataFolder = dir.path();
  }
  std::filesystem::path path(const char* name) const { return dir.filePath(QString::fromUtf8(name)).toStdString(); }
};

// Step i of n on the line from a to b: Between(-117, -87, 48, 97) ≈ -102.16.
float Between(float a, float b, int i, int n) { return a + (b - a) * static_cast<float>(i) / static_cast<float>(n); }

// 5,000 places across the country, one in fifty deleted.
void FillPlaces(MyLocations::SavedLocationList& places) {
  // Slot 0 stays an empty entry, so the places occupy indices 1..5000; the alert and section lists
  // below start the same way.
  places.assign(1, {});
  for (int i = 1; i <= 5000; ++i) {
    // 97 and 89 are coprime, so the 5,000 pairs of residues, and so the positions, are all
    // distinct; the address holds a CRLF line break and an accented letter.
    MyLocations::SavedLocation p{Between(-117, -87, i % 97, 97), Between(15, 32, i % 89, 89), 0,
                                 "Cliente " + std::to_string(i), "", "Bodega " + std::to_string(i) + "\r\nAnd\u00e9n 3",
                                 std::to_string(int64_t{i} * 2654435 % 16777216), 1};
    p.Key = "CLIENTE " + std::to_string(i);
    // Every 50th place, 100 in all, gets zero coordinates.
    if (i % 50 == 0) p.Lon = p.Lat = 0;
    places.push_back(p);
  }
}

// A route from Tijuana to Mérida through 10 stops: 11 pieces of 2,000 vertices, 600 itinerary
// items, 400 alert rows and 40 sections.
void FillRoute(RoutePlanning& route) {
  RouteResult& r = route.result;
  r = RouteResult{};
  r.Title = "Tijuana - M\u00e9rida";
  // BM_OpenRouteFile reports whether this value is still -1 after opening, as its routeHeld
  // counter.
  r.RouteCalculated = -1;
  r.OriginPoint = {-117.0f, 32.5f};
  r.DestinationPoint = {-89.6f, 20.97f};
  r.OriginName = "Tijuana";
  r.DestinationName = "M\u00e9rida";
  for (int k = 1; k <= 10; ++k) {
    // Stops sit at steps 1..10 of 11 along the straight line, so none falls on the origin or the
    // destination.
    r.StopPoints.push_back({Between(-117, -89.6f, k, 11), Between(32.5f, 20.97f, k, 11)});
    r.StopNames.push_back("Parada " + std::to_string(k));
    r.StopComments.push_back("entrega");
    r.StopStayMinutes.push_back(30);
    r.StopLoads.push_back(2);
    r.StopUnloads.push_back(1);
  }
  r.RoutePieces.clear();
  for (int k = 0; k <= 10; ++k) {
    RoutePiece p;
    for (int v = 0; v < 2000; ++v) {
      // Piece k takes steps k·2000 to k·2000 + 1999 of 22,000 along the same line, so the 11
      // pieces follow one another; their Load falls from 20 to 10.
      p.Lons.push_back(Between(-117, -89.6f, k * 2000 + v, 22000));
      p.Lats.push_back(Between(32.5f, 20.97f, k * 2000 + v, 22000));
    }
    p.Load = 20 - k;
    r.RoutePieces.push_back(std::move(p));
  }
  for (int i = 1; i <= 600; ++i)
    r.Itinerary.push_back({Between(-117, -89.6f, i, 600), Between(32.5f, 20.97f, i, 600), i * 5.0, "km", i * 4.0, "min",
                           ItemRoad, "Contin\u00fae por la carretera federal", "C", "CARRETERA", 2, "C", -1, 0, 0, 0, 10});
  route.RouteAlerts.assign(1, {});
  for (int i = 1; i <= 400; ++i)
    route.RouteAlerts.push_back({-100, 20, "Carretera", "45", "2", "C", "", "Peso excedido", 3.5f, 2, 10, "TRAMO - C", 0});
  route.NomSections.assign(1, {});
  for (int i = 1; i <= 40; ++i)
    route.NomSections.push_back({-100, 20, -99, 21, std::to_string(i), "Tramo", "45", "45", "C", "", "A, B", "C, D", 10, 80});
}

void BM_SaveRouteFile(benchmark::State& state) {
  BenchDocument d;
  FillPlaces(d.places.locations.SavedLocations);
  FillRoute(d.route);
  d.places.CurrentFileName = QString::fromStdString(d.path("ruta.trv").string());
  // Each iteration rewrites the file named by CurrentFileName; fileKB is its size after the last
  // save.
  for (auto _ : state) MyLocations::SaveRouteFile(d.c, 0);
  state.counters["fileKB"] = std::filesystem::file_size(d.path("ruta.trv")) / 1024.0;
}

void BM_OpenRouteFile(benchmark::State& state) {
  BenchDocument d;
  FillPlaces(d.places.locations.SavedLocations);
  FillRoute(d.route);
  const QString file = QString::fromStdString(d.path("ruta.trv").string());
  d.places.CurrentFileName = file;
  // Saved once before timing, so every iteration opens the same file.
  MyLocations::SaveRouteFile(d.c, 0);
  for (auto _ : state) MyLocations::OpenRouteFile(d.c, file);
  state.counters["places"] = d.places.locations.Count();
  state.counters["routeHeld"] = d.route.result.RouteCalculated == -1;
}

void BM_ImportZipCodes(benchmark::State& state) {
  BenchDocument d;
  std::vector<RenderingZipCodes::ZipCodeRecord> codes;
  // 33,000 codes from 1000 to 99997 in steps of 3, each given a latitude from its remainder by 17
  // and a longitude from its remainder by 30.
  for (int code = 1000; code < 100000; code += 3)
    codes.push_back({std::to_string(code), "LUGAR " + std::to_string(code), "ESTADO", 15 + code % 17 * 1.0f,
                     -117 + code % 30 * 1.0f});
  RenderingZipCodes::WriteZipCodeFile(d.path(RenderingZipCodes::kZipCodeFile), codes);
  auto book = platform::excel::ReportWorkbook::CreateBlank({"Hoja1"});
  for (int row = 1; row <= ExcelImport::kZipCodeRows; ++row) {
    book.SetText(row, 1, "Cliente " + std::to_string(row));
    // Every code asked is 1000 + 3k with k below 30,000, so it is among those written: row 1 asks
    // for 1021.
    book.SetNumber(row, 2, 1000 + (row * 7 % 30000) * 3);
    book.SetText(row, 3, "comentario");
  }
  book.SaveAs(d.path("puntos.xlsx"));
  ExcelImport::ImportView quiet;
  ExcelImport::ImportResult result;
  for (auto _ : state) {
    d.places = Places::PlacesState{};  // a fresh document: the postal-code table loads once per import
    result = ExcelImport::ImportPoints(d.c, ExcelImport::Source::ZipCodes, d.path("puntos.xlsx"), "255", quiet);
  }
  // Both counters come from the last import.
  state.counters["rows"] = result.processed;
  state.counters["found"] = result.found;
}

// The middle name labels each run and the text is passed as typed: a short prefix, another common
// prefix, a full name, then a phrase with joining words and a text that matches nothing.
BENCHMARK_CAPTURE(BM_TownSearch, gua, "gua")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TownSearch, san, "san")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TownSearch, guadalajara, "Guadalajara")->Unit(benchmark::kMillisecond);
// Words around a joining word: the names that hold its longest word are read without them too.
BENCHMARK_CAPTURE(BM_TownSearch, joining_words, "San Pedro de las Colonias")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TownSearch, no_match, "zzzq")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstZipCodeLookup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveRouteFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenRouteFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportZipCodes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // A platform already set in the environment is kept; otherwise Qt runs offscreen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // The folder beside the program is the default, replaced by TRAMANTA_BUNDLED_DATA, which is
  // replaced in turn by a first argument that is not a flag.
  g_folder = std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "DataMex2";
  if (const char* env = std::getenv("TRAMANTA_BUNDLED_DATA")) g_folder = env;
  if (argc > 1 && argv[1][0] != '-') g_folder = argv[1];
  std::printf("bundled data: %s%s\n", g_folder.string().c_str(),
              std::filesystem::exists(g_folder / "31054.stp") ? "" : " (missing: nothing to search)");
  std::printf("targets: town search under 20 ms, first postal-code lookup under 200 ms; saving and opening a route\n"
              "file of 5,000 places and a 10-stop route under 100 ms each; a 25,000-row import under 2 s\n");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
