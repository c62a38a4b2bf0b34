/*
 * Passes the route list's output calls to a GIS writer that the factory picks by format code. The
 * class owns the writer and the point array the writer is given. Every call goes to that writer
 * unchanged, except AddSection, which first repacks interleaved coordinates into a segment record.
 * array_ is declared before w_, so the writer is destroyed before the array it points at.
 */
#include "engine/calc/RouteOutput.h"

#include "engine/gis/GISWrite.h"

namespace kvnet {

// array_ is built in the initializer list before the body runs, so the factory receives a live
// pointer.
TRouteOutput::TRouteOutput(uint8_t format) : array_(std::make_unique<TGISArray>()) {
  w_ = GisWriterFactory(format, array_.get());
}

// Defaulted here, where TGISWrite and TGISArray are complete types, as the unique_ptr members
// require.
TRouteOutput::~TRouteOutput() = default;

void TRouteOutput::Setup(bool compact, const std::string& baseFileName, const std::string& coordSys, int32_t epsg) {
  w_->Compact = compact;
  w_->BaseFileName = baseFileName;
  w_->CoordSys = coordSys;
  w_->Epsg = epsg;
}

void TRouteOutput::SetOptimizePLinesSections(bool value) { w_->SetOptimizePLinesSections(value); }
void TRouteOutput::Begin(int32_t fieldCount, uint8_t mode) { w_->Begin(fieldCount, mode); }
void TRouteOutput::AddField(const std::string& name, uint8_t type, uint8_t width, uint8_t decimals) {
  w_->AddField(name, type, width, decimals);
}
void TRouteOutput::RecordBegin(int32_t sectionCount, const std::string& row) { w_->RecordBegin(sectionCount, row); }

// xy must hold 2*n doubles. For n = 3 it reads xy[0..5] and sets LastIndex to 2. An n of 0 leaves
// Points empty and LastIndex at -1.
void TRouteOutput::AddSection(int32_t ring, const double* xy, int32_t n) {
  TSegments s;
  s.Points.resize(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) s.Points[static_cast<size_t>(i)] = TFloatPoint{xy[2 * i], xy[2 * i + 1]};
  s.LastIndex = n - 1;
  w_->AddSection(ring, s);
}

void TRouteOutput::AddSegment(int32_t ring, double x1, double y1, double x2, double y2) {
  w_->AddSegment(ring, x1, y1, x2, y2);
}

void TRouteOutput::Finish() { w_->Finish(); }

// Any exception from the writer is swallowed to keep the noexcept promise, so a failed abort goes
// unreported.
void TRouteOutput::Abort() noexcept {
  try {
    w_->Abort();
  } catch (...) {
  }
}

}  // namespace kvnet
