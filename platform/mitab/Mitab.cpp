// MITAB C functions over GDAL's MapInfo driver. Texts arrive as UTF-8 and are stored in
// the table as Windows-1252, the code page of the engine's other outputs.
#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>
#include <cpl_conv.h>
#include <cpl_string.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/mitab/MitabC.h"

// C linkage and default visibility keep each name unmangled and exported, which a dlsym lookup
// needs.
#define MITAB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Lies behind mitab_handle. types keeps the caller's type code for each created field in
// field-index order, and mitab_c_set_field uses it to parse values.
struct Dataset {
  GDALDatasetH ds = nullptr;
  OGRLayerH layer = nullptr;
  std::vector<int> types;  // field type code per field
};

// Lies behind mitab_feature. Attributes go straight into f, while parts and style strings are
// collected until mitab_c_write_feature builds the geometry and style from them.
struct Feature {
  Dataset* owner = nullptr;
  int type = 0;
  OGRFeatureH f = nullptr;
  std::vector<std::vector<double>> xs, ys;  // parts in the order given
  std::string pen, brush, symbol;
};

// call_once registers the drivers once per process, even when several first calls run at the same
// time.
void RegisterOnce() {
  static std::once_flag once;
  std::call_once(once, [] { GDALAllRegister(); });
}

// Keeps the low 24 bits as six hex digits in the int's own byte order, e.g. 255 gives "#0000FF".
std::string Colour(int c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%06X", static_cast<unsigned>(c) & 0xFFFFFFu);
  return buf;
}

}  // namespace

MITAB_EXPORT int mitab_c_getlibversion(void) { return MITAB_C_VERSION; }

MITAB_EXPORT mitab_handle mitab_c_create(const char* filename, const char* mif_or_tab, const char* projection,
                                         double north, double south, double east, double west) {
  if (!filename) return nullptr;
  RegisterOnce();
  GDALDriverH drv = GDALGetDriverByName("MapInfo File");
  if (!drv) return nullptr;
  char** dsOpts = nullptr;
  // EQUAL ignores case, so "MIF" also selects MIF; any other value leaves the driver's default
  // format.
  if (mif_or_tab && EQUAL(mif_or_tab, "mif")) dsOpts = CSLSetNameValue(dsOpts, "FORMAT", "MIF");
  GDALDatasetH ds = GDALCreate(drv, filename, 0, 0, 0, GDT_Unknown, dsOpts);
  CSLDestroy(dsOpts);
  if (!ds) return nullptr;

  OGRSpatialReferenceH srs = nullptr;
  if (projection && *projection) {
    srs = OSRNewSpatialReference(nullptr);
    // A CoordSys string that does not parse leaves the layer without a spatial reference instead
    // of failing the call.
    if (OSRImportFromMICoordSys(srs, projection) != OGRERR_NONE) {
      OSRDestroySpatialReference(srs);
      srs = nullptr;
    }
  }
  char** lOpts = CSLSetNameValue(nullptr, "ENCODING", "CP1252");
  if (north != 0 || south != 0 || east != 0 || west != 0) {
    char buf[200];
    // BOUNDS takes xmin,ymin,xmax,ymax, hence the order west, south, east, north; %.15g keeps
    // nearly full double precision.
    CPLsnprintf(buf, sizeof buf, "%.15g,%.15g,%.15g,%.15g", west, south, east, north);
    lOpts = CSLSetNameValue(lOpts, "BOUNDS", buf);
  }
  std::string name = CPLGetBasename(filename);
  OGRLayerH layer = GDALDatasetCreateLayer(ds, name.c_str(), srs, wkbUnknown, lOpts);
  CSLDestroy(lOpts);
  if (srs) OSRDestroySpatialReference(srs);
  if (!layer) {
    GDALClose(ds);
    return nullptr;
  }
  Dataset* d = new Dataset;
  d->ds = ds;
  d->layer = layer;
  return d;
}

MITAB_EXPORT int mitab_c_add_field(mitab_handle dataset, const char* name, int type, int width, int precision,
                                   int /*indexed*/, int /*unique*/) {
  Dataset* d = static_cast<Dataset*>(dataset);
  if (!d || !name) return -1;
  OGRFieldType t = OFTString;
  OGRFieldSubType sub = OFSTNone;
  // Codes 2 and 3 are integers (3 as 16-bit), 4 and 5 are reals, 6 is a date and 7 a boolean; 1
  // and any unknown code become strings. Width is applied only for 1 and 4, and precision only for
  // 4.
  switch (type) {
    case 2: t = OFTInteger; break;
    case 3: t = OFTInteger; sub = OFSTInt16; break;
    case 4:
    case 5: t = OFTReal; break;
    case 6: t = OFTDate; break;
    case 7: t = OFTInteger; sub = OFSTBoolean; break;
    default: break;
  }
  OGRFieldDefnH fd = OGR_Fld_Create(name, t);
  OGR_Fld_SetSubType(fd, sub);
  if (type == 1 || type == 4) OGR_Fld_SetWidth(fd, width);
  if (type == 4) OGR_Fld_SetPrecision(fd, precision);
  OGRErr err = OGR_L_CreateField(d->layer, fd, TRUE);
  OGR_Fld_Destroy(fd);
  // A failed field records no type, so the returned index, e.g. 2 for the third success, stays
  // equal to the number of created fields minus one.
  if (err != OGRERR_NONE) return -1;
  d->types.push_back(type);
  return static_cast<int>(d->types.size()) - 1;
}

MITAB_EXPORT mitab_feature mitab_c_create_feature(mitab_handle dataset, int feature_type) {
  Dataset* d = static_cast<Dataset*>(dataset);
  if (!d) return nullptr;
  if (feature_type != 0 && feature_type != 1 && feature_type != 5 && feature_type != 7) return nullptr;
  Feature* f = new Feature;
  f->owner = d;
  f->type = feature_type;
  f->f = OGR_F_Create(OGR_L_GetLayerDefn(d->layer));
  return f;
}

MITAB_EXPORT void mitab_c_set_field(mitab_feature feature, int field_index, const char* value) {
  Feature* f = static_cast<Feature*>(feature);
  if (!f || !value || field_index < 0 || field_index >= static_cast<int>(f->owner->types.size())) return;
  const int type = f->owner->types[static_cast<size_t>(field_index)];
  if (type == 6) {
    // Dates come as YYYYMMDD.
    int y = 0, m = 0, dd = 0;
    // A value shorter than eight characters, or one that sscanf cannot split into three numbers,
    // leaves the date unset.
    if (std::strlen(value) >= 8 && std::sscanf(value, "%4d%2d%2d", &y, &m, &dd) == 3)
      OGR_F_SetFieldDateTime(f->f, field_index, y, m, dd, 0, 0, 0, 0);
    return;
  }
  if (type == 7) {
    // Only the first character counts: "1", "T" or "Y" in either case give 1, so "yes" is 1, while
    // "no" and an empty string give 0.
    char c = value[0];
    OGR_F_SetFieldInteger(f->f, field_index, (c == '1' || c == 'T' || c == 'Y' || c == 't' || c == 'y') ? 1 : 0);
    return;
  }
  // Other field types receive the text as it is, and OGR does any conversion.
  OGR_F_SetFieldString(f->f, field_index, value);
}

MITAB_EXPORT void mitab_c_set_pen(mitab_feature feature, int width, int pattern, int color) {
  Feature* f = static_cast<Feature*>(feature);
  if (!f) return;
  // Each call replaces the previous pen; e.g. width 2, pattern 2 and colour 255 give
  // PEN(w:2px,c:#0000FF,id:"mapinfo-pen-2,ogr-pen-0").
  f->pen = "PEN(w:" + std::to_string(width) + "px,c:" + Colour(color) + ",id:\"mapinfo-pen-" +
           std::to_string(pattern) + ",ogr-pen-0\")";
}

MITAB_EXPORT void mitab_c_set_brush(mitab_feature feature, int fg_color, int bg_color, int pattern, int transparent) {
  Feature* f = static_cast<Feature*>(feature);
  if (!f) return;
  // A nonzero transparent leaves out bc, so only the foreground colour remains.
  f->brush = "BRUSH(fc:" + Colour(fg_color) + (transparent ? std::string() : ",bc:" + Colour(bg_color)) +
             ",id:\"mapinfo-brush-" + std::to_string(pattern) + ",ogr-brush-0\")";
}

MITAB_EXPORT void mitab_c_set_symbol(mitab_feature feature, int symbol_no, int symbol_size, int symbol_color) {
  Feature* f = static_cast<Feature*>(feature);
  if (!f) return;
  f->symbol = "SYMBOL(c:" + Colour(symbol_color) + ",s:" + std::to_string(symbol_size) + "pt,id:\"mapinfo-sym-" +
              std::to_string(symbol_no) + ",ogr-sym-0\")";
}

MITAB_EXPORT void mitab_c_set_points(mitab_feature feature, int /*part*/, int vertex_count, double* x, double* y) {
  Feature* f = static_cast<Feature*>(feature);
  if (!f || vertex_count <= 0 || !x || !y) return;
  // The part number is ignored: each call copies the arrays and appends a new part, so parts must
  // arrive in order.
  f->xs.emplace_back(x, x + vertex_count);
  f->ys.emplace_back(y, y + vertex_count);
}

MITAB_EXPORT int mitab_c_write_feature(mitab_handle dataset, mitab_feature feature) {
  Dataset* d = static_cast<Dataset*>(dataset);
  Feature* f = static_cast<Feature*>(feature);
  if (!d || !f) return 0;
  OGRGeometryH g = nullptr;
  auto line = [&](size_t i, OGRwkbGeometryType t) {
    OGRGeometryH l = OGR_G_CreateGeometry(t);
    for (size_t k = 0; k < f->xs[i].size(); ++k) OGR_G_AddPoint_2D(l, f->xs[i][k], f->ys[i][k]);
    return l;
  };
  // A point uses only the first vertex of the first part. With no parts, or for class 0, the
  // feature is written without geometry.
  if (f->type == 1 && !f->xs.empty()) {
    g = OGR_G_CreateGeometry(wkbPoint);
    OGR_G_SetPoint_2D(g, 0, f->xs[0][0], f->ys[0][0]);
  } else if (f->type == 5 && !f->xs.empty()) {
    // One part makes a LineString; several parts make a MultiLineString.
    if (f->xs.size() == 1) {
      g = line(0, wkbLineString);
    } else {
      g = OGR_G_CreateGeometry(wkbMultiLineString);
      for (size_t i = 0; i < f->xs.size(); ++i) OGR_G_AddGeometryDirectly(g, line(i, wkbLineString));
    }
  } else if (f->type == 7 && !f->xs.empty()) {
    // A MapInfo region is a flat set of rings; the driver sorts out holes on reading.
    g = OGR_G_CreateGeometry(wkbMultiPolygon);
    // Each part becomes the single ring of its own polygon.
    for (size_t i = 0; i < f->xs.size(); ++i) {
      OGRGeometryH poly = OGR_G_CreateGeometry(wkbPolygon);
      OGR_G_AddGeometryDirectly(poly, line(i, wkbLinearRing));
      OGR_G_AddGeometryDirectly(g, poly);
    }
  }
  // The feature takes ownership of g, just as each parent geometry owns what was added to it
  // Directly.
  if (g) OGR_F_SetGeometryDirectly(f->f, g);
  std::string style;
  // Pen, brush and symbol are joined with ';' in that order and empty ones are skipped, e.g.
  // "PEN(...);SYMBOL(...)" when there is no brush.
  for (const std::string* s : {&f->pen, &f->brush, &f->symbol})
    if (!s->empty()) style += (style.empty() ? "" : ";") + *s;
  if (!style.empty()) OGR_F_SetStyleString(f->f, style.c_str());
  // The feature is not freed here; the caller still has to call mitab_c_destroy_feature.
  return OGR_L_CreateFeature(d->layer, f->f) == OGRERR_NONE ? 1 : 0;
}

MITAB_EXPORT void mitab_c_destroy_feature(mitab_feature feature) {
  Feature* f = static_cast<Feature*>(feature);
  if (!f) return;
  OGR_F_Destroy(f->f);
  delete f;
}

MITAB_EXPORT void mitab_c_close(mitab_handle dataset) {
  Dataset* d = static_cast<Dataset*>(dataset);
  if (!d) return;
  GDALClose(d->ds);
  // Features keep a pointer to this Dataset, so none of them may be used after close.
  delete d;
}
