/*
 * Reads GIS vector files through GDAL and turns them into plain point lists and string properties.
 * ReadVectorFile opens a dataset and walks every layer and feature, flattening geometry with
 * AddGeometry, while a ReadErrors object turns any GDAL failure during the read into an
 * InputError. RingsOf and ReadRings keep parts of three or more points as rings. ReadVectorRoads
 * picks one of three attribute schemes by which field a feature carries, maps it to a RoadType and
 * hands each geometry part to the JunctionBuilder as a SourceWay.
 */
#include "tools/databuild/VectorReader.h"

#include <cpl_error.h>
#include <gdal.h>
#include <ogr_api.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "tools/databuild/RoadNumbers.h"

namespace databuild {

namespace {

// Lets unique_ptr release the dataset through GDALClose on every exit from ReadVectorFile,
// including the throws.
struct DatasetCloser {
  void operator()(GDALDataset* d) const { GDALClose(d); }
};

// GDAL reports read errors (a cut file, a broken record) through its error handler and carries
// on with what it could read: this catches them while one file is read, so that a damaged input
// is refused instead of giving a smaller network. Warnings still go to GDAL's usual output.
class ReadErrors {
 public:
  // The handler is registered with this as its user data, so an instance must stay in place for
  // one read; copying is deleted for that reason. The destructor pops the handler, restoring the
  // previous one.
  ReadErrors() { CPLPushErrorHandlerEx(&ReadErrors::Handle, this); }
  ~ReadErrors() { CPLPopErrorHandler(); }
  ReadErrors(const ReadErrors&) = delete;
  ReadErrors& operator=(const ReadErrors&) = delete;

  size_t count() const { return count_; }
  const std::string& first() const { return first_; }
  // Throws when any error was reported, naming the file, GDAL's first message and the count.
  void check(const std::filesystem::path& path) const {
    if (count_ == 0) return;
    std::string what = "cannot read vector file " + path.string() + ": " + first_;
    if (count_ > 1) what += " (" + std::to_string(count_) + " read errors)";
    throw InputError(what);
  }

 private:
  // Only CE_Failure and CE_Fatal are counted, and only the first message is kept (a null one
  // becomes "unknown error"). Lower levels go on to GDAL's default handler.
  static void CPL_STDCALL Handle(CPLErr level, CPLErrorNum num, const char* msg) {
    auto* self = static_cast<ReadErrors*>(CPLGetErrorHandlerUserData());
    if (level == CE_Failure || level == CE_Fatal) {
      if (self->count_++ == 0) self->first_ = msg ? msg : "unknown error";
    } else {
      CPLDefaultErrorHandler(level, num, msg);
    }
  }
  size_t count_ = 0;
  std::string first_;
};

// Copies every vertex in order, x as longitude and y as latitude; a line with no points still adds
// an empty part.
void AddLine(const OGRLineString* ls, std::vector<std::vector<LonLat>>& parts) {
  std::vector<LonLat> pts;
  pts.reserve(static_cast<size_t>(ls->getNumPoints()));
  for (int i = 0; i < ls->getNumPoints(); ++i) pts.push_back({ls->getX(i), ls->getY(i)});
  parts.push_back(std::move(pts));
}

// wkbFlatten folds 2.5D types into their 2D ones. A polygon yields its exterior ring, then each
// interior ring as separate parts; collections recurse; any other geometry type adds nothing.
void AddGeometry(const OGRGeometry* g, std::vector<std::vector<LonLat>>& parts) {
  if (!g) return;
  switch (wkbFlatten(g->getGeometryType())) {
    case wkbPoint: {
      auto* p = g->toPoint();
      parts.push_back({{p->getX(), p->getY()}});
      break;
    }
    case wkbLineString:
      AddLine(g->toLineString(), parts);
      break;
    case wkbPolygon: {
      auto* poly = g->toPolygon();
      if (poly->getExteriorRing()) AddLine(poly->getExteriorRing(), parts);
      for (int i = 0; i < poly->getNumInteriorRings(); ++i) AddLine(poly->getInteriorRing(i), parts);
      break;
    }
    case wkbMultiPoint:
    case wkbMultiLineString:
    case wkbMultiPolygon:
    case wkbGeometryCollection: {
      auto* c = g->toGeometryCollection();
      for (int i = 0; i < c->getNumGeometries(); ++i) AddGeometry(c->getGeometryRef(i), parts);
      break;
    }
    default:
      break;
  }
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Strips spaces, tabs, CR and LF at both ends, e.g. " 15D\n" gives "15D"; an all-whitespace string
// gives "".
std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

}  // namespace

std::vector<VectorFeature> ReadVectorFile(const std::filesystem::path& path) {
  // The ReadErrors scope starts before Open, so a failed open can report GDAL's own message, and
  // check runs only after every layer, so a partly read file is refused.
  GDALAllRegister();
  ReadErrors errors;  // not const: GDAL's handler counts into it
  std::unique_ptr<GDALDataset, DatasetCloser> ds(
      GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
  if (!ds) {
    std::string what = "cannot open vector file " + path.string();
    if (errors.count() > 0) what += ": " + errors.first();
    throw InputError(what);
  }
  std::vector<VectorFeature> out;
  for (OGRLayer* layer : ds->GetLayers()) {
    layer->ResetReading();
    OGRFeatureDefn* defn = layer->GetLayerDefn();
    // Each feature gives one VectorFeature even without geometry; fields that are unset or null
    // are left out of props, not stored as empty strings.
    for (auto& f : *layer) {
      VectorFeature vf;
      AddGeometry(f->GetGeometryRef(), vf.parts);
      for (int i = 0; i < defn->GetFieldCount(); ++i)
        if (f->IsFieldSetAndNotNull(i)) vf.props[defn->GetFieldDefn(i)->GetNameRef()] = f->GetFieldAsString(i);
      out.push_back(std::move(vf));
    }
  }
  errors.check(path);
  return out;
}

std::vector<Ring> RingsOf(const std::vector<VectorFeature>& features) {
  std::vector<Ring> rings;
  for (const VectorFeature& f : features)
    for (const auto& part : f.parts)
      if (part.size() >= 3) rings.push_back(part);
  return rings;
}

std::vector<Ring> ReadRings(const std::filesystem::path& path) { return RingsOf(ReadVectorFile(path)); }

namespace {

// INEGI's road network: TIPO_VIAL to our source types.
const RoadType* InegiType(const std::string& tipo) {
  // Lowercasing is per byte and ASCII only. "carretera" and "enlace" match as prefixes, the rest
  // exactly; null means the feature is counted as skipped.
  const std::string t = Lower(tipo);
  if (t.rfind("carretera", 0) == 0 || t == "autopista") return FindRoadType("primary");
  if (t.rfind("enlace", 0) == 0 || t == "retorno") return FindRoadType("primary_link");
  if (t == "avenida" || t == "boulevard" || t == "calzada" || t == "periférico" || t == "viaducto" ||
      t == "eje vial")
    return FindRoadType("secondary");
  if (t == "calle" || t == "prolongación" || t == "circuito") return FindRoadType("residential");
  if (t == "cerrada" || t == "privada") return FindRoadType("service");
  if (t == "terracería" || t == "brecha" || t == "vereda") return FindRoadType("track");
  if (t == "transbordador") return &FerryRoadType();
  return nullptr;  // andador, peatonal and anything unknown
}

// Natural Earth roads: type to our source types.
const RoadType* NaturalEarthType(const std::string& type) {
  const std::string t = Lower(type);
  if (t == "major highway" || t == "beltway") return FindRoadType("trunk");
  if (t == "secondary highway") return FindRoadType("primary");
  if (t == "road" || t == "bypass") return FindRoadType("secondary");
  if (t == "track" || t == "unknown") return FindRoadType("unclassified");
  if (t == "ferry" || t == "ferry route" || t == "ferry, seasonal") return &FerryRoadType();
  return nullptr;
}

}  // namespace

RoadReadStats ReadVectorRoads(const std::filesystem::path& path, JunctionBuilder& out) {
  RoadReadStats st;
  for (VectorFeature& f : ReadVectorFile(path)) {
    // Only the first part's length is checked; later parts of a multi-part feature are added
    // whatever their size.
    if (f.parts.empty() || f.parts[0].size() < 2) continue;
    ++st.features;
    const RoadType* type = nullptr;
    std::string name, number, oneway;
    bool toll = false;
    // Schemes are tried in this order: fclass, else highway, then TIPO_VIAL, then type. A feature
    // with none of them keeps a null type and is skipped, as is a "ferry" value in the first
    // scheme.
    if (f.props.count("fclass") || f.props.count("highway")) {
      const std::string t = f.props.count("fclass") ? f.prop("fclass") : f.prop("highway");
      type = t == "ferry" ? nullptr : FindRoadType(t);
      name = f.prop("name");
      number = f.prop("ref");
      oneway = f.prop("oneway");
      toll = Lower(f.prop("toll")) == "yes";
    } else if (f.props.count("TIPO_VIAL")) {
      type = InegiType(f.prop("TIPO_VIAL"));
      name = f.prop("NOMBRE");
      number = f.prop("CODIGO");
      // PEAJE counts as toll when it starts with "s" in lower case; CIRCULA starting with "un"
      // becomes "F", anything else "B". The third scheme leaves oneway empty, so its ways run both
      // ways.
      toll = Lower(f.prop("PEAJE")).rfind("s", 0) == 0;
      oneway = Lower(f.prop("CIRCULA")).rfind("un", 0) == 0 ? "F" : "B";
    } else if (f.props.count("type")) {
      type = NaturalEarthType(f.prop("type"));
      name = f.prop("name");
      number = f.prop("number");
    }
    if (!type) {
      ++st.skipped;
      continue;
    }
    RoadAttr attr = RoadAttr::FromType(*type);
    attr.name = Trim(name);
    attr.number = RoadNumber(Trim(number));
    attr.toll = toll;
    const std::string ow = Lower(oneway);
    // "f", "yes" and "1" give Forward; "t" and "-1" give Backward; any other value, empty
    // included, gives Both.
    const OneWay dir = (ow == "f" || ow == "yes" || ow == "1") ? OneWay::Forward
                       : (ow == "t" || ow == "-1")             ? OneWay::Backward
                                                               : OneWay::Both;
    // Every part becomes its own SourceWay with the same attributes and direction, so ways can
    // exceed features. Parts are moved out, leaving f.parts holding empty vectors.
    for (auto& part : f.parts) {
      SourceWay w;
      w.pts = std::move(part);
      w.attr = attr;
      w.oneway = dir;
      out.add(std::move(w));
      ++st.ways;
    }
  }
  return st;
}

}  // namespace databuild
