/*
 * Tests the geometry helpers and the TKVnetBase methods built on them: courses and angle
 * normalisation, turn angles on the plane and on the sphere, air distances and their lower bounds,
 * projection of a point on a segment, polyline clipping, and turn directions read from a loaded
 * network. Points are longitude then latitude in degrees unless SetCoord(XYm) selects metres.
 * Distances come back in km, or in miles after SetUnits(Miles).
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "engine/network/Geodesy.h"
#include "engine/network/TKVnetBase.h"
#include "tests/engine/network/NetFixtures.h"
#include "tests/support/TestEnv.h"

namespace kvnet {
namespace {

TEST(GeodesyTest, CoursesRunCounterClockwiseFromNorth) {
  // Heading east is 270 and due north is 360 rather than 0. NormalizeAngle maps -2π to 2π and 7 to
  // 7 - 2π.
  EXPECT_NEAR(InitialCourseDeg(0, 0, 1 * kDegToRad, 0), 270, 1e-9);
  EXPECT_NEAR(InitialCourseDeg(0, 0, 0, 1 * kDegToRad), 360, 1e-9);
  EXPECT_NEAR(InitialCourse(0, 0, 1 * kDegToRad, 0), 3 * kPi / 2, 1e-12);
  EXPECT_EQ(NormalizeAngle(-kTwoPi), kTwoPi);
  EXPECT_NEAR(NormalizeAngle(7.0), 7.0 - kTwoPi, 1e-12);
}

TEST(GeodesyTest, TurnAnglesInBothWorlds) {
  struct Case {
    double x3, y3;
    int32_t angle;
  } cases[] = {{1, 1, 270}, {-1, 1, 90}, {0, 2, 0}, {0, 0, 180}};
  // Arriving northward from (0,0) to (0,1): a turn toward (1,1) is right, 270; toward (-1,1) is
  // left, 90; straight on is 0; back to the start is 180. The planar and latitude-longitude
  // versions must agree.
  for (const Case& c : cases) {
    EXPECT_EQ(TurnAngleXY(0, 0, 0, 1, c.x3, c.y3), c.angle) << c.x3 << "," << c.y3;
    EXPECT_EQ(TurnAngleLatLong(0, 0, 0, 1, c.x3, c.y3), c.angle) << c.x3 << "," << c.y3;
  }
  EXPECT_EQ(TurnAngleLatLong(0, 0, 0, 0, 1, 1), 0);  // coincident points
  // BearingXY counts counter-clockwise from the x axis, so west is 180 and south is 270.
  EXPECT_EQ(BearingXY(-1, 0), 180);
  EXPECT_EQ(BearingXY(0, -1), 270);
}

// A slight bend to the right is 359.7 degrees before rounding: it must come back as 0, never 360,
// while 359.4 stays 359.
TEST(GeodesyTest, TurnAnglesThatRoundToAFullCircleAreStraight) {
  struct Case {
    double y3;
    int32_t angle;
  } cases[] = {{-0.005, 0}, {0.005, 0}, {-0.0105, 359}, {0.0105, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(TurnAngleXY(0, 0, 1, 0, 2, c.y3), c.angle) << c.y3;
    EXPECT_EQ(TurnAngleLatLong(0, 0, 1, 0, 2, c.y3), c.angle) << c.y3;
  }
}

TEST(GeodesyTest, AirDistancesAndRangeChecks) {
  TKVnetBase net;
  const double oneDegree = kEarthRadiusKm * kPi / 180;
  EXPECT_NEAR(net.AirDistance(0, 0, 0, 1), oneDegree, 1e-9);
  // A latitude beyond 90 or a longitude beyond 180 returns -30 instead of a distance.
  EXPECT_EQ(net.AirDistance(0, 90.0000001, 0, 0), -30.0);
  EXPECT_EQ(net.AirDistance(181, 0, 0, 0), -30.0);
  net.SetUnits(Miles);
  EXPECT_NEAR(net.AirDistance(0, 0, 0, 1), oneDegree / 1.609344, 1e-4);
  EXPECT_NEAR(net.MeridianDistance(10, 11), oneDegree / 1.609344, 1e-4);
  net.SetUnits(Km);
  net.SetCoord(XYm);
  // Planar input is metres and output is km: the 3000-4000 right triangle gives 5.
  EXPECT_NEAR(net.AirDistance(0, 0, 3000, 4000), 5.0, 1e-6);
  EXPECT_NEAR(net.ParallelDistance(0, 3000, 45), 3.0, 1e-6);
  // Asking for the distance between nodes on a net that was never loaded returns -10.
  EXPECT_EQ(net.AirDistNode(1, 2), -10.0);
}

TEST(GeodesyTest, LowerBoundsNeverExceedTheAirDistance) {
  TKVnetBase net;
  // Over 200 point pairs, neither the meridian distance nor the parallel distance taken at the
  // larger absolute latitude may exceed AirDistance.
  for (int i = 0; i < 200; ++i) {
    const double x1 = -117 + i * 0.1, y1 = 14 + (i % 17) * 0.5, x2 = -90 - i * 0.05, y2 = 32 - (i % 11);
    const double d = net.AirDistance(x1, y1, x2, y2);
    EXPECT_LE(net.MeridianDistance(y1, y2), d + 1e-9);
    EXPECT_LE(net.ParallelDistance(x1, x2, std::max(std::abs(y1), std::abs(y2))), d + 1e-9);
  }
}

TEST(GeodesyTest, ProjectionOnAPlanarSegment) {
  TKVnetBase net;
  net.SetCoord(XYm);
  double dist, seglen, along, xp, yp;
  int32_t side;
  // On the segment (0,0)-(10,0), the point (4,3) lies 4 along and 3 away, with side 1 for left of
  // the direction of travel; side 0 is the right, as for (-3,-4). Past B, (13,4) projects onto B
  // with along equal to the length 10.
  net.ProjectPointOnPolyline(0, 0, 10, 0, 4, 3, dist, seglen, along, side, xp, yp);
  EXPECT_EQ(dist, 3);
  EXPECT_EQ(seglen, 10);
  EXPECT_EQ(along, 4);
  EXPECT_EQ(side, 1);
  EXPECT_EQ(xp, 4);
  net.ProjectPointOnPolyline(0, 0, 10, 0, -3, -4, dist, seglen, along, side, xp, yp);
  EXPECT_EQ(dist, 5);  // obtuse at A: the foot is A
  EXPECT_EQ(along, 0);
  EXPECT_EQ(side, 0);
  net.ProjectPointOnPolyline(0, 0, 10, 0, 0, 5, dist, seglen, along, side, xp, yp);
  EXPECT_EQ(dist, 5);  // perpendicular at A takes the general case
  EXPECT_EQ(along, 0);
  net.ProjectPointOnPolyline(0, 0, 10, 0, 13, 4, dist, seglen, along, side, xp, yp);
  EXPECT_EQ(dist, 5);
  EXPECT_EQ(along, 10);
}

TEST(GeodesyTest, ProjectionOnTheSphereMatchesThePlaneOnShortSegments) {
  TKVnetBase net;
  double dist, seglen, along, xp, yp;
  int32_t side;
  // A segment along the equator; the point 0.001 degrees north of its middle.
  net.ProjectPointOnPolyline(0, 0, 0.01, 0, 0.004, 0.001, dist, seglen, along, side, xp, yp);
  const double km = kEarthRadiusKm * kPi / 180;
  EXPECT_NEAR(dist, 0.001 * km, 1e-6);
  EXPECT_NEAR(along, 0.004 * km, 1e-6);
  EXPECT_NEAR(seglen, 0.01 * km, 1e-9);
  EXPECT_EQ(side, 1);  // left of an eastward segment
  EXPECT_NEAR(xp, 0.004, 1e-9);
  EXPECT_NEAR(yp, 0.0, 1e-9);
  net.ProjectPointOnPolyline(0, 0, 0.01, 0, 0.004, -0.001, dist, seglen, along, side, xp, yp);
  EXPECT_EQ(side, 0);
}

// LastIndex is the index of the last point, size - 1, as in gistest::Seg.
TSegments Line(std::initializer_list<TFloatPoint> pts) {
  TSegments s;
  s.Points.assign(pts);
  s.LastIndex = static_cast<int32_t>(pts.size()) - 1;
  return s;
}

// ClipPolyline keeps the stretch between two fractions of the length, and a start fraction above
// the end fraction reverses it. On this 4-unit line, 0.75 to 0.25 gives 3, the inner vertex 2,
// then 1. Full-length cuts keep all three points, and a cut within one segment drops the vertices
// outside it.
TEST(GeodesyTest, ClipCutsAndReverses) {
  TKVnetBase net;
  net.SetCoord(XYm);
  TSegments s = Line({{0, 0}, {2, 0}, {4, 0}});
  net.ClipPolyline(s, 0.75, 0.25);
  ASSERT_EQ(s.LastIndex, 2);
  EXPECT_EQ(s.Points[0].X, 3);
  EXPECT_EQ(s.Points[1].X, 2);
  EXPECT_EQ(s.Points[2].X, 1);
  s = Line({{0, 0}, {2, 0}, {4, 0}});
  net.ClipPolyline(s, 1, 0);
  ASSERT_EQ(s.LastIndex, 2);
  EXPECT_EQ(s.Points[0].X, 4);
  EXPECT_EQ(s.Points[2].X, 0);
  s = Line({{0, 0}, {2, 0}, {4, 0}});
  net.ClipPolyline(s, 0, 1);
  EXPECT_EQ(s.Points[0].X, 0);
  EXPECT_EQ(s.LastIndex, 2);
  s = Line({{0, 0}, {2, 0}, {4, 0}});
  net.ClipPolyline(s, 0, 0.25);
  ASSERT_EQ(s.LastIndex, 1);
  EXPECT_EQ(s.Points[1].X, 1);
  s = Line({{0, 0}, {2, 0}, {4, 0}});
  net.ClipPolyline(s, 0.75, 1);
  ASSERT_EQ(s.LastIndex, 1);
  EXPECT_EQ(s.Points[0].X, 3);
  EXPECT_EQ(s.Points[1].X, 4);
  s = Line({{1, 1}, {1, 1}});  // zero length: stays inside the line
  net.ClipPolyline(s, 0.2, 0.6);
  EXPECT_EQ(s.Points[0].X, 1);
  EXPECT_EQ(s.Points[s.LastIndex].X, 1);
}

TEST(GeodesyTest, TurnMembersUseTheNodesAndTheirNearPoints) {
  tramanta::test::TempDir dir;
  TNetworkGraph g;
  // The path a, b, c goes north, then east, and link 2 bends through (0.005, 0.02). Direction1
  // uses only the node positions, while Direction2 uses each link's point nearest b, so the bend
  // changes the angle.
  const int32_t a = g.AddNode(0, 0), b = g.AddNode(0, 0.01), c = g.AddNode(0.01, 0.01);
  const TFloatPoint bend{0.005, 0.02};
  const int32_t l1 = g.AddLink(a, b, -1, 1);
  const int32_t l2 = g.AddLink(b, c, -1, 1, {&bend, 1});
  TKVnetBase net;
  TNetWriteOptions o;
  o.WriteCoord2 = true;
  ASSERT_EQ(test::WriteAndLoad(g, dir.path(), net, o), 0);
  const auto n = NetworkNodeNumbers(g);
  EXPECT_EQ(net.Direction1(n[a], n[b], n[c]), 270);
  // Leaving b toward the bend (north-east) is a right turn of about 27 degrees.
  const int32_t viaShape = net.Direction2(l1, n[b], l2);
  EXPECT_GT(viaShape, 300);
  EXPECT_LT(viaShape, 360);
  // Link 99 and node 0 are not in the network and are refused with -30.
  EXPECT_EQ(net.Direction2(l1, n[b], 99), -30);
  EXPECT_EQ(net.Direction1(n[a], 0, n[c]), -30);
  net.NWUnLoad();
  // Without coord3.bin, the reloaded net must give the same angle; once coord2.bin is gone too,
  // Direction2 returns -40, and an unloaded net returns -10.
  std::filesystem::remove(dir / "coord3.bin");
  ASSERT_EQ(net.NWLoad(), 0);
  EXPECT_EQ(net.Direction2(l1, n[b], l2), viaShape);  // same near points from coord2.bin
  std::filesystem::remove(dir / "coord2.bin");
  EXPECT_EQ(net.Direction2(l1, n[b], l2), -40);
  TKVnetBase empty;
  EXPECT_EQ(empty.Direction0(0, 0, 1, 1, 1), -10);
}

}  // namespace
}  // namespace kvnet
