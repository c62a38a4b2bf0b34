// The gesture machine driven by synthetic events against a host that records what it is asked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/map/interaction/MapGestures.h"

using namespace MapGestures;

namespace {

struct FakeHost : Host {
  bool closeRoad = false;
  // Objects at fixed map points, hit within 100 twips.
  int32_t placeX = -99999, placeY = -99999;
  int32_t routeX = -99999, routeY = -99999;
  int32_t routePoint = 0;
  // How far from the route point its marker reaches (the pin's head stands above the point).
  int32_t routeReach = 100;
  bool confirm = true;
  // The hover moves the point by this much (as onto a road's foot point).
  int32_t snapY = 0;
  std::vector<std::string> calls;
  double panX = 0, panY = 0;

  static bool Near(int32_t x, int32_t y, int32_t ox, int32_t oy) { return std::abs(x - ox) < 100 && std::abs(y - oy) < 100; }
  void Log(const std::string& s) { calls.push_back(s); }
  static std::string P(double x, double y) { return std::to_string(static_cast<long>(x)) + "," + std::to_string(static_cast<long>(y)); }

  bool CloseRoadMode() override { return closeRoad; }
  bool Hover(int32_t& x, int32_t& y) override {
    Log("Hover " + P(x, y));
    if (Near(x, y, placeX, placeY) || NearRoute(x, y)) return true;
    y += snapY;
    return false;
  }
  void HoverClosedRoad(int32_t& x, int32_t& y) override { Log("HoverClosedRoad " + P(x, y)); }
  int32_t DraggablePlaceAt(int32_t x, int32_t y) override { return Near(x, y, placeX, placeY) ? 3 : -1; }
  bool NearRoute(int32_t x, int32_t y) const { return std::abs(x - routeX) < routeReach && std::abs(y - routeY) < routeReach; }
  int32_t RoutePointAt(int32_t& x, int32_t& y) override {
    if (!NearRoute(x, y)) return -1;
    x = routeX;
    y = routeY;
    return routePoint;
  }
  void HideMarkerAndMenus() override { Log("HideMarkerAndMenus"); }
  void ClearHover() override { Log("ClearHover"); }
  void PaintMap() override { Log("PaintMap"); }
  void PaintInfo() override { Log("PaintInfo"); }
  void FocusMap() override { Log("FocusMap"); }
  void ShowPanPreview(double dx, double dy) override { Log("Preview " + P(dx, dy)); }
  void Pan(double dx, double dy) override {
    panX += dx;
    panY += dy;
    Log("Pan " + P(dx, dy));
  }
  void SetMoveCursor(bool move) override { Log(move ? "MoveCursor" : "NormalCursor"); }
  void BlankPlace(int32_t p) override { Log("BlankPlace " + std::to_string(p)); }
  void DrawDropMark(double x, double y) override { Log("DropMark " + P(x, y)); }
  bool ConfirmRelocate() override {
    Log("Confirm");
    return confirm;
  }
  void MovePlace(int32_t p, double x, double y) override { Log("MovePlace " + std::to_string(p) + " " + P(x, y)); }
  void MoveRoutePoint(int32_t r, int32_t x, int32_t y) override { Log("MoveRoutePoint " + std::to_string(r) + " " + P(x, y)); }
  void ToggleClosure(double x, double y) override { Log("ToggleClosure " + P(x, y)); }
  void LeaveCloseRoadMode() override { Log("LeaveCloseRoadMode"); }
  void OpenMapMenu(double x, double y) override { Log("OpenMapMenu " + P(x, y)); }

  bool Called(const std::string& s) const { return std::find(calls.begin(), calls.end(), s) != calls.end(); }
};

}  // namespace

TEST(MapGestures, MovesShortOfThirtyTwipsAreIgnored) {
  FakeHost h;
  Machine m(h);
  m.LastMouseX = 1000;
  m.LastMouseY = 1000;
  m.MouseMove(1029, 971);
  EXPECT_TRUE(h.calls.empty());
  EXPECT_EQ(m.LastMouseX, 1000);
  m.MouseMove(1030, 1000);  // 30 in one axis counts
  EXPECT_EQ(h.calls, (std::vector<std::string>{"HideMarkerAndMenus", "Hover 1030,1000"}));
  EXPECT_EQ(m.LastMouseX, 1030);
  // Half-twips round to even.
  m.MouseMove(1100.5, 1000);
  EXPECT_EQ(m.LastMouseX, 1100);
}

TEST(MapGestures, PanFollowsThePointerFromThePressNotFromTheSnappedPoint) {
  FakeHost h;
  h.snapY = 90;  // the hover moves the remembered point onto a road 90 twips below
  Machine m(h);
  m.MouseMove(2000, 2000);
  EXPECT_EQ(m.LastMouseY, 2090);
  h.calls.clear();
  m.MouseDown(kLeft, 2000, 2000);
  EXPECT_TRUE(m.Panning());
  m.MouseMove(2000, 2000);  // no travel yet: nothing drawn
  EXPECT_EQ(h.calls, (std::vector<std::string>{"FocusMap"}));
  m.MouseMove(2010, 2005);  // a pan preview follows every move, even short ones
  EXPECT_TRUE(h.Called("Preview 10,5"));
  m.MouseMove(2500, 2000);
  EXPECT_TRUE(h.Called("Preview 500,0"));
  EXPECT_EQ(m.DragPreviewShown, 1);
  m.MouseUp(kLeft, 2500, 2000);
  // Only horizontal travel: OffsetX alone moves, by the pointer's own travel.
  EXPECT_EQ(h.panX, 500);
  EXPECT_EQ(h.panY, 0);
  EXPECT_EQ(h.calls.back(), "PaintMap");
  EXPECT_EQ(m.DragPreviewShown, 0);
  EXPECT_FALSE(m.Panning());
}

TEST(MapGestures, PanDroppedWhereItStartedOrOutsideTheMap) {
  FakeHost h;
  Machine m(h);
  m.MouseDown(kLeft, 3000, 3000);
  m.MouseUp(kLeft, 3000, 3000);
  EXPECT_EQ(h.calls, (std::vector<std::string>{"Pan 0,0"}));  // nothing painted

  h.calls.clear();
  m.MouseDown(kLeft, 3000, 3000);
  m.MouseMove(3400, 3000);
  m.MouseUp(kLeft, 9000, 3000, false);
  EXPECT_EQ(h.panX, 0);  // not applied
  EXPECT_EQ(m.DragPreviewShown, 1);
  h.calls.clear();
  m.MouseMove(3500, 3000);  // the next accepted move repaints and does nothing else
  EXPECT_EQ(h.calls, (std::vector<std::string>{"PaintMap"}));
  EXPECT_EQ(m.DragPreviewShown, 0);
}

TEST(MapGestures, DraggingAPlaceAndDroppingIt) {
  FakeHost h;
  h.placeX = 4000;
  h.placeY = 4000;
  Machine m(h);
  m.MouseMove(4020, 4010);
  EXPECT_EQ(m.dragMode, DragMode::Manual);
  m.MouseDown(kLeft, 4020, 4010);
  EXPECT_FALSE(m.Panning());
  EXPECT_EQ(m.DraggedPlace, 3);
  EXPECT_TRUE(h.Called("BlankPlace 3"));
  EXPECT_TRUE(h.Called("MoveCursor"));
  // While dragging, moves do not hover and a right release leaves the drag in progress.
  h.calls.clear();
  m.MouseMove(5000, 5000);
  EXPECT_EQ(h.calls, (std::vector<std::string>{"HideMarkerAndMenus"}));
  m.MouseUp(kRight, 5000, 5000);
  EXPECT_EQ(m.DraggedPlace, 3);
  h.calls.clear();
  m.MouseUp(kLeft, 5000, 5000);
  EXPECT_EQ(h.calls, (std::vector<std::string>{"NormalCursor", "DropMark 4995,4940", "Confirm", "MovePlace 3 4995,4940",
                                               "PaintInfo"}));
  EXPECT_EQ(m.DraggedPlace, kNone);
  EXPECT_EQ(m.dragMode, DragMode::Automatic);

  // Answered No: the place stays and the drop mark is painted over.
  h.confirm = false;
  m.LastMouseX = m.LastMouseY = 0;
  m.MouseMove(4000, 4000);
  m.MouseDown(kLeft, 4000, 4000);
  h.calls.clear();
  m.MouseUp(kLeft, 6000, 6000);
  EXPECT_EQ(h.calls, (std::vector<std::string>{"NormalCursor", "DropMark 5995,5940", "Confirm", "PaintInfo"}));
  EXPECT_EQ(m.DraggedPlace, kNone);
}

TEST(MapGestures, DraggingARoutePointDropsItRightOfTheRelease) {
  FakeHost h;
  h.routeX = 7000;
  h.routeY = 7000;
  h.routePoint = -2;
  Machine m(h);
  m.MouseMove(7050, 7050);
  m.MouseDown(kLeft, 7050, 7050);
  EXPECT_EQ(m.DraggedRoutePoint, -2);
  EXPECT_EQ(m.LastMouseX, 7000);  // moved onto the route point
  h.calls.clear();
  m.MouseUp(kLeft, 8000.5, 8000);
  EXPECT_EQ(h.calls, (std::vector<std::string>{"NormalCursor", "MoveRoutePoint -2 8020,8000"}));
  EXPECT_EQ(m.DraggedRoutePoint, kNone);
}

// Grabbed by its marker 350 twips above the point, the point moves by the pointer's travel: a
// click on the marker leaves it where it stood (bar the 20 twips every drop adds).
TEST(MapGestures, ARoutePointGrabbedByItsMarkerMovesByThePointersTravel) {
  FakeHost h;
  h.routeX = 7000;
  h.routeY = 7000;
  h.routeReach = 600;
  h.routePoint = 0;
  Machine m(h);
  m.MouseMove(7000, 6650);
  EXPECT_EQ(m.dragMode, DragMode::Manual);
  m.MouseDown(kLeft, 7000, 6650);
  ASSERT_EQ(m.DraggedRoutePoint, 0);
  EXPECT_FALSE(m.Panning());
  h.calls.clear();
  m.MouseUp(kLeft, 7000, 6650);
  EXPECT_EQ(h.calls, (std::vector<std::string>{"NormalCursor", "MoveRoutePoint 0 7020,7000"}));

  m.MouseMove(7000, 6700);
  m.MouseDown(kLeft, 7010, 6700);
  h.calls.clear();
  m.MouseMove(7600, 7000);
  m.MouseUp(kLeft, 8010, 7700);
  EXPECT_TRUE(h.Called("MoveRoutePoint 0 8020,8000"));
  // Grabbed at the point again, the drop is the release's, as before.
  m.MouseMove(7050, 7050);
  m.MouseDown(kLeft, 7050, 7050);
  h.calls.clear();
  m.MouseUp(kLeft, 9000, 9000);
  EXPECT_TRUE(h.Called("MoveRoutePoint 0 9020,9000"));
}

TEST(MapGestures, EscAbandonsAnObjectDrag) {
  FakeHost h;
  h.placeX = h.placeY = 4000;
  Machine m(h);
  m.MouseMove(4000, 4000);
  m.MouseDown(kLeft, 4000, 4000);
  m.Escape();
  EXPECT_EQ(m.DraggedPlace, kNone);
  EXPECT_EQ(m.dragMode, DragMode::Automatic);
  h.calls.clear();
  m.MouseUp(kLeft, 6000, 6000);  // the release moves nothing
  EXPECT_TRUE(h.calls.empty());
  m.MouseDown(kLeft, 6000, 6000);  // the next press pans
  EXPECT_TRUE(m.Panning());
}

TEST(MapGestures, RightReleaseOpensTheMenuOrLeavesCloseRoadMode) {
  FakeHost h;
  Machine m(h);
  m.MouseUp(kRight, 1234, 567);
  EXPECT_EQ(h.calls, (std::vector<std::string>{"OpenMapMenu 1234,567"}));

  h.closeRoad = true;
  h.calls.clear();
  m.MouseMove(3000, 3000);
  EXPECT_EQ(h.calls, (std::vector<std::string>{"HideMarkerAndMenus", "HoverClosedRoad 3000,3000"}));
  h.calls.clear();
  // A left press toggles the closure at the press point itself and does not pan.
  m.MouseDown(kLeft, 3010, 2990);
  EXPECT_EQ(h.calls, (std::vector<std::string>{"ToggleClosure 3010,2990"}));
  EXPECT_FALSE(m.Panning());
  h.calls.clear();
  m.MouseUp(kRight, 3010, 2990);
  EXPECT_EQ(h.calls, (std::vector<std::string>{"NormalCursor", "LeaveCloseRoadMode", "PaintInfo"}));
}
