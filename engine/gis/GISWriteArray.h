#pragma once
// Stores a result in a caller-owned TGISArray instead of a file.
#include "engine/gis/GISWrite.h"

namespace kvnet {

class TGISWriteArray : public TGISWrite {
 public:
  explicit TGISWriteArray(TGISArray& target) : target_(target) {}

  void WriteRecordHeader(int32_t sectionCount, const std::string& row) override;
  void WriteSection(int32_t ring, const TSegments& section) override;
  void Finish() override;
  void Abort() override;
  void AddField(const std::string& name, uint8_t type, uint8_t width, uint8_t decimals) override;
  void WriteLine(const std::string& row, double x1, double y1, double x2, double y2) override;
  void WritePoint(const std::string& row, double x, double y) override;
  void Begin(int32_t fieldCount, uint8_t mode) override;

 private:
  TRec& NewRow(int32_t sections);
  void FillValues(TRec& rec, const std::string& row);
  void Widen(double x, double y);
  TGISArray& target_;
  int32_t section_ = -1;
  std::vector<std::string> items_;
};

// Days since 1899-12-30 of a calendar date; false when the parts form no valid date.
bool GisEncodeDate(int year, int month, int day, double& days);

}  // namespace kvnet
