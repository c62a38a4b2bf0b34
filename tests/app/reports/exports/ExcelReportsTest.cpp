// The route and vehicle workbooks read back from copies of our own templates: the summary cells,
// the route points with 0, 8 and 12 stops, an option value that leaves its template cell, the
// vehicle's cells, and the shared flow (a failed save leaves the target as it was).
#include "app/reports/exports/ExcelReports.h"
#include "app/reports/exports/TextReport.h"

#include <QFileInfo>
#include <fstream>
#include <functional>

#include "platform/excel/SheetReader.h"
#include "platform/excel/WorkbookTemplate.h"
#include "tests/app/reports/exports/ExportTestSupport.h"
#include "tools/templates/ReportTemplates.h"

using namespace RouteExports;
using platform::excel::CellValue;

namespace {

// The writers take this date in place of the current day, and the tests check only that the date
// cell holds a date.
constexpr Date kToday{std::chrono::year{2026}, std::chrono::month{12}, std::chrono::day{14}};

class Workbooks : public exporttest::ExportFixture {
 protected:
  // Writes the built-in template whose file name matches into the install folder and returns its
  // path. When no template matches, nothing is written, but the path is still returned.
  std::filesystem::path Template(const std::string& name) {
    const auto file = std::filesystem::path(t.installFolder().toStdString()) / name;
    for (const auto& tpl : templates::ReportTemplates())
      if (tpl.fileName == name) platform::excel::WriteWorkbookTemplate(tpl, file);
    return file;
  }
  // Writes the route workbook over `target` from the route template and the gathered sources, then
  // reads its first sheet back. Each call rewrites the same file, so a test can change the route
  // and call this again.
  platform::excel::Sheet Route() {
    WriteRouteWorkbook(Template(kRouteTemplate), Gather(c, false), kToday, target);
    return platform::excel::ReadFirstWorksheet(target);
  }
  // Rebuilds the itinerary from entry 0 and the origin, then n stops spaced 10 km and 60 minutes
  // apart, a fuel stop, and the old last entry (the destination). In the checks below, the fuel
  // stop never takes a numbered row.
  void SetStops(int n) {
    RouteResult& r = app.route.result;
    std::vector<DirectionItem> items{r.Itinerary[0], r.Itinerary[1]};
    for (int k = 1; k <= n; ++k)
      items.push_back(exporttest::Item(ItemStop, "Parada " + std::to_string(k), 10.0 * k, 60.0 * k, -101, 21));
    items.push_back(exporttest::Item(ItemFuelStop, "Gasolinera", 500, 400, -101, 22));
    items.push_back(r.Itinerary.back());
    r.Itinerary = items;
  }
  // Every writer in this file saves here, inside the test's own folder.
  std::filesystem::path target = t.dir.path() / "ruta.xlsx";
};

// Wraps a string as a text cell, so that expectations read as cell == T("...").
CellValue T(const std::string& s) { return CellValue::Text(s); }

}  // namespace

TEST_F(Workbooks, RouteSummaryCells) {
  auto s = Route();
  EXPECT_EQ(s.Cell(3, 3).kind, CellValue::Kind::Date);
  EXPECT_EQ(s.Cell(8, 4), T("Tr\u00e1iler A&B"));
  EXPECT_EQ(s.Cell(9, 4), T("Tractocami\u00f3n Articulado 5 ejes"));
  EXPECT_EQ(s.Cell(10, 4), T("T2-S3"));
  EXPECT_EQ(s.Cell(13, 4), T("No"));
  EXPECT_EQ(s.Cell(14, 4), T("S\u00ed"));
  EXPECT_EQ(s.Cell(13, 6).kind, CellValue::Kind::Empty);  // option value 2: the template's cell
  EXPECT_EQ(s.Cell(15, 4), T("Media"));
  // The total comes from the route's ready-made text "1,020 Kms", not from TotalKm's 1020.4 with
  // two decimals.
  EXPECT_EQ(s.Cell(17, 4), T("1,020 Kms"));
  EXPECT_EQ(s.Cell(23, 6), T("00h:15m"));
  EXPECT_EQ(s.Cell(25, 4), CellValue::Number(4));
  EXPECT_EQ(s.Cell(27, 4), CellValue::Number(2));
  EXPECT_EQ(s.Cell(26, 6), CellValue::Number(1));
  EXPECT_EQ(s.Cell(30, 4), T("$ 1,116.50"));
  // Matches 2168.5 / 1020.4 = 2.1251..., shown with two decimals.
  EXPECT_EQ(s.Cell(34, 6), T("$ 2.13"));
  EXPECT_EQ(s.Cell(8, 3), T("Nombre:"));  // the template's labels stay
}

// Points are listed one per row from row 37: the origin, the stops, then the destination. With 0
// stops the destination is point 2 on row 38, and the fuel stop takes no row.
TEST_F(Workbooks, RoutePointsWithNoneEightAndTwelveStops) {
  SetStops(0);
  auto s = Route();
  EXPECT_EQ(s.Cell(37, 3), T(" 1  Origen en Guadalajara, Jal."));
  EXPECT_EQ(s.Cell(38, 3), T(" 2  Destino en Monterrey, N.L."));
  EXPECT_EQ(s.Cell(38, 5), T("1,020.40 Kms"));
  EXPECT_EQ(s.Cell(39, 3).kind, CellValue::Kind::Empty);

  // With 8 stops, the stops are points 2 to 9 on rows 38 to 45, and the destination is point 10 on
  // row 46.
  SetStops(8);
  s = Route();
  EXPECT_EQ(s.Cell(45, 3), T(" 9  Parada 8"));
  EXPECT_EQ(s.Cell(46, 3), T(" 10  Destino en Monterrey, N.L."));

  // With 12 stops the list still ends on row 46. The origin and stops 1 to 7 fill points 1 to 8,
  // row 45 stands for stops 8 to 12, and the destination keeps number 10.
  SetStops(12);
  s = Route();
  EXPECT_EQ(s.Cell(44, 3), T(" 8  Parada 7"));
  EXPECT_EQ(s.Cell(45, 3), T("9  ..."));
  // The row standing for the stops left out repeats no stop's distance or time.
  EXPECT_EQ(s.Cell(45, 5).kind == CellValue::Kind::Empty || s.Cell(45, 5) == T(""), true);
  EXPECT_EQ(s.Cell(45, 6).kind == CellValue::Kind::Empty || s.Cell(45, 6) == T(""), true);
  EXPECT_EQ(s.Cell(46, 3), T(" 10  Destino en Monterrey, N.L."));
  EXPECT_EQ(s.Cell(47, 3).kind, CellValue::Kind::Empty);
}

TEST_F(Workbooks, VehicleCells) {
  app.route.result.Vehicle.T[42] = 12;  // no such unit
  WriteVehicleWorkbook(Template(kVehicleTemplate), Gather(c, false), kToday, target);
  auto s = platform::excel::ReadFirstWorksheet(target);
  EXPECT_EQ(s.Cell(3, 3).kind, CellValue::Kind::Date);
  // Each expected text is a fixture value as the workbook formats it: 21.375 rounds to "$ 21.38",
  // 1250000 is grouped as "$ 1,250,000", and row 11 keeps its trailing spaces.
  const std::pair<int, const char*> cells[] = {
      {8, "Tr\u00e1iler A&B"}, {9, "Tractocami\u00f3n Articulado"}, {10, "T2-S3"}, {11, "5 ejes     "},
      {12, "4.1 metros"},      {14, "2.6 metros"},   {15, "14,500 Kg"},       {16, "Unidades"},
      {17, "1,000.00 Kg"},     {24, "$ 21.38"},      {27, "$ 1,250,000"},     {34, "$ 3,500.50"},
      {37, "12 - 8 - 2  (#)"}, {38, "150,000 - 130,000 - 120,000  Kms"},
      {39, "$4,200.00 - $4,800.00 - $5,100.00"},     {45, "10 %"},            {50, "0.5 Horas"},
      {65, "$ 400.00"},
  };
  // Streaming the row into the failure message shows which entry of the table failed.
  for (auto [row, text] : cells) EXPECT_EQ(s.Cell(row, 4), T(text)) << row;
}

TEST_F(Workbooks, TheExportFlowOpensTheWorkbookAndAFailureKeepsTheTarget) {
  // Only the route template is written, so the vehicle export below finds none.
  Template(kRouteTemplate);
  // The scripted save dialog returns this name as the chosen path.
  dialogs->names = {QString::fromStdString(target.string())};
  ExportRouteExcel(c);
  EXPECT_EQ(app.core.counters.Reports, 1);
  EXPECT_EQ(platform::excel::ReadFirstWorksheet(target).Cell(8, 4), T("Tr\u00e1iler A&B"));
  // A successful export opens the written workbook exactly once.
  EXPECT_EQ(t.opened(), std::vector<std::string>{target.string()});

  // No template for the vehicle: the message, and the file there is left as it was.
  std::ofstream(t.dir.path() / "old.xlsx") << "old";
  app.core.prefs[2] = 0;
  dialogs->names = {QString::fromStdString((t.dir.path() / "old.xlsx").string())};
  ExportVehicleExcel(c);
  ASSERT_EQ(t.boxes->messages.size(), 1u);
  std::ifstream in(t.dir.path() / "old.xlsx");
  std::string content;
  in >> content;
  EXPECT_EQ(content, "old");
  // The opened list still holds only the route workbook, because the failed export opens nothing.
  EXPECT_EQ(t.opened().size(), 1u);
}

TEST_F(Workbooks, ASavedFileThatNoProgramCanOpenSaysWhereItWasSaved) {
  Template(kRouteTemplate);
  Template(kVehicleTemplate);
  // This launcher path doesn't exist, so opening the saved file fails in every case below.
  app.shell = platform::shell::Shell(t.path("no-such-launcher"));
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"ruta.xlsx", [&] { ExportRouteExcel(c); }},
      {"vehiculo.xlsx", [&] { ExportVehicleExcel(c); }},
      {"ruta.txt", [&] { CreateTextReport(c, {1, 0, 0, 0, 0, 0, 0}); }},
  };
  for (const auto& [name, run] : cases) {
    // Cleared for each case, so that each case's single message is counted on its own.
    t.boxes->messages.clear();
    const QString file = t.path(name);
    dialogs->names = {file};
    run();
    EXPECT_TRUE(QFileInfo::exists(file)) << name;
    ASSERT_EQ(t.boxes->messages.size(), 1u) << name;
    // The file exists but nothing opened it, so the message is the success line followed by the
    // path with the platform's separators.
    EXPECT_EQ(t.boxes->messages[0].text,
              QStringLiteral("El archivo ha sido exportado con \u00e9xito.\r\n") + QDir::toNativeSeparators(file));
  }
}
