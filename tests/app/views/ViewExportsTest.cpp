// The windows' Excel workbooks read back: the itinerary, stops and toll booths, the alerts list and
// the official sections, each in the cells its template leaves for it; the shared export flow.
#include "app/views/ViewExports.h"

#include <gtest/gtest.h>

#include "platform/excel/SheetReader.h"
#include "platform/excel/WorkbookTemplate.h"
#include "tests/app/core/CoreTestSupport.h"
#include "tests/app/vehicles/FakeFileDialogs.h"
#include "tools/templates/ReportTemplates.h"

using platform::excel::CellValue;

namespace {

// A fixed date keeps the workbooks independent of the clock. The tests only check that the date
// cell is filled.
constexpr ViewExports::Date kToday{std::chrono::year{2026}, std::chrono::month{12}, std::chrono::day{14}};

// Templates and the output workbook all live in one temporary folder that is removed with the
// struct.
struct Books {
  tramanta::test::TempDir dir;
  std::filesystem::path Template(const std::string& name) {
    // The named template is written from the built-in report templates; the path is returned
    // whether or not that name was found.
    for (const auto& t : templates::ReportTemplates())
      if (t.fileName == name) platform::excel::WriteWorkbookTemplate(t, dir.path() / name);
    return dir.path() / name;
  }
  std::filesystem::path target = dir.path() / "out.xlsx";
  // Only the first worksheet of the output is read back.
  platform::excel::Sheet Sheet() { return platform::excel::ReadFirstWorksheet(target); }
};

DirectionItem Item(int32_t type, const std::string& text, double km, double toll = 0) {
  DirectionItem d;
  d.ItemType = type;
  d.Instruction = text;
  d.Km = km;
  d.MinutesText = "01h:00m";
  d.Info = "B";
  d.TollCost = toll;
  return d;
}

std::vector<DirectionItem> Items() {
  // Index 0 is blank. The origin, the two stops and the destination are the four stops, and the
  // booth at index 4 carries a toll of 116.
  return {DirectionItem{},        Item(ItemOrigin, "Origen", 0),   Item(ItemRoad, "Méx 45", 12.345),
          Item(ItemStop, "P1", 50), Item(ItemTollBooth, "Caseta", 60, 116), Item(ItemStop, "P2", 70.125),
          Item(ItemDestination, "Destino", 99.999)};
}

}  // namespace

TEST(ViewExports, ItineraryStopsAndTollsFillTheirRows) {
  Books b;
  // Mode 3 writes the stop list under the title "Paradas de la Ruta".
  ViewExports::WriteItineraryWorkbook(b.Template("Reporte1.xlsx"), 3, Items(), kToday, b.target);
  auto s = b.Sheet();
  EXPECT_EQ(s.Cell(2, 4), CellValue::Text("Paradas de la Ruta"));
  EXPECT_FALSE(s.Cell(3, 4).empty());  // the date
  // Km values are written as numbers rounded to two places: 70.125 is expected as 70.12 and 99.999
  // as 100.
  const std::pair<const char*, double> stops[] = {{"Origen", 0}, {"P1", 50}, {"P2", 70.12}, {"Destino", 100}};
  for (int k = 0; k < 4; ++k) {
    // The rows start at 9. Column 3 holds the running number, column 4 the name and column 5 the
    // km.
    EXPECT_EQ(s.Cell(9 + k, 3), CellValue::Number(k + 1));
    EXPECT_EQ(s.Cell(9 + k, 4), CellValue::Text(stops[k].first));
    EXPECT_EQ(s.Cell(9 + k, 5), CellValue::Number(stops[k].second));
  }
  // The row after the four stops is left empty.
  EXPECT_EQ(s.Cell(13, 4).kind, CellValue::Kind::Empty);

  ViewExports::WriteItineraryWorkbook(b.Template("Reporte3.xlsx"), 2, Items(), kToday, b.target);
  s = b.Sheet();
  EXPECT_EQ(s.Cell(2, 4), CellValue::Text("Casetas de Cobro"));  // the template's own title
  EXPECT_EQ(s.Cell(9, 3), CellValue::Number(1));
  EXPECT_EQ(s.Cell(9, 5), CellValue::Text("$ 100.00"));
  EXPECT_EQ(s.Cell(9, 6), CellValue::Text("$ 16.00"));
  // Only the one booth is written; the row after it stays empty.
  EXPECT_EQ(s.Cell(10, 3).kind, CellValue::Kind::Empty);
}

TEST(ViewExports, AlertsAndSectionsFillTheirRows) {
  Books b;
  std::vector<RouteAlert> alerts(3);
  for (size_t i = 1; i <= 2; ++i) {
    alerts[i].Name = "Tramo " + std::to_string(i);
    alerts[i].NomClass = i == 1 ? "B" : "C";
    alerts[i].AlertText = "Peso bruto excedido|Largo excedido";
    alerts[i].Km = 12.345F;
    alerts[i].RouteNumber = "45";
    alerts[i].KindCodeText = "2";
    // Each alert's group key is its own name, so the two alerts form two groups.
    alerts[i].GroupKey = alerts[i].Name;
  }
  PlaceNames places;
  // The state lookup always answers "Jalisco", whatever the coordinates, and that answer appears
  // in the place cell.
  places.state = [](float, float) { return std::string("Jalisco"); };
  ViewExports::WriteAlertsWorkbook(b.Template("Reporte2.xlsx"), AlertList::BuildAlertList(alerts, places), kToday,
                                   b.target);
  auto s = b.Sheet();
  EXPECT_FALSE(s.Cell(3, 3).empty());
  EXPECT_EQ(s.Cell(8, 3), CellValue::Text("1.  Tramo 1"));
  // The float 12.345 is written as the number 12.35.
  EXPECT_EQ(s.Cell(8, 4), CellValue::Number(12.35));
  // The place cell is "Mex-" plus the route number, with the state on a second line.
  EXPECT_EQ(s.Cell(8, 5), CellValue::Text("Mex-45\r\nJalisco"));
  EXPECT_EQ(s.Cell(9, 6), CellValue::Text("C"));
  EXPECT_EQ(s.Cell(9, 7), CellValue::Text(" - Peso bruto excedido\r\n - Largo excedido"));

  std::vector<NomSection> sections(3);
  // The section with id "0" is not written, so the second section lands on row 8 as number 1.
  sections[1] = {0, 0, 0, 0, "0", "Otros", "", "", "", "", "", "", 0, 90};
  sections[2] = {0, 0, 0, 0, "214", "Lagos - Encarnación", "", "80", "B", "", "Lagos, Jalisco", "Encarnación, Jalisco",
                 0, 1234.567};
  ViewExports::WriteSectionsWorkbook(b.Template("Reporte6.xlsx"), sections, kToday, b.target);
  s = b.Sheet();
  EXPECT_EQ(s.Cell(8, 3), CellValue::Text("1.  Lagos - Encarnación"));
  EXPECT_EQ(s.Cell(8, 4), CellValue::Text("214"));
  // The km is written as text with a thousands separator and two decimals: 1234.567 gives
  // "1,234.57".
  EXPECT_EQ(s.Cell(8, 7), CellValue::Text("1,234.57"));
  EXPECT_EQ(s.Cell(8, 8), CellValue::Text("Lagos\r\nJalisco"));
  // A section with no compliance text still gets a single " - " line.
  EXPECT_EQ(s.Cell(8, 10), CellValue::Text(" - "));
  EXPECT_EQ(s.Cell(9, 3).kind, CellValue::Kind::Empty);
}

TEST(ViewExports, CancelledDialogWritesNothingButCountsTheReport) {
  coretest::TestApp t;
  auto d = std::make_unique<vehtest::FakeFileDialogs>();
  // The raw pointer is kept before ownership moves into the app, so the test can still set the
  // dialog's answers.
  auto* dialogs = d.get();
  t->dialogs = std::move(d);
  // An empty file name is the dialog's cancelled answer.
  dialogs->names = {QString()};
  ViewExports::ExportItineraryExcel(*t, 1, Items());
  // The report counter goes up even though the dialog was cancelled, and no message is shown.
  EXPECT_EQ(t->core.counters.Reports, 1);
  EXPECT_TRUE(t.boxes->messages.empty());

  // A missing template is a failure told to the user; the target is left alone.
  const QString target = t.path("itinerario.xlsx");
  dialogs->names = {target};
  ViewExports::ExportItineraryExcel(*t, 1, Items());
  // The failure is reported in exactly one message box titled "Mensaje".
  ASSERT_EQ(t.boxes->messages.size(), 1u);
  EXPECT_EQ(t.boxes->messages[0].title, "Mensaje");
  EXPECT_FALSE(std::filesystem::exists(target.toStdString()));
}
