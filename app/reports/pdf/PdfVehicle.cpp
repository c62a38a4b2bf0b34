/*
 * Draws the vehicle page as nine blocks whose titles stand 0, 51, 82, 101, 120, 143, 174, 197 and
 * 228 mm below y. Each block is a title, a rule 4 mm under it and label/value rows 4 mm apart,
 * labels at x and values at x + 40. Values come from the vehicle's T array, mostly through helpers
 * that round half-even to two decimals before formatting. The class row found from T[43] gives the
 * type caption through the host and the configuration from the class table.
 */
#include "app/reports/pdf/PdfVehicle.h"

#include <cmath>
#include <vector>

#include "app/core/NomTable.h"
#include "app/core/NumberFormat.h"
#include "app/vehicles/LoadUnits.h"

namespace PdfReports {
namespace {

// A row's second pair, drawn at x + 80 and x + 120, appears only when label2 is not null.
struct Row {
  Row(const char* l, std::string v, const char* l2 = nullptr, std::string v2 = {})
      : label(l), value(std::move(v)), label2(l2), value2(std::move(v2)) {}
  const char* label;
  std::string value;
  const char* label2;  // the depreciation block's trailer pair
  std::string value2;
};

// "plain 2": two decimals at most, no grouping.
std::string Plain2(float v) { return NumberFormat::General(NumberFormat::RoundHalfEven(v, 2)); }
// "group 0" and "group 2": rounded to two decimals first, then the pattern.
std::string Group0(float v) { return NumberFormat::Whole(NumberFormat::RoundHalfEven(v, 2)); }
std::string Group2(float v) { return NumberFormat::TwoDecimals(NumberFormat::RoundHalfEven(v, 2)); }
std::string Money2(float v) { return "$ " + Group2(v); }

void Text(PdfContext& c, int page, double x, double y, int32_t colour, std::string_view text) {
  PdfWriteText(c, page, x, y, 7, kHelveticaBold, colour, text);
}

void Block(PdfContext& c, int page, double x, double top, const char* title, const std::vector<Row>& rows,
           const char* heading = nullptr) {
  Text(c, page, x, top, kLabel, title);
  // A zero-height box, top and bottom both at top - 4, draws the rule under the title.
  DrawBox(c, page, x, top - 4, x + 192, top - 4, kLabel, 0, kRuleFill);
  for (size_t k = 0; k < rows.size(); ++k) {
    // Row k stands at top - 5 - 4k: the general block's ten rows reach top - 41, 10 mm above the
    // next title at y - 51.
    const double y = top - 1 - 4.0 * double(k + 1);
    Text(c, page, x, y, kLabel, rows[k].label);
    if (rows[k].label2) Text(c, page, x + 80, y, kLabel, rows[k].label2);
  }
  // The heading shares the title line in the value column; only the tyres block passes one, naming
  // the order of its three values.
  if (heading) Text(c, page, x + 40, top, kLabel, heading);
  for (size_t k = 0; k < rows.size(); ++k) {
    const double y = top - 1 - 4.0 * double(k + 1);
    Text(c, page, x + 40, y, kValue, rows[k].value);
    if (rows[k].label2) Text(c, page, x + 120, y, kValue, rows[k].value2);
  }
}

}  // namespace

void PdfVehicleSection(PdfContext& c, double x, double y, int page) {
  const VehicleProfile& v = c.result().Vehicle;
  const auto& T = v.T;
  // A negative row leaves configuration empty, and type stays empty when the host gives no
  // caption.
  const int row = NomTable::ClassRowOf(T[43]);
  std::string type, configuration, unit = "Unidades";
  c.Step("VehicleType", [&] { type = c.host.VehicleTypeText(row).value_or(""); });
  if (row >= 0) configuration = c.app.core.VehicleClassTable[size_t(row)].Tipo;
  c.Step("LoadUnitName", [&] { unit = LoadUnits::LoadUnitName(&v); });

  // Peso por unidad goes through TwoDecimals without the half-even rounding the other helpers
  // apply first.
  Block(c, page, x, y, "Informaci\u00f3n general",
        {{"Nombre", Trimmed(v.name)},
         {"Tipo", type},
         {"Configuraci\u00f3n", configuration},
         {"Ejes", NumberFormat::General(T[36]) + " ejes     "},
         {"Altura", Plain2(T[0]) + " metros"},
         {"Largo", Plain2(T[45]) + " metros"},
         {"Ancho", Plain2(T[1]) + " metros"},
         {"Peso vac\u00edo", Group0(T[40]) + " Kg"},
         {"Unidades de carga", unit},
         {"Peso por unidad", NumberFormat::TwoDecimals(T[2]) + " Kg"}});
  Block(c, page, x, y - 51, "Combustible",
        {{"Rendimiento cargado", Plain2(T[3]) + " Km/L"},
         {"Rendimiento vac\u00edo", Plain2(T[41]) + " Km/L"},
         {"Capacidad del tanque", Plain2(T[4]) + " Litros"},
         {"Tiempo en gasolinera", Plain2(T[5]) + " Minutos"},
         {"Costo por litro", "$ " + NumberFormat::TwoDecimals(T[34])}});
  // The depreciation rows pair vehicle and trailer through label2: T[8] with T[48], T[9] with
  // T[49].
  Block(c, page, x, y - 82, "Depreciaci\u00f3n",
        {{"Valor del veh\u00edculo", "$ " + Group0(T[8]), "Valor del remolque", "$ " + Group0(T[48])},
         {"Vida \u00fatil del veh\u00edculo", Group0(T[9]) + " Kms", "Vida \u00fatil del remolque",
          Group0(T[49]) + " Kms"}});
  Block(c, page, x, y - 101, "Mantenimiento preventivo",
        {{"Mantenimiento cada", Group0(T[6]) + " Kms"}, {"Costo por mantenimiento", Money2(T[7])}});
  // Each tyre row lists its values in the heading's order, drag, traction, steering: the counts
  // are T[14], T[20] and T[17].
  Block(c, page, x, y - 120, "Neum\u00e1ticos",
        {{"N\u00famero de llantas", Plain2(T[14]) + " - " + Plain2(T[20]) + " - " + Plain2(T[17])},
         {"Vida \u00fatil por llanta", Group0(T[15]) + " - " + Group0(T[21]) + " - " + Group0(T[18]) + " Kms"},
         {"Costo por llanta", "$" + Group2(T[16]) + " - $" + Group2(T[22]) + " - $" + Group2(T[19])}},
        "(Arrastre - Tracci\u00f3n - Direcci\u00f3n)");
  Block(c, page, x, y - 143, "Chofer",
        {{"Pago por hora", Money2(T[10])},
         {"Pago por Km vac\u00edo", Money2(T[11])},
         {"Pago por Km cargado", Money2(T[46])},
         {"% por viaje", Plain2(T[12]) + " %"},
         {"Pago mensual", Money2(T[13])}});
  Block(c, page, x, y - 174, "Descansos",
        {{"Max tiempo de conducci\u00f3n", Plain2(T[23]) + " Horas"},
         {"Tiempo por descanso", Plain2(T[24]) + " Horas"},
         {"Costo por descanso", Money2(T[25])}});
  Block(c, page, x, y - 197, "Otros costos variables",
        {{"Costo por Km", Money2(T[26])},
         {"Costo por hora", Money2(T[27])},
         {"Costo por d\u00eda", Money2(T[28])},
         {"Costo por mes", Money2(T[38])},
         {"Costo por viaje", Money2(T[29])}});
  Block(c, page, x, y - 228, "Costos fijos mensuales",
        {{"Seguro", Money2(T[30])},
         {"Impuestos", Money2(T[31])},
         {"Reparaciones", Money2(T[32])},
         {"Administraci\u00f3n", Money2(T[37])},
         {"Otros costos fijos", Money2(T[33])}});
}

}  // namespace PdfReports
