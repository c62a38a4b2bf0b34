// Air distances, turn angles, projection on a segment and clipping of link polylines.
#include <algorithm>
#include <cstdio>
#include <mutex>

#include "engine/network/Geodesy.h"
#include "engine/network/NetworkFiles.h"
#include "engine/network/TCoord3Read.h"
#include "engine/network/TKVnetBase.h"

namespace kvnet {

namespace {
// On-demand reads of coord2.bin are shared by every network component of the library.
std::mutex gCoord2Lock;
}  // namespace

// For lat/long, the haversine central angle times 6378.13 km; otherwise the planar length times
// FCoordUnitKm.
double TKVnetBase::AirDistanceKm(double x1, double y1, double x2, double y2) const {
  if (FCoord == LatLong)
    return kEarthRadiusKm * HaversineAngle(x1 * kDegToRad, y1 * kDegToRad, x2 * kDegToRad, y2 * kDegToRad);
  return std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2)) * FCoordUnitKm;
}

double TKVnetBase::AirDistanceInUnits(double x1, double y1, double x2, double y2) const {
  return AirDistanceKm(x1, y1, x2, y2) / FOutputUnitKm;
}

double TKVnetBase::AirDistance(double x1, double y1, double x2, double y2) const {
  if (FCoord == LatLong) {
    auto badLon = [](double x) { return x > 180 || x < -180; };
    auto badLat = [](double y) { return y > 90 || y < -90; };
    // Only lat/long input is range-checked; -30 is returned in place of a distance.
    if (badLon(x1) || badLon(x2) || badLat(y1) || badLat(y2)) return -30.0;
  }
  return AirDistanceInUnits(x1, y1, x2, y2);
}

double TKVnetBase::NodeAirDistanceKm(int32_t node1, int32_t node2) const {
  return AirDistanceKm(FNodeX[node1], FNodeY[node1], FNodeX[node2], FNodeY[node2]);
}

double TKVnetBase::NodeAirDistance(int32_t node1, int32_t node2) const {
  return AirDistanceInUnits(FNodeX[node1], FNodeY[node1], FNodeX[node2], FNodeY[node2]);
}

double TKVnetBase::AirDistNode(int32_t node1, int32_t node2) const {
  if (!FLoaded) return -10.0;
  if (!CheckNode(node1) || !CheckNode(node2)) return -30.0;
  return NodeAirDistance(node1, node2);
}

double TKVnetBase::LocationAirDistance(int32_t link1, double percent1, int32_t link2,
                                       double percent2) {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  Location2Coordinate(link1, percent1, x1, y1);
  Location2Coordinate(link2, percent2, x2, y2);
  return AirDistanceInUnits(x1, y1, x2, y2);
}

double TKVnetBase::ParallelDistance(double x1, double x2, double lat) const {
  // For lat/long, the haversine with equal latitudes, so the arc shrinks with cos(lat); planar
  // input uses the x difference times FCoordUnitOut.
  if (FCoord == LatLong)
    return 2 * kEarthRadiusKm *
           SafeArcSin(std::abs(std::cos(lat * kDegToRad) * std::sin((x2 - x1) * kDegToRad / 2))) /
           FOutputUnitKm;
  return std::abs(x2 - x1) * FCoordUnitOut;
}

double TKVnetBase::MeridianDistance(double y1, double y2) const {
  // A meridian arc is the latitude difference in radians times the earth radius.
  if (FCoord == LatLong) return std::abs(y1 - y2) * kEarthRadiusKm * kPi / 180 / FOutputUnitKm;
  return std::abs(y1 - y2) * FCoordUnitOut;
}

int32_t TKVnetBase::Direction0(double x1, double y1, int32_t node, double x3, double y3) const {
  if (!FLoaded) return -10;
  if (!CheckNode(node)) return -30;
  if (FCoord == LatLong) return TurnAngleLatLong(x1, y1, FNodeX[node], FNodeY[node], x3, y3);
  return TurnAngleXY(x1, y1, FNodeX[node], FNodeY[node], x3, y3);
}

int32_t TKVnetBase::Direction1(int32_t node1, int32_t node2, int32_t node3) const {
  if (!FLoaded) return -10;
  if (!CheckNode(node1) || !CheckNode(node2) || !CheckNode(node3)) return -30;
  return Direction0(FNodeX[node1], FNodeY[node1], node2, FNodeX[node3], FNodeY[node3]);
}

// The turn is measured with the polyline points next to node2 on each link, so link bends near the
// node count. With an open coord3 reader, its end points are used, falling back to the far node.
// Otherwise the points come from coord2.bin, read under a lock shared by every instance. Returns
// -40 when that file cannot be read or a link does not touch node2, and -31 on an exception.
int32_t TKVnetBase::Direction2(int32_t link1, int32_t node2, int32_t link2) {
  if (!FLoaded) return -10;
  if (!CheckLink(link1) || !CheckNode(node2) || !CheckLink(link2)) return -30;
  try {
    TFloatPoint nearPoint[2];
    const int32_t links[2] = {link1, link2};
    if (FCoord3Reader && FCoord3Reader->IsOpen() == 1) {
      for (int i = 0; i < 2; ++i) {
        const int32_t l = links[i];
        const bool atFrom = FFromNode[l] == node2;
        double x, y;
        if (FCoord3Reader->EndPoint(l, atFrom, x, y) == 0) {
          nearPoint[i] = {x, y};
        } else {
          const int32_t other = atFrom ? FToNode[l] : FFromNode[l];
          nearPoint[i] = {FNodeX[other], FNodeY[other]};
        }
      }
    } else {
      std::lock_guard<std::mutex> guard(gCoord2Lock);
      std::FILE* f = std::fopen((FDirectory + kCoord2File).c_str(), "rb");
      if (!f) return -40;
      for (int i = 0; i < 2; ++i) {
        const int32_t l = links[i];
        long offset;
        // Each link has a 32-byte record of two point pairs, from side first. Link 3 at its to
        // side reads two doubles at 2*32 + 16 = 80. The to side is tested first, so a loop link on
        // node2 uses it.
        if (FToNode[l] == node2) offset = static_cast<long>(l - 1) * 32 + 16;
        else if (FFromNode[l] == node2) offset = static_cast<long>(l - 1) * 32;
        else {
          std::fclose(f);
          return -40;
        }
        double xy[2];
        if (std::fseek(f, offset, SEEK_SET) != 0 || std::fread(xy, 8, 2, f) != 2) {
          std::fclose(f);
          return -40;
        }
        nearPoint[i] = {xy[0], xy[1]};
      }
      std::fclose(f);
    }
    return Direction0(nearPoint[0].X, nearPoint[0].Y, node2, nearPoint[1].X, nearPoint[1].Y);
  } catch (...) {
    return -31;
  }
}

// Planar results are in coordinate units, lat/long ones in km. side is 1 when the point lies left
// of P1 to P2. Segment (0,0)-(10,0) with P (4,3): L2 = 100, a2 = 25, b2 = 45, so t = 0.4, the foot
// is (4,0), dist = 30/10 = 3, along = 4, cross = 30, side 1.
void TKVnetBase::ProjectPointOnPolyline(double x1, double y1, double x2, double y2, double px,
                                        double py, double& dist, double& seglen, double& along,
                                        int32_t& side, double& xproj, double& yproj) const {
  if (FCoord != LatLong) {
    const double L2 = (x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1);
    const double a2 = (px - x1) * (px - x1) + (py - y1) * (py - y1);
    const double b2 = (px - x2) * (px - x2) + (py - y2) * (py - y2);
    seglen = std::sqrt(L2);
    const double cross = (x2 - x1) * (py - y1) - (y2 - y1) * (px - x1);
    side = cross > 0 ? 1 : 0;
    if (L2 == 0 || a2 == 0) {
      xproj = x1, yproj = y1, dist = std::sqrt(a2), along = 0;
    } else if (b2 == 0) {
      xproj = x2, yproj = y2, dist = 0, along = seglen;
    } else if (L2 + a2 < b2) {
      xproj = x1, yproj = y1, dist = std::sqrt(a2), along = 0;
    } else if (L2 + b2 < a2) {
      xproj = x2, yproj = y2, dist = std::sqrt(b2), along = seglen;
    } else {
      const double t = ((px - x1) * (x2 - x1) + (py - y1) * (y2 - y1)) / L2;
      xproj = x1 + t * (x2 - x1);
      yproj = y1 + t * (y2 - y1);
      dist = std::abs(cross) / seglen;
      along = seglen * t;
    }
    return;
  }
  const double ax = x1 * kDegToRad, ay = y1 * kDegToRad, bx = x2 * kDegToRad, by = y2 * kDegToRad;
  const double qx = px * kDegToRad, qy = py * kDegToRad;
  const double a = HaversineAngle(ax, ay, bx, by);
  const double b = HaversineAngle(ax, ay, qx, qy);
  const double c = HaversineAngle(bx, by, qx, qy);
  seglen = kEarthRadiusKm * a;
  // InitialCourse measures from north toward the west, so a difference of pi or more puts the
  // point on the left, matching the planar side.
  side = NormalizeAngle(InitialCourse(ax, ay, bx, by) - InitialCourse(ax, ay, qx, qy)) < kPi ? 0 : 1;
  double h;
  if (a == 0 || b == 0) {
    xproj = x1, yproj = y1, h = b, along = 0;
  } else if (c == 0) {
    xproj = x2, yproj = y2, h = 0, along = seglen;
  } else {
    // alpha, the angle at P1, comes from the spherical law of cosines. An angle of 90 degrees or
    // more there, or at P2 (cosine not positive), puts the nearest point at that end.
    const double alpha = SafeArcCos((std::cos(c) - std::cos(b) * std::cos(a)) / (std::sin(b) * std::sin(a)));
    if (alpha >= kPi / 2) {
      xproj = x1, yproj = y1, h = b, along = 0;
    } else if ((std::cos(b) - std::cos(c) * std::cos(a)) / (std::sin(c) * std::sin(a)) <= 0) {
      xproj = x2, yproj = y2, h = c, along = seglen;
    } else {
      // Cross-track arc h and along-track arc z come from the right triangle with hypotenuse b and
      // angle alpha. The foot is then found by travelling arc z from P1 on course k, with the
      // longitude step subtracted because k grows westward.
      h = SafeArcSin(std::sin(alpha) * std::sin(b));
      const double z = NormalizeAngle(2 * std::atan2(std::cos((alpha + kPi / 2) / 2) * std::sin((h + b) / 2),
                                                     std::cos((alpha - kPi / 2) / 2) * std::cos((h + b) / 2)));
      along = kEarthRadiusKm * z;
      const double k = InitialCourse(ax, ay, bx, by);
      const double lat = SafeArcSin(std::sin(ay) * std::cos(z) + std::cos(ay) * std::sin(z) * std::cos(k));
      const double cl = std::cos(lat);
      const double lon = cl == 0 ? ax
                                 : NormalizeAngle(ax - SafeArcSin(std::sin(k) * std::sin(z) / cl) + kPi) - kPi;
      xproj = lon * kRadToDeg;
      yproj = lat * kRadToDeg;
    }
  }
  dist = kEarthRadiusKm * h;
}

// p1 and p2 are fractions 0..1 of the line's length; the part between them is kept in place and
// reversed when p1 > p2. The whole line (0 and 1) is left as it is. Lengths are haversine angles
// for lat/long, planar otherwise.
void TKVnetBase::ClipPolyline(TSegments& poly, double p1, double p2) const {
  const double lo = std::min(p1, p2), hi = std::max(p1, p2);
  const bool reverse = p1 > p2;
  const int32_t n = poly.LastIndex;
  auto& pt = poly.Points;
  if (n >= 1 && !(lo == 0 && hi == 1)) {
    std::vector<double> cum(static_cast<size_t>(n) + 1, 0.0);
    for (int32_t i = 1; i <= n; ++i)
      cum[i] = cum[i - 1] + (FCoord == LatLong ? HaversineAngle(PointToRadians(pt[i - 1]), PointToRadians(pt[i]))
                                               : PlanarLength(pt[i - 1], pt[i]));
    const double T = cum[n];
    // Segment holding cut position v and the cut point; a zero-length line cuts at its end.
    auto cut = [&](double v, int32_t& j) {
      j = 1;
      while (j < n && !(cum[j] > v)) ++j;
      const double span = cum[j] - cum[j - 1];
      const double f = span > 0 ? std::clamp((v - cum[j - 1]) / span, 0.0, 1.0) : 1.0;
      return TFloatPoint{pt[j - 1].X + (pt[j].X - pt[j - 1].X) * f, pt[j - 1].Y + (pt[j].Y - pt[j - 1].Y) * f};
    };
    if (lo == 0) {
      int32_t j;
      const TFloatPoint e = cut(hi * T, j);
      pt[j] = e;
      poly.LastIndex = j;
    } else if (hi == 1) {
      int32_t j;
      const TFloatPoint s = cut(lo * T, j);
      pt[0] = s;
      // Copying forward is safe in place because j is at least 1, so each target index never
      // exceeds its source.
      for (int32_t i = j; i <= n; ++i) pt[i - j + 1] = pt[i];
      poly.LastIndex = n - j + 1;
    } else {
      int32_t j, k;
      const TFloatPoint s = cut(lo * T, j);
      const TFloatPoint e = cut(hi * T, k);
      pt[0] = s;
      for (int32_t i = j; i <= k - 1; ++i) pt[i - j + 1] = pt[i];
      pt[k - j + 1] = e;
      poly.LastIndex = k - j + 1;
    }
  }
  // The reversal uses only the points up to LastIndex; entries past it stay unused.
  if (reverse && poly.LastIndex >= 1) std::reverse(pt.begin(), pt.begin() + poly.LastIndex + 1);
}

void TKVnetBase::MaxAirSpeed() {
  // 0 means not yet computed, so a network with no usable link recomputes on each call.
  if (FMaxAirSpeed != 0) return;
  double best = 0;
  for (int32_t l = 1; l <= FLinkCount; ++l) {
    if (!(FLinkDist[l] > 0)) continue;
    const int32_t a = FFromNode[l], b = FToNode[l];
    if (a < 1 || b < 1) continue;
    // Straight-line km divided by FLinkTime over links with positive length and valid nodes; the
    // maximum is multiplied by 60.
    const double v = NodeAirDistanceKm(a, b) / static_cast<double>(FLinkTime[l]);
    if (v > best) best = v;
  }
  FMaxAirSpeed = best * 60;
}

bool TKVnetBase::RoundAboutExitnode(int32_t node) const {
  if (!FLoaded || !CheckNode(node) || NodeValency(node) <= 2) return false;
  int32_t round = 0;
  bool openOther = false;
  // Only the levels whose FValencyCount reaches this node hold an entry for it.
  for (int32_t s = 1; s <= FLevels && FValencyCount[s] >= node; ++s) {
    const int32_t e = FAdjacency[s][node];
    const int32_t l = e < 0 ? -e : e;
    if (FRoundabout.Get(static_cast<size_t>(l))) ++round;
    else if (e > 0) openOther = true;
  }
  // Exactly two roundabout links and at least one positive non-roundabout entry.
  return openOther && round == 2;
}

bool TKVnetBase::RoundAboutJunction(int32_t node) const {
  if (!FLoaded || !CheckNode(node) || NodeValency(node) <= 2) return false;
  int32_t round = 0;
  for (int32_t s = 1; s <= FLevels && FValencyCount[s] >= node; ++s) {
    const int32_t e = FAdjacency[s][node];
    if (FRoundabout.Get(static_cast<size_t>(e < 0 ? -e : e))) ++round;
  }
  // Exactly two roundabout links, whatever the entry signs.
  return round == 2;
}

int32_t TKVnetBase::LinkPolyline(int32_t link, TSegments& segments) {
  if (!FLoaded) return -10;
  if (!CheckLink(link)) return -30;
  const int32_t r = FCoord3Reader ? FCoord3Reader->GetPoints(link, segments) : -46;
  const int32_t a = FFromNode[link], b = FToNode[link];
  // Without a coord3 reader, or when it reports -46, a straight two-point line between the link's
  // nodes is built and -46 is still returned.
  if (r == -46) {
    if (segments.Points.size() < 2) segments.Points.resize(2);
    segments.LastIndex = 1;
    segments.Points[0] = {FNodeX[a], FNodeY[a]};
    segments.Points[1] = {FNodeX[b], FNodeY[b]};
    return -46;
  }
  if (r != 0) return r;
  // The stored end points are replaced by the node coordinates so the drawn line meets its nodes
  // exactly.
  segments.Points[0] = {FNodeX[a], FNodeY[a]};
  segments.Points[segments.LastIndex] = {FNodeX[b], FNodeY[b]};
  return 0;
}

int32_t TKVnetBase::Location2Coordinate(int32_t link, double percent, double& x, double& y) {
  if (!FLoaded) return -10;
  if (!CheckLink(link) || percent < 0 || percent > 1) return -30;
  // The ends come from the node coordinates and need no coord3 reader.
  if (percent == 0 || percent == 1) {
    const int32_t n = percent == 0 ? FFromNode[link] : FToNode[link];
    x = FNodeX[n];
    y = FNodeY[n];
    return 0;
  }
  if (!FCoord3Reader || FCoord3Reader->IsOpen() != 1) return -46;
  TSegments poly;
  const int32_t r = LinkPolyline(link, poly);
  if (r != 0 && r != -46) return r;
  // The position is measured along the drawn line in output units. A 2 km link, km output and 0.25
  // give 0.5; with segments 0.3 and 0.4 the point lies halfway along the second (f = 0.2/0.4).
  const double target = percent * FLinkDist[link] / FOutputUnitKm;
  double sum = 0;
  const auto& p = poly.Points;
  for (int32_t i = 1; i <= poly.LastIndex; ++i) {
    const double seg = AirDistance(p[i - 1].X, p[i - 1].Y, p[i].X, p[i].Y);
    if (sum + seg > target) {
      const double f = (target - sum) / seg;
      x = p[i - 1].X + f * (p[i].X - p[i - 1].X);
      y = p[i - 1].Y + f * (p[i].Y - p[i - 1].Y);
      return 0;
    }
    sum += seg;
  }
  // The stored length exceeds the drawn line: the position is the line's end.
  x = p[poly.LastIndex].X;
  y = p[poly.LastIndex].Y;
  return 0;
}

}  // namespace kvnet
