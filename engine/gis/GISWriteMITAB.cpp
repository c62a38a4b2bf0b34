/*
 * Writes a MapInfo table through the calls made on api_. Begin takes a lock shared by all writers
 * of this kind, splits CoordSys into projection and bounds, and creates the dataset. Each record
 * then gets a feature that is filled with fields, styles and points, and is written and destroyed
 * once its last section arrives. Without api_ no dataset is made, and the output calls do nothing
 * beyond the base bookkeeping. Another writer's Begin blocks until Finish or destruction releases
 * the lock.
 */
#include "engine/gis/GISWriteMITAB.h"

#include <cctype>

#include "engine/gis/GisFile.h"
#include "engine/gis/GisText.h"

namespace kvnet {
namespace {

std::mutex& UnitLock() {
  static std::mutex m;
  return m;
}

}  // namespace

void MitabSplitCoordSys(const std::string& text, std::string& projection, double& north, double& south,
                        double& east, double& west) {
  north = south = east = west = 0;
  std::string upper = text;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The keyword is found in any letter case, and the text before it is the projection.
  size_t at = upper.find("BOUNDS");
  if (at == std::string::npos) {
    projection = text;
    return;
  }
  projection = text.substr(0, at);
  std::string rest = text.substr(at + 6);
  auto between = [&](size_t& pos, char open, char close) {
    size_t b = open ? rest.find(open, pos) : pos;
    if (b == std::string::npos) {
      pos = rest.size();
      return std::string();
    }
    if (open) ++b;
    size_t e = rest.find(close, b);
    if (e == std::string::npos) e = rest.size();
    pos = e + 1;
    return rest.substr(b, e - b);
  };
  // The rest is read as (minX, minY) (maxX, maxY): "Bounds (-10, -20) (30, 40)" gives west -10,
  // south -20, east 30 and north 40.
  size_t pos = 0;
  double minX = GisTextToNumber(between(pos, '(', ','));
  double minY = GisTextToNumber(between(pos, 0, ')'));
  double maxX = GisTextToNumber(between(pos, '(', ','));
  double maxY = GisTextToNumber(between(pos, 0, ')'));
  north = maxY;
  south = minY;
  east = maxX;
  west = minX;
}

TGISWriteMITAB::~TGISWriteMITAB() {
  // A writer dropped without Finish still frees the library's objects and the unit's lock.
  if (api_ && feature_) api_->destroy_feature(feature_);
  if (api_ && dataset_) api_->close(dataset_);
}

void TGISWriteMITAB::Begin(int32_t fieldCount, uint8_t mode) {
  TGISWrite::Begin(fieldCount, mode);
  // Taken before the api_ check, so even a writer without a dataset holds the lock until Finish.
  unitLock_ = std::unique_lock<std::mutex>(UnitLock());
  dataset_ = nullptr;
  if (!api_) return;
  std::string projection;
  double n, s, e, w;
  MitabSplitCoordSys(CoordSys, projection, n, s, e, w);
  dataset_ = api_->create((BaseFileName + ".tab").c_str(), "tab", projection.c_str(), n, s, e, w);
  if (!dataset_) {
    // A dataset that cannot be created is reported, not silently skipped.
    open_ = false;
    // Released here, because Finish returns early for a writer that is not open.
    unitLock_.unlock();
    throw EInOutError("Cannot create MapInfo table \"" + BaseFileName + ".tab\"");
  }
}

void TGISWriteMITAB::AddField(const std::string& name, uint8_t type, uint8_t width, uint8_t decimals) {
  TGISWrite::AddField(name, type, width, decimals);
  if (dataset_ && api_->add_field(dataset_, name.c_str(), type, width, decimals, 0, 0) < 0)
    throw EInOutError("Cannot add field \"" + name + "\" to \"" + BaseFileName + ".tab\"");
}

void TGISWriteMITAB::WriteAndDestroy() {
  int ok = api_->write_feature(dataset_, feature_);
  // The feature is destroyed and forgotten before the result is checked, so a refused record
  // leaves nothing for Finish or the destructor to destroy again.
  api_->destroy_feature(feature_);
  feature_ = nullptr;
  // A record the library refuses is reported rather than silently missing from the table.
  if (!ok) throw EInOutError("Cannot write a record to \"" + BaseFileName + ".tab\"");
}

void TGISWriteMITAB::WriteRecordHeader(int32_t k, const std::string& row) {
  TGISWrite::WriteRecordHeader(k, row);
  if (!dataset_) return;
  // Class 0 is used when the record has no sections or the table has no geometry; such a record is
  // written at once below, since no section will complete it.
  int cls = (k == 0 || Mode() == gm_None) ? 0 : Mode() == gm_PLine ? 5 : Mode() == gm_Point ? 1 : 7;
  feature_ = api_->create_feature(dataset_, cls);
  if (!feature_) throw EInOutError("Cannot create a record in \"" + BaseFileName + ".tab\"");
  const std::vector<std::string>& items = SplitRow(row);
  // SplitRow pads the row to FieldCount items, so every index here is valid; field i is the i-th
  // column added.
  for (int32_t i = 0; i < FieldCount(); ++i) api_->set_field(feature_, i, items[static_cast<size_t>(i)].c_str());
  if (Pen.Width < 8 || Pen.Width > 10) api_->set_pen(feature_, Pen.Width, Pen.Pattern, Pen.Colour);
  if (Mode() == gm_Region) api_->set_brush(feature_, Brush.ForeColour, Brush.BackColour, Brush.Pattern, 1);
  if (cls == 0) WriteAndDestroy();
}

void TGISWriteMITAB::WriteSection(int32_t ring, const TSegments& s) {
  TGISWrite::WriteSection(ring, s);
  if (!dataset_ || Mode() == gm_None) return;
  const size_t n = static_cast<size_t>(s.LastIndex + 1);
  if (xs_.size() < n) {
    xs_.resize(n);
    ys_.resize(n);
  }
  for (size_t i = 0; i < n; ++i) {
    xs_[i] = s.Points[i].X;
    ys_[i] = s.Points[i].Y;
  }
  if (feature_) {
    const int32_t j = SectionsReceived();
    // Parts are numbered 0, 1, 2 in section order; for a region section given a negative ring they
    // run 0, -1, -2 instead.
    int part = (ring < 0 && Mode() == gm_Region) ? 1 - j : j - 1;
    api_->set_points(feature_, part, static_cast<int>(n), xs_.data(), ys_.data());
    if (LastSection()) WriteAndDestroy();
  }
}

void TGISWriteMITAB::WriteLine(const std::string& row, double x1, double y1, double x2, double y2) {
  if (Mode() == gm_None) return;
  // Goes through the base record path, so the line becomes a one-section record written by
  // WriteSection.
  RecordBegin(1, row);
  AddSegment(0, x1, y1, x2, y2);
}

void TGISWriteMITAB::WritePoint(const std::string& row, double x, double y) {
  if (!dataset_ || Mode() == gm_None) return;
  RecordBegin(1, row);
  if (!feature_) return;
  double px = x, py = y;
  api_->set_points(feature_, 0, 1, &px, &py);
  api_->set_symbol(feature_, Symbol.Shape, Symbol.Size, Symbol.Colour);
  WriteAndDestroy();
}

void TGISWriteMITAB::Finish() {
  TGISWrite::Finish();
  if (!open_) return;
  open_ = false;
  xs_.clear();
  ys_.clear();
  if (feature_) {
    api_->destroy_feature(feature_);
    feature_ = nullptr;
  }
  if (dataset_) api_->close(dataset_);
  dataset_ = nullptr;
  // For a table without geometry, the .map and .id files are removed and the rest is kept.
  if (Mode() == gm_None) {
    GisDeleteFile(BaseFileName + ".map");
    GisDeleteFile(BaseFileName + ".id");
  }
  if (unitLock_.owns_lock()) unitLock_.unlock();
}

void TGISWriteMITAB::Abort() {
  TGISWrite::Abort();
  // The base Abort has already run Finish, which closes the dataset and releases the lock, before
  // these files are removed.
  for (const char* ext : {".tab", ".map", ".dat", ".id"}) GisDeleteFile(BaseFileName + ext);
}

}  // namespace kvnet
