/*
 * Checks the XML writers: TGISWriteGML2 writes a .xml feature collection plus a matching .xsd
 * schema, and TGISWriteKML2 writes one .kml file of placemarks. Both turn field names into element
 * names, escape texts, convert Windows code page input to UTF-8 and write dates as year-month-day.
 * The hostile-input tests read the files back with an XML parser and with GDAL to show they stay
 * well formed. The last test shows that Abort deletes what Begin created.
 */
#include "engine/gis/GISWriteXML.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "tests/engine/gis/GisTestUtil.h"
#include "tests/support/TestEnv.h"

namespace kvnet {
namespace {

using gistest::Crlf;
using gistest::Seg;
using tramanta::test::ReadFileBytes;
using tramanta::test::TempDir;

// The namespace is the writer's base followed by the file title, here route.
const std::string kNs = std::string(TGISWriteGML2::kNamespaceBase) + "route";

TEST(GISWriteGML2, OneRouteRecordByteExact) {
  TempDir dir;
  TGISWriteGML2 w;
  w.BaseFileName = (dir / "route").string();
  w.Epsg = 4326;
  w.Begin(4, gm_PLine);
  w.AddField("ID", ft_Integer, 0, 0);
  w.AddField("Name", ft_Char, 40, 0);
  w.AddField("Day", ft_Date, 0, 0);
  w.AddField("Toll", ft_Logical, 0, 0);
  // Markup characters in the text must come out escaped, the date as 2026-12-14 and Y as 1.
  w.RecordBegin(2, "7,\"Tacos & Café <1>\",20261214,Y");
  w.AddSection(0, Seg({{-99.5, 19.5}, {-99.25, 19.75}}));
  w.AddSection(0, Seg({{-98, 18.5}, {-97.5, 20}}));
  w.RecordBegin(0, "8,x,20261215,");
  w.Finish();
  // The box uses GmlBoxText's fixed 16-character form, while coordinates use the shortest form.
  // Each section becomes one lineStringMember, and a record with no sections leaves _SHAPE_ empty.
  // With Epsg 4326, the geometry carries srsName epsg:4326.
  std::string expected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>"
      "<Features xmlns=\"" + kNs + "\" xmlns:gml=\"http://www.opengis.net/gml\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"" + kNs + " route.xsd\">"
      "<gml:boundedBy><gml:Box>"
      "<gml:coord><gml:X>-99.500000000000</gml:X><gml:Y>18.5000000000000</gml:Y></gml:coord>"
      "<gml:coord><gml:X>-97.500000000000</gml:X><gml:Y>20.0000000000000</gml:Y></gml:coord>"
      "</gml:Box></gml:boundedBy>"
      "<gml:featureMember><route><ID>7</ID><Name>Tacos &amp; Café &lt;1&gt;</Name><Day>2026-12-14</Day><Toll>1</Toll>"
      "<_SHAPE_><gml:MultiLineString srsName = 'epsg:4326'>"
      "<gml:lineStringMember><gml:LineString><gml:coordinates>-99.5,19.5 -99.25,19.75 </gml:coordinates>"
      "</gml:LineString></gml:lineStringMember>"
      "<gml:lineStringMember><gml:LineString><gml:coordinates>-98,18.5 -97.5,20 </gml:coordinates>"
      "</gml:LineString></gml:lineStringMember>"
      "</gml:MultiLineString></_SHAPE_></route></gml:featureMember>"
      "<gml:featureMember><route><ID>8</ID><Name>x</Name><Day>2026-12-15</Day><Toll>0</Toll>"
      "<_SHAPE_></_SHAPE_></route></gml:featureMember>"
      "</Features>";
  EXPECT_EQ(ReadFileBytes(dir / "route.xml"), expected);
  // The schema maps Integer, Char, Date and Logical to integer, string, date and boolean, and the
  // PLine geometry to MultiLineStringPropertyType.
  EXPECT_EQ(ReadFileBytes(dir / "route.xsd"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            "<schema targetNamespace=\"" + kNs + "\" xmlns:wfs=\"" + kNs +
                "\" xmlns:gml=\"http://www.opengis.net/gml\" xmlns=\"http://www.w3.org/2001/XMLSchema\" "
                "elementFormDefault=\"qualified\">"
                "<import namespace=\"http://www.opengis.net/gml\" "
                "schemaLocation=\"http://schemas.opengis.net/gml/2.1.2/feature.xsd\"/>"
                "<element name=\"Features\" type=\"wfs:featuresType\" substitutionGroup=\"gml:_FeatureCollection\"/>"
                "<complexType name=\"featuresType\"><complexContent><extension "
                "base=\"gml:AbstractFeatureCollectionType\"/></complexContent></complexType>"
                "<element name=\"route\" type=\"wfs:routeType\" substitutionGroup=\"gml:_Feature\"/>"
                "<complexType name=\"routeType\"><complexContent><extension base=\"gml:AbstractFeatureType\"><sequence>"
                "<element name=\"ID\" type=\"integer\"/><element name=\"Name\" type=\"string\"/>"
                "<element name=\"Day\" type=\"date\"/><element name=\"Toll\" type=\"boolean\"/>"
                "<element name=\"_SHAPE_\" type=\"gml:MultiLineStringPropertyType\"/>"
                "</sequence></extension></complexContent></complexType></schema>");
}

TEST(GISWriteGML2, RegionsAndUntouchedBox) {
  TempDir dir;
  TGISWriteGML2 w;
  w.BaseFileName = (dir / "g").string();
  w.Epsg = 4326;
  w.Begin(1, gm_Region);
  w.AddField("ID", ft_Integer, 0, 0);
  w.RecordBegin(3, "1");
  // A section begun with 0 starts a new polygon, and one begun with 1 adds an inner ring to it;
  // each ring's last point (9, 9) is replaced by its first point.
  w.AddSection(0, Seg({{0, 0}, {4, 0}, {4, 4}, {9, 9}}));
  w.AddSection(1, Seg({{1, 1}, {2, 1}, {2, 2}, {9, 9}}));
  w.AddSection(0, Seg({{5, 5}, {6, 5}, {6, 6}, {9, 9}}));
  w.Finish();
  std::string xml = ReadFileBytes(dir / "g.xml");
  EXPECT_NE(xml.find("<gml:MultiPolygon srsName = 'epsg:4326'><gml:polygonMember><gml:Polygon><gml:outerBoundaryIs>"
                     "<gml:LinearRing><gml:coordinates>0,0 4,0 4,4 0,0 </gml:coordinates></gml:LinearRing>"
                     "</gml:outerBoundaryIs><gml:innerBoundaryIs><gml:LinearRing><gml:coordinates>1,1 2,1 2,2 1,1 "
                     "</gml:coordinates></gml:LinearRing></gml:innerBoundaryIs></gml:Polygon></gml:polygonMember>"
                     "<gml:polygonMember><gml:Polygon>"),
            std::string::npos);
  EXPECT_NE(xml.find("</gml:Polygon></gml:polygonMember></gml:MultiPolygon></_SHAPE_></g></gml:featureMember>"
                     "</Features>"),
            std::string::npos);

  TGISWriteGML2 e;
  e.BaseFileName = (dir / "e").string();
  e.Begin(1, gm_PLine);
  e.AddField("ID", ft_Integer, 0, 0);
  e.RecordBegin(0, "1");
  e.Finish();
  std::string ex = ReadFileBytes(dir / "e.xml");
  size_t n = 0;
  // Without geometry, the box is never widened, and its four values print as zero in 16
  // characters.
  for (size_t p = ex.find("0.00000000000000"); p != std::string::npos; p = ex.find("0.00000000000000", p + 1)) ++n;
  EXPECT_EQ(n, 4u);
}

TEST(GmlBoxText, AlwaysSixteenCharacters) {
  EXPECT_EQ(GmlBoxText(-99.5), "-99.500000000000");
  EXPECT_EQ(GmlBoxText(12), "12.0000000000000");
  EXPECT_EQ(GmlBoxText(0.000001), "0.00000100000000");
  EXPECT_EQ(GmlBoxText(-0.000001), "-0.0000010000000");
  // The width stays 16 however many digits the value has: sign, 2 integer digits and the point
  // leave 12 decimals.
  EXPECT_EQ(GmlBoxText(-99.123456789012345), "-99.123456789012");
}

TEST(GISWriteKML2, OneRouteRecordByteExact) {
  TempDir dir;
  TGISWriteKML2 w;
  w.BaseFileName = (dir / "ruta").string();
  w.Begin(3, gm_PLine);
  w.AddField("Name", ft_Char, 40, 0);
  w.AddField("Day", ft_Date, 0, 0);
  w.AddField("Toll", ft_Logical, 0, 0);
  w.RecordBegin(1, "\"A & B\",20261214,Y");
  w.AddSection(0, Seg({{-99.5, 19.5}, {-99.25, 19.75}}));
  w.Pen.Colour = 0xFF0000;  // red, as MapInfo numbers it
  w.RecordBegin(0, "x,20261215,");
  w.Finish();
  // The header's shared pline style comes first, and the first placemark points to it; the
  // placemark begun after Pen changed carries its own inline Style. Colours are written alpha
  // first, then blue, green, red, so red 0xFF0000 becomes FF0000FF. Descriptions list each field
  // as name : value with <br> and escape & even inside CDATA. Logical values show as True or
  // False, and a record without sections has no MultiGeometry.
  EXPECT_EQ(ReadFileBytes(dir / "ruta.kml"),
            Crlf({"<?xml version=\"1.0\" encoding=\"UTF-8\" ?>",
                  "<kml xmlns=\"http://earth.google.com/kml/2.0\">",
                  "<Folder>",
                  "<name>ruta</name>",
                  "<Style id=\"pline\">",
                  "<LineStyle>",
                  "<color>ff0000ff</color>",
                  "<width>2</width>",
                  "</LineStyle>",
                  "</Style>",
                  "<Placemark>",
                  "<styleUrl>#pline</styleUrl>",
                  "<Description>",
                  "<![CDATA[Name : A &amp; B<br>Day : 2026-12-14<br>Toll : True<br>]]>",
                  "</Description>",
                  "<MultiGeometry>",
                  "<LineString>",
                  "<coordinates>-99.5,19.5,0.00000 -99.25,19.75,0.00000 </coordinates>",
                  "</LineString>",
                  "</MultiGeometry>",
                  "</Placemark>",
                  "<Placemark>",
                  "<Style>",
                  "<LineStyle>",
                  "<color>FF0000FF</color>",
                  "<width>2</width>",
                  "</LineStyle>",
                  "</Style>",
                  "<Description>",
                  "<![CDATA[Name : x<br>Day : 2026-12-15<br>Toll : False<br>]]>",
                  "</Description>",
                  "</Placemark>",
                  "</Folder>",
                  "</kml>"}));
}

// Field names, file titles and texts that are not XML: a blank, markup characters, quotes, a
// comma, a line break, an empty name, a leading digit, controls, NUL and U+FFFF.
struct HostileField {
  std::string name, value;
  std::string element;  // the field's element name in GML
  std::string read;     // the value as read back
};

// Each entry shows one rule. Characters not allowed in a name become _, an empty name becomes _,
// and a leading digit gets a _ prefix. A name that clashes after cleaning gets _2, as a_b does and
// as _SHAPE_ does with the geometry element. Values lose control characters and NUL but keep tab
// and DEL.
std::vector<HostileField> HostileFields() {
  return {
      {"a b", "x y", "a_b", "x y"},
      {"x<y", "1 < 2 & 3 > 0", "x_y", "1 < 2 & 3 > 0"},
      {"say \"hi\"", "it's \"ok\"", "say__hi_", "it's \"ok\""},
      {"a,b", "ctl\x01\x02" "end\x1F", "a_b_2", "ctlend"},
      {"line\nbreak", std::string("n\0ul\x7F", 5), "line_break", "nul\x7F"},
      {"", "\xEF\xBF\xBF" "ok\xEF\xBF\xBE", "_", "ok"},
      {"1st", "Peña", "_1st", "Peña"},
      {"A\xF1o", "Pe\xF1" "a", "Año", "Peña"},  // Windows code page in, UTF-8 out
      {"_SHAPE_", "tab\there", "_SHAPE__2", "tab\there"},
  };
}

// A title with a leading digit, markup, quotes and a comma; it is used as the file name and
// written into the files.
const char* const kHostileTitle = "1 ruta <a&b> \"c\", d";

// Begins the writer on the hostile title with the hostile fields; returns the row of their values.
std::string BeginHostile(TGISWrite& w, const std::filesystem::path& dir, uint8_t mode) {
  const std::vector<HostileField> fields = HostileFields();
  std::vector<std::string> values;
  for (const HostileField& f : fields) values.push_back(f.value);
  w.BaseFileName = (dir / kHostileTitle).string();
  w.Epsg = 4326;
  w.Begin(static_cast<int32_t>(fields.size()), mode);
  for (const HostileField& f : fields) w.AddField(f.name, ft_Char, 40, 0);
  return gistest::QuotedRow(values);
}

TEST(GISWriteGML2, HostileNamesAndTextsStayReadable) {
  GIS_REQUIRE_GDAL();
  TempDir dir;
  const std::vector<HostileField> fields = HostileFields();
  TGISWriteGML2 w;
  // The second point has an empty row, so every field is missing.
  w.WritePoint(BeginHostile(w, dir.path(), gm_Point), -99.5, 19.5);
  w.WritePoint("", -99, 20);
  w.Finish();
  const std::string base = (dir / kHostileTitle).string();
  EXPECT_EQ(gistest::XmlError(base + ".xml"), "");
  EXPECT_EQ(gistest::XmlError(base + ".xsd"), "");
  const gistest::GdalTable t = gistest::GdalRead(base + ".xml");
  ASSERT_TRUE(t.opened);
  ASSERT_EQ(t.rows.size(), 2u);
  ASSERT_EQ(t.fields.size(), fields.size());
  for (size_t i = 0; i < fields.size(); ++i) {
    EXPECT_EQ(t.fields[i], fields[i].element) << i;
    EXPECT_EQ(t.rows[0][i], fields[i].read) << fields[i].element;
  }
}

TEST(GISWriteKML2, HostileNamesAndTextsStayReadable) {
  GIS_REQUIRE_GDAL();
  TempDir dir;
  const std::vector<HostileField> fields = HostileFields();
  TGISWriteKML2 w;
  // BeginHostile's row is passed directly as the first record, which has one section.
  w.RecordBegin(1, BeginHostile(w, dir.path(), gm_PLine));
  w.AddSection(0, Seg({{-99.5, 19.5}, {-99.25, 19.75}}));
  w.WriteLine("", -99, 20, -98, 21);
  w.Finish();
  const std::string kml = (dir / kHostileTitle).string() + ".kml";
  EXPECT_EQ(gistest::XmlError(kml), "");
  const gistest::GdalTable t = gistest::GdalRead(kml);
  ASSERT_TRUE(t.opened);
  ASSERT_EQ(t.rows.size(), 2u);
  // GDAL knows only the lower-case description element; the XML parser reads the written one.
  const std::vector<std::string> descriptions = gistest::XmlTexts(kml, "Description");
  ASSERT_EQ(descriptions.size(), 2u);
  const std::string& description = descriptions[0];
  // The description is markup itself: its texts arrive escaped once.
  for (const HostileField& f : fields) {
    std::string read = f.read;
    // & is replaced first, so the & of later entities is not escaped again; each search resumes
    // past the inserted entity.
    for (auto [from, to] : {std::pair<std::string, std::string>{"&", "&amp;"}, {"<", "&lt;"}, {">", "&gt;"},
                            {"\"", "&quot;"}, {"'", "&apos;"}}) {
      for (size_t p = read.find(from); p != std::string::npos; p = read.find(from, p + to.size()))
        read.replace(p, from.size(), to);
    }
    // Each field's text appears once escaped, between the name separator and <br>.
    EXPECT_NE(description.find(" : " + read + "<br>"), std::string::npos) << f.element << " in " << description;
  }
}

TEST(GISWriteXML, AbortAndMissingFolder) {
  TempDir dir;
  TGISWriteGML2 g;
  g.BaseFileName = (dir / "g").string();
  g.Begin(1, gm_PLine);
  g.AddField("ID", ft_Integer, 0, 0);
  g.Abort();
  TGISWriteKML2 k;
  k.BaseFileName = (dir / "k").string();
  k.Begin(1, gm_PLine);
  // A KML writer can be aborted right after Begin, before any field is added.
  k.Abort();
  // Abort leaves no file from either writer in the folder.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  TGISWriteKML2 m;
  m.BaseFileName = (dir / "none" / "k").string();
  // A missing folder makes Begin throw for both writers.
  EXPECT_THROW(m.Begin(1, gm_PLine), std::exception);
  TGISWriteGML2 n;
  n.BaseFileName = (dir / "none" / "g").string();
  EXPECT_THROW(n.Begin(1, gm_PLine), std::exception);
}

}  // namespace
}  // namespace kvnet
