// The PDF route report with all its sections for a 10-stop truck route across the country
// (target under 2 s and a file under 2 MB), and the quote with its three optional pages (target
// under 1 s). The route, its itinerary, sections and alerts and the windows' pictures (a map-like
// drawing of 1612 x 771 pixels with 3,000 strokes and 400 labels, the profile chart, the class
// picture and the item icons) are generated; drawing the real map is measured by the map's
// benchmarks.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <memory>
#include <random>

#include "app/reports/pdf/PdfReport.h"

namespace {

using namespace PdfReports;

// argc and argv are static because QGuiApplication keeps references to them for its whole
// lifetime.
QGuiApplication& Gui() {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  // Never destroyed: its teardown after exit handlers meets the font cache already gone.
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  return *app;
}

// Draws a repeatable map-like picture: the fixed seed gives the same strokes and labels on every
// run.
QImage Busy(int w, int h, unsigned seed) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(QColor(250, 248, 236));
  QPainter p(&img);
  std::mt19937 rng(seed);
  // A map's few colours: roads, borders, water, labels.
  const QColor colours[] = {QColor(255, 165, 165), QColor(240, 200, 60), QColor(150, 150, 150),
                            QColor(121, 187, 255), QColor(205, 227, 162), QColor(60, 60, 60)};
  std::uniform_int_distribution<int> x(0, w), y(0, h), c(0, 5);
  for (int i = 0; i < 3000; ++i) {
    // The colour and the width are separate draws from c. The width is 1 + (0..5) % 3, so it is 1
    // to 3 pixels.
    p.setPen(QPen(colours[c(rng)], 1 + c(rng) % 3));
    const int x0 = x(rng), y0 = y(rng);
    // Each stroke's offset is x/8 - w/16. For w=1612 that is 0..201 minus 100, so strokes reach
    // about 100 pixels either way.
    p.drawLine(x0, y0, x0 + x(rng) / 8 - w / 16, y0 + y(rng) / 8 - h / 16);
  }
  for (int i = 0; i < 400; ++i) p.drawText(x(rng), y(rng), QStringLiteral("Poblaci\u00f3n %1").arg(i));
  return img;
}

struct BenchHost : ReportHost {
  // These three pictures are drawn once when the host is built; the overrides below return them
  // without redrawing.
  QImage map = Busy(1612, 771, 1), chart = Busy(787, 235, 2), vehicle = Busy(125, 35, 3);
  QImage VehiclePicture() override { return vehicle; }
  std::optional<std::string> VehicleTypeText(int) override { return "Tractocami\u00f3n Articulado"; }
  // Icons are drawn fresh on every call, seeded by type, so their drawing cost falls inside the
  // timed report.
  QImage DirectionIcon(int type) override { return Busy(32, 32, 10 + type); }
  QImage RouteMap(QSize) override { return map; }
  QImage ProfileChart() override { return chart; }
};

struct NoDialogs : platform::ui::FileDialogs {
  QString path;
  // Returns whatever path the benchmark stored, so the report is saved there without a dialog.
  QString SaveFileName(const platform::ui::FileDialogSpec&) override { return path; }
  QString OpenFileName(const platform::ui::FileDialogSpec&) override { return {}; }
  // Always answering Yes lets later iterations replace the file written by earlier ones.
  platform::ui::ReplaceAnswer AskReplace() override { return platform::ui::ReplaceAnswer::Yes; }
};

struct Quiet : platform::ui::MessageBoxes {
  void Message(const QString&, const QString&) override {}
  bool AskYesNo(const QString&, const QString&) override { return true; }
};

// KmText truncates the distance: 7.5 km gives "7 Kms". Toll booths get a money amount in Info and
// every other item gets "ET".
DirectionItem Item(int type, const std::string& text, double km) {
  DirectionItem d;
  d.ItemType = type;
  d.Instruction = text;
  d.Km = km;
  d.KmText = std::to_string(static_cast<int>(km)) + " Kms";
  d.MinutesText = "12h:30m";
  d.Info = type == ItemTollBooth ? "$ 1,234.00" : "ET";
  return d;
}

// A 10-stop truck route of 3,000 km: 400 itinerary items with 30 toll booths, 60 official
// sections and 80 alerted sections.
struct Bench {
  // Members are initialised in declaration order, so this runs before host's initialisers draw
  // with QPainter.
  bool gui = (Gui(), true);  // before the pictures are drawn
  QTemporaryDir dir;
  std::unique_ptr<CoreContext> core;
  RoutePlanning route;
  BenchHost host;
  // Non-owning: the object is owned by core->dialogs, and this pointer lets the benchmarks set the
  // save path.
  NoDialogs* dialogs = nullptr;
  platform::pdf::PdfDoc doc;
  // Declared last, so it is built after, and destroyed before, the core, route, doc and host it
  // refers to.
  std::unique_ptr<PdfContext> c;

  Bench() {
    core = std::make_unique<CoreContext>(platform::settings::SettingsStore(dir.filePath(QStringLiteral("config"))),
                                         platform::shell::Shell(QStringLiteral("/bin/true")),
                                         std::make_unique<Quiet>());
    auto d = std::make_unique<NoDialogs>();
    // The pointer is taken before ownership moves into the core.
    dialogs = d.get();
    core->dialogs = std::move(d);
    // Both data folders point at the temporary folder, which is why the font and the picture below
    // are written there.
    core->core.DataFolder = dir.path();
    core->core.InstallDataFolder = dir.path();
#ifdef TRAMANTA_REPORT_FONT
    QFile::copy(QStringLiteral(TRAMANTA_REPORT_FONT), dir.filePath(QStringLiteral("BKANT.TTF")));
#endif
    Busy(600, 200, 4).save(dir.filePath(QStringLiteral("31806.stp")), "PNG");
    RouteResult& r = route.result;
    r.RouteCalculated = -1;
    r.TotalKm = 3000;
    r.CostTotal = 98765.43;
    r.Vehicle.name = "Tractocami\u00f3n 07";
    r.Vehicle.T[43] = 12;
    // Index 0 is a default item and the origin is item 1, matching the 1-based itinerary.
    r.Itinerary = {DirectionItem{}, Item(ItemOrigin, "Origen en Tijuana", 0)};
    int stop = 0;
    for (int i = 1; i <= 398; ++i) {
      int type = ItemRoad;
      // Multiples of 36 become stops until 10 exist, which covers i=36 to 360. i=396 stays a road
      // because the limit is reached. The 30 multiples of 13 from 13 to 390 are toll booths; none
      // of them is a multiple of 36 below 398.
      if (i % 36 == 0 && stop < 10) type = ItemStop;
      else if (i % 13 == 0) type = ItemTollBooth;
      // Item i sits at i*7.5 km, so i=398 is at 2985 km before the 3000 km destination.
      DirectionItem d = Item(type, "Carretera Federal " + std::to_string(i) + " tramo de prueba", i * 7.5);
      if (type == ItemStop) {
        // The stop vectors are pushed together, so StopIndex k finds its name, comment, stay,
        // loads and unloads at the same position.
        d.StopIndex = ++stop;
        r.StopNames.push_back("Parada " + std::to_string(stop));
        r.StopComments.push_back("Entregar en el patio de maniobras; llamar antes de llegar.");
        r.StopStayMinutes.push_back(45);
        r.StopLoads.push_back(2);
        r.StopUnloads.push_back(1);
      }
      r.Itinerary.push_back(d);
    }
    r.Itinerary.push_back(Item(ItemDestination, "Destino en Canc\u00fan", 3000));
    for (int k = 1; k <= 60; ++k) {
      NomSection s;
      s.SectionId = "J-" + std::to_string(k);
      s.Name = "Tramo oficial " + std::to_string(k);
      s.RouteNumber = "45";
      // Odd k gets "ET" and even k gets "A". Every third k has two compliance failures joined by
      // '|'.
      s.Classification = k % 2 ? "ET" : "A";
      s.Compliance = k % 3 ? "" : "Peso bruto excedido|Largo vehicular excedido";
      s.Km = 25;
      route.NomSections.push_back(s);
    }
    for (int k = 1; k <= 80; ++k) {
      RouteAlert a;
      a.Name = "Tramo " + std::to_string(k);
      a.RouteNumber = "57";
      a.NomClass = "B";
      a.AlertText = "Cami\u00f3n no permitido";
      a.GroupKey = std::to_string(k);
      a.Km = 12;
      route.RouteAlerts.push_back(a);
    }
    // The context bundles references to the members above, so it is built only after all of them
    // are filled.
    c = std::make_unique<PdfContext>(PdfContext{*core, route, doc, host});
  }
};

void BM_FullReport10StopTruckRoute(benchmark::State& state) {
  // The fixture is set up outside the timed loop; each of the 3 iterations writes the same file
  // again.
  Bench b;
  const QString file = b.dir.filePath(QStringLiteral("reporte.pdf"));
  b.dialogs->path = file;
  ReportSections all;
  // All eight sections are switched on.
  all.summary = all.altimetry = all.itinerary = all.stops = all.vehicle = all.tolls = all.alerts = all.segments = 1;
  for (auto _ : state) CreatePdfReport(*b.c, all);
  state.counters["pages"] = b.doc.PageCount();
  // The size comes from the file left by the last iteration, in MiB.
  state.counters["MB"] = static_cast<double>(QFileInfo(file).size()) / (1024.0 * 1024.0);
  state.SetLabel("target: under 2 s and 2 MB");
}
BENCHMARK(BM_FullReport10StopTruckRoute)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Quote(benchmark::State& state) {
  Bench b;
  const QString file = b.dir.filePath(QStringLiteral("cotizacion.pdf"));
  b.dialogs->path = file;
  QuoteRequest q;
  // The quote's three optional pages are turned on, together with the cost detail and a 15 profit
  // figure.
  q.itinerary = q.tolls = q.stops = 1;
  q.profit = 15;
  q.client = QStringLiteral("Cliente");
  q.costDetail = 1;
  for (auto _ : state) CreatePdfQuote(*b.c, q);
  state.counters["pages"] = b.doc.PageCount();
  state.counters["MB"] = static_cast<double>(QFileInfo(file).size()) / (1024.0 * 1024.0);
  state.SetLabel("target: under 1 s");
}
BENCHMARK(BM_Quote)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
