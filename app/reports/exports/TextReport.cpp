/*
 * Builds the plain-text route report from a Sources bundle. Each block function fills its own
 * Lines buffer with CR LF lines and returns the text. TextReportDocument joins the blocks whose
 * flags are exactly 1, in a fixed order, and converts the whole text to the Windows code page at
 * the end. CreateTextReport counts the request, asks for the target, builds the text, unlocks the
 * main window, writes the file and opens it. The blocks share no state: all of them read the route
 * result, locale and captions gathered into Sources, and the blocks that walk the itinerary start
 * at index 1.
 */
#include "app/reports/exports/TextReport.h"

#include "app/core/TextHelpers.h"
#include "platform/text/Cp1252.h"

namespace RouteExports {
namespace {

using NumberFormat::Money;
using TextHelpers::ReplaceAll;
using TextHelpers::Trim;

// Rules 88 characters long: equals signs frame titles and totals, and hyphens head the vehicle
// groups and the cost-per-km line.
const std::string kEquals(88, '=');
const std::string kHyphens(88, '-');

// The document's lines, each ended by CR LF.
class Lines {
 public:
  // The default argument writes an empty line, just CR LF. Every other writer goes through this
  // method, so all lines end the same way.
  void Line(const std::string& text = {}) { out_ += text + "\r\n"; }
  // A label, tabs tab characters and the value.
  void Value(const std::string& label, int tabs, const std::string& value) {
    // The label's trailing blanks and the tabs line the values up in a column; e.g. Value("Kms",
    // 2, "12") writes "Kms", two tabs and then "12".
    Line(label + std::string(static_cast<size_t>(tabs), '\t') + value);
  }
  // A line written only when the value exists.
  void Option(const std::string& label, int tabs, const std::optional<std::string>& value) {
    // An empty optional writes nothing, not even the label, so an option without a text drops out
    // of the summary.
    if (value) Value(label, tabs, *value);
  }
  void Banner(const std::string& title) {
    Line(kEquals);
    Line(title);
    Line(kEquals);
  }
  // Moves the text out. Each Lines is filled once and taken once, by the block that owns it.
  std::string Take() { return std::move(out_); }

 private:
  std::string out_;
};

// The itinerary items that the point lists number: origin, stops and destination. Every other item
// type is left out.
bool IsRoutePoint(const DirectionItem& d) {
  return d.ItemType == ItemOrigin || d.ItemType == ItemStop || d.ItemType == ItemDestination;
}

// "n.", tab, km, tab, time, two tabs, the instruction.
void ItemLine(Lines& l, int32_t n, const DirectionItem& d) {
  l.Line(std::to_string(n) + ".\t" + d.KmText + "\t" + d.MinutesText + "\t\t" + d.Instruction);
}

}  // namespace

// A series of framed totals, each followed by its parts. Most figures arrive as prepared texts on
// the route result; the counts, the value at index 36 and the cost per km are formatted here.
std::string SummaryBlock(const Sources& s) {
  const RouteResult& r = s.r;
  const auto& v = r.Vehicle;
  Lines l;
  // The first line holds one blank rather than being empty.
  l.Line(" ");
  l.Line(kEquals);
  l.Value("RUTA     ", 8, s.dateText);
  l.Line(kEquals);
  // k counts route points only. With origin, turn, stop and destination, the list reads 1 origin,
  // 2 stop, 3 destination. The loop starts at index 1, so index 0 is never listed.
  int32_t k = 0;
  for (int32_t i = 1; i <= UpperBound(r.Itinerary); ++i)
    if (IsRoutePoint(r.Itinerary[static_cast<size_t>(i)]))
      l.Line(std::to_string(++k) + " " + r.Itinerary[static_cast<size_t>(i)].Instruction);
  l.Line();
  l.Banner("VEH\u00cdCULO UTILIZADO");
  l.Value("ID Nombre   ", 3, Trim(v.name));
  l.Value("Tipo    ", 3, s.vehicleType + " " + NumberFormat::Shortest(v.T[36], s.locale) + " ejes");
  l.Value("Configuraci\u00f3n  ", 3, s.className);
  l.Line();
  l.Banner("CONFIGURACI\u00d3N DE LA RUTA");
  // Option writes these lines only when YesNo or SpeedText returns a value. The tab counts differ
  // because the labels are padded to different widths.
  l.Option("Eviar casetas    ", 2, YesNo(r.Options[OptAvoidTolls]));
  l.Option("Eviar ferry      ", 2, YesNo(r.Options[OptAvoidFerries]));
  l.Option("Optimizaci\u00f3n NOM-012 ", 2, YesNo(r.Options[OptNomOptimisation]));
  l.Option("Velocidad de conducci\u00f3n    ", 1, SpeedText(r.Options[OptSpeedStep]));
  l.Option("Optimizaci\u00f3n de paradas   ", 1, YesNo(r.Options[OptOptimiseStopOrder]));
  l.Line();
  l.Line(kEquals);
  l.Value("DISTANCIA TOTAL", 3, r.TotalKmText);
  l.Line(kEquals);
  l.Value("Kms cargado ", 3, r.LoadedKmText);
  l.Value("Kms vac\u00edo   ", 3, r.EmptyKmText);
  l.Line();
  l.Line(kEquals);
  l.Value("TIEMPO TOTAL   ", 3, r.TotalTimeText);
  l.Line(kEquals);
  l.Value("Conduciendo    ", 3, r.DrivingTimeText);
  l.Value("Descansando    ", 3, r.RestTimeText);
  l.Value("En paradas     ", 3, r.StopTimeText);
  l.Value("En gasolineras ", 3, r.FuelTimeText);
  l.Line();
  l.Line(kEquals);
  // Widening the first addend to int64_t makes the sum 64-bit, so three large counts cannot
  // overflow int; e.g. 2 scheduled, 1 fuel and 3 rests give 6.
  l.Value("PARADAS TOTAL    ", 2, std::to_string(int64_t{r.Stops} + r.FuelStops + r.Rests));
  l.Line(kEquals);
  l.Value("Programadas      ", 2, std::to_string(r.Stops));
  l.Value("En gasolineras   ", 2, std::to_string(r.FuelStops));
  l.Value("De descanso      ", 2, std::to_string(r.Rests));
  l.Line();
  l.Line(kEquals);
  l.Value("COSTO TOTAL    ", 3, r.CostTexts[CostTotalText]);
  l.Line(kEquals);
  l.Value("Casetas de cobro ", 2, r.CostTexts[CostTollsText]);
  l.Value("Combustible    ", 3, r.CostTexts[CostFuelText]);
  l.Value("Chofer         ", 3, r.CostTexts[CostDriverText]);
  l.Value("Descansos      ", 3, r.CostTexts[CostRestsText]);
  l.Value("Mantenimiento  ", 3, r.CostTexts[CostMaintenanceText]);
  l.Value("Desgaste de llantas ", 2, r.CostTexts[CostTyresText]);
  l.Value("Depreciaci\u00f3n   ", 3, r.CostTexts[CostDepreciationText]);
  l.Value("Costos fijos   ", 3, r.CostTexts[CostFixedText]);
  l.Value("Otros costos   ", 3, r.CostTexts[CostOtherText]);
  l.Line(kHyphens);
  // The only cost figure formatted here from the route and the locale rather than taken as a
  // prepared text.
  l.Value("Costo por Km    ", 2, CostPerKmText(r, s.locale));
  l.Line();
  return l.Take();
}

// Every itinerary item, numbered by its own index rather than by a running count.
std::string ItineraryBlock(const Sources& s) {
  Lines l;
  l.Line();
  l.Banner("ITINERARIO DEL VIAJE ");
  for (int32_t i = 1; i <= UpperBound(s.r.Itinerary); ++i) ItemLine(l, i, s.r.Itinerary[static_cast<size_t>(i)]);
  l.Line();
  return l.Take();
}

std::string TollsBlock(const Sources& s) {
  Lines l;
  l.Line();
  l.Banner("CASETAS DE COBRO");
  int32_t k = 0;
  for (int32_t i = 1; i <= UpperBound(s.r.Itinerary); ++i) {
    const DirectionItem& d = s.r.Itinerary[static_cast<size_t>(i)];
    // Toll booths get their own running number. Info comes before the instruction, followed by
    // three blanks and a tab.
    if (d.ItemType == ItemTollBooth) l.Line(std::to_string(++k) + ".\t" + d.Info + "   \t" + d.Instruction);
  }
  // k stays 0 when the route crosses no toll booth, so the notice replaces an empty list.
  if (k == 0) l.Line("No existen casetas de cobro en esta ruta");
  l.Line();
  return l.Take();
}

std::string StopsBlock(const Sources& s) {
  Lines l;
  l.Line();
  l.Banner("PARADAS ");
  int32_t k = 0;
  // The same filter as the summary's point list, but each point gets the full item line with km
  // and time.
  for (int32_t i = 1; i <= UpperBound(s.r.Itinerary); ++i)
    if (IsRoutePoint(s.r.Itinerary[static_cast<size_t>(i)])) ItemLine(l, ++k, s.r.Itinerary[static_cast<size_t>(i)]);
  l.Line();
  return l.Take();
}

std::string VehicleBlock(const Sources& s) {
  const auto& T = s.r.Vehicle.T;
  const auto& loc = s.locale;
  // Four formatters that read T by index, all in the report locale: plain2 goes through Rounded2;
  // whole rounds half-even to two decimals before Whole; two writes two decimals; money writes
  // currency.
  auto plain2 = [&](int i) { return Rounded2(T[static_cast<size_t>(i)], loc); };
  auto whole = [&](int i) { return NumberFormat::Whole(NumberFormat::RoundHalfEven(T[static_cast<size_t>(i)], 2), loc); };
  auto two = [&](int i) { return NumberFormat::TwoDecimals(T[static_cast<size_t>(i)], loc); };
  auto money = [&](int i) { return Money(T[static_cast<size_t>(i)], loc); };
  Lines l;
  // Each group is a blank line, its title and a hyphen rule.
  auto group = [&](const std::string& title) {
    l.Line();
    l.Line(title);
    l.Line(kHyphens);
  };
  l.Line();
  l.Banner("VEH\u00cdCULO UTILIZADO ");
  group("INFORMACI\u00d3N GENERAL");
  l.Value("Nombre ", 5, Trim(s.r.Vehicle.name));
  l.Value("Tipo ", 5, s.vehicleType);
  l.Value("Configuraci\u00f3n ", 4, s.className);
  l.Value("Ejes ", 5, NumberFormat::Shortest(T[36], loc) + " ejes");
  l.Value("Altura ", 5, plain2(0) + " metros");
  l.Value("Largo ", 5, plain2(45) + " metros");
  l.Value("Ancho ", 5, plain2(1) + " metros");
  l.Value("Peso vac\u00edo ", 4, whole(40) + " Kg");
  l.Value("Unidades de carga ", 3, s.loadUnit);
  l.Value("Peso por unidad ", 3, two(2) + " Kg");
  group("COMBUSTIBLE");
  l.Value("Rendimiento cargado ", 3, plain2(3) + " Km/L");
  l.Value("Rendimiento vac\u00edo ", 3, plain2(41) + " Km/L");
  l.Value("Capacidad del tanque ", 3, plain2(4) + " Litros");
  l.Value("Tiempo en gasolinera ", 3, plain2(5) + " Minutos");
  l.Value("Costo por litro ", 3, money(34));
  group("DEPRECIACI\u00d3N");
  l.Value("Valor del veh\u00edculo ", 3, "$ " + whole(8));
  l.Value("Vida \u00fatil del veh\u00edculo ", 3, whole(9) + " Kms");
  l.Value("Valor del remolque ", 3, "$ " + whole(48));
  l.Value("Vida \u00fatil del remolque ", 3, whole(49) + " Kms");
  group("MANTENIMIENTO PREVENTIVO");
  l.Value("Mantenimiento cada ", 3, whole(6) + " Kms");
  l.Value("Costo por mantenimiento ", 2, money(7));
  // The tyre lines below give three values in the title's order: indexes 14, 20 and 17 for counts,
  // 15, 21 and 18 for life, and 16, 22 and 19 for cost.
  group("NEUM\u00c1TICOS\t\t\t\t(Arrastre - Tracci\u00f3n - Direcci\u00f3n)");
  l.Value("N\u00famero de llantas ", 3, plain2(14) + " - " + plain2(20) + " - " + plain2(17) + " ");
  l.Value("Vida \u00fatil por llanta ", 3, whole(15) + " - " + whole(21) + " - " + whole(18) + "  Kms");
  l.Value("Costo por llanta ", 3, "$" + two(16) + " - $" + two(22) + " - $" + two(19));
  group("CHOFER");
  l.Value("Pago por hora ", 4, money(10));
  l.Value("Pago por Km vac\u00edo ", 3, money(11));
  l.Value("Pago por Km cargado ", 3, money(46));
  l.Value("% por viaje ", 4, plain2(12) + " %");
  l.Value("Pago mensual ", 4, money(13));
  group("DESCANSOS");
  l.Value("Max tiempo de conducci\u00f3n ", 2, plain2(23) + " Horas");
  l.Value("Tiempo por descanso ", 3, plain2(24) + " Horas");
  l.Value("Costo por descanso ", 3, money(25));
  group("OTROS COSTOS VARIABLES");
  l.Value("Costo por Km ", 4, money(26));
  l.Value("Costo por hora ", 4, money(27));
  l.Value("Costo por d\u00eda ", 4, money(28));
  l.Value("Costo por mes ", 4, money(38));
  l.Value("Costo por viaje ", 3, money(29));
  group("COSTOS FIJOS MENSUALES");
  l.Value("Seguro ", 5, money(30));
  l.Value("Impuestos ", 4, money(31));
  l.Value("Reparaciones ", 4, money(32));
  l.Value("Administraci\u00f3n ", 4, money(37));
  l.Value("Otros costos fijos ", 3, money(33));
  l.Line();
  return l.Take();
}

std::string SectionsBlock(const Sources& s) {
  Lines l;
  l.Line();
  l.Banner("TRAMOS OFICIALES NOM-012 ");
  int32_t k = 0;
  for (int32_t i = 1; i <= UpperBound(s.sections); ++i) {
    const NomSection& n = s.sections[static_cast<size_t>(i)];
    // Skips sections of 2 km or less, any Km that compares false (NaN included) and the section id
    // "0"; e.g. 2.0 km is dropped and 2.01 km is kept. k numbers only the sections that are kept.
    if (!(n.Km > 2) || n.SectionId == "0") continue;
    l.Line(std::to_string(++k) + ". RPD-" + n.SectionId + "\t" + NumberFormat::TwoDecimals(n.Km, s.locale) + " Kms\t" +
           n.Classification + "\t" + n.Name);
  }
  l.Line();
  return l.Take();
}

// One line per alert row: the trimmed name, the route in parentheses when there is one, and the
// class.
std::string AlertsBlock(const Sources& s) {
  Lines l;
  l.Line();
  l.Banner("ALERTAS DE CONECTIVIDAD NOM-012");
  for (const AlertList::AlertRow& row : s.alertList.rows) {
    // Line breaks inside the route cell become blanks and double blanks are removed, so each alert
    // stays on one line.
    const std::string route = ReplaceAll(ReplaceAll(AlertList::RouteCell(row), "\r\n", " "), "  ", "");
    l.Line(Trim(AlertList::NameCell(row)) + (route.empty() ? "" : " (" + route + ")") + " Clase " + row.nomClass);
  }
  // No blank line closes this block. Alerts come last in the document, so the final CR LF follows
  // them.
  if (s.alertList.Empty()) l.Line("No existen alertas de conectividad para esta ruta");
  return l.Take();
}

// A flag must equal 1 exactly; 0, 2 or -1 all leave the block out. The blocks are built as UTF-8
// and converted only once, at the end.
std::string TextReportDocument(const Sources& s, const TextBlocks& b) {
  std::string doc;
  if (b.summary == 1) doc += SummaryBlock(s);
  if (b.itinerary == 1) doc += ItineraryBlock(s);
  if (b.tolls == 1) doc += TollsBlock(s);
  if (b.stops == 1) doc += StopsBlock(s);
  if (b.vehicle == 1) doc += VehicleBlock(s);
  if (b.segments == 1) doc += SectionsBlock(s);
  if (b.alerts == 1) doc += AlertsBlock(s);
  doc += "\r\n";
  return platform::text::Utf8ToCp1252(doc);
}

void CreateTextReport(ExportContext& c, const TextBlocks& blocks) {
  // The request is counted before the target dialog, so a cancelled export is counted too.
  ++c.app.core.counters.Reports;
  QString path;
  if (AskTarget(c, {QStringLiteral("txt"), QStringLiteral("txt (*.txt)|*.txt"),
                    QStringLiteral("Exportar reporte en texto"), {}},
                path) == Target::End)
    return;
  std::string doc;
  // The flag given to Gather is true only when the alerts block was chosen.
  c.Step("BuildReport", [&] { doc = TextReportDocument(Gather(c, blocks.alerts == 1), blocks); });
  // The main window is unlocked after the text is built and before the file is written.
  c.Step("UnlockMainWindow", [&] { c.host.UnlockMainWindow(); });
  // A failed write returns before the editor step, so nothing is opened.
  if (!WriteTarget(c, path, doc)) return;
  c.Step("OpenEditor", [&] { c.app.OpenSavedFile(path); });
}

}  // namespace RouteExports
