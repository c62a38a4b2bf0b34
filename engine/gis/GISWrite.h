#pragma once
// The one writer every geometric result of the engine goes through. A result is a table:
// fields declared once, then records of one attribute row and zero or more sections
// (polyline parts or polygon rings), or one point.
//
// Calling order: set BaseFileName, CoordSys, Epsg, Compact, Pen/Brush/Symbol; optionally
// SetOptimizePLinesSections; Begin(n, mode); AddField n times; per record RecordBegin(k, row)
// plus k AddSection/AddSegment, or one WriteLine, or one WritePoint; Finish or Abort.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/gis/GisTypes.h"

namespace kvnet {

class TGISWrite {
 public:
  TGISWrite();
  virtual ~TGISWrite();
  TGISWrite(const TGISWrite&) = delete;
  TGISWrite& operator=(const TGISWrite&) = delete;

  // Set by the caller before Begin.
  TGISBrush Brush;
  bool Compact = false;
  std::string CoordSys;      // MapInfo CoordSys clause, UTF-8
  std::string BaseFileName;  // path and name without extension
  TGISPen Pen;
  TGISSymbol Symbol;
  int32_t Epsg = 0;

  virtual void DeferRecord(int32_t sectionCount, const std::string& row);
  virtual void MergeSection(const TSegments& section);
  virtual void WriteRecordHeader(int32_t sectionCount, const std::string& row);
  virtual void WriteSection(int32_t ring, const TSegments& section);
  virtual void Finish();
  virtual void Abort();
  virtual void AddField(const std::string& name, uint8_t type, uint8_t width, uint8_t decimals);
  virtual void WriteLine(const std::string& row, double x1, double y1, double x2, double y2) = 0;
  virtual void RecordBegin(int32_t sectionCount, const std::string& row);
  virtual void WritePoint(const std::string& row, double x, double y) = 0;
  virtual void AddSection(int32_t ring, const TSegments& section);
  virtual void Begin(int32_t fieldCount, uint8_t mode);

  void AddSegment(int32_t ring, double x1, double y1, double x2, double y2);
  void SetOptimizePLinesSections(bool value);
  bool OptimizePLinesSections() const { return optimize_; }
  bool IsOpen() const { return open_; }

 protected:
  // Fields of the current output, 1-based (element 0 unused).
  const std::vector<TFieldInfo>& Fields() const { return fields_; }
  int32_t FieldCount() const { return fieldCount_; }
  int32_t FieldsAdded() const { return fieldsAdded_; }
  uint8_t Mode() const { return mode_; }
  int32_t SectionCount() const { return sectionCount_; }
  int32_t SectionsReceived() const { return sectionsReceived_; }
  bool LastSection() const { return sectionsReceived_ == sectionCount_; }
  // Splits a row into one item per field, a missing item taken as a single blank.
  const std::vector<std::string>& SplitRow(const std::string& row);
  std::vector<std::string>& Items() { return items_; }
  // Lets a writer keep the final width and decimals it chose for field k (1-based).
  void SetFieldInfo(int32_t k, const TFieldInfo& info) { fields_[static_cast<size_t>(k)] = info; }

  bool open_ = false;
  TSegments lineWork_;   // two points: AddSegment and WriteLine
  TSegments pointWork_;  // one point: shapefile points

 private:
  std::string deferredRow_;
  std::vector<TFieldInfo> fields_;
  int32_t mergeCursor_ = -1;
  int32_t freeSlots_ = 0;
  int32_t fieldCount_ = 0;
  int32_t sectionCount_ = 0;
  uint8_t mode_ = 0;
  int32_t mergedCount_ = 0;
  bool optimize_ = false;
  TSegmentsArray mergeList_;
  std::vector<std::string> items_;
  int32_t fieldsAdded_ = 0;
  int32_t sectionsReceived_ = 0;
  TSegments ringWork_;  // a ring closed on its first point
};

// A new writer for the format; `array` is used only for gf_Array (and must then be given).
// Unknown formats, gf_None and gf_MITAB without a usable MITAB library give the MIF writer.
std::unique_ptr<TGISWrite> GisWriterFactory(uint8_t format, TGISArray* array);

}  // namespace kvnet
