// Each export of a 10-stop route with a 5,000-item itinerary and a 20,000-vertex route line:
// the text report (all blocks), the KML and XML documents (built and written to a file), and the
// Excel route workbook (template read, cells filled, saved).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "app/core/RecordIO.h"
#include "app/reports/exports/ExcelReports.h"
#include "app/reports/exports/KmlExport.h"
#include "app/reports/exports/TextReport.h"
#include "app/reports/exports/XmlExport.h"
#include "platform/excel/WorkbookTemplate.h"
#include "tools/templates/ReportTemplates.h"

namespace {

using namespace RouteExports;

// Shared export fixture built once: a 5,000-item itinerary, 20 route pieces of 1,000 vertices, 40
// sections and 200 alerts, plus the route workbook template written into a temporary folder.
struct Route {
  RouteResult r;
  // Each of these vectors starts with one leading element, and the records pushed later follow it,
  // like the itinerary's unused slot 0.
  std::vector<NomSection> sections{1};
  std::vector<RouteAlert> alerts{1};
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "tramanta_exports_bench";

  Route() {
    r.RouteCalculated = -1;
    r.Vehicle.name = "Tractocami\u00f3n 1";
    r.Vehicle.T[43] = 14;
    const int items = 5000;
    // One extra slot, so items 1 to 5000 fill indices 1 to 5000 and index 0 stays default.
    r.Itinerary.resize(items + 1);
    for (int i = 1; i <= items; ++i) {
      DirectionItem& d = r.Itinerary[static_cast<size_t>(i)];
      // The tests run in order, so i=5000 becomes the destination although it is also a multiple
      // of 500. Multiples of 500 from 500 to 4500 give 9 stops, and the other 90 multiples of 50
      // are toll booths (i=1050 is a toll, i=1000 a stop).
      d.ItemType = i == 1 ? ItemOrigin : i == items ? ItemDestination : i % 500 == 0 ? ItemStop : i % 50 == 0 ? ItemTollBooth : ItemRoad;
      d.Instruction = "Contin\u00fae por Carretera Federal M\u00e9x-45 & libramiento " + std::to_string(i);
      // Distances and times grow linearly: item 5000 sits at 1850 km and 1550 minutes.
      d.Km = i * 0.37;
      d.Minutes = i * 0.31;
      d.KmText = NumberFormat::TwoDecimals(d.Km) + " Kms";
      d.MinutesText = "01h:00m";
      d.Info = "$ 116.00";
      d.TollCost = 116;
      d.Lon = -103.0F + i * 0.0007F;
      d.Lat = 20.0F + i * 0.0005F;
    }
    // The stop points and names are sized to 11 entries, with default points and the same name
    // throughout.
    r.StopPoints.resize(11);
    r.StopNames.resize(11, "Parada");
    // The index p*1000+v keeps the coordinates climbing across piece boundaries, so the 20 pieces
    // form one continuous line of 20,000 vertices.
    for (int p = 0; p < 20; ++p) {
      RoutePiece piece;
      for (int v = 0; v < 1000; ++v) {
        piece.Lons.push_back(-103.0F + (p * 1000 + v) * 0.00017F);
        piece.Lats.push_back(20.0F + (p * 1000 + v) * 0.00011F);
      }
      r.RoutePieces.push_back(std::move(piece));
    }
    for (int s = 0; s < 40; ++s) {
      NomSection n;
      n.Name = "Tramo " + std::to_string(s);
      n.SectionId = std::to_string(100 + s);
      n.Km = 25;
      sections.push_back(n);
    }
    for (int a = 0; a < 200; ++a) {
      RouteAlert al;
      // a/4 puts four consecutive alerts in each group: alerts 0 to 3 share key "0", giving 50
      // groups.
      al.Name = "Tramo " + std::to_string(a / 4);
      al.GroupKey = std::to_string(a / 4);
      al.NomClass = "B";
      al.AlertText = "Peso bruto excedido|Largo excedido";
      al.Km = 3;
      alerts.push_back(al);
    }
    // The folder must exist before the template and the exports are written into it.
    std::filesystem::create_directories(dir);
    // The template is written once, so each Excel iteration reads it back from disk.
    for (const auto& t : templates::ReportTemplates())
      if (t.fileName == kRouteTemplate) platform::excel::WriteWorkbookTemplate(t, dir / kRouteTemplate);
  }
  // Builds a fresh Sources, including the alert list, on every call. The benchmarks call it inside
  // their loops, so this work is part of each measured export.
  Sources Src() const {
    return Sources{r, sections, alerts, AlertList::BuildAlertList(alerts, {}), "Tractocami\u00f3n Articulado", "T2-S3",
                   "Toneladas", "14/12/26"};
  }
};

// This function-local static is constructed by whichever benchmark runs first and then shared by
// all four. Each benchmark calls it before its timed loop, so construction is never measured.
const Route& TheRoute() {
  static const Route route;
  return route;
}

void BM_TextReport(benchmark::State& state) {
  const Route& route = TheRoute();
  for (auto _ : state) {
    // The seven flags are all set, so every block of the text report is produced.
    const std::string doc = TextReportDocument(route.Src(), {1, 1, 1, 1, 1, 1, 1});
    // Each iteration also writes the file, so the disk write is part of the figure.
    RecordIO::WriteFileAtomic(route.dir / "reporte.txt", doc);
    benchmark::DoNotOptimize(doc.data());
  }
}

void BM_Kml(benchmark::State& state) {
  const Route& route = TheRoute();
  for (auto _ : state) {
    const std::string doc = KmlDocument(route.Src(), {"ruta.kml", "tramanta.example", kDefaultIconBase});
    RecordIO::WriteFileAtomic(route.dir / "ruta.kml", doc);
    benchmark::DoNotOptimize(doc.data());
  }
}

void BM_Xml(benchmark::State& state) {
  const Route& route = TheRoute();
  for (auto _ : state) {
    // The vehicle text is passed with surrounding spaces.
    const std::string doc = XmlDocument(route.Src(), " Tractocami\u00f3n Articulado ");
    RecordIO::WriteFileAtomic(route.dir / "ruta.xml", doc);
    benchmark::DoNotOptimize(doc.data());
  }
}

void BM_ExcelRoute(benchmark::State& state) {
  const Route& route = TheRoute();
  // A fixed date keeps the workbook's content independent of the clock.
  const Date today{std::chrono::year{2026}, std::chrono::month{12}, std::chrono::day{14}};
  // Each iteration reads the template, fills it and saves it over the previous ruta.xlsx.
  for (auto _ : state) WriteRouteWorkbook(route.dir / kRouteTemplate, route.Src(), today, route.dir / "ruta.xlsx");
}

}  // namespace

BENCHMARK(BM_TextReport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Kml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Xml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExcelRoute)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
