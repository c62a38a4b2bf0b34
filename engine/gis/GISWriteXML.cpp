/*
 * Writes GML 2 and KML 2 documents from the same record calls the other writers receive.
 * TGISWriteGML2 streams features into a .xml file and builds the matching .xsd schema from the
 * fields as AddField receives them; the bounding box goes in as fixed-width placeholders in Begin
 * and is overwritten in place by FillBox after Finish closes the document. TGISWriteKML2 writes a
 * single .kml, one Placemark per record, with styles chosen by mode and colour. In both,
 * WriteRecordHeader opens a feature, each WriteSection appends one line or ring, and the last
 * section closes the feature.
 */
#include "engine/gis/GISWriteXML.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>

#include "engine/gis/GisText.h"

namespace kvnet {
namespace {

const char* const kGmlNs = "http://www.opengis.net/gml";
const char* const kXsiNs = "http://www.w3.org/2001/XMLSchema-instance";
const char* const kXsdNs = "http://www.w3.org/2001/XMLSchema";
const char* const kGmlFeatureXsd = "http://schemas.opengis.net/gml/2.1.2/feature.xsd";
const char* const kKmlNs = "http://earth.google.com/kml/2.0";
// Sixteen characters, the width GmlBoxText always produces, so the real box value can replace it
// byte for byte.
const char* const kPlaceholder = "0.00000000000000";

std::string FileTitle(const std::string& base) { return std::filesystem::path(base).filename().string(); }

std::string DateText(const std::string& item) {
  // Turns YYYYMMDD into YYYY-MM-DD; parts past the end of a short item come out empty, so a
  // four-character item gives those four characters followed by "--".
  auto part = [&](size_t from, size_t n) { return from < item.size() ? item.substr(from, n) : std::string(); };
  return part(0, 4) + "-" + part(4, 2) + "-" + part(6, 2);
}

std::string Hex6(int32_t v) {
  char buf[16];
  // Only the low 24 bits are kept, as six upper-case hex digits; for example, 255 gives "0000FF".
  std::snprintf(buf, sizeof buf, "%06X", static_cast<unsigned>(v) & 0xFFFFFFu);
  return buf;
}

void CloseQuietly(TGisFile& f) {
  try {
    f.Close();
  } catch (...) {
  }
}

}  // namespace

// Example: 12.5 gives "12.5", padded to "12.50000000000000"; -3 gets a point added and becomes
// "-3.0000000000000".
std::string GmlBoxText(double v) {
  std::string t = GisNumberToText(v);
  if (t.find('E') != std::string::npos) {
    // Scientific notation does not fit the placeholder's fixed form: write the value in
    // fixed notation with as many decimals as the 16 characters allow.
    char buf[400];
    // A minus sign takes one of the 16 places; with 14 decimals, 1.5e-5 gives "0.00001500000000",
    // which is exactly 16 characters.
    int decimals = 14 - (v < 0 ? 1 : 0);
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    t.assign(buf, r.ptr);
  }
  // Longer texts are cut to 16 characters.
  if (t.size() >= 16) return t.substr(0, 16);
  if (t.find('.') == std::string::npos) t += '.';
  t.append(16 - t.size(), '0');
  return t;
}

// ---- GML ----

void TGISWriteGML2::Begin(int32_t fieldCount, uint8_t mode) {
  TGISWrite::Begin(fieldCount, mode);
  // The title is the feature's element name, so it takes the name mapping; the schema location
  // still names the real file.
  const std::string title = FileTitle(BaseFileName);
  name_ = GisXmlName(GisToUtf8(title));
  // fieldNames_ is indexed by field number from 1, and slot 0 is not used.
  fieldNames_.assign(static_cast<size_t>(fieldCount) + 1, "_");
  // The box starts inverted, so FillBox can tell that no coordinate was seen.
  box_ = {1e38, 1e38, -1e38, -1e38};
  polygonOpen_ = false;
  // The target namespace is kNamespaceBase followed by the mapped title, and the document and the
  // schema both use it.
  const std::string ns = std::string(kNamespaceBase) + name_;
  try {
    xml_.Create(BaseFileName + ".xml");
    xsd_.Create(BaseFileName + ".xsd");
    xml_.Write("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>");
    xml_.Write("<Features xmlns=\"" + ns + "\" xmlns:gml=\"" + kGmlNs + "\" xmlns:xsi=\"" + kXsiNs +
               "\" xsi:schemaLocation=\"" + ns + " " + GisUriSegment(title) + ".xsd\">");
    xml_.Write("<gml:boundedBy><gml:Box>");
    // Two coordinate pairs, lower-left then upper-right, whose placeholders FillBox later finds by
    // their tags.
    for (int i = 0; i < 2; ++i)
      xml_.Write(std::string("<gml:coord><gml:X>") + kPlaceholder + "</gml:X><gml:Y>" + kPlaceholder +
                 "</gml:Y></gml:coord>");
    xml_.Write("</gml:Box></gml:boundedBy>");
    xsd_.Write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    xsd_.Write("<schema targetNamespace=\"" + ns + "\" xmlns:wfs=\"" + ns + "\" xmlns:gml=\"" + kGmlNs +
               "\" xmlns=\"" + kXsdNs + "\" elementFormDefault=\"qualified\">");
    xsd_.Write(std::string("<import namespace=\"") + kGmlNs + "\" schemaLocation=\"" + kGmlFeatureXsd + "\"/>");
    xsd_.Write(
        "<element name=\"Features\" type=\"wfs:featuresType\" substitutionGroup=\"gml:_FeatureCollection\"/>");
    xsd_.Write(
        "<complexType name=\"featuresType\"><complexContent><extension "
        "base=\"gml:AbstractFeatureCollectionType\"/></complexContent></complexType>");
    xsd_.Write("<element name=\"" + name_ + "\" type=\"wfs:" + name_ + "Type\" substitutionGroup=\"gml:_Feature\"/>");
    // The sequence opened here stays open: AddField appends one element per field and closes the
    // schema after the last one.
    xsd_.Write("<complexType name=\"" + name_ +
               "Type\"><complexContent><extension base=\"gml:AbstractFeatureType\"><sequence>");
  } catch (...) {
    // A failed Begin removes both files and clears open_, so Finish writes nothing.
    open_ = false;
    CloseQuietly(xml_);
    CloseQuietly(xsd_);
    GisDeleteFile(BaseFileName + ".xml");
    GisDeleteFile(BaseFileName + ".xsd");
    throw;
  }
}

void TGISWriteGML2::AddField(const std::string& name, uint8_t type, uint8_t width, uint8_t decimals) {
  TGISWrite::AddField(name, type, width, decimals);
  // A type with no schema mapping gets no schema element.
  const char* t = nullptr;
  switch (type) {
    case ft_Char: t = "string"; break;
    case ft_Integer:
    case ft_Smallint: t = "integer"; break;
    case ft_Decimal:
    case ft_Float: t = "double"; break;
    case ft_Date: t = "date"; break;
    case ft_Logical: t = "boolean"; break;
    default: break;
  }
  // Field names become element names too; one that maps onto an earlier field's name (or onto
  // the geometry's) is told apart by a number.
  std::string element = GisXmlName(GisToUtf8(name));
  // earlier ends at this field's own slot, so only fields 1 to k-1 are compared.
  const auto earlier = fieldNames_.begin() + FieldsAdded();
  auto taken = [&](const std::string& n) {
    return n == "_SHAPE_" || std::find(fieldNames_.begin() + 1, earlier, n) != earlier;
  };
  // Example: a third field mapping to "Name", after "Name" and "Name_2", becomes "Name_3"; one
  // mapping to "_SHAPE_" becomes "_SHAPE__2".
  if (taken(element)) {
    int k = 2;
    while (taken(element + "_" + std::to_string(k))) ++k;
    element += "_" + std::to_string(k);
  }
  fieldNames_[static_cast<size_t>(FieldsAdded())] = element;
  if (t) xsd_.Write("<element name=\"" + element + "\" type=\"" + t + "\"/>");
  // After the last field, the geometry element for the mode is added and the schema is closed;
  // gm_None gets no _SHAPE_ element.
  if (FieldsAdded() == FieldCount()) {
    switch (Mode()) {
      case gm_PLine: xsd_.Write("<element name=\"_SHAPE_\" type=\"gml:MultiLineStringPropertyType\"/>"); break;
      case gm_Region: xsd_.Write("<element name=\"_SHAPE_\" type=\"gml:MultiPolygonPropertyType\"/>"); break;
      case gm_Point: xsd_.Write("<element name=\"_SHAPE_\" type=\"gml:PointPropertyType\"/>"); break;
      default: break;
    }
    xsd_.Write("</sequence></extension></complexContent></complexType></schema>");
    xsd_.Close();
  }
}

void TGISWriteGML2::WriteAttributes(const std::string& row) {
  const std::vector<std::string>& items = SplitRow(row);
  const std::vector<TFieldInfo>& fields = Fields();
  std::string out;
  // One element per field, in field order, named by the unique names AddField chose.
  for (int32_t k = 1; k <= FieldCount(); ++k) {
    const TFieldInfo& f = fields[static_cast<size_t>(k)];
    const std::string& item = items[static_cast<size_t>(k - 1)];
    std::string v;
    if (f.Type == ft_Date)
      v = GisXmlEscape(DateText(item));
    else if (f.Type == ft_Logical)
      v = GisLogicalTrue(item) ? "1" : "0";
    else
      v = GisXmlEscape(GisToUtf8(item));  // numbers too: a stray '&' must not break the document
    const std::string& element = fieldNames_[static_cast<size_t>(k)];
    out += "<" + element + ">" + v + "</" + element + ">";
  }
  xml_.Write(out);
}

void TGISWriteGML2::WriteCoordinates(const TSegments& s) {
  // Points are written as "x,y" pairs separated by spaces, and each one widens the document box.
  std::string out = "<gml:coordinates>";
  for (int32_t i = 0; i <= s.LastIndex; ++i) {
    const TFloatPoint& p = s.Points[i];
    out += GisNumberToText(p.X);
    out += ',';
    out += GisNumberToText(p.Y);
    out += ' ';
    if (p.X < box_[0]) box_[0] = p.X;
    if (p.Y < box_[1]) box_[1] = p.Y;
    if (p.X > box_[2]) box_[2] = p.X;
    if (p.Y > box_[3]) box_[3] = p.Y;
  }
  out += "</gml:coordinates>";
  xml_.Write(out);
}

void TGISWriteGML2::WriteRecordHeader(int32_t k, const std::string& row) {
  TGISWrite::WriteRecordHeader(k, row);
  polygonOpen_ = false;
  xml_.Write("<gml:featureMember><" + name_ + ">");
  WriteAttributes(row);
  if (Mode() != gm_None) xml_.Write("<_SHAPE_>");
  const std::string epsg = std::to_string(Epsg);
  // A record with no sections is closed here, because no WriteSection call will come to close it.
  if (k < 1) {
    if (Mode() != gm_None) xml_.Write("</_SHAPE_>");
    xml_.Write("</" + name_ + "></gml:featureMember>");
  } else if (Mode() == gm_PLine) {
    // Line and region records open a multi-geometry that the last WriteSection closes.
    xml_.Write("<gml:MultiLineString srsName = 'epsg:" + epsg + "'>");
  } else if (Mode() == gm_Region) {
    xml_.Write("<gml:MultiPolygon srsName = 'epsg:" + epsg + "'>");
  }
}

void TGISWriteGML2::WriteSection(int32_t ring, const TSegments& s) {
  TGISWrite::WriteSection(ring, s);
  if (Mode() == gm_PLine) {
    xml_.Write("<gml:lineStringMember><gml:LineString>");
    WriteCoordinates(s);
    xml_.Write("</gml:LineString></gml:lineStringMember>");
  } else if (Mode() == gm_Region) {
    // A ring of 0 or less starts a new polygon and closes the one before; higher rings are holes
    // added to the open polygon.
    if (ring <= 0) {
      if (polygonOpen_) xml_.Write("</gml:Polygon></gml:polygonMember>");
      xml_.Write("<gml:polygonMember><gml:Polygon><gml:outerBoundaryIs><gml:LinearRing>");
      WriteCoordinates(s);
      xml_.Write("</gml:LinearRing></gml:outerBoundaryIs>");
      polygonOpen_ = true;
    } else {
      xml_.Write("<gml:innerBoundaryIs><gml:LinearRing>");
      WriteCoordinates(s);
      xml_.Write("</gml:LinearRing></gml:innerBoundaryIs>");
    }
  }
  // The last section closes the open polygon, the multi-geometry and the feature.
  if (LastSection()) {
    if (Mode() == gm_Region) xml_.Write("</gml:Polygon></gml:polygonMember></gml:MultiPolygon>");
    if (Mode() == gm_PLine) xml_.Write("</gml:MultiLineString>");
    xml_.Write("</_SHAPE_></" + name_ + "></gml:featureMember>");
  }
}

void TGISWriteGML2::WriteLine(const std::string& row, double x1, double y1, double x2, double y2) {
  if (Mode() == gm_None) return;
  // Begins a one-section record, and AddSegment supplies the segment that becomes that section.
  RecordBegin(1, row);
  AddSegment(0, x1, y1, x2, y2);
}

void TGISWriteGML2::WritePoint(const std::string& row, double x, double y) {
  // A point feature is written whole here, without RecordBegin, and widens the box itself.
  xml_.Write("<gml:featureMember><" + name_ + ">");
  WriteAttributes(row);
  xml_.Write("<_SHAPE_><gml:Point srsName = 'epsg:" + std::to_string(Epsg) + "'><gml:coordinates>" +
             GisNumberToText(x) + "," + GisNumberToText(y) + "</gml:coordinates></gml:Point></_SHAPE_></" + name_ +
             "></gml:featureMember>");
  if (x < box_[0]) box_[0] = x;
  if (y < box_[1]) box_[1] = y;
  if (x > box_[2]) box_[2] = x;
  if (y > box_[3]) box_[3] = y;
}

void TGISWriteGML2::FillBox() {
  // If the box is still inverted, no coordinate was seen and the zero placeholders stay.
  if (box_[0] == 1e38) return;
  xml_.OpenUpdate(BaseFileName + ".xml");
  // The box sits in the document's opening; the first kilobytes hold it whatever the name.
  std::string head(4096 + 4 * name_.size(), '\0');
  // The read may return fewer bytes than asked, so head is cut to what was read.
  head.resize(xml_.ReadAt(0, head.data(), head.size()));
  size_t pos = 0;
  // Tags alternate X, Y, X, Y, so box_ in the order minx, miny, maxx, maxy fills lower-left, then
  // upper-right.
  for (int i = 0; i < 4; ++i) {
    const char* tag = (i % 2 == 0) ? "<gml:X>" : "<gml:Y>";
    pos = head.find(tag, pos);
    if (pos == std::string::npos) break;
    // Skips the 7 characters of the tag; the 16-character text overwrites the placeholder without
    // moving any later byte.
    pos += 7;
    std::string t = GmlBoxText(box_[i]);
    xml_.WriteAt(pos, t.data(), t.size());
  }
  xml_.Close();
}

void TGISWriteGML2::Finish() {
  TGISWrite::Finish();
  if (!open_) return;
  open_ = false;
  xml_.Write("</Features>");
  // The document is closed before FillBox reopens it for update.
  xml_.Close();
  // The schema is normally closed by the last AddField; this covers a table whose fields were not
  // all added.
  if (xsd_.IsOpen()) xsd_.Close();
  FillBox();
}

void TGISWriteGML2::Abort() {
  TGISWrite::Abort();
  CloseQuietly(xml_);
  CloseQuietly(xsd_);
  GisDeleteFile(BaseFileName + ".xml");
  GisDeleteFile(BaseFileName + ".xsd");
}

// ---- KML ----

void TGISWriteKML2::Begin(int32_t fieldCount, uint8_t mode) {
  TGISWrite::Begin(fieldCount, mode);
  // Unlike the GML name, the title is used unmapped and only escaped.
  name_ = FileTitle(BaseFileName);
  polygonOpen_ = false;
  multiOpen_ = false;
  try {
    kml_.Create(BaseFileName + ".kml");
    kml_.WriteLine("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>");
    kml_.WriteLine(std::string("<kml xmlns=\"") + kKmlNs + "\">");
    kml_.WriteLine("<Folder>");
    kml_.WriteLine("<name>" + GisXmlEscape(name_) + "</name>");
    // Each style list ends with nullptr; with no style for the mode, lines stays null and nothing
    // is written.
    const char* const* lines = nullptr;
    static const char* const kPline[] = {"<Style id=\"pline\">", "<LineStyle>", "<color>ff0000ff</color>",
                                         "<width>2</width>",     "</LineStyle>", "</Style>", nullptr};
    static const char* const kRegion[] = {"<Style id=\"region\">", "<LineStyle>", "<color>ff000000</color>",
                                          "<width>0</width>",      "</LineStyle>", "<PolyStyle>",
                                          "<color>7fffffff</color>", "<outline>0</outline>", "</PolyStyle>",
                                          "</Style>",              nullptr};
    static const char* const kPoint[] = {"<Style id=\"point\">",
                                         "<IconStyle>",
                                         "<scale>0.3</scale>",
                                         "<Icon>",
                                         "<href>root://icons/palette-4.png</href>",
                                         "<x>32</x>",
                                         "<y>160</y>",
                                         "<w>32</w>",
                                         "<h>32</h>",
                                         "</Icon>",
                                         "</IconStyle>",
                                         "</Style>",
                                         nullptr};
    if (mode == gm_PLine) lines = kPline;
    if (mode == gm_Region) lines = kRegion;
    if (mode == gm_Point) lines = kPoint;
    for (; lines && *lines; ++lines) kml_.WriteLine(*lines);
  } catch (...) {
    open_ = false;
    CloseQuietly(kml_);
    GisDeleteFile(BaseFileName + ".kml");
    throw;
  }
}

void TGISWriteKML2::AddField(const std::string& name, uint8_t type, uint8_t width, uint8_t decimals) {
  // Fields are only recorded; WriteDescription reads their names back from Fields().
  TGISWrite::AddField(name, type, width, decimals);
}

void TGISWriteKML2::WriteDescription(const std::string& row) {
  // A table without fields gets no description.
  if (FieldCount() <= 0) return;
  const std::vector<std::string>& items = SplitRow(row);
  const std::vector<TFieldInfo>& fields = Fields();
  // The values go into a CDATA block as "name : value<br>" lines.
  std::string line = "<![CDATA[";
  for (int32_t k = 1; k <= FieldCount(); ++k) {
    const TFieldInfo& f = fields[static_cast<size_t>(k)];
    const std::string& item = items[static_cast<size_t>(k - 1)];
    std::string v;
    if (f.Type == ft_Date)
      v = GisXmlEscape(DateText(item));
    else if (f.Type == ft_Logical)
      v = GisLogicalTrue(item) ? "True" : "False";
    else
      v = GisXmlEscape(GisToUtf8(item));
    line += GisXmlEscape(GisToUtf8(f.Name)) + " : " + v + "<br>";
  }
  line += "]]>";
  kml_.WriteLine("<Description>");
  kml_.WriteLine(line);
  kml_.WriteLine("</Description>");
}

void TGISWriteKML2::WriteCoordinates(const TSegments& s) {
  std::string out = "<coordinates>";
  for (int32_t i = 0; i <= s.LastIndex; ++i) {
    out += GisNumberToText(s.Points[i].X);
    out += ',';
    out += GisNumberToText(s.Points[i].Y);
    // KML takes x,y,altitude, and altitude is written as zero.
    out += ",0.00000 ";
  }
  out += "</coordinates>";
  kml_.WriteLine(out);
}

void TGISWriteKML2::WriteRecordHeader(int32_t k, const std::string& row) {
  TGISWrite::WriteRecordHeader(k, row);
  polygonOpen_ = false;
  multiOpen_ = false;
  kml_.WriteLine("<Placemark>");
  if (Mode() == gm_PLine) {
    // A pen in the default colour uses the shared #pline style from Begin; any other colour gets
    // an inline style with alpha FF.
    if (Pen.Colour == TGISPen{}.Colour) {
      kml_.WriteLine("<styleUrl>#pline</styleUrl>");
    } else {
      kml_.WriteLine("<Style>");
      kml_.WriteLine("<LineStyle>");
      kml_.WriteLine("<color>FF" + Hex6(GisColourSwap(Pen.Colour)) + "</color>");
      kml_.WriteLine("<width>2</width>");
      kml_.WriteLine("</LineStyle>");
      kml_.WriteLine("</Style>");
    }
  } else if (Mode() == gm_Region) {
    // A brush in the default fore colour uses the shared #region style; any other colour gets an
    // inline style with the same 7F alpha fill.
    if (Brush.ForeColour == TGISBrush{}.ForeColour) {
      kml_.WriteLine("<styleUrl>#region</styleUrl>");
    } else {
      for (const char* l : {"<Style>", "<LineStyle>", "<color>ff000000</color>", "<width>0</width>", "</LineStyle>",
                            "<PolyStyle>"})
        kml_.WriteLine(l);
      kml_.WriteLine("<color>7F" + Hex6(GisColourSwap(Brush.ForeColour)) + "</color>");
      for (const char* l : {"<outline>0</outline>", "</PolyStyle>", "</Style>"}) kml_.WriteLine(l);
    }
  }
  WriteDescription(row);
  // A record without sections ends its Placemark here; line and region records open a
  // MultiGeometry for their sections.
  if (k <= 0) {
    kml_.WriteLine("</Placemark>");
  } else if (Mode() == gm_PLine || Mode() == gm_Region) {
    kml_.WriteLine("<MultiGeometry>");
    multiOpen_ = true;
  }
}

void TGISWriteKML2::WriteSection(int32_t ring, const TSegments& s) {
  TGISWrite::WriteSection(ring, s);
  if (Mode() == gm_PLine) {
    kml_.WriteLine("<LineString>");
    WriteCoordinates(s);
    kml_.WriteLine("</LineString>");
  } else if (Mode() == gm_Region) {
    const char* kind = ring <= 0 ? "outerBoundaryIs" : "innerBoundaryIs";
    if (ring <= 0) {
      if (polygonOpen_) kml_.WriteLine("</Polygon>");
      kml_.WriteLine("<Polygon>");
      polygonOpen_ = true;
    }
    kml_.WriteLine(std::string("<") + kind + ">");
    kml_.WriteLine("<LinearRing>");
    WriteCoordinates(s);
    kml_.WriteLine("</LinearRing>");
    kml_.WriteLine(std::string("</") + kind + ">");
  }
  // The last section closes whatever polygon and MultiGeometry are open and ends the Placemark;
  // clearing the flags keeps them from being closed twice.
  if (LastSection()) {
    if (Mode() == gm_Region && polygonOpen_) kml_.WriteLine("</Polygon>");
    polygonOpen_ = false;
    if (multiOpen_) kml_.WriteLine("</MultiGeometry>");
    multiOpen_ = false;
    kml_.WriteLine("</Placemark>");
  }
}

void TGISWriteKML2::WriteLine(const std::string& row, double x1, double y1, double x2, double y2) {
  if (Mode() == gm_None) return;
  RecordBegin(1, row);
  AddSegment(0, x1, y1, x2, y2);
}

void TGISWriteKML2::WritePoint(const std::string& row, double x, double y) {
  // Each point goes in its own Folder, with its description written before the Placemark, and uses
  // the #point style from Begin.
  kml_.WriteLine("<Folder>");
  WriteDescription(row);
  kml_.WriteLine("<Placemark>");
  kml_.WriteLine("<styleUrl>#point</styleUrl>");
  kml_.WriteLine("<Point>");
  kml_.WriteLine("<coordinates>" + GisNumberToText(x) + "," + GisNumberToText(y) + ",0</coordinates>");
  kml_.WriteLine("</Point>");
  kml_.WriteLine("</Placemark>");
  kml_.WriteLine("</Folder>");
}

void TGISWriteKML2::Finish() {
  TGISWrite::Finish();
  if (!open_) return;
  open_ = false;
  // Closes the outer Folder opened in Begin.
  kml_.WriteLine("</Folder>");
  kml_.WriteLine("</kml>");
  kml_.Close();
}

void TGISWriteKML2::Abort() {
  TGISWrite::Abort();
  CloseQuietly(kml_);
  GisDeleteFile(BaseFileName + ".kml");
}

}  // namespace kvnet
