/*
 * Builds the seven workbook templates that the Excel exports fill. Each report function makes one
 * TemplateSheet from column ranges (widths and formats), a heading row and fixed label cells, then
 * returns it with its file name. The small helpers only fill the platform::excel structs. The
 * shared CellFormat constants give every sheet the same look: bold labels, bold filled headings,
 * and date and number display formats. ReportTemplates builds every template again on each call
 * and returns them in file-name order, Reporte1 to Reporte7.
 */
#include "tools/templates/ReportTemplates.h"

#include <optional>
#include <string>
#include <utility>

namespace templates {
namespace {

using platform::excel::CellFormat;
using platform::excel::Rgb;
using platform::excel::TemplateCell;
using platform::excel::TemplateColumns;
using platform::excel::TemplateSheet;
using platform::excel::WorkbookTemplate;

// Only these four settings are set; any other CellFormat field keeps its default.
CellFormat Format(bool bold, std::optional<Rgb> fill, std::string numberFormat, bool wrap) {
  CellFormat f;
  f.bold = bold;
  f.fill = fill;
  f.numberFormat = std::move(numberFormat);
  f.wrap = wrap;
  return f;
}

// Built once at namespace scope and copied into each cell. The number formats are spreadsheet
// format codes: "#,##0.00" shows 1234.5 as 1,234.50, "0.000000" keeps six decimals of a
// coordinate, and "dd/mm/yyyy" puts the day first.
const CellFormat kLabel = Format(true, std::nullopt, "", false);
const CellFormat kHeading = Format(true, Rgb{0xD9, 0xE1, 0xF2}, "", false);
const CellFormat kDate = Format(false, std::nullopt, "dd/mm/yyyy", false);
const CellFormat kWrap = Format(false, std::nullopt, "", true);
const CellFormat kCoordinate = Format(false, std::nullopt, "0.000000", false);
const CellFormat kKilometres = Format(false, std::nullopt, "#,##0.00", false);

// One width and format cover every column from `first` to `last`. For example, D to E gives both
// coordinate columns a width of 13. The default format is an empty CellFormat.
TemplateColumns Columns(const char* first, const char* last, double width, const CellFormat& format = {}) {
  TemplateColumns c;
  c.first = first;
  c.last = last;
  c.width = width;
  c.format = format;
  return c;
}

TemplateSheet Sheet(const char* name, std::vector<TemplateColumns> columns) {
  TemplateSheet s;
  s.name = name;
  s.columns = std::move(columns);
  return s;
}

// Cells are appended in call order; nothing here checks for a reference used twice.
void Cell(TemplateSheet& s, const char* ref, const char* text, const CellFormat& format) {
  TemplateCell c;
  c.ref = ref;
  c.text = text;
  c.format = format;
  s.cells.push_back(std::move(c));
}

// A heading row: one text per column from `first` on.
void Headings(TemplateSheet& s, int row, char first, std::initializer_list<const char*> texts) {
  // The column letter goes up by one char per text, so a heading row fits only in single-letter
  // columns. For example, 'C' with the eight Sections headings fills C7 to J7.
  char column = first;
  for (const char* t : texts) Cell(s, (std::string(1, column++) + std::to_string(row)).c_str(), t, kHeading);
}

// Labels of the values a report writes beside them: {cell, text}.
void Labels(TemplateSheet& s, std::initializer_list<std::pair<const char*, const char*>> labels,
            const CellFormat& format = kLabel) {
  // Bold by default; Route and Vehicle pass kHeading for their section titles.
  for (const auto& [ref, text] : labels) Cell(s, ref, text, format);
}

// The export of saved places writes rows 2 on: number, colour (with its fill), name,
// longitude, latitude, description.
WorkbookTemplate Places() {
  // D and E share the six-decimal coordinate format, so longitude and latitude line up.
  TemplateSheet s = Sheet("Mis Puntos", {Columns("A", "A", 6), Columns("B", "B", 12), Columns("C", "C", 32),
                                         Columns("D", "E", 13, kCoordinate), Columns("F", "F", 70)});
  Headings(s, 1, 'A', {"No.", "Color", "Nombre", "Longitud", "Latitud", "Descripción"});
  // The file name comes first, then the list of sheets; each template here has one sheet.
  return {"Reporte7.xlsx", {s}};
}

// Itinerary and stops (D2 the title, D3 the date, rows 9 on: number, instruction, kilometres,
// time, information).
WorkbookTemplate Itinerary() {
  TemplateSheet s =
      Sheet("Itinerario", {Columns("A", "B", 3), Columns("C", "C", 8), Columns("D", "D", 60),
                           Columns("E", "E", 12, kKilometres), Columns("F", "F", 14), Columns("G", "G", 45, kWrap)});
  // Only the labels are fixed; the export writes the report title into D2 itself.
  Labels(s, {{"C1", "Tramanta"}, {"C2", "Reporte:"}, {"C3", "Fecha:"}});
  // An empty cell that already carries the date format, so the date the export writes there shows
  // as dd/mm/yyyy.
  Cell(s, "D3", "", kDate);
  // Headings on row 8, five columns from C to G, so the export's rows start at 9.
  Headings(s, 8, 'C', {"No.", "Instrucción", "Km", "Tiempo", "Información"});
  return {"Reporte1.xlsx", {s}};
}

// Toll booths (D3 the date, rows 9 on: number, booth, price without tax, the tax, the price).
WorkbookTemplate Tolls() {
  TemplateSheet s = Sheet("Casetas", {Columns("A", "B", 3), Columns("C", "C", 8), Columns("D", "D", 50),
                                      Columns("E", "F", 16), Columns("G", "G", 30, kWrap)});
  // Unlike the itinerary, the report title in D2 is fixed here.
  Labels(s, {{"C1", "Tramanta"}, {"C2", "Reporte:"}, {"D2", "Casetas de Cobro"}, {"C3", "Fecha:"}});
  Cell(s, "D3", "", kDate);
  Headings(s, 8, 'C', {"No.", "Caseta", "Precio sin IVA", "IVA", "Precio"});
  return {"Reporte3.xlsx", {s}};
}

// NOM-012 connectivity alerts (C3 the date, rows 8 on: section, km, road, class, alerts).
WorkbookTemplate Alerts() {
  // Columns A and B stay narrow margins; the headings begin at C.
  TemplateSheet s = Sheet("Alertas NOM-012",
                          {Columns("A", "A", 3), Columns("B", "B", 10), Columns("C", "C", 45), Columns("D", "D", 10),
                           Columns("E", "E", 22, kWrap), Columns("F", "F", 10), Columns("G", "G", 60, kWrap)});
  // Here the date label sits in B3 and the date in C3, one column left of the itinerary and tolls
  // layout.
  Labels(s, {{"C1", "Alertas de Conectividad NOM-012"}, {"B3", "Fecha:"}});
  Cell(s, "C3", "", kDate);
  Headings(s, 7, 'C', {"Tramo", "Km", "Carretera", "Clase", "Alertas"});
  return {"Reporte2.xlsx", {s}};
}

// Official NOM-012 sections (C3 the date, rows 8 on: section, number, road, class, km, start,
// end, alerts).
WorkbookTemplate Sections() {
  TemplateSheet s = Sheet("Tramos NOM-012", {Columns("A", "A", 3), Columns("B", "B", 10), Columns("C", "C", 45),
                                             Columns("D", "E", 12), Columns("F", "F", 14), Columns("G", "G", 12),
                                             Columns("H", "I", 30, kWrap), Columns("J", "J", 60, kWrap)});
  Labels(s, {{"C1", "Tramos Oficiales NOM-012"}, {"B3", "Fecha:"}});
  Cell(s, "C3", "", kDate);
  // Row 7 headings, so the export's rows start at 8.
  Headings(s, 7, 'C', {"Tramo", "No. Oficial", "Ruta", "Clasificación", "Km", "Inicio", "Fin", "Alertas"});
  return {"Reporte6.xlsx", {s}};
}

// Route summary: labels in C and E beside the values the export writes in D and F, the route
// points from row 37.
WorkbookTemplate Route() {
  TemplateSheet s = Sheet("Ruta", {Columns("A", "A", 3), Columns("B", "B", 8), Columns("C", "C", 34),
                                   Columns("D", "D", 28), Columns("E", "E", 30), Columns("F", "F", 22)});
  Labels(s, {{"C1", "Resumen de la Ruta"}, {"B3", "Fecha:"}});
  Cell(s, "C3", "", kDate);
  // Section titles use the heading fill; each group's field labels fall in the rows right below
  // it.
  Labels(s,
         {{"C7", "Vehículo"},
          {"C12", "Opciones"},
          {"C16", "Distancias"},
          {"C20", "Tiempos"},
          {"C24", "Paradas"},
          {"C29", "Costos"}},
         kHeading);
  // Labels in C and E leave D and F free for the values the export writes beside them. For
  // example, "Distancia total:" in C17 has its value in D17.
  Labels(s, {{"C8", "Nombre:"},
             {"C9", "Configuración:"},
             {"C10", "Clase NOM-012:"},
             {"C13", "Evitar casetas:"},
             {"C14", "Evitar transbordadores:"},
             {"C15", "Velocidad:"},
             {"E13", "Optimización NOM-012:"},
             {"E14", "Optimizar orden de paradas:"},
             {"C17", "Distancia total:"},
             {"C18", "Distancia cargado:"},
             {"C19", "Distancia vacío:"},
             {"C21", "Tiempo total:"},
             {"C22", "Tiempo de manejo:"},
             {"C23", "Tiempo de descanso:"},
             {"E22", "Tiempo en paradas:"},
             {"E23", "Tiempo de carga de combustible:"},
             {"C25", "Paradas totales:"},
             {"C26", "Paradas de la ruta:"},
             {"C27", "Paradas de combustible:"},
             {"E26", "Paradas de descanso:"},
             {"C30", "Casetas:"},
             {"C31", "Combustible:"},
             {"C32", "Operador:"},
             {"C33", "Descansos:"},
             {"C34", "Mantenimiento:"},
             {"E30", "Llantas:"},
             {"E31", "Depreciación:"},
             {"E32", "Costos fijos:"},
             {"E33", "Otros costos:"},
             {"E34", "Costo por kilómetro:"}});
  // Column D is left without a heading, so the route points' row starts with C, E and F.
  Cell(s, "C36", "Puntos de la ruta", kHeading);
  Cell(s, "E36", "Km", kHeading);
  Cell(s, "F36", "Tiempo", kHeading);
  return {"Reporte4.xlsx", {s}};
}

// Vehicle profile: one labelled value per row in D, grouped under headings.
WorkbookTemplate Vehicle() {
  // Only one value column, D, so every label sits in C.
  TemplateSheet s =
      Sheet("Vehículo", {Columns("A", "A", 3), Columns("B", "B", 8), Columns("C", "C", 36), Columns("D", "D", 40)});
  Labels(s, {{"C1", "Vehículo Utilizado en la Ruta"}, {"B3", "Fecha:"}});
  Cell(s, "C3", "", kDate);
  // Each heading is followed by its fields, with one blank row before the next heading. For
  // example, fuel fields stop at C24 and Depreciación starts at C26.
  Labels(s,
         {{"C7", "Vehículo"},
          {"C19", "Combustible"},
          {"C26", "Depreciación"},
          {"C32", "Mantenimiento"},
          {"C36", "Llantas (arrastre - tracción - dirección)"},
          {"C41", "Operador"},
          {"C48", "Descansos"},
          {"C53", "Otros costos"},
          {"C60", "Costos fijos mensuales"}},
         kHeading);
  Labels(s, {{"C8", "Nombre:"},
             {"C9", "Configuración:"},
             {"C10", "Clase NOM-012:"},
             {"C11", "Ejes:"},
             {"C12", "Altura:"},
             {"C13", "Largo:"},
             {"C14", "Ancho:"},
             {"C15", "Peso vacío:"},
             {"C16", "Unidad de carga:"},
             {"C17", "Peso por unidad:"},
             {"C20", "Rendimiento cargado:"},
             {"C21", "Rendimiento vacío:"},
             {"C22", "Capacidad del tanque:"},
             {"C23", "Tiempo de carga:"},
             {"C24", "Precio por litro:"},
             {"C27", "Valor del vehículo:"},
             {"C28", "Vida útil del vehículo:"},
             {"C29", "Valor del remolque:"},
             {"C30", "Vida útil del remolque:"},
             {"C33", "Distancia entre servicios:"},
             {"C34", "Costo por servicio:"},
             {"C37", "Número de llantas:"},
             {"C38", "Vida útil:"},
             {"C39", "Precio por llanta:"},
             {"C42", "Pago por hora:"},
             {"C43", "Pago por km vacío:"},
             {"C44", "Pago por km cargado:"},
             {"C45", "Participación del viaje:"},
             {"C46", "Sueldo fijo mensual:"},
             {"C49", "Horas de manejo entre descansos:"},
             {"C50", "Duración del descanso:"},
             {"C51", "Costo por descanso:"},
             {"C54", "Por kilómetro:"},
             {"C55", "Por hora:"},
             {"C56", "Por día:"},
             {"C57", "Por mes:"},
             {"C58", "Por viaje:"},
             {"C61", "Seguro:"},
             {"C62", "Impuestos:"},
             {"C63", "Reparaciones:"},
             {"C64", "Administración:"},
             {"C65", "Otros:"}});
  return {"Reporte5.xlsx", {s}};
}

}  // namespace

// The order follows the report numbers: Itinerary is Reporte1 and Places is Reporte7.
std::vector<WorkbookTemplate> ReportTemplates() {
  return {Itinerary(), Alerts(), Tolls(), Route(), Vehicle(), Sections(), Places()};
}

}  // namespace templates
