/*
 * Writes an ESRI shapefile set: TGISWriteDBF fills the dBase attribute table, and TGISWriteSHP,
 * built on it, adds the geometry file and its index. Every value goes to a fixed file position
 * through WriteAt, so Begin lays down headers with placeholders and later calls patch them once
 * counts, lengths and boxes are known. Each record starts with WriteRecordHeader, which writes the
 * attribute row and the record's opening; WriteSection then places the points and, on the last
 * section, completes the record and advances offset_. Finish writes the totals and closes the
 * files, while Abort and a failing Begin delete them.
 */
#include "engine/gis/GISWriteSHP.h"

#include <charconv>
#include <cstring>
#include <ctime>

#include "engine/gis/GisText.h"

namespace kvnet {


namespace {

// Each box starts inverted, with min at +1e38 and max at -1e38, so the first point Widen sees sets
// all four sides.
const std::array<double, 4> kEmptyBox = {1e38, 1e38, -1e38, -1e38};

void PutLE32(TGisFile& f, uint64_t at, uint32_t v) {
  unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  f.WriteAt(at, b, 4);
}
// The shapefile format mixes byte orders: the file code, lengths and record numbers are big-endian
// and the rest little-endian.
void PutBE32(TGisFile& f, uint64_t at, uint32_t v) { PutLE32(f, at, GisByteSwap(v)); }
void PutLE16(TGisFile& f, uint64_t at, uint16_t v) {
  unsigned char b[2] = {uint8_t(v), uint8_t(v >> 8)};
  f.WriteAt(at, b, 2);
}
void PutDouble(TGisFile& f, uint64_t at, double v) {
  static_assert(sizeof(double) == 8);
  unsigned char b[8];
  std::memcpy(b, &v, 8);  // little-endian host
  f.WriteAt(at, b, 8);
}
void PutBox(TGisFile& f, uint64_t at, const std::array<double, 4>& box) {
  for (int i = 0; i < 4; ++i) PutDouble(f, at + 8 * static_cast<uint64_t>(i), box[i]);
}

// Lays down the 100-byte header shared by the .shp and .shx files; the length at offset 24 is
// written as 0 here and replaced in Finish, which also fills the bounding box at 36.
void WriteShapeHeader(TGisFile& f, uint32_t shapeType) {
  unsigned char zero[100] = {};
  f.WriteAt(0, zero, sizeof zero);
  PutBE32(f, 0, 9994);
  PutBE32(f, 24, 0);
  PutLE32(f, 28, 1000);
  PutLE32(f, 32, shapeType);
}

void Widen(std::array<double, 4>& box, double x, double y) {
  if (x < box[0]) box[0] = x;
  if (y < box[1]) box[1] = y;
  if (x > box[2]) box[2] = x;
  if (y > box[3]) box[3] = y;
}

// Right-aligned in `width`; a text that does not fit fills the field with '*', the dBase
// mark of a number too large for its field, rather than a cut (and wrong) number.
void PutNumber(std::string& rec, const std::string& text, size_t width) {
  // Example: "123456.79" in a field of width 8 gives "********", and "12.5" in width 6 gives "
  // 12.5".
  if (text.size() > width) {
    rec.append(width, '*');
  } else {
    rec.append(width - text.size(), ' ');
    rec += text;
  }
}

}  // namespace

// ---- dBase table ----

void TGISWriteDBF::Begin(int32_t fieldCount, uint8_t mode) {
  TGISWrite::Begin(fieldCount, mode);
  // The record length starts at 1 for the deletion-flag byte that opens each record.
  recordCount_ = 0;
  recordLength_ = 1;
  try {
    dbf_.Create(BaseFileName + ".dbf");
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // dBase III version byte 3, then the last-update date with the year counted from 1900 and kept
    // to one byte.
    unsigned char head[4] = {3, uint8_t(tm.tm_year % 256), uint8_t(tm.tm_mon + 1), uint8_t(tm.tm_mday)};
    unsigned char zero[32] = {};
    // Zeroing the 32-byte header first leaves the counts at 0 until Finish writes the record
    // count.
    dbf_.WriteAt(0, zero, sizeof zero);
    dbf_.WriteAt(0, head, 4);
    PutLE16(dbf_, 8, static_cast<uint16_t>(HeaderLength()));
    unsigned char term = 0x0D;
    // The 0x0D byte ends the field descriptors; HeaderLength already counts every descriptor, so
    // it is placed before any field is added. Example: 3 fields give a 129-byte header with the
    // terminator at 128.
    dbf_.WriteAt(HeaderLength() - 1, &term, 1);
  } catch (...) {
    // A partly made table is closed and deleted, and open_ is cleared so a later Finish writes
    // nothing; the exception then goes on to the caller.
    open_ = false;
    try {
      dbf_.Close();
    } catch (...) {
    }
    GisDeleteFile(BaseFileName + ".dbf");
    throw;
  }
}

void TGISWriteDBF::AddField(const std::string& name, uint8_t type, uint8_t width, uint8_t decimals) {
  TGISWrite::AddField(name, type, width, decimals);
  // Widths are held to at most 100, and the fixed-size types below override the width given.
  uint8_t w = width > 100 ? 100 : width, d = decimals;
  char letter = 'N';
  switch (type) {
    case ft_Char: letter = 'C'; d = 0; break;
    // Eleven and six characters hold the widest signed 32-bit and 16-bit values with their sign.
    case ft_Integer: w = 11; d = 0; break;
    case ft_Smallint: w = 6; d = 0; break;
    case ft_Decimal: break;
    case ft_Float:
      // A float given no width or no decimals gets 20 and 8.
      if (w == 0) w = 20;
      if (d == 0) d = 8;
      break;
    case ft_Date: letter = 'D'; w = 8; d = 0; break;
    case ft_Logical: letter = 'L'; w = 1; d = 0; break;
    default: break;
  }
  // k is the 1-based number of this field, so its 32-byte descriptor lands at 32*k; the first one
  // sits just after the 32-byte table header.
  const int32_t k = FieldsAdded();
  SetFieldInfo(k, TFieldInfo{type, w, d, name});
  unsigned char desc[32] = {};
  // A dBase field name holds at most 10 characters; the rest of its name area stays zero.
  std::string n = GisToCp1252(name).substr(0, 10);
  std::memcpy(desc, n.data(), n.size());
  desc[11] = static_cast<unsigned char>(letter);
  desc[16] = w;
  desc[17] = d;
  dbf_.WriteAt(32u * static_cast<uint32_t>(k), desc, sizeof desc);
  recordLength_ = static_cast<uint16_t>(recordLength_ + w);
  // The record length goes into the header only once, after the last field has been added.
  if (k == FieldCount()) PutLE16(dbf_, 10, recordLength_);
}

void TGISWriteDBF::WriteRecordHeader(int32_t sectionCount, const std::string& row) {
  TGISWrite::WriteRecordHeader(sectionCount, row);
  const std::vector<std::string>& items = SplitRow(row);
  const std::vector<TFieldInfo>& fields = Fields();
  // Each record opens with a space, the dBase mark of a record that is not deleted; every field
  // then appends exactly its width, so the record matches recordLength_.
  record_.assign(1, ' ');
  for (int32_t k = 1; k <= FieldCount(); ++k) {
    const TFieldInfo& f = fields[static_cast<size_t>(k)];
    const std::string& item = items[static_cast<size_t>(k - 1)];
    const size_t w = f.Width;
    switch (f.Type) {
      case ft_Char:
      case ft_Date: {
        // Text longer than the field is cut, and shorter text is padded with spaces on the right.
        std::string t = f.Type == ft_Char ? GisToCp1252(item) : item.substr(0, 8);
        if (t.size() > w) t.resize(w);
        record_ += t;
        record_.append(w - t.size(), ' ');
        break;
      }
      case ft_Logical: record_ += GisLogicalTrue(item) ? 'T' : 'F'; break;
      case ft_Integer:
      case ft_Smallint: {
        int32_t v = 0;
        // A text that is not a whole number is stored as blanks, dBase's empty value.
        PutNumber(record_, GisTextToInt(item, v) ? std::to_string(v) : std::string(), w);
        break;
      }
      default: {
        char buf[400];
        double v = 0;
        if (!GisTextToNumberChecked(item, v)) {
          PutNumber(record_, std::string(), w);
          break;
        }
        auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, f.Decimals);
        // If the buffer cannot hold the number, a string one longer than the field makes PutNumber
        // fill it with '*'.
        PutNumber(record_, r.ec == std::errc() ? std::string(buf, r.ptr) : std::string(w + 1, '*'), w);
      }
    }
  }
  // Records lie back to back after the header: the n-th, counted from 0, starts at HeaderLength +
  // n*recordLength_.
  dbf_.WriteAt(HeaderLength() + static_cast<uint64_t>(recordCount_) * recordLength_, record_.data(), record_.size());
  ++recordCount_;
}

// The table holds only attributes, so the coordinates are dropped and a one-section record is
// begun through RecordBegin.
void TGISWriteDBF::WriteLine(const std::string& row, double, double, double, double) { RecordBegin(1, row); }

void TGISWriteDBF::WritePoint(const std::string& row, double, double) { RecordBegin(1, row); }

void TGISWriteDBF::Finish() {
  TGISWrite::Finish();
  // A failed Begin or an earlier Finish has cleared open_, which makes this call a no-op.
  if (!open_) return;
  open_ = false;
  unsigned char eof = 0x1A;
  // The 0x1A end-of-file mark follows the last record, and the record count goes into the header
  // at offset 4.
  dbf_.WriteAt(HeaderLength() + static_cast<uint64_t>(recordCount_) * recordLength_, &eof, 1);
  PutLE32(dbf_, 4, recordCount_);
  dbf_.Close();
}

void TGISWriteDBF::Abort() {
  TGISWrite::Abort();
  // Errors on closing are swallowed so the file is still deleted.
  try {
    dbf_.Close();
  } catch (...) {
  }
  GisDeleteFile(BaseFileName + ".dbf");
}

// ---- shapefile ----

void TGISWriteSHP::Begin(int32_t fieldCount, uint8_t mode) {
  TGISWriteDBF::Begin(fieldCount, mode);
  // Records start right after the 100-byte header.
  offset_ = 100;
  fileBox_ = kEmptyBox;
  // In gm_None mode only the .dbf is written.
  if (mode != gm_None) {
    try {
      // The mode picks the shape type written into both headers: 3 for lines, 5 for regions, 1
      // otherwise.
      uint32_t type = mode == gm_PLine ? 3 : mode == gm_Region ? 5 : 1;
      shp_.Create(BaseFileName + ".shp");
      shx_.Create(BaseFileName + ".shx");
      WriteShapeHeader(shp_, type);
      WriteShapeHeader(shx_, type);
    } catch (...) {
      // A shapefile that cannot be created is reported, and nothing of it is left behind.
      open_ = false;
      try {
        shp_.Close();
        shx_.Close();
        dbf_.Close();
      } catch (...) {
      }
      for (const char* ext : {".dbf", ".shp", ".shx"}) GisDeleteFile(BaseFileName + ext);
      throw;
    }
  }
  shpOpen_ = true;
}

void TGISWriteSHP::WriteRecordHeader(int32_t sectionCount, const std::string& row) {
  TGISWriteDBF::WriteRecordHeader(sectionCount, row);
  if (Mode() == gm_None) return;
  // The table record is already counted, so recordCount_ is this record's 1-based number r.
  const uint32_t r = recordCount_;
  // The index entry for record r is 8 bytes at 100 + 8*(r-1); its first half is the record's .shp
  // offset in 16-bit words, the unit of every shapefile length.
  PutBE32(shx_, 100 + 8 * static_cast<uint64_t>(r - 1), offset_ / 2);
  PutBE32(shp_, offset_, r);
  // A record with no sections is written as null shape 0.
  uint32_t type = sectionCount == 0 ? 0 : Mode() == gm_PLine ? 3 : Mode() == gm_Region ? 5 : 1;
  PutLE32(shp_, offset_ + 8, type);
  // Line and region records take the part count at +44 and reset the point count and box, which
  // WriteSection then fills.
  if (type == 3 || type == 5) {
    PutLE32(shp_, offset_ + 44, static_cast<uint32_t>(sectionCount));
    pointsWritten_ = 0;
    recBox_ = kEmptyBox;
  } else if (type == 0) {
    // A null shape's content is only its 4-byte type, so the record is finished at once and
    // offset_ grows by 12.
    contentLength_ = 4;
    CompleteRecord();
  } else {
    recBox_ = kEmptyBox;
  }
}

void TGISWriteSHP::WriteSection(int32_t ring, const TSegments& s) {
  TGISWriteDBF::WriteSection(ring, s);
  if (Mode() == gm_None) return;
  const uint64_t k = static_cast<uint64_t>(SectionCount());
  // From offset_, a line or region record has an 8-byte record header, the type at +8, the box at
  // +12, the part count at +44, the point count at +48 and k part starts from +52, then the points
  // as x,y doubles; a point record holds its x,y at +12.
  uint64_t at = Mode() == gm_Point ? offset_ + 12 : offset_ + 52 + 4 * k + 16 * static_cast<uint64_t>(pointsWritten_);
  for (int32_t i = 0; i <= s.LastIndex; ++i, at += 16) {
    PutDouble(shp_, at, s.Points[i].X);
    PutDouble(shp_, at + 8, s.Points[i].Y);
    Widen(recBox_, s.Points[i].X, s.Points[i].Y);
  }
  if (Mode() != gm_Point) {
    // j is this section's 0-based index, and its part entry gets the number of points written
    // before it.
    const uint64_t j = static_cast<uint64_t>(SectionsReceived() - 1);
    PutLE32(shp_, offset_ + 52 + 4 * j, static_cast<uint32_t>(pointsWritten_));
    pointsWritten_ += s.LastIndex + 1;
  }
  // Example: sections of 3 and 2 points give k=2, part starts 0 and 3, and 5 points, so the
  // content is 44+8+80 = 132 bytes, written as 66 words, and offset_ moves on by 140.
  if (LastSection()) {
    Widen(fileBox_, recBox_[0], recBox_[1]);
    Widen(fileBox_, recBox_[2], recBox_[3]);
    if (Mode() == gm_Point) {
      // A point's content is its 4-byte type plus two doubles.
      contentLength_ = 20;
    } else {
      PutBox(shp_, offset_ + 12, recBox_);
      contentLength_ = static_cast<uint32_t>(44 + 4 * k + 16 * static_cast<uint64_t>(pointsWritten_));
      PutLE32(shp_, offset_ + 48, static_cast<uint32_t>(pointsWritten_));
    }
    CompleteRecord();
  }
}

void TGISWriteSHP::CompleteRecord() {
  // The .shp record header and the second half of the index entry both take the length in 16-bit
  // words.
  PutBE32(shp_, offset_ + 4, contentLength_ / 2);
  PutBE32(shx_, 100 + 8 * static_cast<uint64_t>(recordCount_ - 1) + 4, contentLength_ / 2);
  offset_ += 8 + contentLength_;
}

void TGISWriteSHP::WriteLine(const std::string& row, double x1, double y1, double x2, double y2) {
  // In gm_None mode the call writes nothing, not even the attribute row.
  if (Mode() == gm_None) return;
  TGISWriteDBF::WriteLine(row, x1, y1, x2, y2);
  AddSegment(0, x1, y1, x2, y2);
}

void TGISWriteSHP::WritePoint(const std::string& row, double x, double y) {
  if (Mode() == gm_None) return;
  RecordBegin(1, row);
  // A point becomes a section holding a single point, LastIndex 0.
  pointWork_.Points[0] = {x, y};
  pointWork_.LastIndex = 0;
  AddSection(0, pointWork_);
}

void TGISWriteSHP::Finish() {
  TGISWriteDBF::Finish();
  if (Mode() == gm_None || !shpOpen_) return;
  shpOpen_ = false;
  // The file length is given in 16-bit words, and the index length is its 100-byte header plus 8
  // bytes per record.
  PutBE32(shp_, 24, offset_ / 2);
  PutBox(shp_, 36, fileBox_);
  shp_.Close();
  PutBE32(shx_, 24, (100 + 8 * recordCount_) / 2);
  PutBox(shx_, 36, fileBox_);
  shx_.Close();
}

void TGISWriteSHP::Abort() {
  TGISWriteDBF::Abort();
  try {
    shp_.Close();
    shx_.Close();
  } catch (...) {
  }
  GisDeleteFile(BaseFileName + ".shp");
  GisDeleteFile(BaseFileName + ".shx");
}

}  // namespace kvnet
