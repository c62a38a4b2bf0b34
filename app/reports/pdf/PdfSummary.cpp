/*
 * Draws the summary page of the report and of the quote. RouteBlock lists the route's points and
 * returns the y under them. Below that sit the distance, time and cost blocks side by side, each a
 * Block of a title, a 50 mm rule and rows at fixed offsets. Under those come LowerRow's stops,
 * options and vehicle with its picture. The report shows the route's cost breakdown; the quote
 * shows the cost plus a service share from QuoteFor. Both leave in y the position where the map
 * goes.
 */
#include "app/reports/pdf/PdfSummary.h"

#include <cmath>
#include <vector>

#include "app/core/NomTable.h"
#include "app/core/NumberFormat.h"

namespace PdfReports {
namespace {

constexpr int32_t kTotal = RGB(0, 0, 0);
constexpr int32_t kPerKm = RGB(150, 150, 150);

// The page's right margin, where the route's rule ends.
constexpr double kRightMargin = 200;

struct Line {
  double dy;  // below the block's title
  const char* label;
  std::string value;
  bool fitted = false;  // kept inside the right margin
};

void Text(PdfContext& c, int page, double x, double y, int32_t colour, std::string_view text) {
  PdfWriteText(c, page, x, y, 7, kHelveticaBold, colour, text);
}

// A value that would run past the right margin is written smaller, down to 5 points, and cut
// only when it does not fit even then.
void FittedText(PdfContext& c, int page, double x, double y, int32_t colour, const std::string& text) {
  const QString value = QString::fromStdString(text);
  const double width = kRightMargin - x;
  // For the vehicle's values at x = 160 the width is 40 mm; a value still too wide at 5 points is
  // cut to one line ending in "...".
  int size = 7;
  while (size > 5 && c.doc.TextWidth(kHelveticaBold, size, value) > width) --size;
  PdfWriteText(c, page, x, y, size, kHelveticaBold, colour,
               FitText(c, value, size, width, c.doc.LineHeight(kHelveticaBold, size)));
}

// A titled block: its title and value, a 50 mm rule under the title, then its rows.
void Block(PdfContext& c, int page, double lx, double vx, double top, const char* title,
           const std::string* titleValue, int32_t titleColour, const std::vector<Line>& rows) {
  Text(c, page, lx, top, kLabel, title);
  if (titleValue) Text(c, page, vx, top, titleColour, *titleValue);
  DrawRule(c, page, lx, lx + 50, top - 4);
  for (const Line& r : rows) {
    Text(c, page, lx, top - r.dy, kLabel, r.label);
    if (r.fitted) FittedText(c, page, vx, top - r.dy, kValue, r.value);
    else Text(c, page, vx, top - r.dy, kValue, r.value);
  }
}

// The route's points: "A." the origin, the first stops numbered, "      ..." when more follow,
// "B." the destination. Returns y under the destination line.
double RouteBlock(PdfContext& c, int page, double x, double y, int listed) {
  // Items are read from 1 to UpperBound: item 1 gives the origin line, the last item the
  // destination line, and only ItemStop items are numbered.
  const auto& items = c.result().Itinerary;
  Text(c, page, x, y + 1, kLabel, "Ruta");
  DrawRule(c, page, x, x + 193, y - 4);
  y -= 6;
  const int32_t last = UpperBound(items);
  if (last >= 1) Text(c, page, x, y, kValue, "A.   " + items[1].Instruction);
  y -= 4;
  int k = 0;
  for (int32_t i = 1; i <= last; ++i) {
    if (items[i].ItemType != ItemStop) continue;
    // With listed = 9 and twelve stops, stops 1 to 9 are written, then "..." in place of the
    // tenth, and the loop ends.
    if (++k > listed) {
      Text(c, page, x, y, kValue, "      ...");
      y -= 4;
      break;
    }
    Text(c, page, x, y, kValue, std::to_string(k) + ".   " + items[i].Instruction);
    y -= 4;
  }
  if (last >= 1) Text(c, page, x, y, kValue, "B.   " + items[last].Instruction);
  return y - 4;
}

// Only exactly 1 or 0 gives an answer; any other option value leaves the cell blank.
std::string YesNo(float option) { return option == 1 ? "S\u00ed" : option == 0 ? "No" : ""; }

// Steps 1 to 5 name the speed from fastest to slowest; any other value, a fraction included, gives
// a blank.
std::string SpeedName(float step) {
  static const char* names[] = {"Muy r\u00e1pida", "R\u00e1pida", "Media", "Lenta", "Muy lenta"};
  for (int i = 1; i <= 5; ++i)
    if (step == i) return names[i - 1];
  return "";
}

void DistanceBlock(PdfContext& c, int page, double x, double top, int32_t titleColour) {
  const RouteResult& r = c.result();
  Block(c, page, x, x + 26, top, "Distancia Total", &r.TotalKmText, titleColour,
        {{5, "Kms Cargado", r.LoadedKmText}, {9, "Kms Vac\u00edo", r.EmptyKmText}});
}

void TimeBlock(PdfContext& c, int page, double x, double top, int32_t titleColour) {
  const RouteResult& r = c.result();
  Block(c, page, x + 64, x + 90, top, "Tiempo Total", &r.TotalTimeText, titleColour,
        {{5, "Conduciendo", r.DrivingTimeText},
         {9, "Descansando", r.RestTimeText},
         {13, "En Paradas", r.StopTimeText},
         {17, "En Gasolineras", r.FuelTimeText}});
}

std::vector<Line> CostLines(const RouteResult& r) {
  const auto& t = r.CostTexts;
  return {{5, "Casetas de cobro", t[CostTollsText]},    {9, "Combustible", t[CostFuelText]},
          {13, "Chofer", t[CostDriverText]},            {17, "Descansos", t[CostRestsText]},
          {21, "Mantenimiento", t[CostMaintenanceText]}, {25, "Desgaste de Llantas", t[CostTyresText]},
          {29, "Depreciaci\u00f3n", t[CostDepreciationText]}, {33, "Costos Fijos", t[CostFixedText]},
          {37, "Otros Costos", t[CostOtherText]}};
}

// The stop counts, the route options and the vehicle with its picture, at fixed columns.
void LowerRow(PdfContext& c, int page, double top, int32_t titleColour) {
  const RouteResult& r = c.result();
  const std::string total = std::to_string(int64_t(r.Stops) + r.FuelStops + r.Rests);
  Block(c, page, 7, 37, top, "Paradas Total", &total, titleColour,
        {{5, "Programadas", std::to_string(r.Stops)},
         {9, "En Gasolineras", std::to_string(r.FuelStops)},
         {13, "De Descanso", std::to_string(r.Rests)}});
  const auto& o = r.Options;
  Block(c, page, 71, 107, top, "Configuraci\u00f3n de la Ruta", nullptr, kTotal,
        {{5, "Evitar Casetas", YesNo(o[OptAvoidTolls])},
         {9, "Evitar Ferry", YesNo(o[OptAvoidFerries])},
         {13, "Optimizaci\u00f3n NOM-012", YesNo(o[OptNomOptimisation])},
         {17, "Optimizaci\u00f3n de Paradas", YesNo(o[OptOptimiseStopOrder])},
         {21, "Velocidad de Conducci\u00f3n", SpeedName(o[OptSpeedStep])}});
  const VehicleProfile& v = r.Vehicle;
  // row can be negative; the class table is indexed only when it is not, and the type text is
  // blank when the host gives none.
  const int row = NomTable::ClassRowOf(v.T[43]);
  std::string type, configuration;
  c.Step("VehicleType", [&] { type = c.host.VehicleTypeText(row).value_or(""); });
  if (v.T[44] == AssignedMarker && row >= 0)
    configuration = c.app.core.VehicleClassTable[static_cast<size_t>(row)].Tipo;
  Block(c, page, 135, 160, top, "Veh\u00edculo Utilizado", nullptr, kTotal,
        {{5, "ID Nombre", Shortened(c, QString::fromStdString(Trimmed(v.name)), 20).toStdString(), true},
         {9, "Tipo de Veh\u00edculo", type, true},
         {13, "Ejes", NumberFormat::General(v.T[36])},
         {17, "Configuraci\u00f3n", configuration, true}});
  QImage picture;
  c.Step("VehiclePicture", [&] { picture = c.host.VehiclePicture(); });
  PlacePicture(c, page, picture, kVehiclePicture, 50, 160, top - 21);
}

}  // namespace

// A km that is zero, negative or not a number, or a quotient that is not finite, gives "N/D"; 12
// 500 over 250 km gives 50, formatted as money.
std::string CostPerKmText(double amount, double km) {
  if (!(km > 0) || !std::isfinite(amount / km)) return "N/D";
  return NumberFormat::Money(NumberFormat::RoundHalfEven(amount / km, 2));
}

QuoteAmounts QuoteFor(double totalCost, double profit) {
  // profit is per cent: a total cost of 10 000 at 15 gives a service of 1 500 and a quote of 11
  // 500.
  const double service = profit / 100 * totalCost;
  return {service, service + totalCost};
}

void PdfSummarySection(PdfContext& c, double x, double& y, int page) {
  const RouteResult& r = c.result();
  // With y = 269 and more than nine stops, RouteBlock returns 215 and the blocks start at 207.
  const double y0 = RouteBlock(c, page, x, y, 9) - 8;
  DistanceBlock(c, page, x, y0, kTotal);
  TimeBlock(c, page, x, y0, kTotal);
  std::vector<Line> costs = CostLines(r);
  Block(c, page, x + 128, x + 158, y0, "Costo Total", &r.CostTexts[CostTotalText], kTotal, costs);
  // A box with equal y's is a rule: it underlines the nine cost rows, the last at dy 37, above the
  // per-km line.
  DrawBox(c, page, x + 127, y0 - 41, x + 178, y0 - 41, RGB(180, 180, 180), 0, kWhite);
  Text(c, page, x + 128, y0 - 42, kPerKm, "Costo por Km");
  Text(c, page, x + 158, y0 - 42, kPerKm, CostPerKmText(r.CostTotal, r.TotalKm));
  const double y1 = y0 - 54;
  LowerRow(c, page, y1, kTotal);
  // y is left 35 mm under the lower row's top, where the caller places the map.
  y = y1 - 35;
}

void PdfQuoteSummarySection(PdfContext& c, double x, double& y, int page, double profit, int costDetail) {
  const RouteResult& r = c.result();
  const QuoteAmounts q = QuoteFor(r.CostTotal, profit);
  const std::string service = NumberFormat::Money(q.service);
  const std::string total = NumberFormat::Money(q.total);
  const std::string perKm = CostPerKmText(q.total, r.TotalKm);
  // The quote lists at most seven stops before the ellipsis, two fewer than the report.
  const double top = RouteBlock(c, page, x, y, 7) - 7;
  DistanceBlock(c, page, x, top, kLabel);
  TimeBlock(c, page, x, top, kLabel);
  // The breakdown appears only when costDetail is exactly 1. It adds a service row at dy 41, so
  // the rule and the per-km line sit 4 mm lower than in the report.
  if (costDetail == 1) {
    DrawBox(c, page, x + 127, top - 45, x + 178, top - 45, RGB(180, 180, 180), 0, kWhite);
    std::vector<Line> costs = CostLines(r);
    costs.push_back({41, "Servicio", service});
    Block(c, page, x + 128, x + 158, top, "Costo Total", &total, kLabel, costs);
    Text(c, page, x + 128, top - 46, kPerKm, "Costo por Km");
    Text(c, page, x + 158, top - 46, kPerKm, perKm);
  } else {
    Block(c, page, x + 128, x + 158, top, "Costo Total", &total, kLabel, {{5, "Costo por Km", perKm}});
  }
  const double z = top - 57;
  LowerRow(c, page, z, kLabel);
  y = z - 31;
}

}  // namespace PdfReports
