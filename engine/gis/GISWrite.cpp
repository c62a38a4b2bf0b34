/*
 * Base of every result writer: it checks fields against the declared count, counts each record's
 * sections against the count it announced, and can merge polyline sections before the format sees
 * them. For an optimized polyline record of two or more sections, RecordBegin only stores the row,
 * AddSection feeds MergeSection, and after the last announced section the header goes out with the
 * merged count, followed by the merged sections. Derived writers produce output by overriding
 * WriteRecordHeader and WriteSection.
 */
#include "engine/gis/GISWrite.h"

#include <stdexcept>

#include "engine/gis/GisText.h"

namespace kvnet {

TGISWrite::TGISWrite() {
  lineWork_.Points.resize(2);
  lineWork_.LastIndex = 1;
  pointWork_.Points.resize(1);
  pointWork_.LastIndex = 0;
}

TGISWrite::~TGISWrite() = default;

void TGISWrite::Begin(int32_t fieldCount, uint8_t mode) {
  if (fieldCount < 0) throw std::invalid_argument("Negative field count");
  fieldCount_ = fieldCount;
  mode_ = mode;
  fieldsAdded_ = 0;
  // One extra element lets fields be stored 1-based; AddField increments the count before storing,
  // so the first field lands in element 1.
  fields_.assign(static_cast<size_t>(fieldCount) + 1, TFieldInfo{});
  sectionCount_ = 0;
  sectionsReceived_ = 0;
  open_ = true;
}

void TGISWrite::AddField(const std::string& name, uint8_t type, uint8_t width, uint8_t decimals) {
  if (fieldsAdded_ >= fieldCount_) throw std::out_of_range("More fields than declared");
  ++fieldsAdded_;
  fields_[static_cast<size_t>(fieldsAdded_)] = TFieldInfo{type, width, decimals, name};
}

void TGISWrite::Finish() { fields_.clear(); }

void TGISWrite::Abort() {
  // Abort discards the output: a failing close must not stop the files being removed.
  try {
    // Finish is virtual, so this runs the derived writer's Finish and closes whatever output it
    // holds.
    Finish();
  } catch (...) {
  }
}

void TGISWrite::DeferRecord(int32_t sectionCount, const std::string& row) {
  sectionCount_ = sectionCount;
  mergedCount_ = sectionCount;
  deferredRow_ = row;
  sectionsReceived_ = 0;
}

void TGISWrite::WriteRecordHeader(int32_t sectionCount, const std::string& /*row*/) {
  sectionCount_ = sectionCount;
  sectionsReceived_ = 0;
}

void TGISWrite::WriteSection(int32_t /*ring*/, const TSegments& /*section*/) { ++sectionsReceived_; }

void TGISWrite::RecordBegin(int32_t sectionCount, const std::string& row) {
  if (optimize_ && sectionCount >= 2 && mode_ == gm_PLine)
    DeferRecord(sectionCount, row);
  else
    WriteRecordHeader(sectionCount, row);
}

static bool SameXY(const TFloatPoint& a, const TFloatPoint& b) { return a.X == b.X && a.Y == b.Y; }

void TGISWrite::MergeSection(const TSegments& s) {
  if (s.LastIndex < 0) throw std::invalid_argument("Empty section");
  // A new slot is needed only when none is free and the section cannot join the previous slot; the
  // list then grows to the record's section count, keeping the slots already filled.
  if (freeSlots_ == 0 &&
      (mergeCursor_ == -1 ||
       (mergeCursor_ > 0 && !SameXY(s.Points[0], mergeList_[mergeCursor_ - 1].Points[mergeList_[mergeCursor_ - 1].LastIndex])))) {
    mergeCursor_ = static_cast<int32_t>(mergeList_.size());
    mergeList_.resize(static_cast<size_t>(sectionCount_));
    freeSlots_ = static_cast<int32_t>(mergeList_.size()) - mergeCursor_;
  }
  ++sectionsReceived_;
  if (mergeCursor_ > 0) {
    TSegments& prev = mergeList_[mergeCursor_ - 1];
    // A section starting where the previous slot ends is appended without repeating the shared
    // point: (0,0)-(1,0) then (1,0)-(2,0) becomes one three-point section, and the record's count
    // drops from 2 to 1.
    if (SameXY(prev.Points[prev.LastIndex], s.Points[0])) {
      size_t need = static_cast<size_t>(prev.LastIndex) + static_cast<size_t>(s.LastIndex) + 1;
      if (prev.Points.size() < need) prev.Points.resize(need);
      for (int32_t i = 1; i <= s.LastIndex; ++i) prev.Points[prev.LastIndex + i] = s.Points[i];
      prev.LastIndex += s.LastIndex;
      --mergedCount_;
      return;
    }
  }
  TSegments& slot = mergeList_[mergeCursor_];
  size_t need = static_cast<size_t>(s.LastIndex) + 1;
  if (slot.Points.size() < need) slot.Points.resize(need);
  for (int32_t i = 0; i <= s.LastIndex; ++i) slot.Points[i] = s.Points[i];
  slot.LastIndex = s.LastIndex;
  --freeSlots_;
  ++mergeCursor_;
}

void TGISWrite::AddSection(int32_t ring, const TSegments& section) {
  if (section.LastIndex >= static_cast<int32_t>(section.Points.size()))
    throw std::out_of_range("Section's last index beyond its points");
  const TSegments* s = &section;
  if (mode_ == gm_Region && section.LastIndex > 0) {
    // Every ring is closed on its first point; the caller reserves the last slot for it.
    ringWork_.Points.assign(section.Points.begin(), section.Points.begin() + section.LastIndex + 1);
    ringWork_.LastIndex = section.LastIndex;
    ringWork_.Points[ringWork_.LastIndex] = ringWork_.Points[0];
    s = &ringWork_;
  }
  // Matches the condition in RecordBegin, because the header of such a record was deferred and is
  // written only below.
  if (optimize_ && sectionCount_ > 1 && mode_ == gm_PLine) {
    MergeSection(*s);
    if (sectionsReceived_ == sectionCount_) {
      int32_t merged = mergedCount_;
      WriteRecordHeader(merged, deferredRow_);
      for (int32_t i = 0; i < merged; ++i) WriteSection(0, mergeList_[static_cast<size_t>(i)]);
      // All slots become free and the cursor returns to 0, so the next record reuses them and
      // never joins onto this record's last section.
      freeSlots_ = static_cast<int32_t>(mergeList_.size());
      mergeCursor_ = 0;
    }
  } else {
    WriteSection(ring, *s);
  }
}

void TGISWrite::AddSegment(int32_t ring, double x1, double y1, double x2, double y2) {
  lineWork_.Points[0] = {x1, y1};
  lineWork_.Points[1] = {x2, y2};
  lineWork_.LastIndex = 1;
  AddSection(ring, lineWork_);
}

void TGISWrite::SetOptimizePLinesSections(bool value) {
  // The setting may not change while a record still expects sections; Begin zeroes both counts, so
  // changing it right after Begin is allowed.
  if (value != optimize_ && sectionsReceived_ != sectionCount_)
    throw std::logic_error("Can not change the OptimizePLinesSections property during processing sections.");
  optimize_ = value;
}

const std::vector<std::string>& TGISWrite::SplitRow(const std::string& row) {
  GisSplitCommaText(row, items_);
  // Only a short row is padded, with single blanks up to the field count; a longer one keeps its
  // extra items.
  if (static_cast<int32_t>(items_.size()) < fieldCount_) items_.resize(static_cast<size_t>(fieldCount_), " ");
  return items_;
}

void TGISArray::Clear() {
  Rows.clear();
  RowCount = 0;
  Fields.clear();
}

}  // namespace kvnet
