#pragma once
// MapInfo Interchange Format (version 300): base name + ".mif" holds the header, the
// columns and one object per record; base name + ".mid" one attribute row per record.
// Both are Windows-1252 text with CR LF line ends.
#include "engine/gis/GISWrite.h"
#include "engine/gis/GisFile.h"

namespace kvnet {

class TGISWriteMIF : public TGISWrite {
 public:
  void WriteRecordHeader(int32_t sectionCount, const std::string& row) override;
  void WriteSection(int32_t ring, const TSegments& section) override;
  void Finish() override;
  void Abort() override;
  void AddField(const std::string& name, uint8_t type, uint8_t width, uint8_t decimals) override;
  void WriteLine(const std::string& row, double x1, double y1, double x2, double y2) override;
  void WritePoint(const std::string& row, double x, double y) override;
  void Begin(int32_t fieldCount, uint8_t mode) override;

 private:
  void WritePen();
  void WriteMidRow(const std::string& row);
  TGisFile mid_;
  TGisFile mif_;
};

}  // namespace kvnet
