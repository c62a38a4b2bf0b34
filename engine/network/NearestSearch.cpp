// The network's snapping members, the grid-free node searches and the ignore flags.
#include <algorithm>
#include <cmath>

#include "engine/network/TCoord3Read.h"
#include "engine/network/TKVSpatialSearch.h"
#include "engine/network/TKVnetBase.h"

namespace kvnet {

namespace {
// Turns a fractional cell position into a cell in 0..count - 1: with count 10, -0.3 or NaN gives
// 0, 4.7 gives 4 and 12.0 gives 9, so points outside the grid snap to a border cell.
int32_t ClampCell(double v, int32_t count) {
  if (!(v >= 0)) return 0;  // below the box, or not a number
  if (v >= count - 1) return count - 1;
  return static_cast<int32_t>(v);
}
}  // namespace

int32_t TKVnetBase::CellOfX(double x) const {
  return ClampCell((x - SpatialGrid.MinX) / SpatialGrid.CellWidth, SpatialGrid.Columns);
}

int32_t TKVnetBase::CellOfY(double y) const {
  return ClampCell((y - SpatialGrid.MinY) / SpatialGrid.CellHeight, SpatialGrid.Rows);
}

// When the shape cannot be read (a missing reader gives -46), a straight two-point segment is used
// instead. Either way the first and last points are set to the exact node coordinates.
void TKVnetBase::ShapeOfLink(int32_t link, TSegments& segments) {
  const int32_t r = FCoord3Reader ? FCoord3Reader->GetPoints(link, segments) : -46;
  if (r != 0) {
    if (segments.Points.size() < 2) segments.Points.resize(2);
    segments.LastIndex = 1;
  }
  const int32_t a = FFromNode[link], b = FToNode[link];
  segments.Points[0] = {FNodeX[a], FNodeY[a]};
  segments.Points[segments.LastIndex] = {FNodeX[b], FNodeY[b]};
}

int32_t TKVnetBase::Coordinate2Location(double x, double y, int32_t& link, double& percent,
                                        int32_t& side, double& dist, double& xnew, double& ynew) {
  // FLock serializes the three snapping members, so calls from several threads reach
  // FSpatialSearch one at a time.
  std::lock_guard<std::mutex> guard(FLock);
  return FSpatialSearch->NearestLocation(x, y, link, percent, side, dist, xnew, ynew);
}

int32_t TKVnetBase::Coordinate2LocationSimple(double x, double y, int32_t& link, double& percent) {
  std::lock_guard<std::mutex> guard(FLock);
  return FSpatialSearch->NearestLocationSimple(x, y, link, percent);
}

int32_t TKVnetBase::Coordinate2Node(double x, double y, int32_t& node, double& dist) {
  std::lock_guard<std::mutex> guard(FLock);
  return FSpatialSearch->NearestNode(x, y, node, dist);
}

// Only a strictly smaller distance replaces the best, so on ties the lowest node number wins; with
// no nodes, node 0 and dist 1e38 are returned.
int32_t TKVnetBase::FindNode(double x, double y, int32_t& node, float& dist) const {
  if (!FLoaded) return -10;
  dist = 1e38f;
  node = 0;
  for (int32_t n = 1; n <= FNodeCount; ++n) {
    const double d = AirDistance(x, y, FNodeX[n], FNodeY[n]);
    if (d < dist) {
      dist = static_cast<float>(d);
      node = n;
    }
  }
  return 0;
}

// The bisection treats FNodeIndex as nodes in ascending X: it narrows to at most three positions
// around x, starts at the middle one and widens one step each way per round.
int32_t TKVnetBase::FindNodeFast(double x, double y, int32_t& node, float& dist) {
  if (!FLoaded) return -10;
  if (!FNodeIndexExists) {
    const int32_t r = NodeIndexCreate();
    if (r != 0) return r;
  }
  const int32_t N = FNodeCount;
  if (N < 1) return -45;
  int32_t lo = 1, hi = N;
  while (hi - lo > 2) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (FNodeX[FNodeIndex[mid]] >= x) hi = mid; else lo = mid;
  }
  const int32_t i = lo + (hi - lo) / 2;
  node = FNodeIndex[i];
  dist = static_cast<float>(AirDistance(x, y, FNodeX[node], FNodeY[node]));
  int32_t down = i, up = i;
  bool downDone = false, upDone = false;
  // AirDistance is computed only when MeridianDistance in Y beats the best. A side stops once
  // ParallelDistance in X, taken at the larger Y, exceeds the best, because positions further out
  // lie further away in X. A node that has just improved the best does not stop its side.
  auto consider = [&](int32_t pos, bool& done) {
    const int32_t n = FNodeIndex[pos];
    const double b = MeridianDistance(y, FNodeY[n]);
    if (b < dist) {
      const double d = AirDistance(x, y, FNodeX[n], FNodeY[n]);
      if (d < dist) {
        dist = static_cast<float>(d);
        node = n;
        return;
      }
    }
    if (ParallelDistance(x, FNodeX[n], std::max(y, FNodeY[n])) > dist) done = true;
  };
  while ((up < N && !upDone) || (down > 1 && !downDone)) {
    if (down > 1 && !downDone) consider(--down, downDone);
    if (up < N && !upDone) consider(++up, upDone);
  }
  return 0;
}

// The ignore sets are sized only by LoadSpatialIndex. Without a grid their size is 0, so TBits
// ignores every index and the Get members return false.
void TKVnetBase::Coordinate2LocationIgnoreSet(int32_t link) {
  if (FLoaded && CheckLink(link)) FIgnoreLinks.Set(static_cast<size_t>(link));
}

void TKVnetBase::Coordinate2LocationIgnoreReset(int32_t link) {
  if (FLoaded && CheckLink(link)) FIgnoreLinks.Reset(static_cast<size_t>(link));
}

bool TKVnetBase::Coordinate2LocationIgnoreGet(int32_t link) const {
  return FLoaded && CheckLink(link) && FIgnoreLinks.Get(static_cast<size_t>(link));
}

void TKVnetBase::Coordinate2LocationIgnoreResetAll() {
  if (FLoaded) FIgnoreLinks.ClearAll();
}

// Only adds node bits. Mode 1 marks a node whose every adjacency entry names an ignored link, so a
// node with no entries is marked too. Mode 2 marks both ends of each ignored link, and other modes
// do nothing.
void TKVnetBase::Coordinate2LocationIgnoreNodes(int32_t mode) {
  if (!FLoaded || FIgnoreNodes.Size() == 0) return;
  if (mode == 1) {
    for (int32_t n = 1; n <= FNodeCount; ++n) {
      bool all = true;
      // Nodes are numbered by falling valency, so node n has an entry at level s exactly while
      // FValencyCount[s] >= n.
      for (int32_t s = 1; s <= FLevels && FValencyCount[s] >= n && all; ++s) {
        const int32_t e = FAdjacency[s][n];
        all = FIgnoreLinks.Get(static_cast<size_t>(e < 0 ? -e : e));
      }
      if (all) FIgnoreNodes.Set(static_cast<size_t>(n));
    }
  } else if (mode == 2) {
    for (int32_t l = 1; l <= FLinkCount; ++l)
      if (FIgnoreLinks.Get(static_cast<size_t>(l))) {
        FIgnoreNodes.Set(static_cast<size_t>(FFromNode[l]));
        FIgnoreNodes.Set(static_cast<size_t>(FToNode[l]));
      }
  }
}

void TKVnetBase::Coordinate2NodeIgnoreSet(int32_t node) {
  if (FLoaded && CheckNode(node)) FIgnoreNodes.Set(static_cast<size_t>(node));
}

void TKVnetBase::Coordinate2NodeIgnoreReset(int32_t node) {
  if (FLoaded && CheckNode(node)) FIgnoreNodes.Reset(static_cast<size_t>(node));
}

bool TKVnetBase::Coordinate2NodeIgnoreGet(int32_t node) const {
  return FLoaded && CheckNode(node) && FIgnoreNodes.Get(static_cast<size_t>(node));
}

void TKVnetBase::Coordinate2NodeIgnoreResetAll() {
  if (FLoaded) FIgnoreNodes.ClearAll();
}

}  // namespace kvnet
