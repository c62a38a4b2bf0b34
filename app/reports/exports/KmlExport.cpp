/*
 * Builds the route's KML text and writes it as a file. ExportRouteKml asks for the target through
 * AskTarget, reads the icon server setting, gathers the sources with a fresh alerts list and
 * passes them to KmlDocument. KmlDocument appends every line through the Kml helper: first the
 * styles, then the route line, then the placemarks from alerts to start and end with rising draw
 * orders. The file is written through WriteTarget, and the main window is unlocked at the end
 * whether or not the write succeeded.
 */
#include "app/reports/exports/KmlExport.h"

#include <QFileInfo>

#include "app/core/TextHelpers.h"
#include "app/reports/exports/XmlText.h"

namespace RouteExports {
namespace {

using TextHelpers::ReplaceAll;

constexpr int kNamedStopStyles = 10;

// Coordinates use the file locale rather than s.locale, because a ',' decimal would break the
// comma-separated lon,lat,0 tuples.
std::string Coord(float v) { return NumberFormat::General(v, NumberFormat::FileLocale()); }

// Appends to the caller's string by reference, so that string must outlive the Kml object. indent
// is a count of spaces, and every line ends in CR LF.
class Kml {
 public:
  explicit Kml(std::string& out) : out_(out) {}
  void Line(int indent, std::string_view text) {
    out_.append(static_cast<size_t>(indent), ' ');
    out_ += text;
    out_ += "\r\n";
  }
  // Writes its arguments as they come, so callers must pass name, description and style already
  // XML-escaped.
  void Point(const std::string& name, const std::string& description, const std::string& style, int order,
             float lon, float lat) {
    Line(2, "<Placemark>");
    Line(3, "<name>" + name + "</name>");
    Line(3, "<description>" + description + "</description>");
    Line(3, "<styleUrl>#" + style + "</styleUrl>");
    Line(3, "<Point><gx:drawOrder>" + std::to_string(order) + "</gx:drawOrder><coordinates>" + Coord(lon) + "," +
                Coord(lat) + ",0</coordinates></Point>");
    Line(2, "</Placemark>");
  }
  void PointStyle(const std::string& id, const char* scale, const std::string& href) {
    Line(2, "<Style id=\"" + id + "\">");
    Line(3, std::string("<IconStyle><scale>") + scale + "</scale><Icon><href>" + href +
                "</href></Icon><hotSpot x=\"32\" y=\"1\" xunits=\"pixels\" yunits=\"pixels\"/></IconStyle>");
    // A label scale of 0 hides the placemark names on the map, leaving the text to the balloon.
    Line(3, "<LabelStyle><color>ffffff55</color><scale>0</scale></LabelStyle>");
    Line(2, "</Style>");
  }

 private:
  std::string& out_;
};

}  // namespace

std::string KmlDocument(const Sources& s, const KmlNames& names) {
  const RouteResult& r = s.r;
  const auto& items = r.Itinerary;
  // The itinerary is read from index 1 to n: item 1 is the start, item n is the end, and items 2
  // to n-1 lie between them.
  const int32_t n = UpperBound(items);
  const std::string icons = XmlEscape(names.iconBase);
  std::string out;
  size_t vertices = 0;
  for (const RoutePiece& p : r.RoutePieces) vertices += p.Lons.size();
  // Only a capacity hint: 1000 vertices and 20 items reserve 8192 + 28000 + 6000 = 42192 bytes,
  // and longer output still grows.
  out.reserve(8192 + vertices * 28 + static_cast<size_t>(n) * 300);
  Kml k(out);
  k.Line(0, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  k.Line(0, "<kml xmlns=\"http://www.opengis.net/kml/2.2\" xmlns:gx=\"http://www.google.com/kml/ext/2.2\" "
            "xmlns:kml=\"http://www.opengis.net/kml/2.2\" xmlns:atom=\"http://www.w3.org/2005/Atom\">");
  k.Line(1, "<Document><name>" + XmlEscape(names.document) + "</name>");
  // Defines the yellow pushpin in its highlight (1.3) and normal (1.1) sizes, which the style map
  // below joins for the route line.
  for (auto [id, scale] : {std::pair{"sh_ylw-pushpin", "1.3"}, std::pair{"sn_ylw-pushpin", "1.1"}}) {
    k.Line(2, std::string("<Style id=\"") + id + "\">");
    k.Line(3, "<IconStyle>");
    k.Line(4, std::string("<scale>") + scale + "</scale>");
    k.Line(4, "<Icon><href>" + icons + "/mapfiles/kml/pushpin/ylw-pushpin.png</href></Icon>");
    k.Line(4, "<hotSpot x=\"20\" y=\"2\" xunits=\"pixels\" yunits=\"pixels\"/>");
    k.Line(3, "</IconStyle>");
    k.Line(3, "<LineStyle>");
    k.Line(4, "<color>7fff00ff</color>");
    k.Line(4, "<width>10</width>");
    k.Line(3, "</LineStyle>");
    k.Line(2, "</Style>");
  }
  k.Line(2, "<StyleMap id=\"msn_ylw-pushpin\">");
  for (auto [key, url] : {std::pair{"normal", "#sn_ylw-pushpin"}, std::pair{"highlight", "#sh_ylw-pushpin"}}) {
    k.Line(3, "<Pair>");
    k.Line(4, std::string("<key>") + key + "</key>");
    k.Line(4, std::string("<styleUrl>") + url + "</styleUrl>");
    k.Line(3, "</Pair>");
  }
  k.Line(2, "</StyleMap>");
  k.PointStyle("InicioRuta", "1.2", icons + "/mapfiles/kml/paddle/A.png");
  k.PointStyle("FinRuta", "1.2", icons + "/mapfiles/kml/paddle/B.png");
  for (int i = 1; i <= kNamedStopStyles; ++i)
    k.PointStyle("Parada" + std::to_string(i), "1", icons + "/mapfiles/kml/paddle/" + std::to_string(i) + ".png");
  k.PointStyle("Indicacion", "0.6", icons + "/mapfiles/kml/shapes/flag.png");
  k.PointStyle("Caseta", "0.6", icons + "/mapfiles/kml/shapes/dollar.png");
  k.PointStyle("Warning", "1", icons + "/mapfiles/kml/shapes/forbidden.png");
  int32_t stops = 0;
  // Stops are counted before any placemark is written, so ParadaMas is declared only when it is
  // used. For example, 12 stops give Parada1 to Parada10, and stops 11 and 12 share ParadaMas.
  for (int32_t i = 2; i < n; ++i) stops += items[static_cast<size_t>(i)].ItemType == ItemStop;
  // The paddles stop at 10: the later stops share a style of their own rather than name one
  // the document lacks.
  if (stops > kNamedStopStyles) k.PointStyle("ParadaMas", "1", icons + "/mapfiles/kml/paddle/wht-blank.png");

  k.Line(2, "<Placemark>");
  k.Line(3, "<name>Ruta " + XmlEscape(names.webSite) + "</name>");
  k.Line(3, "<styleUrl>#msn_ylw-pushpin</styleUrl>");
  k.Line(3, "<LineString>");
  k.Line(4, "<tessellate>1</tessellate>");
  k.Line(4, "<coordinates>");
  auto position = [&](float lon, float lat) { k.Line(5, Coord(lon) + "," + Coord(lat) + ",0 "); };
  // The line runs from the start item through every piece's vertices to the end item. A piece
  // whose two arrays differ in length stops at the shorter one.
  if (n >= 1) position(items[1].Lon, items[1].Lat);
  for (const RoutePiece& p : r.RoutePieces)
    for (size_t j = 0; j < p.Lons.size() && j < p.Lats.size(); ++j) position(p.Lons[j], p.Lats[j]);
  if (n >= 1) position(items[static_cast<size_t>(n)].Lon, items[static_cast<size_t>(n)].Lat);
  k.Line(4, "</coordinates>");
  k.Line(3, "</LineString>");
  k.Line(2, "</Placemark>");

  for (const AlertList::AlertRow& row : s.alertList.rows) {
    const RouteAlert a = ValueAt(s.alerts, row.entry);
    // The break markup goes in after escaping, because inserting it earlier would escape its
    // ampersands a second time. Double blanks are removed afterwards.
    const std::string alerts =
        ReplaceAll(ReplaceAll(XmlEscape(AlertList::AlertsCell(row)), "\r\n", "&lt;br&gt;"), "  ", "");
    k.Point("Alerta NOM-012", XmlEscape(AlertList::NameCell(row)) + "&lt;br&gt;&lt;br&gt;" + alerts, "Warning", 1,
            a.Lon, a.Lat);
  }
  for (int32_t i = 2; i < n; ++i) {
    const DirectionItem& d = items[static_cast<size_t>(i)];
    // Stops are skipped here and placed with numbers below. Toll costs are written as
    // MexicanSpanish money whatever s.locale holds.
    if (d.ItemType == ItemStop) continue;
    if (d.ItemType == ItemTollBooth)
      k.Point("Caseta en Ruta",
              XmlEscape(d.Instruction) + "&lt;br&gt;" + NumberFormat::Money(d.TollCost, NumberFormat::MexicanSpanish()),
              "Caseta", 3, d.Lon, d.Lat);
    else
      k.Point("Indicacion en Ruta", XmlEscape(d.Instruction), "Indicacion", 2, d.Lon, d.Lat);
  }
  int32_t stop = 0;
  for (int32_t i = 2; i < n; ++i) {
    const DirectionItem& d = items[static_cast<size_t>(i)];
    if (d.ItemType != ItemStop) continue;
    ++stop;
    // Numbers follow itinerary order and match the count above, so every style named here was
    // declared.
    const std::string style = stop <= kNamedStopStyles ? "Parada" + std::to_string(stop) : std::string("ParadaMas");
    k.Point("Parada " + std::to_string(stop), XmlEscape(d.Instruction), style, 4, d.Lon, d.Lat);
  }
  // The start and end come last with the highest draw order, and only when the itinerary has an
  // item past index 0.
  if (n >= 1) {
    k.Point("Inicio de Ruta", XmlEscape(items[1].Instruction), "InicioRuta", 5, items[1].Lon, items[1].Lat);
    const DirectionItem& last = items[static_cast<size_t>(n)];
    k.Point("Fin de Ruta", XmlEscape(last.Instruction), "FinRuta", 5, last.Lon, last.Lat);
  }
  k.Line(1, "</Document>");
  k.Line(0, "</kml>");
  return out;
}

void ExportRouteKml(ExportContext& c) {
  // Counted before the route test, so a request without a route still counts.
  ++c.app.core.counters.Reports;
  QString path;
  if (AskTarget(c, {QStringLiteral("kml"), QStringLiteral("kml (*.kml)|*.kml"), QStringLiteral("Exportar KML Ruta"), {}},
                path) == Target::End)
    return;
  KmlNames names{QFileInfo(path).fileName().toStdString(), c.app.core.product.WebSiteText.toStdString(), kDefaultIconBase};
  c.Step("KmlIconBaseUrl", [&] {
    const QString base = c.app.settings.GetSetting(c.app.core.product.AppName, QStringLiteral("Server"),
                                                   QStringLiteral("KmlIconBaseUrl"), QString::fromUtf8(kDefaultIconBase));
    // If this step fails, names keeps kDefaultIconBase.
    names.iconBase = base.trimmed().toStdString();
  });
  std::string doc;
  // Gather with alerts closes an open alerts window and rebuilds the list the placemarks use.
  const bool built = c.Step("BuildKml", [&] { doc = KmlDocument(Gather(c, true), names); });
  if (built && WriteTarget(c, path, doc)) c.Step("Message", [&] { c.app.boxes->Message(kExported); });
  c.Step("UnlockMainWindow", [&] { c.host.UnlockMainWindow(); });
}

}  // namespace RouteExports
