/*
 * Writes the route as an indented XML text. XmlDocument reserves space in a string, wraps the
 * string in an Xml writer and calls the section writers in a fixed order. Each section writer
 * appends its elements through the writer's tag, raw and typed helpers. Numbers go through
 * NumberFormat with the file locale, texts go through XmlEscape, and every line ends in CR LF.
 * ExportRouteXml counts the request, asks for the target, gathers the sources with alerts, then
 * builds, writes, confirms and unlocks. The writer holds only a reference to the output string, so
 * that string must outlive it.
 */
#include "app/reports/exports/XmlExport.h"

#include "app/core/TextHelpers.h"
#include "app/reports/exports/XmlText.h"

namespace RouteExports {
namespace {

using NumberFormat::Exponent;
using TextHelpers::ReplaceAll;
using TextHelpers::Trim;

// Indent counts spaces: 1 for blocks, 2 for their fields, 3 for the fields of repeated elements.
class Xml {
 public:
  explicit Xml(std::string& out) : out_(out) {}
  void Tag(int indent, std::string_view text) {
    out_.append(static_cast<size_t>(indent), ' ');
    out_ += text;
    out_ += "\r\n";
  }
  void Empty() { out_ += "\r\n"; }
  // Writes the value without escaping. In this file only numbers and texts that are already
  // escaped go through it.
  void Raw(int indent, std::string_view name, std::string_view value) {
    out_.append(static_cast<size_t>(indent), ' ');
    out_ += '<';
    out_ += name;
    out_ += '>';
    out_ += value;
    out_ += "</";
    out_ += name;
    out_ += ">\r\n";
  }
  void Text(int indent, std::string_view name, std::string_view text) { Raw(indent, name, XmlEscape(text)); }
  void Double(int indent, std::string_view name, double v) {
    Raw(indent, name, NumberFormat::General(v, NumberFormat::FileLocale(), Exponent::Large));
  }
  // Receives the value as a float, so it carries only float precision, unlike Double.
  void Single(int indent, std::string_view name, float v) {
    Raw(indent, name, NumberFormat::General(v, NumberFormat::FileLocale(), Exponent::Large));
  }
  void Whole(int indent, std::string_view name, int64_t v) { Raw(indent, name, std::to_string(v)); }
  // Rounded to two decimals (halves to even), then written as a single.
  void Rounded(int indent, std::string_view name, float v) {
    // e.g. 2.125 rounds to 2.12 when halves go to even. The result is narrowed back to a float.
    Single(indent, name, static_cast<float>(NumberFormat::RoundHalfEven(v, 2)));
  }
  void Open(const char* block) { Tag(1, std::string("<") + block + ">"); }
  // Each block ends with a blank line, which separates the blocks in the file.
  void Close(const char* block) {
    Tag(1, std::string("</") + block + ">");
    Empty();
  }

 private:
  std::string& out_;
};

void Results(Xml& x, const RouteResult& r) {
  x.Open("RESULTADOS");
  x.Double(2, "DISTANCIA_TOTAL", r.TotalKm);
  x.Double(2, "DISTANCIA_CARGADO", r.LoadedKm);
  x.Double(2, "DISTANCIA_VACIO", r.EmptyKm);
  x.Double(2, "TIEMPO_TOTAL", r.TotalMinutes);
  x.Double(2, "TIEMPO_CONDUCIENDO", r.DrivingMinutes);
  x.Double(2, "TIEMPO_PARADAS", r.StopMinutes);
  x.Double(2, "TIEMPO_DESCANSANDO", r.RestMinutes);
  x.Double(2, "TIEMPO_GASOLINERAS", r.FuelMinutes);
  // Widened to int64_t before adding, so the three counts cannot overflow int; e.g. 3 rests, 1
  // fuel stop and 2 scheduled stops give 6.
  x.Whole(2, "PARADAS_TOTAL", int64_t{r.Rests} + r.FuelStops + r.Stops);
  x.Whole(2, "PARADAS_PROGRAMADAS", r.Stops);
  x.Whole(2, "PARADAS_DESCANSO", r.Rests);
  x.Whole(2, "PARADAS_GASOLINERAS", r.FuelStops);
  x.Double(2, "COSTO_TOTAL", r.CostTotal);
  x.Double(2, "COSTO_CASETAS", r.CostTolls);
  x.Double(2, "COSTO_COMBUSTIBLE", r.CostFuel);
  x.Double(2, "COSTO_CHOFER", r.CostDriver);
  x.Double(2, "COSTO_DESCANSOS", r.CostRests);
  x.Double(2, "COSTO_MANTENIMIENTO", r.CostMaintenance);
  x.Double(2, "COSTO_LLANTAS", r.CostTyres);
  x.Double(2, "COSTO_DEPRECIACION", r.CostDepreciation);
  x.Double(2, "COSTO_FIJOS", r.CostFixed);
  x.Double(2, "COSTO_VARIABLES", r.CostOther);
  // A route of 0 km has no cost per km; 0 keeps the document whole.
  x.Double(2, "COSTO_KM", r.TotalKm != 0 ? r.CostTotal / r.TotalKm : 0);
  x.Close("RESULTADOS");
}

void Options(Xml& x, const RouteResult& r) {
  x.Open("CONFIGURACION_RUTA");
  // Each option goes through Single, so its stored value is written as a float number rather than
  // a word.
  x.Single(2, "EVITAR_CASETAS", r.Options[OptAvoidTolls]);
  x.Single(2, "EVITAR_FERRYS", r.Options[OptAvoidFerries]);
  x.Single(2, "RUTA_CAMION", r.Options[OptTruckRouting]);
  x.Single(2, "OPTIMIZAR_NOM012", r.Options[OptNomOptimisation]);
  x.Single(2, "OPTIMIZAR_PARADAS", r.Options[OptOptimiseStopOrder]);
  x.Single(2, "VELOCIDAD", r.Options[OptSpeedStep]);
  x.Close("CONFIGURACION_RUTA");
}

// Only T[36] and T[34] are written unrounded. Every value listed in the three tables goes through
// Rounded.
void Vehicle(Xml& x, const Sources& s, const std::string& caption) {
  const auto& T = s.r.Vehicle.T;
  x.Open("INFO_VEHICULO");
  x.Text(2, "NOMBRE", s.r.Vehicle.name);
  x.Text(2, "TIPO", caption);
  x.Text(2, "CONFIGURACION", s.className);
  x.Single(2, "EJES", T[36]);
  // Each table pairs an element name with its index in T. The document follows table order, and a
  // new row adds a new element.
  static const std::pair<const char*, int> kBefore[] = {{"ALTURA", 0}, {"LARGO", 45}, {"ANCHO", 1}, {"PESO_VACIO", 40}};
  for (auto [name, i] : kBefore) x.Rounded(2, name, T[static_cast<size_t>(i)]);
  x.Text(2, "UNIDADES_CARGA", s.loadUnit);
  static const std::pair<const char*, int> kFuel[] = {
      {"PESO_POR_UNIDAD", 2}, {"RENDIMIENTO_CARGADO", 3}, {"RENDIMIENTO_VACIO", 41}, {"CAPACIDAD_TANQUE", 4},
      {"TIEMPO_GASOLINERA", 5}};
  for (auto [name, i] : kFuel) x.Rounded(2, name, T[static_cast<size_t>(i)]);
  x.Single(2, "COSTO_LITRO", T[34]);
  static const std::pair<const char*, int> kAfter[] = {
      {"VALOR_VEHICULO", 8},      {"VIDA_UTIL_KMS", 9},      {"VALOR_REMOLQUE", 48},
      {"VIDA_UTIL_REMOLQUE_KMS", 49}, {"MANTENIMIENTO_KMS", 6}, {"MANTENIMIENTO_COSTO", 7},
      {"NO_LLANTAS1", 14},        {"NO_LLANTAS2", 20},       {"NO_LLANTAS3", 17},
      {"VIDA_KMS1", 15},          {"VIDA_KMS2", 21},         {"VIDA_KMS3", 18},
      {"COSTO1", 16},             {"COSTO2", 22},            {"COSTO3", 19},
      {"CHOFER_HORA", 10},        {"CHOFER_KM_VACIO", 11},   {"CHOFER_KM_CARGADO", 46},
      {"CHOFER_PORCENT", 12},     {"CHOFER_MENSUAL", 13},    {"MAX_TIEMPO_CONDUCCION", 23},
      {"TIEMPO_DESCANSO", 24},    {"COSTO_DESCANSO", 25},    {"COSTO_KM", 26},
      {"COSTO_HR", 27},           {"COSTO_DIA", 28},         {"COSTO_MES", 38},
      {"COSTO_VIAJE", 29},        {"SEGURO", 30},            {"IMPUESTOS", 31},
      {"REPARACIONES", 32},       {"ADMINISTRACION", 37},    {"COSTO_FIJO", 33}};
  for (auto [name, i] : kAfter) x.Rounded(2, name, T[static_cast<size_t>(i)]);
  x.Close("INFO_VEHICULO");
}

// Closed roads, origin, stops and destination, with each point written as LONGITUD then LATITUD.
void Trip(Xml& x, const RouteResult& r) {
  x.Open("CARRETERAS_CERRADAS");
  for (int32_t k = 1; k <= UpperBound(r.ClosurePoints); ++k) {
    const LonLatPoint& p = r.ClosurePoints[static_cast<size_t>(k)];
    x.Tag(2, "<CERRADO>");
    x.Single(3, "LONGITUD", p.Lon);
    x.Single(3, "LATITUD", p.Lat);
    x.Tag(2, "</CERRADO>");
  }
  x.Close("CARRETERAS_CERRADAS");
  x.Open("ORIGEN");
  x.Text(2, "TEXTO", r.OriginName);
  x.Double(2, "TIEMPO_PARADO", r.OriginStayMinutes);
  // The origin carries one initial load; the destination writes both CARGA and DESCARGA.
  x.Double(2, "CARGA_INICIAL", r.OriginLoad);
  x.Text(2, "COMENTARIOS", r.OriginComment);
  x.Single(2, "LONGITUD", r.OriginPoint.Lon);
  x.Single(2, "LATITUD", r.OriginPoint.Lat);
  x.Close("ORIGEN");
  x.Open("PARADAS");
  // Every stop field comes from a parallel list read at the same k through ValueAt, so the k-th
  // name, times, loads and comment are written with the k-th point.
  for (int32_t k = 1; k <= UpperBound(r.StopPoints); ++k) {
    const LonLatPoint p = ValueAt(r.StopPoints, k);
    x.Tag(2, "<PARADA>");
    x.Text(3, "TEXTO", ValueAt(r.StopNames, k));
    x.Double(3, "TIEMPO_PARADO", ValueAt(r.StopStayMinutes, k));
    x.Double(3, "CARGA", ValueAt(r.StopLoads, k));
    x.Double(3, "DESCARGA", ValueAt(r.StopUnloads, k));
    x.Text(3, "COMENTARIOS", ValueAt(r.StopComments, k));
    x.Single(3, "LONGITUD", p.Lon);
    x.Single(3, "LATITUD", p.Lat);
    x.Tag(2, "</PARADA>");
  }
  x.Close("PARADAS");
  x.Open("DESTINO");
  x.Text(2, "TEXTO", r.DestinationName);
  x.Double(2, "TIEMPO_PARADO", r.DestinationStayMinutes);
  x.Double(2, "CARGA", r.DestinationLoad);
  x.Double(2, "DESCARGA", r.DestinationUnload);
  x.Text(2, "COMENTARIOS", r.DestinationComment);
  x.Single(2, "LONGITUD", r.DestinationPoint.Lon);
  x.Single(2, "LATITUD", r.DestinationPoint.Lat);
  x.Close("DESTINO");
}

// Walks the itinerary twice: once for every item, and once for toll booths only, which also carry
// their toll cost.
void Items(Xml& x, const RouteResult& r) {
  x.Open("ITINERARIO");
  for (int32_t k = 1; k <= UpperBound(r.Itinerary); ++k) {
    const DirectionItem& d = r.Itinerary[static_cast<size_t>(k)];
    x.Tag(2, "<INDICACION>");
    // TIPO is the item's type code, written as an integer.
    x.Whole(3, "TIPO", d.ItemType);
    x.Text(3, "TEXTO", d.Instruction);
    x.Double(3, "DISTANCIA", d.Km);
    x.Double(3, "TIEMPO", d.Minutes);
    x.Text(3, "INFO", d.Info);
    x.Single(3, "LONGITUD", d.Lon);
    x.Single(3, "LATITUD", d.Lat);
    x.Tag(2, "</INDICACION>");
  }
  x.Close("ITINERARIO");
  x.Open("CASETAS");
  for (int32_t k = 1; k <= UpperBound(r.Itinerary); ++k) {
    const DirectionItem& d = r.Itinerary[static_cast<size_t>(k)];
    if (d.ItemType != ItemTollBooth) continue;
    x.Tag(2, "<CASETA>");
    x.Text(3, "TEXTO", d.Instruction);
    x.Double(3, "COSTO", d.TollCost);
    x.Single(3, "LONGITUD", d.Lon);
    x.Single(3, "LATITUD", d.Lat);
    x.Tag(2, "</CASETA>");
  }
  x.Close("CASETAS");
}

void Alerts(Xml& x, const Sources& s) {
  x.Open("ALERTAS_NOM");
  for (const AlertList::AlertRow& row : s.alertList.rows) {
    // row.entry picks the alert behind the row. The name and position come from that alert; the
    // route, class, km and text come from the row.
    const RouteAlert a = ValueAt(s.alerts, row.entry);
    x.Tag(2, "<ALERTA>");
    x.Text(3, "NOMBRE_TRAMO", Trim(a.Name));
    // Line breaks in the route cell become blanks, the result is trimmed, and triple blanks shrink
    // to one.
    x.Text(3, "NUM_RUTA", ReplaceAll(Trim(ReplaceAll(AlertList::RouteCell(row), "\r\n", " ")), "   ", " "));
    x.Text(3, "CLASE", Trim(row.nomClass));
    // Km is rounded half-even to two decimals and written through Text, so it is escaped like the
    // other strings.
    x.Text(3, "KMS_TRAMO", NumberFormat::General(NumberFormat::RoundHalfEven(row.km, 2), NumberFormat::FileLocale()));
    x.Text(3, "ALERTA_TEXTO", Trim(row.alertText));
    x.Single(3, "LONGITUD", a.Lon);
    x.Single(3, "LATITUD", a.Lat);
    x.Tag(2, "</ALERTA>");
  }
  x.Close("ALERTAS_NOM");
}

void Sections(Xml& x, const std::vector<NomSection>& sections) {
  x.Open("TRAMOS_NOM");
  for (int32_t k = 1; k <= UpperBound(sections); ++k) {
    const NomSection& n = sections[static_cast<size_t>(k)];
    // Skips the section named "Otros Tramos No Clasificados" and any section of 2 km or less, NaN
    // included. The text report filters by section id "0" instead.
    if (n.Name == "Otros Tramos No Clasificados" || !(n.Km > 2)) continue;
    x.Tag(2, "<TRAMO>");
    x.Text(3, "NOMBRE_TRAMO", n.Name);
    x.Text(3, "RPD", n.SectionId);
    x.Text(3, "NUM_RUTA", n.RouteNumber);
    x.Text(3, "CLASE", n.Classification);
    x.Double(3, "KMS_TRAMO", n.Km);
    x.Text(3, "INICIO", n.StartPlace);
    x.Text(3, "FIN", n.EndPlace);
    x.Single(3, "LONGITUD_INICIO", n.StartLon);
    x.Single(3, "LATITUD_INICIO", n.StartLat);
    x.Single(3, "LONGITUD_FIN", n.EndLon);
    x.Single(3, "LATITUD_FIN", n.EndLat);
    x.Tag(2, "</TRAMO>");
  }
  x.Close("TRAMOS_NOM");
}

// One LON_LAT element per vertex, written as "lon,lat", over all the pieces in order.
void Coordinates(Xml& x, const std::vector<RoutePiece>& pieces) {
  x.Open("COORDENADAS");
  for (const RoutePiece& p : pieces)
    for (size_t j = 0; j < p.Lons.size() && j < p.Lats.size(); ++j)
      x.Raw(2, "LON_LAT", NumberFormat::General(p.Lons[j], NumberFormat::FileLocale(), Exponent::Large) + "," +
                              NumberFormat::General(p.Lats[j], NumberFormat::FileLocale(), Exponent::Large));
  x.Close("COORDENADAS");
}

}  // namespace

std::string XmlDocument(const Sources& s, const std::string& vehicleCaption) {
  std::string out;
  size_t vertices = 0;
  for (const RoutePiece& p : s.r.RoutePieces) vertices += p.Lons.size();
  // A capacity hint only; e.g. 10,000 vertices and 50 items reserve 16384 + 400000 + 20000 =
  // 436384 bytes, and the string still grows past that when needed.
  out.reserve(16384 + vertices * 40 + s.r.Itinerary.size() * 400);
  Xml x(out);
  x.Tag(0, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  x.Tag(0, "<INFO_RUTA>");
  x.Empty();
  x.Tag(1, "<VERSION>1</VERSION>");
  x.Empty();
  Results(x, s.r);
  Options(x, s.r);
  Vehicle(x, s, vehicleCaption);
  Trip(x, s.r);
  Items(x, s.r);
  Alerts(x, s);
  Sections(x, s.sections);
  Coordinates(x, s.r.RoutePieces);
  x.Tag(0, "</INFO_RUTA>");
  return out;
}

void ExportRouteXml(ExportContext& c) {
  // The request is counted before the target dialog, so a cancelled export is counted too.
  ++c.app.core.counters.Reports;
  QString path;
  if (AskTarget(c, {QStringLiteral("xml"), QStringLiteral("xml (*.xml)|*.xml"), QStringLiteral("Exportar XML Ruta"), {}},
                path) == Target::End)
    return;
  std::string doc;
  const bool built = c.Step("BuildXml", [&] {
    // Gather always takes the alerts here, because ALERTAS_NOM is written in every document.
    Sources s = Gather(c, true);
    doc = XmlDocument(s, VehicleCaption(ClassRow(s.r.Vehicle), s.vehicleType));
  });
  // The file is written only when building succeeded, and the message appears only after a
  // successful write.
  if (built && WriteTarget(c, path, doc)) c.Step("Message", [&] { c.app.boxes->Message(kExported); });
  // Unlocking runs whether building or writing failed.
  c.Step("UnlockMainWindow", [&] { c.host.UnlockMainWindow(); });
}

}  // namespace RouteExports
