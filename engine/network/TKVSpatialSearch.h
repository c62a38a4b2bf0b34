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
  struct LinkBest {
    int32_t Link = 0;
    int32_t Side = 0;
    double Dist = 1e38f;
    double X = 0, Y = 0;
    double Percent = 0;
  };
  struct Query {
    double x, y;        // the point as given
    double px, py;      // in radians
    double cosPy;
    bool latLong;
  };
  void StartSearch();
  bool MarkCell(int32_t c, int32_t r);
  bool SegmentCannotWin(const TFloatPoint& a, const TFloatPoint& b, const Query& q, double best) const;
  void ScanCellForLinks(int32_t cell, const Query& q, LinkBest& best);
  void ScanCellForNodes(int32_t cell, double px, double py, int32_t& node, double& best);
  // Rings around (cx, cy) until one holds a candidate or the rings leave the grid.
  template <typename Visit, typename Found> void RingSearch(int32_t cx, int32_t cy, Visit visit, Found found);
  // The cells around (x, y) within the best distance, in coordinate units or degrees.
  template <typename Visit, typename Skip>
  void CompletionBox(double x, double y, double best, bool linkSearch, Visit visit, Skip skip);
  bool CellCannotWin(int32_t c, int32_t r, const Query& q, double best) const;

  TKVnetBase& net_;
  std::vector<uint8_t> visitedCells_;
  std::vector<int32_t> touchedCells_;  // cells to clear at the next search
  TBits visitedLinks_;
  std::vector<int32_t> touchedLinks_;  // links to clear at the next search
  int32_t linkCount_ = 0;
  TSegments poly_;
};

}  // namespace kvnet
