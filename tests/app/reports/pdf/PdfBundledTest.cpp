// A full PDF report and a quote of a truck trip Guadalajara - Aguascalientes - Monterrey
// calculated on the bundled data, through the program's host (the map drawn off screen); the
// pages are written to the test output folder as PNG pictures for a person to look at.
#include <QDir>
#include <QFile>

#include "app/core/CoreSettings.h"
#include "app/core/NomTable.h"
#include "app/map/MapIcons.h"
#include "app/map/MapPaint.h"
#include "app/map/MapPrint.h"
#include "app/map/MapTiles.h"
#include "app/reports/pdf/PdfReport.h"
#include "app/reports/ui/ProgramReportHost.h"
#include "app/vehicles/MyVehicles.h"
#include "tests/app/route/BundledRouteFixture.h"
#include "tests/app/vehicles/FakeFileDialogs.h"
#include "tests/platform/pdf/PdfReadBack.h"

using namespace bundledtest;

namespace {

const Place kAguascalientes{"Aguascalientes", -102.2916f, 21.8853f};
const Place kMonterrey{"Monterrey", -100.3161f, 25.6866f};

class BundledPdf : public BundledRoute {
 protected:
  void SetUp() override {
    BundledRoute::SetUp();
    if (IsSkipped()) return;
    App& app = *f.app;
    VehicleProfile truck = MyVehicles::DefaultVehicle();
    truck.name = "Tractocami\u00f3n 07";
    auto& T = truck.T;
    T[35] = 3, T[36] = 5, T[43] = 12, T[44] = AssignedMarker, T[42] = 0, T[2] = 1000, T[40] = 14500;
    T[3] = 2.5f, T[41] = 3, T[4] = 400, T[34] = 24, T[10] = 50, T[12] = 10;
    app.vehicles = {MyVehicles::DefaultVehicle(), truck};
    ui.selectedVehicle = "1";
    Trip(kGuadalajara, kMonterrey, {kAguascalientes});
    f.route().trip.OriginLoad = 12;
    f.route().trip.StopLoads[1] = 8;
    f.route().trip.StopComments[1] = "Entregar en el patio 3; llamar al encargado antes de llegar.";
    // The vehicle-class table and the product texts, as start-up loads them: without them every
    // section reads "Camión no permitido" and the configuration is empty.
    ASSERT_TRUE(NomTable::LoadNomTable(f.dataFolder(), app.core.VehicleClassTable));
    app.core.product = CoreSettings::ReadProductConstants(app);
    const fs::path bundled = std::getenv("TRAMANTA_BUNDLED_DATA");
    // The map layers, as the program loads them at start-up, and a map of screen size.
    MapView::LoadTileGrid(bundled, app.map->grid);
    MapPaint::LoadMapLayers(bundled, f.dataFolder(), *app.map);
    app.map->icons = MapView::MakeMapIcons();
    app.map->Resize(900, 600);
    // An install folder of our own with the header font.
    install = f.app.path("install");
    QDir().mkpath(install);
    app.core.InstallDataFolder = install;
    app.core.DataFolder = QString::fromStdString(f.dataFolder().string());
#ifdef TRAMANTA_REPORT_FONT
    QFile::copy(QStringLiteral(TRAMANTA_REPORT_FONT), install + QStringLiteral("/BKANT.TTF"));
#endif
    auto d = std::make_unique<vehtest::FakeFileDialogs>();
    dialogs = d.get();
    app.dialogs = std::move(d);
    app.settings.SaveSetting(CoreSettings::kAppName, CoreSettings::kConfig, QStringLiteral("Config13"),
                             QStringLiteral("Transportes del Baj\u00edo S.A. de C.V."));
    out = QString::fromStdString(tramanta::test::TestOutputDir().string());
  }

  // The pages of a written document as PNG pictures in the test output folder.
  void Pictures(const platform::pdf::PdfDoc& doc, const QString& pdf, const QString& prefix) {
    if (!pdftest::HaveTool("pdftoppm")) {
      // Without poppler the document's own preview of each page.
      for (int page = 1; page <= doc.PageCount(); ++page)
        doc.PageImage(page, 60).save(out + QStringLiteral("/%1-preview-%2.png").arg(prefix).arg(page));
      return;
    }
    EXPECT_TRUE(pdftest::RenderPng(pdf, out + QLatin1Char('/') + prefix, 60, false)) << prefix.toStdString();
  }

  QString install, out;
  vehtest::FakeFileDialogs* dialogs = nullptr;
};

}  // namespace

TEST_F(BundledPdf, FullReportAndQuoteOfATruckTrip) {
  const RouteResult& r = Calculate();
  ASSERT_EQ(r.RouteCalculated, -1);
  App& app = *f.app;
  // The truck's class row is known, so the route's rows are checked against their classes: the
  // bundled roads allow it everywhere (an empty table forbids it on every checked row).
  ASSERT_GT(f.route().RouteAlerts.size(), 1u);
  for (size_t i = 1; i < f.route().RouteAlerts.size(); ++i)
    EXPECT_NE(f.route().RouteAlerts[i].AlertText, "Cami\u00f3n no permitido") << i;
  const std::string configuration = app.core.VehicleClassTable[12].Tipo;
  EXPECT_FALSE(configuration.empty());
  const MapView::ViewTransform view = app.map->view;
  const int mapWidth = app.map->Map2->PixelWidth();

  const QString report = out + QStringLiteral("/report-gdl-ags-mty");
  QFile::remove(report + QStringLiteral(".pdf"));
  dialogs->names = {report};
  ProgramPdf pdf(app, ui);
  PdfReports::ReportSections all;
  all.summary = all.altimetry = all.itinerary = all.stops = all.vehicle = all.tolls = all.alerts = all.segments = 1;
  PdfReports::CreatePdfReport(pdf.context, all);
  ASSERT_TRUE(QFile::exists(report + QStringLiteral(".pdf")));
  const int pages = pdf.doc.PageCount();
  EXPECT_GE(pages, 8);
  // The user's map is as it was.
  EXPECT_EQ(app.map->view.Scale, view.Scale);
  EXPECT_EQ(app.map->view.OffsetX, view.OffsetX);
  EXPECT_EQ(app.map->Map2->PixelWidth(), mapWidth);
  // The map picture was drawn at the report's size.
  EXPECT_EQ(QImage(QString::fromStdString((f.dataFolder() / "31502.bmp").string())).size(), QSize(1612, 771));
  Pictures(pdf.doc, report + QStringLiteral(".pdf"), QStringLiteral("report-gdl-ags-mty"));
  if (pdftest::HaveTool("pdftotext")) {
    const auto back = pdftest::Read(report + QStringLiteral(".pdf"));
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(back.pages, pages);
    const pdftest::Word* title = back.Find(QStringLiteral("Reporte"), 1);
    ASSERT_TRUE(title);
    EXPECT_NEAR(title->left, 7, 0.5);
    EXPECT_TRUE(back.Find(QStringLiteral("Aguascalientes"), 1));
    EXPECT_TRUE(back.Find(QString::fromStdString(configuration)));
  }

  const QString quote = out + QStringLiteral("/quote-gdl-ags-mty.pdf");
  QFile::remove(quote);
  dialogs->names = {quote};
  PdfReports::QuoteRequest q;
  q.itinerary = q.tolls = q.stops = 1;
  q.profit = PdfReports::ParseProfit(QStringLiteral("0,15")).value();
  q.client = QStringLiteral("Aceros de Monterrey");
  q.costDetail = 1;
  ProgramPdf quoteDoc(app, ui);
  PdfReports::CreatePdfQuote(quoteDoc.context, q);
  ASSERT_TRUE(QFile::exists(quote));
  EXPECT_GE(quoteDoc.doc.PageCount(), 4);
  Pictures(quoteDoc.doc, quote, QStringLiteral("quote-gdl-ags-mty"));
}

// Mapa > Imprimir Mapa with the route shown, into a PDF as where there is no printer: the page
// is kept as a picture beside the report's.
TEST_F(BundledPdf, PrintedMapOfTheTrip) {
  ASSERT_EQ(Calculate().RouteCalculated, -1);
  App& app = *f.app;
  const QString pdf = out + QStringLiteral("/map-print-gdl-ags-mty.pdf");
  QFile::remove(pdf);
  platform::printer::Printer printer(pdf.toStdString());
  MapPrint::PrintHooks hooks;
  hooks.confirm = [](const std::string&) { return true; };
  bool printed = false;
  hooks.done = [&](bool ok) { printed = ok; };
  ASSERT_TRUE(MapPrint::PrintMap(*app.map, printer, "Tramanta    tramanta.mx    Ver 1.0", hooks));
  EXPECT_TRUE(printed);
  ASSERT_TRUE(QFile::exists(pdf));
  if (!pdftest::HaveTool("pdftoppm"))
    GTEST_SKIP() << "poppler-utils not installed: the printed page cannot be looked at for its white border";
  ASSERT_TRUE(pdftest::RenderPng(pdf, out + QStringLiteral("/map-print-gdl-ags-mty"), 60, true));
  // The map reaches no edge of the page: a white border all round.
  const QImage page(out + QStringLiteral("/map-print-gdl-ags-mty.png"));
  ASSERT_FALSE(page.isNull());
  int inked = 0;
  for (int x = 0; x < page.width(); ++x) inked += page.pixelColor(x, page.height() - 2) != Qt::white;
  for (int y = 0; y < page.height(); ++y) inked += page.pixelColor(page.width() - 2, y) != Qt::white;
  EXPECT_EQ(inked, 0);
}
