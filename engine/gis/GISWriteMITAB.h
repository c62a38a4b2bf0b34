#pragma once
// MapInfo TAB dataset (".tab", ".map", ".dat", ".id") written through the MITAB library.
// Only one such output is open at a time in the process.
#include <mutex>

#include "engine/gis/GISWrite.h"
#include "engine/gis/MitabBinding.h"

namespace kvnet {

class TGISWriteMITAB : public TGISWrite {
 public:
  explicit TGISWriteMITAB(const TMitabApi* api) : api_(api) {}
  ~TGISWriteMITAB() override;

  void WriteRecordHeader(int32_t sectionCount, const std::string& row) override;
  void WriteSection(int32_t ring, const TSegments& section) override;
  void Finish() override;
  void Abort() override;
  void AddField(const std::string& name, uint8_t type, uint8_t width, uint8_t decimals) override;
  void WriteLine(const std::string& row, double x1, double y1, double x2, double y2) override;
  void WritePoint(const std::string& row, double x, double y) override;
  void Begin(int32_t fieldCount, uint8_t mode) override;

 private:
  void WriteAndDestroy();
  const TMitabApi* api_;
  mitab_feature feature_ = nullptr;
  mitab_handle dataset_ = nullptr;
  std::vector<double> xs_, ys_;
  std::unique_lock<std::mutex> unitLock_;
};

// Splits a CoordSys text at "Bounds (minx, miny) (maxx, maxy)"; bounds stay 0 without it.
void MitabSplitCoordSys(const std::string& text, std::string& projection, double& north, double& south,
                        double& east, double& west);

}  // namespace kvnet
