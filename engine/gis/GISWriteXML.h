#pragma once
// XML outputs: GML 2.1.2 feature collection (".xml" with its schema ".xsd") and KML
// (".kml"). Both are UTF-8; every attribute text is escaped.
#include <array>

#include "engine/gis/GISWrite.h"
#include "engine/gis/GisFile.h"

namespace kvnet {

class TGISWriteGML2 : public TGISWrite {
 public:
  // Base of the feature namespace: an absolute URI ending in '/'.
  static constexpr const char* kNamespaceBase = "http://tramanta.mx/kvnet/";

  void WriteRecordHeader(int32_t sectionCount, const std::string& row) override;
  void WriteSection(int32_t ring, const TSegments& section) override;
  void Finish() override;
  void Abort() override;
  void AddField(const std::string& name, uint8_t type, uint8_t width, uint8_t decimals) override;
  void WriteLine(const std::string& row, double x1, double y1, double x2, double y2) override;
  void WritePoint(const std::string& row, double x, double y) override;
  void Begin(int32_t fieldCount, uint8_t mode) override;

 private:
  void WriteAttributes(const std::string& row);
  void WriteCoordinates(const TSegments& s);
  void FillBox();
  TGisFile xml_;
  TGisFile xsd_;
  bool polygonOpen_ = false;
  std::string name_;                     // element name of the features
  std::vector<std::string> fieldNames_;  // element name of each field, 1-based
  std::array<double, 4> box_{};
};

class TGISWriteKML2 : public TGISWrite {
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
  void WriteDescription(const std::string& row);
  void WriteCoordinates(const TSegments& s);
  TGisFile kml_;
  bool polygonOpen_ = false;
  bool multiOpen_ = false;
  std::string name_;
};

// The 16-character form of a box value that replaces a GML placeholder.
std::string GmlBoxText(double v);

}  // namespace kvnet
