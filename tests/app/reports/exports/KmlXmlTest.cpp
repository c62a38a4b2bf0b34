// The KML and XML documents parsed back with an XML parser and read element by element:
// numbers with '.', texts escaped once ("A&B", "&lt;br&gt;"), control characters dropped, the
// 11th stop's style defined, the icon address escaped, a 0 km route complete; and the flow
// around the file (the message only once the file is written, nothing told after a failure).
#include <pugixml.hpp>

#include <QDir>
#include <set>
#include <fstream>
#include <sstream>

#include "app/reports/exports/KmlExport.h"
#include "app/reports/exports/XmlExport.h"
#include "app/reports/exports/XmlText.h"
#include "tests/app/reports/exports/ExportTestSupport.h"

using namespace RouteExports;

namespace {

class Documents : public exporttest::ExportFixture {
 protected:
  // Parses the text from memory. A parse error fails the test with the parser's description and
  // offset, but the document is still returned, so the later checks fail as well.
  pugi::xml_document Parse(const std::string& text) {
    pugi::xml_document doc;
    const auto result = doc.load_buffer(text.data(), text.size());
    EXPECT_TRUE(result) << result.description() << " at " << result.offset;
    return doc;
  }
  // With the default names, the document is called "ruta.kml", the route line "Ruta
  // tramanta.example", and each icon address starts with the given base followed by '/'.
  std::string Kml(const KmlNames& names = {"ruta.kml", "tramanta.example", "http://iconos.example"}) {
    return KmlDocument(Gather(c, true), names);
  }
  std::string Xml() {
    Sources s = Gather(c, true);
    return XmlDocument(s, VehicleCaption(ClassRow(s.r.Vehicle), s.vehicleType));
  }
  // Copies the children with that name into a vector, so tests can count and index them.
  static std::vector<pugi::xml_node> Children(pugi::xml_node n, const char* name) {
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node k : n.children(name)) out.push_back(k);
    return out;
  }
};

// Text of the first child with that name, or empty when there is no such child.
std::string Text(pugi::xml_node n, const char* child) { return n.child(child).text().get(); }

}  // namespace

TEST(XmlEscape, EscapesOnceAndDropsControlCharacters) {
  // Only &, < and > are replaced, and double quotes stay as they are.
  EXPECT_EQ(XmlEscape("A&B <c> \"d\""), "A&amp;B &lt;c&gt; \"d\"");
  // Control characters are dropped, while tab, CR and LF are kept.
  EXPECT_EQ(XmlEscape(std::string("a\x01" "b\x1F" "c\x7F" "d\te\r\nf")), "abcd\te\r\nf");
  // Non-ASCII UTF-8 text passes through unchanged.
  EXPECT_EQ(XmlEscape("Le\u00f3n"), "Le\u00f3n");
}

TEST_F(Documents, KmlHoldsTheRouteLineAndEveryPlacemark) {
  const std::string text = Kml();
  // The first 40 characters are the declaration plus CRLF, the line end the file keeps to its last
  // line.
  EXPECT_EQ(text.substr(0, 40), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
  EXPECT_EQ(text.substr(text.size() - 8), "</kml>\r\n");
  auto doc = Parse(text);
  pugi::xml_node d = doc.child("kml").child("Document");
  EXPECT_STREQ(doc.child("kml").attribute("xmlns").value(), "http://www.opengis.net/kml/2.2");
  EXPECT_EQ(Text(d, "name"), "ruta.kml");
  EXPECT_EQ(Children(d, "Style").size(), 2u + 15u);

  auto marks = Children(d, "Placemark");
  ASSERT_EQ(marks.size(), 1u + 2u + 1u + 1u + 1u + 2u);  // line, 2 alerts, toll, instruction, stop, ends
  EXPECT_EQ(Text(marks[0], "name"), "Ruta tramanta.example");
  std::istringstream coords(marks[0].child("LineString").child("coordinates").text().get());
  std::vector<std::string> positions;
  for (std::string p; coords >> p;) positions.push_back(p);
  // 8 positions: the origin, three vertices from each of the two pieces, and the destination.
  ASSERT_EQ(positions.size(), 6u + 2u);  // the origin, every vertex, the destination
  EXPECT_EQ(positions.front(), "-103.3496,20.6597,0");
  EXPECT_EQ(positions[3], "-102.2916,21.8853,0");  // duplicates where pieces meet stay
  EXPECT_EQ(positions.back(), "-100.3161,25.6866,0");

  // The placemarks after the line, in file order: alerts, toll, road instruction, stop, and both
  // ends. The two "k1" entries become one alert at the first entry's point, and its two texts
  // become separate lines.
  struct Want {
    const char* name;
    const char* description;
    const char* style;
    const char* order;
    const char* coordinates;
  } want[] = {
      {"Alerta NOM-012", "  1.   Zapotlanejo - Tepatitl\u00e1n <br><br> - Peso bruto excedido<br> - Largo excedido",
       "#Warning", "1", "-103.05,20.62,0"},
      {"Alerta NOM-012", "  2.   Ojuelos <Norte> <br><br> - Largo excedido", "#Warning", "1", "-99.5,21.9,0"},
      {"Caseta en Ruta", "Caseta Zapotlanejo<br>$ 1,116.50", "#Caseta", "3", "-103.05,20.62,0"},
      {"Indicacion en Ruta", "Tome <M\u00e9x 45> norte", "#Indicacion", "2", "-101.9,22.2,0"},
      {"Parada 1", "Parada en A&B", "#Parada1", "4", "-102.2916,21.8853,0"},
      {"Inicio de Ruta", "Origen en Guadalajara, Jal.", "#InicioRuta", "5", "-103.3496,20.6597,0"},
      {"Fin de Ruta", "Destino en Monterrey, N.L.", "#FinRuta", "5", "-100.3161,25.6866,0"},
  };
  // marks[0] is the route line, so want[i] is compared with placemark i + 1.
  for (size_t i = 0; i < std::size(want); ++i) {
    pugi::xml_node m = marks[i + 1];
    EXPECT_EQ(Text(m, "name"), want[i].name) << i;
    EXPECT_EQ(Text(m, "description"), want[i].description) << i;
    EXPECT_EQ(Text(m, "styleUrl"), want[i].style) << i;
    EXPECT_EQ(std::string(m.child("Point").child("gx:drawOrder").text().get()), want[i].order) << i;
    EXPECT_EQ(std::string(m.child("Point").child("coordinates").text().get()), want[i].coordinates) << i;
  }
  // Escaped exactly once in the file itself.
  EXPECT_NE(text.find("Parada en A&amp;B"), std::string::npos);
  EXPECT_NE(text.find("&lt;br&gt;&lt;br&gt;"), std::string::npos);
  // Finding "&amp;lt;" would mean a description had been escaped twice.
  EXPECT_EQ(text.find("&amp;lt;"), std::string::npos);
}

TEST_F(Documents, KmlIconAddressIsEscapedAndLaterStopsHaveADefinedStyle) {
  RouteResult& r = app.route.result;
  const DirectionItem stop = r.Itinerary[3];
  // Eleven copies inserted before index 3 give 12 stops, two more than the ten numbered stop
  // styles.
  for (int k = 0; k < 11; ++k) r.Itinerary.insert(r.Itinerary.begin() + 3, stop);  // 12 stops
  // Each name holds characters that must be escaped, and the parsed values come back unchanged, so
  // each was escaped exactly once.
  auto doc = Parse(Kml({"r&d.kml", "a<b>", "http://iconos.example/?a=1&b=2"}));
  pugi::xml_node d = doc.child("kml").child("Document");
  EXPECT_EQ(Text(d, "name"), "r&d.kml");
  std::set<std::string> styles;
  for (pugi::xml_node s : d.children("Style")) {
    styles.insert(s.attribute("id").value());
    EXPECT_EQ(std::string(s.child("IconStyle").child("Icon").child("href").text().get()).rfind("http://iconos.example/?a=1&b=2/", 0), 0u);
  }
  // The StyleMap's id is also a valid styleUrl target.
  styles.insert(d.child("StyleMap").attribute("id").value());
  int stops = 0;
  for (pugi::xml_node m : d.children("Placemark")) {
    const std::string style = Text(m, "styleUrl");
    // Only local references, those starting with '#', are checked against the defined ids.
    if (style.empty() || style[0] != '#') continue;
    EXPECT_TRUE(styles.count(style.substr(1))) << style;
    if (Text(m, "name").rfind("Parada ", 0) != 0) continue;
    ++stops;
    // The first ten keep their numbered paddles; the later ones share the added style.
    EXPECT_EQ(style, stops <= 10 ? "#Parada" + std::to_string(stops) : std::string("#ParadaMas")) << stops;
  }
  EXPECT_EQ(stops, 12);
}

TEST_F(Documents, XmlBlocksReadBackElementByElement) {
  // The road's second entry carries an alert of its own: the road's one element names it too.
  app.route.RouteAlerts[2].AlertText = "Ancho vehicular excedido";
  const std::string text = Xml();
  auto doc = Parse(text);
  pugi::xml_node root = doc.child("INFO_RUTA");
  EXPECT_EQ(Text(root, "VERSION"), "1");
  std::vector<std::string> blocks;
  for (pugi::xml_node b : root.children()) blocks.push_back(b.name());
  // The blocks must appear in exactly this order, so an extra, missing or moved block fails the
  // comparison.
  EXPECT_EQ(blocks, (std::vector<std::string>{"VERSION", "RESULTADOS", "CONFIGURACION_RUTA", "INFO_VEHICULO",
                                               "CARRETERAS_CERRADAS", "ORIGEN", "PARADAS", "DESTINO", "ITINERARIO",
                                               "CASETAS", "ALERTAS_NOM", "TRAMOS_NOM", "COORDENADAS"}));
  pugi::xml_node res = root.child("RESULTADOS");
  EXPECT_EQ(std::distance(res.children().begin(), res.children().end()), 23);
  EXPECT_EQ(Text(res, "DISTANCIA_TOTAL"), "1020.4");
  EXPECT_EQ(Text(res, "TIEMPO_TOTAL"), "900.5");
  // 4 = 1 stop + 1 rest + 2 fuel stops.
  EXPECT_EQ(Text(res, "PARADAS_TOTAL"), "4");
  // 2168.5 / 1020.4, written with 15 significant digits.
  EXPECT_EQ(Text(res, "COSTO_KM"), "2.12514700117601");
  pugi::xml_node opt = root.child("CONFIGURACION_RUTA");
  EXPECT_EQ(Text(opt, "EVITAR_FERRYS"), "1");
  // The in-between value 2 is written as it stands, while the workbook leaves that option's cell
  // empty.
  EXPECT_EQ(Text(opt, "OPTIMIZAR_NOM012"), "2");
  EXPECT_EQ(Text(opt, "VELOCIDAD"), "3");
  pugi::xml_node veh = root.child("INFO_VEHICULO");
  EXPECT_EQ(std::distance(veh.children().begin(), veh.children().end()), 48);
  // The name keeps its padding here, whereas the workbook shows it trimmed.
  EXPECT_EQ(Text(veh, "NOMBRE"), "  Tr\u00e1iler A&B  ");
  // The host's type text, with one space on each side.
  EXPECT_EQ(Text(veh, "TIPO"), " Tractocami\u00f3n Articulado ");
  EXPECT_EQ(Text(veh, "CONFIGURACION"), "T2-S3");
  EXPECT_EQ(Text(veh, "ALTURA"), "4.1");
  EXPECT_EQ(Text(veh, "ANCHO"), "2.6");
  EXPECT_EQ(Text(veh, "COSTO_LITRO"), "21.375");
  EXPECT_EQ(Text(veh, "MANTENIMIENTO_COSTO"), "3500.5");
  EXPECT_EQ(Text(veh, "VALOR_VEHICULO"), "1250000");
  EXPECT_EQ(Text(veh, "UNIDADES_CARGA"), "Toneladas");
  auto closed = Children(root.child("CARRETERAS_CERRADAS"), "CERRADO");
  ASSERT_EQ(closed.size(), 2u);
  EXPECT_EQ(Text(closed[0], "LONGITUD"), "-101.5");
  // The (0, 0) closure is kept; only entry 0 is left out.
  EXPECT_EQ(Text(closed[1], "LATITUD"), "0");
  EXPECT_EQ(Text(root.child("ORIGEN"), "COMENTARIOS"), "And\u00e9n <3>");
  auto stops = Children(root.child("PARADAS"), "PARADA");
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_EQ(Text(stops[0], "TEXTO"), "A&B");
  EXPECT_EQ(Text(stops[0], "DESCARGA"), "2.5");
  // The CRLF in the stop comment reads back as "\n" because the parser normalizes line ends.
  EXPECT_EQ(Text(stops[0], "COMENTARIOS"), "l\u00ednea 1\nl\u00ednea 2");
  auto items = Children(root.child("ITINERARIO"), "INDICACION");
  // Entry 0 is left out, leaving origin, toll, stop, road and destination, so items[3] is the
  // road.
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(Text(items[3], "TEXTO"), "Tome <M\u00e9x 45> norte");
  EXPECT_EQ(Text(items[3], "DISTANCIA"), "300.125");
  auto tolls = Children(root.child("CASETAS"), "CASETA");
  ASSERT_EQ(tolls.size(), 1u);
  EXPECT_EQ(Text(tolls[0], "COSTO"), "1116.5");
  auto alerts = Children(root.child("ALERTAS_NOM"), "ALERTA");
  ASSERT_EQ(alerts.size(), 2u);
  EXPECT_EQ(Text(alerts[0], "NOMBRE_TRAMO"), "Zapotlanejo - Tepatitl\u00e1n");
  EXPECT_EQ(Text(alerts[0], "NUM_RUTA"), "Mex-80 Jalisco");
  // 3.5 + 1.25 from the two "k1" entries.
  EXPECT_EQ(Text(alerts[0], "KMS_TRAMO"), "4.75");
  // The group's texts are joined with '|' in entry order.
  EXPECT_EQ(Text(alerts[0], "ALERTA_TEXTO"), "Peso bruto excedido|Largo excedido|Ancho vehicular excedido");
  EXPECT_EQ(Text(alerts[1], "NUM_RUTA"), "Mex-80");  // a point in no state
  auto sections = Children(root.child("TRAMOS_NOM"), "TRAMO");
  // Only the 120.5 km section is kept; the 2.0 km entry and the unclassified catch-all are not.
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(Text(sections[0], "NOMBRE_TRAMO"), "Guadalajara - Lagos & Le\u00f3n");
  EXPECT_EQ(Text(sections[0], "KMS_TRAMO"), "120.5");
  auto coords = Children(root.child("COORDENADAS"), "LON_LAT");
  // The six vertices of both pieces, with the shared stop point twice. Unlike the KML line, there
  // is no separate origin or destination.
  ASSERT_EQ(coords.size(), 6u);
  EXPECT_EQ(std::string(coords[0].text().get()), "-103.3496,20.6597");
  EXPECT_NE(text.find("<TEXTO>A&amp;B</TEXTO>"), std::string::npos);
  // The root closes on a line of its own, with CRLF endings.
  EXPECT_NE(text.find("\r\n</INFO_RUTA>\r\n"), std::string::npos);
}

TEST_F(Documents, XmlResultsHoldEachFigureInItsOwnElement) {
  // Every figure different, so that one written in another's place shows.
  RouteResult& r = app.route.result;
  r.Stops = 3;
  r.Rests = 1;
  r.FuelStops = 2;
  r.CostRests = 31.25;
  r.CostMaintenance = 42.5;
  r.CostTyres = 53.75;
  r.CostDepreciation = 64.125;
  r.CostFixed = 75.5;
  r.CostOther = 86.625;
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"DISTANCIA_TOTAL", "1020.4"},     {"DISTANCIA_CARGADO", "900.25"},
      {"DISTANCIA_VACIO", "120.15"},     {"TIEMPO_TOTAL", "900.5"},
      {"TIEMPO_CONDUCIENDO", "720.5"},   {"TIEMPO_PARADAS", "135"},
      {"TIEMPO_DESCANSANDO", "30"},      {"TIEMPO_GASOLINERAS", "15"},
      {"PARADAS_TOTAL", "6"},            {"PARADAS_PROGRAMADAS", "3"},
      {"PARADAS_DESCANSO", "1"},         {"PARADAS_GASOLINERAS", "2"},
      {"COSTO_TOTAL", "2168.5"},         {"COSTO_CASETAS", "1116.5"},
      {"COSTO_COMBUSTIBLE", "800"},      {"COSTO_CHOFER", "252"},
      {"COSTO_DESCANSOS", "31.25"},      {"COSTO_MANTENIMIENTO", "42.5"},
      {"COSTO_LLANTAS", "53.75"},        {"COSTO_DEPRECIACION", "64.125"},
      {"COSTO_FIJOS", "75.5"},           {"COSTO_VARIABLES", "86.625"},
      {"COSTO_KM", "2.12514700117601"},
  };
  auto doc = Parse(Xml());
  std::vector<std::pair<std::string, std::string>> written;
  for (pugi::xml_node n : doc.child("INFO_RUTA").child("RESULTADOS").children())
    written.emplace_back(n.name(), n.text().get());
  // Comparing the ordered list catches both a figure in the wrong element and a change in order.
  // PARADAS_TOTAL is 3 + 1 + 2 = 6.
  EXPECT_EQ(written, expected);
}

TEST_F(Documents, XmlNumbersUseAPointWhateverTheLocaleAndZeroKmIsComplete) {
  // Sets a comma-decimal locale, yet the XML must still write numbers with '.'.
  c.locale = {",", ".", "-"};
  RouteResult& r = app.route.result;
  r.TotalKm = 0;
  // Large values switch to exponent form, so 12000000 comes out as "1.2E+07".
  r.Vehicle.T[8] = 12000000;
  // Only the empty entry 0 remains, so ITINERARIO ends up with no children.
  r.Itinerary.resize(1);
  r.RoutePieces.clear();
  auto doc = Parse(Xml());
  pugi::xml_node root = doc.child("INFO_RUTA");
  // With TotalKm 0, the cost per km is written as 0.
  EXPECT_EQ(Text(root.child("RESULTADOS"), "COSTO_KM"), "0");
  EXPECT_EQ(Text(root.child("INFO_VEHICULO"), "VALOR_VEHICULO"), "1.2E+07");
  EXPECT_EQ(Text(root.child("INFO_VEHICULO"), "ALTURA"), "4.1");
  EXPECT_TRUE(root.child("ITINERARIO").first_child().empty());
  // COORDENADAS is still written even with no route pieces.
  EXPECT_FALSE(root.child("COORDENADAS").empty());
}

TEST_F(Documents, ExportsConfirmOnlyAWrittenFile) {
  // The save dialog hands out these names in call order: the XML export takes the first and the
  // KML export the second.
  dialogs->names = {Target("ruta.xml"), Target("ruta.kml")};
  ExportRouteXml(c);
  ExportRouteKml(c);
  // Each successful export adds one report to the counter.
  EXPECT_EQ(app.core.counters.Reports, 2);
  ASSERT_EQ(t.boxes->messages.size(), 2u);
  EXPECT_EQ(t.boxes->messages[1].text, kExported);
  EXPECT_TRUE(Parse(Xml()));
  std::ifstream kml(Target("ruta.kml").toStdString());
  std::string first;
  std::getline(kml, first);
  // getline stops at '\n', so the CRLF line end leaves '\r' at the end of the line.
  EXPECT_EQ(first, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r");
  // Every lock of the main window was matched by an unlock.
  EXPECT_EQ(host.locks, host.unlocks);
  EXPECT_TRUE(t.opened(0).empty());  // neither document is opened

  // A folder with the KML's name can't be opened as a file, so the write fails.
  const QString folder = Target("carpeta.kml");
  QDir().mkpath(folder);
  app.core.prefs[2] = 0;
  dialogs->names = {folder};
  ExportRouteKml(c);
  ASSERT_EQ(t.boxes->messages.size(), 3u);
  // The failure shows only the write error with no success message, and the lock is still
  // released.
  EXPECT_EQ(t.boxes->messages[2].text, kWriteError);
  EXPECT_EQ(host.locks, host.unlocks);
}
