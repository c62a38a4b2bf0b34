/*
 * Prints the route summary in three stages that tests can run without a printer.
 * PrintedSummaryLines builds the text lines, aligning values with tabs from a width measure.
 * PlaceLines gives each line a page and a height. PrintRouteReport asks the user, picks the
 * output, then prints each placed line through a PrintTarget, starting a new page whenever the
 * page number changes. PrinterTarget forwards each call to the platform Printer.
 */
#include "app/reports/exports/PrintedSummary.h"

#include <algorithm>
#include <cmath>

#include "app/core/CoreSettings.h"
#include "app/core/TextHelpers.h"
#include "platform/printer/PrintOutput.h"
#include "platform/printer/Printer.h"

namespace RouteExports {
namespace {

const std::string kEquals(71, '=');
const std::string kHyphens(71, '-');

std::string Tabs(int n) { return std::string(static_cast<size_t>(n), '\t'); }

}  // namespace

std::string PrinterTarget::DeviceName() { return printer_.DeviceName(); }
void PrinterTarget::SetColorMode(bool colour) { printer_.SetColorMode(colour); }
// The empty lines advance the printer's own position; the CurrentY they reach becomes the top of
// every page in PlaceLines.
double PrinterTarget::PrintTopLines(int count) {
  for (int i = 0; i < count; ++i) printer_.PrintLine("");
  return printer_.CurrentY;
}
double PrinterTarget::PageHeight() { return printer_.PageHeight(); }
double PrinterTarget::TextWidth(const std::string& text) { return printer_.TextWidth(text); }
// Both coordinates are set before each line, so every line lands at its computed position rather
// than after the previous one.
void PrinterTarget::PrintAt(double x, double y, const std::string& text) {
  printer_.CurrentX = x;
  printer_.CurrentY = static_cast<float>(y);
  printer_.PrintLine(text);
}
void PrinterTarget::NewPage() { printer_.NewPage(); }
bool PrinterTarget::EndDoc() { return printer_.EndDoc(); }
bool PrinterTarget::ChooseOutput(platform::ui::FileDialogs* dialogs, bool confirmReplace) {
  return platform::printer::ChoosePdfFile(printer_, dialogs, confirmReplace);
}
void PrinterTarget::TellPrinted(bool printed, platform::ui::MessageBoxes& boxes) {
  platform::printer::TellPrinted(printer_, printed, boxes);
}

std::vector<std::string> PrintedSummaryLines(const Sources& s, const SummaryHeader& h,
                                             const std::function<double(const std::string&)>& textWidth) {
  const RouteResult& r = s.r;
  // Each line with its value apart; the tabs between them are counted once every label is known.
  std::vector<std::pair<std::string, std::optional<std::string>>> rows;
  // Lines without a value print as they are and play no part in the value column.
  auto line = [&](const std::string& text) { rows.emplace_back(text, std::nullopt); };
  auto value = [&](const std::string& label, const std::string& v) { rows.emplace_back(label, v); };
  // An option whose value is outside its known steps adds no row at all, so the lines after it
  // move up.
  auto option = [&](const std::string& label, const std::optional<std::string>& v) {
    if (v) value(label, *v);
  };
  auto banner = [&](const std::string& title) {
    line(kEquals);
    line(title);
    line(kEquals);
  };
  line(h.creditLine + "    " + h.webSite + "    Ver " + h.version + "    Fecha " + s.dateText);
  line("");
  banner("RUTA");
  // Lists only the origin, stops and destination, numbered from 1 in itinerary order; instructions
  // and tolls are left out.
  int32_t k = 0;
  for (int32_t i = 1; i <= UpperBound(r.Itinerary); ++i) {
    const DirectionItem& d = r.Itinerary[static_cast<size_t>(i)];
    if (d.ItemType == ItemOrigin || d.ItemType == ItemStop || d.ItemType == ItemDestination)
      line(std::to_string(++k) + "  " + d.Instruction);
  }
  line("");
  banner("VEH\u00cdCULO UTILIZADO");
  value("ID Nombre   ", TextHelpers::Trim(r.Vehicle.name));
  value("Tipo   ", s.vehicleType + " " + NumberFormat::General(r.Vehicle.T[36], s.locale) + " ejes");
  value("Configuraci\u00f3n ", s.className);
  line("");
  banner("CONFIGURACI\u00d3N DE LA RUTA");
  option("Evitar casetas    ", YesNo(r.Options[OptAvoidTolls]));
  option("Evitar ferry     ", YesNo(r.Options[OptAvoidFerries]));
  option("Optimizaci\u00f3n NOM-012 ", YesNo(r.Options[OptNomOptimisation]));
  option("Velocidad de conducci\u00f3n   ", SpeedText(r.Options[OptSpeedStep]));
  option("Optimizaci\u00f3n de paradas   ", YesNo(r.Options[OptOptimiseStopOrder]));
  line("");
  line(kEquals);
  value("DISTANCIA TOTAL", r.TotalKmText);
  line(kEquals);
  value("Kms cargado    ", r.LoadedKmText);
  value("Kms vac\u00edo      ", r.EmptyKmText);
  line("");
  line(kEquals);
  value("TIEMPO TOTAL   ", r.TotalTimeText);
  line(kEquals);
  value("Conduciendo    ", r.DrivingTimeText);
  value("Descansando    ", r.RestTimeText);
  value("En paradas     ", r.StopTimeText);
  value("En gasolineras ", r.FuelTimeText);
  line("");
  line(kEquals);
  // The first count is widened to 64 bits so that the sum of the three counts cannot overflow.
  value("PARADAS TOTAL    ", std::to_string(int64_t{r.Stops} + r.FuelStops + r.Rests));
  line(kEquals);
  value("Programadas      ", std::to_string(r.Stops));
  value("En gasolineras   ", std::to_string(r.FuelStops));
  value("De descanso      ", std::to_string(r.Rests));
  line("");
  line(kEquals);
  value("COSTO TOTAL      ", r.CostTexts[CostTotalText]);
  line(kEquals);
  value("Casetas          ", r.CostTexts[CostTollsText]);
  value("Combustible      ", r.CostTexts[CostFuelText]);
  value("Chofer           ", r.CostTexts[CostDriverText]);
  value("Descansos        ", r.CostTexts[CostRestsText]);
  value("Mantenimiento    ", r.CostTexts[CostMaintenanceText]);
  value("Desgaste de llantas ", r.CostTexts[CostTyresText]);
  value("Depreciaci\u00f3n     ", r.CostTexts[CostDepreciationText]);
  value("Costos fijos     ", r.CostTexts[CostFixedText]);
  value("Otros costos     ", r.CostTexts[CostOtherText]);
  line(kHyphens);
  value("Costo por Km     ", CostPerKmText(r, s.locale));
  line(kHyphens);

  // The values stand in one column, at the first tab stop past the widest label: a label n stops
  // wide takes as many tabs as reach that column.
  const double stop = platform::printer::Printer::kTabStopTwips;
  // With S as the tab stop width, a label 2.5S wide crosses 2 stops. If the widest label crosses
  // 3, the column is 4, so this label gets 2 tabs and the widest gets 1, both reaching 4S.
  auto stopsCrossed = [&](const std::string& label) { return static_cast<int>(std::floor(textWidth(label) / stop)); };
  int column = 0;
  for (const auto& [label, v] : rows)
    if (v) column = std::max(column, stopsCrossed(label) + 1);
  std::vector<std::string> out;
  out.reserve(rows.size());
  for (const auto& [label, v] : rows)
    out.push_back(v ? label + Tabs(column - stopsCrossed(label)) + *v : label);
  return out;
}

// With top 300 and height 1000, the first three lines fall at 300, 500 and 700. The fourth, at
// 900, would end at 1100, so it starts page 2 at 300. With a height of 400 every line gets its own
// page, since the y > top test moves only lines not already at the top.
std::vector<PrintedLine> PlaceLines(const std::vector<std::string>& lines, double top, double pageHeight) {
  std::vector<PrintedLine> out;
  out.reserve(lines.size());
  int page = 1;
  double y = top;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) y += kPrintStep;
    // A line that would start past the foot goes to the top of a new page (a page too short for
    // any line still gets one line each).
    if (i > 0 && y + kPrintStep > pageHeight && y > top) {
      ++page;
      y = top;
    }
    out.push_back({page, y, lines[i]});
  }
  return out;
}

void PrintRouteReport(ExportContext& c, PrintTarget& printer) {
  ++c.app.core.counters.Reports;
  std::string name;
  c.Step("PrinterName", [&] { name = printer.DeviceName(); });
  // A printer whose name cannot be read is still asked about, never printed to unasked.
  const QString where = name.empty() ? QStringLiteral("la impresora predeterminada") : QString::fromStdString(name);
  bool ok = false;
  c.Step("AskPrinter", [&] {
    ok = c.app.boxes->AskOkCancel(QStringLiteral("Se imprimir\u00e1 en ") + where, platform::ui::kMessageTitle);
  });
  // A No at the question ends the report before anything is locked or printed.
  if (!ok) return;
  // Reset so that a failed file step reads as a cancel.
  ok = false;
  c.Step("AskPdfFile", [&] {
    ok = printer.ChooseOutput(c.app.dialogs.get(), c.app.core.prefs[CoreSettings::Confirm] == 1);
  });
  if (!ok) return;
  c.Step("LockMainWindow", [&] { c.host.LockMainWindow(); });
  c.Step("ColorMode", [&] { printer.SetColorMode(true); });
  c.Step("Print", [&] {
    const double top = printer.PrintTopLines(2);
    // The summary uses no alerts, so an open alerts window stays open and the list is not rebuilt.
    const Sources s = Gather(c, false);
    const SummaryHeader header{c.app.core.product.CreditLine.toStdString(), c.app.core.product.WebSiteText.toStdString(),
                               c.app.core.VersionText.toStdString()};
    int page = 1;
    const auto width = [&](const std::string& text) { return printer.TextWidth(text); };
    for (const PrintedLine& l : PlaceLines(PrintedSummaryLines(s, header, width), top, printer.PageHeight())) {
      // PlaceLines raises page numbers by one at a time, so a single NewPage per change is enough.
      if (l.page != page) {
        printer.NewPage();
        page = l.page;
      }
      printer.PrintAt(kPrintLeft, l.y, l.text);
    }
  });
  bool printed = false;
  // EndDoc's result goes to TellPrinted after the unlock. A failed EndDoc step leaves printed
  // false, which reports that nothing was printed.
  c.Step("EndDoc", [&] { printed = printer.EndDoc(); });
  c.Step("UnlockMainWindow", [&] { c.host.UnlockMainWindow(); });
  c.Step("TellPrinted", [&] { printer.TellPrinted(printed, *c.app.boxes); });
}

}  // namespace RouteExports
