// Grid search of the nearest link or node around a coordinate.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/network/KVTypes.h"
#include "engine/network/TBits.h"

namespace kvnet {

class TKVnetBase;

class TKVSpatialSearch {
 public:
  explicit TKVSpatialSearch(TKVnetBase& net) : net_(net) {}
  void SizeForNetwork();
  int32_t NearestLocation(double x, double y, int32_t& link, double& percent, int32_t& side,
                          double& dist, double& xnew, double& ynew);
  int32_t NearestLocationSimple(double x, double y, int32_t& link, double& percent);
  int32_t NearestNode(double x, double y, int32_t& node, double& dist);

 private:
  struct LinkBest;
  void ClearVisitedCells();
  void ScanCellForLinks(int32_t cell, double px, double py, LinkBest& best);
  void ScanCellForNodes(int32_t cell, double px, double py, int32_t& node, double& best);
  template <typename Visit> void RingSearch(int32_t cx, int32_t cy, Visit visit,
                                           const bool& found);
  template <typename Visit> void VisitBox(int32_t c0, int32_t c1, int32_t r0, int32_t r1,
                                          Visit visit);

  TKVnetBase& net_;
  std::vector<uint8_t> visitedCells_;
  std::vector<int32_t> touchedCells_;
  TBits visitedLinks_;
  int32_t linkCount_ = 0;
  TSegments poly_;
};

}  // namespace kvnet
