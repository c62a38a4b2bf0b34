// The route band beneath the roads and the trip markers over the map, drawn into a picture box.
#include "app/route/ui/RouteDrawing.h"

#include <gtest/gtest.h>

#include "app/map/interaction/RouteMarkers.h"
#include "tests/app/core/CoreTestSupport.h"
#include "tests/support/TestEnv.h"

using platform::gdi::PictureBox;
using platform::gdi::RGB;

namespace {

// 100 pixels per degree; longitude -104 at the left edge, latitude 24 at the top.
MapView::ViewTransform View() {
  MapView::ViewTransform v;
  v.Scale = 1500;
  v.OffsetX = 104 * 1500;
  v.OffsetY = 24 * 1500;
  return v;
}

RoutePiece Piece(std::vector<float> lons, std::vector<float> lats, double load) {
  RoutePiece p;
  p.Lons = std::move(lons);
  p.Lats = std::move(lats);
  p.Load = load;
  return p;
}

// Pixels of a colour along a vertical line through x, within the rows y0..y1.
int RunLength(PictureBox& box, int x, int y0, int y1, int32_t colour) {
  int n = 0;
  for (int y = y0; y <= y1; ++y) n += box.PixelAt(x, y) == colour;
  return n;
}

}  // namespace

TEST(RouteLine, EmptyStretchesGreenAtTheLevelAndLoadedOnesLightRedTwoPixelsNarrower) {
  coretest::QtApp();
  RouteResult r;
  r.OriginPoint = {-103.5f, 23.f};
  r.DestinationPoint = {-100.5f, 21.5f};
  r.RoutePieces = {Piece({-103.f, -102.f}, {23.f, 23.f}, 5), Piece({-102.f, -101.f}, {23.f, 23.f}, 0),
                   Piece({-101.f, -101.f}, {23.f, 21.5f}, 0)};
  PictureBox box(400, 300);
  box.Clear(RGB(255, 255, 255));
  RouteDrawing::DrawRouteLine(7, box, r, View());
  // Horizontal stretches at y = 100: loaded (x 100..200) 5 pixels, empty (200..300) 7 pixels.
  EXPECT_EQ(RunLength(box, 150, 90, 110, RouteDrawing::kLoadedColour), 5);
  EXPECT_EQ(RunLength(box, 250, 90, 110, RouteDrawing::kEmptyColour), 7);
  // The connector from the origin follows the loaded first piece, 7 pixels wide.
  EXPECT_EQ(RunLength(box, 75, 90, 110, RouteDrawing::kLoadedColour), 7);
  // The connector to the destination follows the empty last piece.
  EXPECT_EQ(RunLength(box, 325, 240, 260, RouteDrawing::kEmptyColour), 7);
  box.Image().save(QString::fromStdString((tramanta::test::TestOutputDir() / "route-line.png").string()));
}

TEST(RouteLine, ARouteWithoutLoadIsGreenEverywhere) {
  coretest::QtApp();
  RouteResult r;
  r.OriginPoint = {-103.f, 22.5f};
  r.DestinationPoint = {-100.f, 22.5f};
  r.RoutePieces = {Piece({-102.5f, -101.5f}, {22.5f, 22.5f}, 0), Piece({-101.5f, -100.5f}, {22.5f, 22.5f}, -3)};
  PictureBox box(400, 300);
  box.Clear(RGB(255, 255, 255));
  RouteDrawing::DrawRouteLine(12, box, r, View());
  for (int x : {120, 175, 250, 330}) EXPECT_EQ(RunLength(box, x, 130, 170, RouteDrawing::kEmptyColour), 12) << x;
  EXPECT_EQ(RunLength(box, 250, 130, 170, RouteDrawing::kLoadedColour), 0);
}

TEST(TripMarkers, RequestMarkersYellowResultMarkersGreenAndClosuresAsTheirIcon) {
  coretest::QtApp();
  const RouteDrawing::MarkerPictures m = RouteDrawing::MakeMarkerPictures();
  EXPECT_EQ(m.PicA[1].size(), QSize(20, 34));
  EXPECT_EQ(m.PicS[1].size(), QSize(28, 32));
  EXPECT_EQ(m.ImgPOI.size(), QSize(14, 14));
  TripRequest t;
  t.DestinationLon = -101.f;
  t.DestinationLat = 22.f;
  for (int k = 1; k <= 12; ++k) Trip::SetStop(t, {"S", -103.5f + 0.2f * k, 23.5f}, kPlacePoint);
  t.ClosurePoints.push_back({-102.f, 21.5f});
  t.ClosurePoints.push_back({0.f, 0.f});  // a removed closure draws nothing
  PictureBox box(400, 300);
  box.Clear(RGB(200, 220, 240));
  RouteDrawing::DrawTripMarkers(box, t, View(), m);
  // No origin: the stops and the destination are drawn all the same. The pin's head is yellow.
  EXPECT_EQ(box.PixelAt(293, 180), RGB(255, 237, 91));
  // The closure's icon, 100 twips up and left of the point, copied as it is.
  EXPECT_EQ(box.PixelAt(200, 245), RGB(237, 28, 36));
  // The map shows through around a marker.
  EXPECT_EQ(box.PixelAt(291, 198), RGB(200, 220, 240));
  RouteResult r;
  r.DestinationPoint = {-101.f, 22.f};
  PictureBox green(400, 300);
  green.Clear(RGB(200, 220, 240));
  RouteDrawing::DrawResultMarkers(green, r, View(), m);
  EXPECT_EQ(green.PixelAt(293, 180), RGB(151, 236, 125));
  box.Image().save(QString::fromStdString((tramanta::test::TestOutputDir() / "trip-markers.png").string()));
}

// The hit test reaches a route point from every pixel its marker paints, and from none of the
// map around it.
TEST(TripMarkers, EveryPaintedPixelOfAMarkerReachesItsPointAndNoneBesideIt) {
  coretest::QtApp();
  const RouteDrawing::MarkerPictures m = RouteDrawing::MakeMarkerPictures();
  TripRequest t;
  t.OriginLon = -103.5f, t.OriginLat = 23.f;  // pixel (50, 100)
  Trip::SetStop(t, {"P", -102.5f, 23.f}, kPlacePoint);  // (150, 100)
  t.DestinationLon = -101.5f, t.DestinationLat = 23.f;  // (250, 100)
  const int32_t land = RGB(200, 220, 240);
  PictureBox box(400, 300);
  box.Clear(land);
  RouteDrawing::DrawTripMarkers(box, t, View(), m);
  auto painted = [&](int x, int y) { return x >= 0 && y >= 0 && x < 400 && y < 300 && box.PixelAt(x, y) != land; };
  int paintedPixels = 0, missed = 0, wrong = 0, besides = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x) {
      int32_t tx = x * 15 + 7, ty = y * 15 + 7;
      const int32_t hit = RouteMarkers::MarkerAt(t, View(), tx, ty);
      if (painted(x, y)) {
        ++paintedPixels;
        const int32_t expected = x < 100 ? kHitOrigin : x < 200 ? 1 : kHitDestination;
        missed += hit == kHitNone;
        wrong += hit != kHitNone && hit != expected;
        continue;
      }
      bool near = false;  // an outline's edge pixel may be pale enough to pass for the map
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) near = near || painted(x + dx, y + dy);
      besides += !near && hit != kHitNone;
    }
  EXPECT_GT(paintedPixels, 3 * 300);
  EXPECT_EQ(missed, 0);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(besides, 0);
}
