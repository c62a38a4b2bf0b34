#pragma once
#include <QByteArray>
#include <QXmlStreamReader>

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#ifdef TRAMANTA_TEST_GDAL
#include <gdal.h>
#include <ogr_api.h>
#endif

#include "engine/gis/GisTypes.h"

namespace kvnet::gistest {

inline TSegments Seg(std::initializer_list<TFloatPoint> pts) {
  TSegments s;
  s.Points.assign(pts.begin(), pts.end());
  s.LastIndex = static_cast<int32_t>(s.Points.size()) - 1;
  return s;
}

// Lines joined with CR LF, each line ended by one.
inline std::string Crlf(std::initializer_list<const char*> lines) {
  std::string out;
  for (const char* l : lines) {
    out += l;
    out += "\r\n";
  }
  return out;
}

// The bytes of a file whose name is any byte string (QFile would take it as UTF-8).
inline QByteArray FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Empty when the file is well-formed, namespaced XML; otherwise the parser's complaint.
inline std::string XmlError(const std::string& path) {
  if (!std::ifstream(path)) return "cannot open " + path;
  QXmlStreamReader r(FileBytes(path));
  while (!r.atEnd()) r.readNext();
  if (!r.hasError()) return {};
  return r.errorString().toStdString() + " at line " + std::to_string(r.lineNumber()) + ", column " +
         std::to_string(r.columnNumber());
}

// The text of every element of that local name, in document order.
inline std::vector<std::string> XmlTexts(const std::string& path, const std::string& element) {
  std::vector<std::string> out;
  QXmlStreamReader r(FileBytes(path));
  while (!r.atEnd())
    if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QString::fromStdString(element))
      out.push_back(r.readElementText(QXmlStreamReader::IncludeChildElements).toStdString());
  return out;
}

// The first layer of a file as GDAL reads it: field names and every feature's values.
struct GdalTable {
  bool opened = false;
  std::vector<std::string> fields;
  std::vector<std::vector<std::string>> rows;
};

#ifdef TRAMANTA_TEST_GDAL
inline GdalTable GdalRead(const std::string& path) {
  GdalTable t;
  GDALAllRegister();
  GDALDatasetH ds = GDALOpenEx(path.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
  if (!ds) return t;
  t.opened = true;
  if (GDALDatasetGetLayerCount(ds) > 0) {
    OGRLayerH layer = GDALDatasetGetLayer(ds, 0);
    OGRFeatureDefnH defn = OGR_L_GetLayerDefn(layer);
    for (int i = 0; i < OGR_FD_GetFieldCount(defn); ++i)
      t.fields.push_back(OGR_Fld_GetNameRef(OGR_FD_GetFieldDefn(defn, i)));
    OGR_L_ResetReading(layer);
    while (OGRFeatureH f = OGR_L_GetNextFeature(layer)) {
      std::vector<std::string> row;
      for (int i = 0; i < OGR_FD_GetFieldCount(defn); ++i) row.push_back(OGR_F_GetFieldAsString(f, i));
      t.rows.push_back(std::move(row));
      OGR_F_Destroy(f);
    }
  }
  GDALClose(ds);
  return t;
}
#define GIS_REQUIRE_GDAL()
#else
inline GdalTable GdalRead(const std::string&) { return {}; }
#define GIS_REQUIRE_GDAL() GTEST_SKIP() << "built without GDAL"
#endif

// A comma-text row holding every value quoted, quotes inside doubled.
inline std::string QuotedRow(const std::vector<std::string>& values) {
  std::string row;
  for (const std::string& v : values) {
    if (!row.empty()) row += ',';
    row += '"';
    for (char c : v) row += c == '"' ? std::string("\"\"") : std::string(1, c);
    row += '"';
  }
  return row;
}

}  // namespace kvnet::gistest
