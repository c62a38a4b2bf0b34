/*
 * Stores each record as a row of the caller's TGISArray: attribute text is parsed into typed
 * values by field type, sections become point arrays, and every stored point widens the bounding
 * box. Begin resets fields, mode, box and row count but keeps the allocated rows, so NewRow clears
 * each row it reuses. Records arrive either through the base RecordBegin/AddSection path or as one
 * line or point.
 */
#include "engine/gis/GISWriteArray.h"

#include <cmath>
#include <stdexcept>

#include "engine/gis/GisText.h"

namespace kvnet {

bool GisEncodeDate(int y, int m, int d, double& days) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Years run from 1 to 9999; a year divisible by 100 is leap only when it is also divisible by
  // 400.
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  int dim = kDays[m - 1] + (m == 2 && leap ? 1 : 0);
  if (d > dim) return false;
  // Days from 0001-01-01 (proleptic Gregorian), then shifted to 1899-12-30.
  auto ordinal = [](int yy, int mm, int dd) {
    static const int kCum[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    long long yr = yy - 1;
    bool lp = (yy % 4 == 0 && yy % 100 != 0) || yy % 400 == 0;
    // Days before the year, plus days before the month (one more after February in a leap year),
    // plus the day; only differences of such counts are used, so their common offset cancels.
    return yr * 365 + yr / 4 - yr / 100 + yr / 400 + kCum[mm - 1] + (mm > 2 && lp ? 1 : 0) + dd;
  };
  days = static_cast<double>(ordinal(y, m, d) - ordinal(1899, 12, 30));
  return true;
}

void TGISWriteArray::Begin(int32_t fieldCount, uint8_t mode) {
  TGISWrite::Begin(fieldCount, mode);
  target_.Fields.assign(static_cast<size_t>(fieldCount), TFieldInfo{});
  target_.Mode = mode;
  target_.MinX = 1e38;
  target_.MaxX = -1e38;
  target_.MinY = 1e38;
  target_.MaxY = -1e38;
  target_.RowCount = 0;
}

void TGISWriteArray::AddField(const std::string& name, uint8_t type, uint8_t width, uint8_t decimals) {
  TGISWrite::AddField(name, type, width, decimals);
  target_.Fields[static_cast<size_t>(FieldsAdded() - 1)] = TFieldInfo{type, width, decimals, name};
}

void TGISWriteArray::Widen(double x, double y) {
  if (x < target_.MinX) target_.MinX = x;
  if (x > target_.MaxX) target_.MaxX = x;
  if (y < target_.MinY) target_.MinY = y;
  if (y > target_.MaxY) target_.MaxY = y;
}

TRec& TGISWriteArray::NewRow(int32_t sections) {
  ++target_.RowCount;
  const int32_t last = static_cast<int32_t>(target_.Rows.size()) - 1;
  // Rows grows by at least 50: from empty, the first row makes it 49 long, and when RowCount
  // reaches 48 it becomes 98; larger tables grow by 30 per cent.
  if (target_.RowCount >= last) {
    double grow = std::nearbyint(0.3 * last);  // halves to even
    target_.Rows.resize(static_cast<size_t>(last + std::max<int32_t>(50, static_cast<int32_t>(grow))));
  }
  TRec& rec = target_.Rows[static_cast<size_t>(target_.RowCount - 1)];
  rec.Values.clear();
  // One empty point array per announced section, filled in order by WriteSection.
  rec.Geometry.assign(static_cast<size_t>(std::max(sections, 0)), TFloatPointArray{});
  return rec;
}

void TGISWriteArray::FillValues(TRec& rec, const std::string& row) {
  GisSplitCommaText(row, items_);
  rec.Values.assign(target_.Fields.size(), TGISValue{});
  for (size_t i = 0; i < target_.Fields.size(); ++i) {
    // A row with fewer items than fields fails here; items beyond the last field are ignored.
    if (i >= items_.size()) throw std::out_of_range("List index out of bounds (" + std::to_string(i) + ")");
    const std::string& t = items_[i];
    switch (target_.Fields[i].Type) {
      case ft_Char: rec.Values[i] = t; break;
      case ft_Integer:
      case ft_Smallint: {
        int32_t v = 0;
        if (!GisTextToInt(t, v)) throw std::invalid_argument("'" + t + "' is not a valid integer value");
        rec.Values[i] = v;
        break;
      }
      case ft_Decimal:
      case ft_Float: rec.Values[i] = GisTextToNumber(t); break;
      case ft_Date: {
        int32_t y = 0, m = 0, d = 0;
        double days = 0;
        // The first eight characters are read as four digits of year, two of month and two of day;
        // anything after them is ignored.
        if (t.size() < 8 || !GisTextToInt(t.substr(0, 4), y) || !GisTextToInt(t.substr(4, 2), m) ||
            !GisTextToInt(t.substr(6, 2), d) || !GisEncodeDate(y, m, d, days))
          throw std::invalid_argument("'" + t + "' is not a valid date");
        rec.Values[i] = TGISDate{days};
        break;
      }
      case ft_Logical: rec.Values[i] = GisLogicalTrue(t); break;
      default: break;
    }
  }
}

void TGISWriteArray::WriteRecordHeader(int32_t sectionCount, const std::string& row) {
  TGISWrite::WriteRecordHeader(sectionCount, row);
  TRec& rec = NewRow(sectionCount);
  section_ = -1;
  FillValues(rec, row);
}

void TGISWriteArray::WriteSection(int32_t ring, const TSegments& s) {
  TGISWrite::WriteSection(ring, s);
  ++section_;
  TRec& rec = target_.Rows[static_cast<size_t>(target_.RowCount - 1)];
  // section_ starts at -1, so the first section fills array 0; more sections than the header
  // announced are refused.
  if (section_ >= static_cast<int32_t>(rec.Geometry.size())) throw std::out_of_range("More sections than announced");
  TFloatPointArray& pts = rec.Geometry[static_cast<size_t>(section_)];
  pts.assign(s.Points.begin(), s.Points.begin() + (s.LastIndex + 1));
  for (const TFloatPoint& p : pts) Widen(p.X, p.Y);
}

void TGISWriteArray::WriteLine(const std::string& row, double x1, double y1, double x2, double y2) {
  // A whole one-section row written without RecordBegin, so the base section counters are left as
  // they are.
  TRec& rec = NewRow(1);
  rec.Geometry[0] = {{x1, y1}, {x2, y2}};
  Widen(x1, y1);
  Widen(x2, y2);
  FillValues(rec, row);
}

void TGISWriteArray::WritePoint(const std::string& row, double x, double y) {
  TRec& rec = NewRow(1);
  rec.Geometry[0] = {{x, y}};
  Widen(x, y);
  FillValues(rec, row);
}

void TGISWriteArray::Finish() {
  TGISWrite::Finish();
  open_ = false;
}

void TGISWriteArray::Abort() {
  TGISWrite::Abort();
  // The base Abort has already run this class's Finish; the array is then emptied of rows and
  // fields.
  target_.Clear();
}

}  // namespace kvnet
