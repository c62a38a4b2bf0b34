#pragma once
// The route list's view of the GIS writer, kept free of the writer's own types so the
// searches and the writers can evolve apart.
#include <cstdint>
#include <memory>
#include <string>

namespace kvnet {

class TGISWrite;
class TGISArray;

class TRouteOutput {
 public:
  explicit TRouteOutput(uint8_t format);
  ~TRouteOutput();
  void Setup(bool compact, const std::string& baseFileName, const std::string& coordSys, int32_t epsg);
  void SetOptimizePLinesSections(bool value);
  void Begin(int32_t fieldCount, uint8_t mode);
  void AddField(const std::string& name, uint8_t type, uint8_t width, uint8_t decimals);
  void RecordBegin(int32_t sectionCount, const std::string& row);
  // A section of n points, x and y interleaved.
  void AddSection(int32_t ring, const double* xy, int32_t n);
  void AddSegment(int32_t ring, double x1, double y1, double x2, double y2);
  void Finish();
  // Deletes what was written; never throws.
  void Abort() noexcept;

 private:
  std::unique_ptr<TGISArray> array_;
  std::unique_ptr<TGISWrite> w_;
};

}  // namespace kvnet
