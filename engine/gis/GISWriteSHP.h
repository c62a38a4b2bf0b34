/*
 * Declares the shapefile writers: TGISWriteDBF writes the .dbf attribute table, and TGISWriteSHP
 * extends it with the .shp geometry and .shx index, sharing its record count and table file
 * through the protected members.
 */
#pragma once
// ESRI shapefile (".shp", ".shx") with its dBase III attribute table (".dbf").
#include <array>

#include "engine/gis/GISWrite.h"
#include "engine/gis/GisFile.h"

namespace kvnet {

// The attribute table of a shapefile; never created on its own.
class TGISWriteDBF : public TGISWrite {
 public:
  void WriteRecordHeader(int32_t sectionCount, const std::string& row) override;
  void Finish() override;
  void Abort() override;
  void AddField(const std::string& name, uint8_t type, uint8_t width, uint8_t decimals) override;
  void WriteLine(const std::string& row, double x1, double y1, double x2, double y2) override;
  void WritePoint(const std::string& row, double x, double y) override;
  void Begin(int32_t fieldCount, uint8_t mode) override;

 protected:
  // Records written so far; TGISWriteSHP reads it as the current record's 1-based number.
  uint32_t recordCount_ = 0;
  TGisFile dbf_;
  // Bytes per record, starting at 1 for the deletion flag and grown by each field's width.
  uint16_t recordLength_ = 1;

 private:
  // A 32-byte table header, a 32-byte descriptor per field and one terminator byte.
  uint32_t HeaderLength() const { return 32u * static_cast<uint32_t>(FieldCount() + 1) + 1; }
  std::string record_;
};

class TGISWriteSHP : public TGISWriteDBF {
 public:
  void WriteRecordHeader(int32_t sectionCount, const std::string& row) override;
  void WriteSection(int32_t ring, const TSegments& section) override;
  void Finish() override;
  void Abort() override;
  void WriteLine(const std::string& row, double x1, double y1, double x2, double y2) override;
  void WritePoint(const std::string& row, double x, double y) override;
  void Begin(int32_t fieldCount, uint8_t mode) override;

 private:
  void CompleteRecord();
  uint32_t contentLength_ = 0;
  int32_t pointsWritten_ = 0;
  TGisFile shp_;
  TGisFile shx_;
  // Byte position in .shp where the next record starts; it grows by 8 plus each record's content
  // length.
  uint32_t offset_ = 100;
  bool shpOpen_ = false;
  // Bounds of the current record, held as minx, miny, maxx, maxy.
  std::array<double, 4> recBox_{};
  // Union of all record boxes, written into both headers by Finish.
  std::array<double, 4> fileBox_{};
};

}  // namespace kvnet
