// Nearest link and nearest node around a coordinate: ring walk over the grid cells from the
// point's cell until a ring yields a candidate, then every cell within the best distance.
#include "engine/network/TKVSpatialSearch.h"

#include <algorithm>

#include "engine/network/Geodesy.h"
#include "engine/network/TCoord3Read.h"
#include "engine/network/TKVnetBase.h"

namespace kvnet {

// Searches index visitedLinks_ by 1-based link number, hence linkCount_ + 1 entries, and cells by
// column * Rows + row.
void TKVSpatialSearch::SizeForNetwork() {
  linkCount_ = net_.FLinkCount;
  const auto& g = net_.SpatialGrid;
  visitedCells_.assign(static_cast<size_t>(g.Columns) * static_cast<size_t>(g.Rows), 0);
  touchedCells_.clear();
  visitedLinks_.Clear();
  visitedLinks_.Resize(static_cast<size_t>(linkCount_) + 1);
  touchedLinks_.clear();
}

// Visited marks are cleared where the previous search set them, so a search costs only what it
// touches; ignored links count as visited through their own flags.
void TKVSpatialSearch::StartSearch() {
  for (int32_t c : touchedCells_) visitedCells_[c] = 0;
  touchedCells_.clear();
  for (int32_t l : touchedLinks_) visitedLinks_.Reset(static_cast<size_t>(l));
  touchedLinks_.clear();
}

bool TKVSpatialSearch::MarkCell(int32_t c, int32_t r) {
  const int32_t cell = c * net_.SpatialGrid.Rows + r;
  // A cell is scanned at most once per search, whether the ring walk or the completion box reaches
  // it first.
  if (visitedCells_[cell]) return false;
  visitedCells_[cell] = 1;
  touchedCells_.push_back(cell);
  return true;
}

namespace {

// Lower bound of sin(x / 2) for 0 <= x <= pi.
inline double HalfSinBelow(double x) {
  const double h = std::min(x, kPi) / 2;
  // For h >= 0, h - h³/6 never exceeds sin h; at x = pi this gives 0.9249 against sin(pi/2) = 1.
  return h * (1 - h * h / 6);
}

// sin^2 of half the central angle of a distance in km, with a margin for rounding.
inline double SinHalfSquared(double km) {
  const double s = std::sin(km / kEarthRadiusKm / 2);
  // The small widening keeps rounding from pruning something exactly as far as the best.
  return s * s * (1 + 1e-9);
}

}  // namespace

// A segment whose bounding box is already no nearer than the best distance cannot win (only a
// strictly smaller distance replaces the best), so it is passed over without projecting. On the
// sphere the box is widened by the most a great-circle arc can bulge beyond its end latitudes,
// and the bound is the haversine of the box's nearest corner, with the trigonometry replaced by
// bounds from below.
bool TKVSpatialSearch::SegmentCannotWin(const TFloatPoint& a, const TFloatPoint& b, const Query& q,
                                        double best) const {
  // While best is still the initial 1e38 sentinel, nothing is pruned.
  if (!(best < 1e37)) return false;
  if (!q.latLong) {
    const double dx = std::max({0.0, std::min(a.X, b.X) - q.x, q.x - std::max(a.X, b.X)});
    const double dy = std::max({0.0, std::min(a.Y, b.Y) - q.y, q.y - std::max(a.Y, b.Y)});
    // Compares squared distances from the query to the segment's box, avoiding a square root.
    return dx * dx + dy * dy > best * best * (1 + 1e-9);
  }
  const double ay = a.Y * kDegToRad, by = b.Y * kDegToRad, ax = a.X * kDegToRad, bx = b.X * kDegToRad;
  const double spanX = std::abs(ax - bx), spanY = std::abs(ay - by);
  if (spanX > 1.0) return false;  // long or antimeridian-crossing segments are always measured
  const double theta = spanX + spanY;  // at least the arc's length
  const double m0 = std::max(std::abs(ay), std::abs(by)) + theta;
  const double c0 = 1 - m0 * m0 / 2;
  // c0 = 1 - m0²/2 bounds cos m0 from below; near the poles it approaches zero, the padding would
  // blow up, and the segment is measured instead.
  if (c0 <= 0.01) return false;
  const double pad = theta * theta / 8 / c0;
  const double lo = std::min(ay, by) - pad, hi = std::max(ay, by) + pad;
  const double dLat = std::max({0.0, lo - q.py, q.py - hi});
  const double dLon = std::max({0.0, std::min(ax, bx) - q.px, q.px - std::max(ax, bx)});
  const double m = std::max(std::abs(lo), std::abs(hi));
  // cMin bounds from below the cosine of any latitude in the widened band, standing in for the
  // cosine factor of the haversine.
  const double cMin = 1 - m * m / 2;
  if (cMin <= 0) return false;
  const double sLat = HalfSinBelow(dLat), sLon = HalfSinBelow(dLon);
  const double hLower = sLat * sLat + q.cosPy * cMin * sLon * sLon;
  return hLower > SinHalfSquared(best);
}

// The same test for a whole grid cell; the outer cells also hold whatever lies beyond the grid's
// box, so they are unbounded on that side.
bool TKVSpatialSearch::CellCannotWin(int32_t c, int32_t r, const Query& q, double best) const {
  const auto& g = net_.SpatialGrid;
  constexpr double kFar = 1e300;
  const double x0 = c == 0 ? -kFar : g.MinX + c * g.CellWidth;
  const double x1 = c == g.Columns - 1 ? kFar : g.MinX + (c + 1) * g.CellWidth;
  const double y0 = r == 0 ? -kFar : g.MinY + r * g.CellHeight;
  // Edges are computed in grid degrees or units; the outer cells reach to ±1e300.
  const double y1 = r == g.Rows - 1 ? kFar : g.MinY + (r + 1) * g.CellHeight;
  if (!(best < 1e37)) return false;
  if (!q.latLong) {
    const double dx = std::max({0.0, x0 - q.x, q.x - x1});
    const double dy = std::max({0.0, y0 - q.y, q.y - y1});
    return dx * dx + dy * dy > best * best * (1 + 1e-9);
  }
  const double dLat = std::max({0.0, y0 - q.y, q.y - y1}) * kDegToRad;
  const double dLon = std::max({0.0, x0 - q.x, q.x - x1}) * kDegToRad;
  if (dLon > 1.0) return false;
  // Clamping to ±90 turns an outer cell's unbounded edge into a pole, so m reaches at most pi/2.
  const double m = std::max(std::abs(std::clamp(y0, -90.0, 90.0)), std::abs(std::clamp(y1, -90.0, 90.0))) * kDegToRad;
  const double cMin = 1 - m * m / 2;
  // Once the band reaches latitudes where cMin is not positive, only the latitude gap is counted.
  if (cMin <= 0) return dLat > 0 && HalfSinBelow(dLat) * HalfSinBelow(dLat) > SinHalfSquared(best);
  const double sLat = HalfSinBelow(dLat), sLon = HalfSinBelow(dLon);
  return sLat * sLat + q.cosPy * cMin * sLon * sLon > SinHalfSquared(best);
}

void TKVSpatialSearch::ScanCellForLinks(int32_t cell, const Query& q, LinkBest& best) {
  const uint32_t begin = net_.FCellStart[cell], end = net_.FCellStart[cell + 1];
  for (uint32_t k = begin; k < end; ++k) {
    const int32_t link = net_.FCellEntries[k];
    // Each cell lists its link entries before its node entries, so the first entry above
    // linkCount_ ends the link part.
    if (link > linkCount_) break;  // node entries follow the links
    // A link listed in several cells is measured once per search; ignored links are skipped.
    if (visitedLinks_.Get(static_cast<size_t>(link)) || net_.FIgnoreLinks.Get(static_cast<size_t>(link))) continue;
    visitedLinks_.Set(static_cast<size_t>(link));
    touchedLinks_.push_back(link);
    net_.ShapeOfLink(link, poly_);
    const auto& p = poly_.Points;
    int32_t bestSegment = 0;
    double bestAlongSegment = 0;
    for (int32_t i = 1; i <= poly_.LastIndex; ++i) {
      if (SegmentCannotWin(p[i - 1], p[i], q, best.Dist)) continue;
      double dist, seglen, along, xp, yp;
      int32_t side;
      net_.ProjectPointOnPolyline(p[i - 1].X, p[i - 1].Y, p[i].X, p[i].Y, q.x, q.y, dist, seglen, along,
                                  side, xp, yp);
      // Only a strictly smaller distance wins, so among equal distances the first link and segment
      // seen stays best.
      if (dist < best.Dist) {
        best.Dist = dist;
        best.Link = link;
        best.Side = side;
        best.X = xp;
        best.Y = yp;
        bestSegment = i;
        bestAlongSegment = along;
      }
    }
    // The position along the link needs the segment lengths only when this link is the best.
    const bool improved = bestSegment != 0;
    double running = 0, bestAlong = 0;
    if (improved)
      for (int32_t i = 1; i <= poly_.LastIndex; ++i) {
        if (i == bestSegment) bestAlong = running + bestAlongSegment;
        // Lengths are in km for lat/long and in grid units otherwise, matching the along values.
        running += q.latLong ? kEarthRadiusKm * HaversineAngle(PointToRadians(p[i - 1]), PointToRadians(p[i]))
                             : PlanarLength(p[i - 1], p[i]);
      }
    // Example: segments of 3 and 5 with the best hit 2 along the second give (3 + 2) / 8 = 0.625;
    // a zero-length link gives 0.
    if (improved) best.Percent = running > 0 ? std::min(1.0, bestAlong / running) : 0.0;
  }
}

void TKVSpatialSearch::ScanCellForNodes(int32_t cell, double px, double py, int32_t& node,
                                        double& best) {
  const bool latLong = net_.FCoord == LatLong;
  const uint32_t begin = net_.FCellStart[cell], end = net_.FCellStart[cell + 1];
  for (uint32_t k = begin; k < end; ++k) {
    const int32_t entry = net_.FCellEntries[k];
    if (entry <= linkCount_) continue;
    // Node entries are numbered after the links: with 1000 links, entry 1007 is node 7.
    const int32_t n = entry - linkCount_;
    if (net_.FIgnoreNodes.Get(static_cast<size_t>(n))) continue;
    const double nx = net_.FNodeX[n], ny = net_.FNodeY[n];
    // In lat/long mode best is a central angle in radians, which CompletionBox converts to degrees
    // for node searches.
    const double d = latLong ? HaversineAngle(px * kDegToRad, py * kDegToRad, nx * kDegToRad, ny * kDegToRad)
                             : std::sqrt((px - nx) * (px - nx) + (py - ny) * (py - ny));
    if (d < best) {
      best = d;
      node = n;
    }
  }
}

// Rings are checked against found() before each one, so the walk ends after the first ring that
// yields a candidate. Ring k covers rows cy ± k across the full width and columns cx ± k without
// their corners; at k = 1 that is 8 cells.
template <typename Visit, typename Found>
void TKVSpatialSearch::RingSearch(int32_t cx, int32_t cy, Visit visit, Found found) {
  const int32_t nX = net_.SpatialGrid.Columns, nY = net_.SpatialGrid.Rows;
  auto cell = [&](int32_t c, int32_t r) {
    if (MarkCell(c, r)) visit(c * nY + r);
  };
  cell(cx, cy);
  for (int32_t k = 1; !found(); ++k) {
    // A ring that lies wholly outside the grid means every cell has been visited.
    if (cx - k < 0 && cx + k >= nX && cy - k < 0 && cy + k >= nY) return;  // past the grid
    const int32_t c0 = std::max(cx - k, 0), c1 = std::min(cx + k, nX - 1);
    const int32_t r0 = std::max(cy - k + 1, 0), r1 = std::min(cy + k - 1, nY - 1);
    if (cy - k >= 0)
      for (int32_t c = c0; c <= c1; ++c) cell(c, cy - k);
    if (cx - k >= 0)
      for (int32_t r = r0; r <= r1; ++r) cell(cx - k, r);
    if (cx + k < nX)
      for (int32_t r = r0; r <= r1; ++r) cell(cx + k, r);
    if (cy + k < nY)
      for (int32_t c = c0; c <= c1; ++c) cell(c, cy + k);
  }
}

// Visits every unmarked cell whose area can lie within best of the point, except those skip
// rejects.
template <typename Visit, typename Skip>
void TKVSpatialSearch::CompletionBox(double x, double y, double best, bool linkSearch, Visit visit, Skip skip) {
  const int32_t nX = net_.SpatialGrid.Columns, nY = net_.SpatialGrid.Rows;
  auto box = [&](int32_t c0, int32_t c1, int32_t r0, int32_t r1) {
    for (int32_t c = c0; c <= c1; ++c)
      for (int32_t r = r0; r <= r1; ++r)
        if (MarkCell(c, r) && !skip(c, r)) visit(c * nY + r);
  };
  if (net_.FCoord != LatLong) {
    box(net_.CellOfX(x - best), net_.CellOfX(x + best), net_.CellOfY(y - best), net_.CellOfY(y + best));
    return;
  }
  if (!(best > 0)) return;
  // r is best expressed in degrees of latitude: km for links, radians for nodes.
  const double r = linkSearch ? best / (kTwoPi * kEarthRadiusKm) * 360 : best * kRadToDeg;
  const double refLat = y > 0 ? std::min(y + r, 89.99) : std::max(y - r, -89.99);
  const double theta = HaversineAngle(0, refLat * kDegToRad, r * kDegToRad, refLat * kDegToRad) * kRadToDeg;
  // theta is the arc of r degrees of longitude at the box's more poleward latitude, so w =
  // r²/theta widens the longitude span; at 60° theta is about r/2 and w about 2r, and theta = 0
  // takes all 360°.
  const double w = theta > 0 ? r * (r / theta) : 360.0;
  const double S = y - r, N = y + r, W = x - w, E = x + w;
  // A box reaching a pole covers every longitude from that pole to its other edge; a box crossing
  // ±180 is split into two boxes.
  if (S < -90) box(0, nX - 1, 0, net_.CellOfY(N));
  else if (N > 90) box(0, nX - 1, net_.CellOfY(S), nY - 1);
  else if (W < -180 && E > 180) box(0, nX - 1, net_.CellOfY(S), net_.CellOfY(N));
  else if (W < -180) {
    box(0, net_.CellOfX(E), net_.CellOfY(S), net_.CellOfY(N));
    box(net_.CellOfX(W + 360), nX - 1, net_.CellOfY(S), net_.CellOfY(N));
  } else if (E > 180) {
    box(0, net_.CellOfX(E - 360), net_.CellOfY(S), net_.CellOfY(N));
    box(net_.CellOfX(W), nX - 1, net_.CellOfY(S), net_.CellOfY(N));
  } else {
    box(net_.CellOfX(W), net_.CellOfX(E), net_.CellOfY(S), net_.CellOfY(N));
  }
}

int32_t TKVSpatialSearch::NearestLocation(double x, double y, int32_t& link, double& percent,
                                          int32_t& side, double& dist, double& xnew, double& ynew) {
  if (!net_.FLoaded) return -10;
  if (!net_.SpatialGrid.Present) return -44;
  if (!net_.FCoord3Reader || net_.FCoord3Reader->IsOpen() != 1) return -46;
  if (!net_.InCoordinateWindow(x, y)) return -62;
  const bool latLong = net_.FCoord == LatLong;
  if (latLong && (x > 180 || x < -180 || y > 90 || y < -90)) return -30;
  try {
    const auto& g = net_.SpatialGrid;
    // Planar queries start from the nearest grid cell by clamping into the grid box, while
    // distances still use the raw point held in q.
    const double sx = latLong ? x : std::clamp(x, g.MinX, g.MaxX);
    const double sy = latLong ? y : std::clamp(y, g.MinY, g.MaxY);
    StartSearch();
    LinkBest best;
    const Query q{x, y, x * kDegToRad, y * kDegToRad, std::cos(y * kDegToRad), latLong};
    auto visit = [&](int32_t cell) { ScanCellForLinks(cell, q, best); };
    RingSearch(net_.CellOfX(sx), net_.CellOfY(sy), visit, [&] { return best.Link != 0; });
    // A distance of 0 cannot be beaten, so the completion box is skipped.
    if (best.Link != 0 && best.Dist > 0)
      CompletionBox(sx, sy, best.Dist, true, visit,
                    [&](int32_t c, int32_t r) { return CellCannotWin(c, r, q, best.Dist); });
    link = best.Link;
    percent = best.Percent;
    side = best.Side;
    xnew = best.X;
    ynew = best.Y;
    dist = best.Dist;
    if (best.Link == 0) {
      percent = 0;
      return -45;
    }
    if (latLong) dist = best.Dist / net_.FOutputUnitKm;
    else if (best.Dist > 0) dist = net_.AirDistance(x, y, best.X, best.Y);
    return 0;
  } catch (const std::ios_base::failure&) {
    return -32;
  } catch (...) {
    return -40;
  }
}

int32_t TKVSpatialSearch::NearestLocationSimple(double x, double y, int32_t& link, double& percent) {
  int32_t l = link, side = 0;
  double p = percent, dist = 0, xn = 0, yn = 0;
  const int32_t r = NearestLocation(x, y, l, p, side, dist, xn, yn);
  // A failed search leaves the caller's values as they were.
  if (r != 0) return r;
  // The returned percent stays strictly inside (0, 1): 0 becomes 0.00001 and 1 becomes 0.99999.
  if (p <= 0) p = 0.00001;
  else if (p >= 1) p = 0.99999;
  link = l;
  percent = p;
  return 0;
}

int32_t TKVSpatialSearch::NearestNode(double x, double y, int32_t& node, double& dist) {
  // Only node positions are read, so no shape reader is needed.
  if (!net_.FLoaded) return -10;
  if (!net_.SpatialGrid.Present) return -44;
  if (!net_.InCoordinateWindow(x, y)) return -62;
  const bool latLong = net_.FCoord == LatLong;
  if (latLong && (x > 180 || x < -180 || y > 90 || y < -90)) return -30;
  try {
    const auto& g = net_.SpatialGrid;
    const double sx = latLong ? x : std::clamp(x, g.MinX, g.MaxX);
    const double sy = latLong ? y : std::clamp(y, g.MinY, g.MaxY);
    StartSearch();
    int32_t found = 0;
    double best = 1e38f;
    auto visit = [&](int32_t cell) { ScanCellForNodes(cell, x, y, found, best); };
    RingSearch(net_.CellOfX(sx), net_.CellOfY(sy), visit, [&] { return found != 0; });
    if (found != 0) CompletionBox(sx, sy, best, false, visit, [](int32_t, int32_t) { return false; });
    node = found;
    dist = best;
    if (found == 0) return -45;
    // The returned distance is the air distance to the found node, not the radian or grid value
    // used during the search.
    dist = net_.AirDistance(x, y, net_.FNodeX[found], net_.FNodeY[found]);
    return 0;
  } catch (...) {
    return -40;
  }
}

}  // namespace kvnet
