#include "app/map/interaction/MapGestures.h"

#include <cmath>

#include "app/map/ViewTransform.h"
#include "app/route/TripRequest.h"

namespace MapGestures {

void Machine::MouseMove(double x, double y) {
  if (panning_) {
    DragOver(x, y);
    return;
  }
  if (std::abs(LastMouseX - x) < kMoveThresholdTwips && std::abs(LastMouseY - y) < kMoveThresholdTwips) return;
  LastMouseX = MapView::CLng(x);
  LastMouseY = MapView::CLng(y);
  if (DragPreviewShown == 1) {
    // A pan dropped outside the map left its preview: the real map comes back.
    host_.PaintMap();
    DragPreviewShown = 0;
    return;
  }
  host_.HideMarkerAndMenus();
  const bool closeRoad = host_.CloseRoadMode();
  if (dragMode != DragMode::Automatic && !closeRoad) dragMode = DragMode::Automatic;
  if (DraggedPlace == kNone && DraggedRoutePoint == kNone && !closeRoad) {
    if (host_.Hover(LastMouseX, LastMouseY)) dragMode = DragMode::Manual;
  }
  if (closeRoad) host_.HoverClosedRoad(LastMouseX, LastMouseY);
}

void Machine::MouseDown(int button, double x, double y) {
  if (button != kLeft || panning_) return;
  const bool closeRoad = host_.CloseRoadMode();
  if (closeRoad) {
    // The closure is toggled where the pointer was pressed, not at the snapped point.
    host_.ToggleClosure(x, y);
    return;
  }
  if (dragMode == DragMode::Automatic) {
    // The pan follows the pointer from the press itself, so the view never jumps by the
    // distance the hover moved the remembered point.
    panning_ = true;
    panX_ = x;
    panY_ = y;
    return;
  }
  if (const int32_t p = host_.DraggablePlaceAt(LastMouseX, LastMouseY); p >= 0) {
    host_.ClearHover();
    dragMode = DragMode::Manual;
    host_.SetMoveCursor(true);
    host_.BlankPlace(p);
    DraggedPlace = p;
    return;
  }
  if (const int32_t r = host_.RoutePointAt(LastMouseX, LastMouseY); r != -1) {
    // Grabbed by its marker away from the point itself, the point moves by the pointer's travel,
    // the marker staying under the pointer; grabbed at the point, it drops at the release.
    grabDx_ = LastMouseX - x;
    grabDy_ = LastMouseY - y;
    if (std::abs(grabDx_) < kHitRadiusTwips && std::abs(grabDy_) < kHitRadiusTwips) grabDx_ = grabDy_ = 0;
    host_.ClearHover();
    dragMode = DragMode::Manual;
    host_.SetMoveCursor(true);
    DraggedRoutePoint = r;
  }
}

void Machine::DragOver(double x, double y) {
  if (x == panX_ && y == panY_) {
    host_.FocusMap();
    return;
  }
  host_.ClearHover();
  host_.ShowPanPreview(x - panX_, y - panY_);
  DragPreviewShown = 1;
}

void Machine::DragDrop(double x, double y) {
  const double dx = x - panX_, dy = y - panY_;
  host_.Pan(dx, dy);
  DragPreviewShown = 0;
  if (dx != 0 || dy != 0) host_.PaintMap();
}

void Machine::EndObjectDrag() {
  host_.SetMoveCursor(false);
  dragMode = DragMode::Automatic;
}

void Machine::MouseUp(int button, double x, double y, bool insideMap) {
  if (panning_) {
    if (button != kLeft) return;
    panning_ = false;
    if (insideMap) DragDrop(x, y);
    return;
  }
  if (button == kRight) {
    if (host_.CloseRoadMode()) {
      dragMode = DragMode::Automatic;
      DraggedPlace = kNone;
      DraggedRoutePoint = kNone;
      host_.SetMoveCursor(false);
      host_.LeaveCloseRoadMode();
      host_.PaintInfo();
    } else if (DraggedPlace == kNone && DraggedRoutePoint == kNone) {
      host_.OpenMapMenu(x, y);
    }
    // A right release during an object drag leaves the drag in progress.
    return;
  }
  if (button != kLeft) return;
  if (DraggedPlace != kNone) {
    EndObjectDrag();
    const double dropX = x - 5, dropY = y - 60;
    host_.DrawDropMark(dropX, dropY);
    const int32_t place = DraggedPlace;
    if (!host_.ConfirmRelocate()) {
      host_.PaintInfo();
      DraggedPlace = kNone;
      return;
    }
    host_.MovePlace(place, dropX, dropY);
    host_.PaintInfo();
    DraggedPlace = kNone;
  }
  if (DraggedRoutePoint != kNone) {
    EndObjectDrag();
    const int32_t which = DraggedRoutePoint;
    host_.MoveRoutePoint(which, MapView::CLng(x + grabDx_ + 20), MapView::CLng(y + grabDy_));
    DraggedRoutePoint = kNone;
  }
}

void Machine::Escape() {
  dragMode = DragMode::Automatic;
  DraggedPlace = kNone;
  DraggedRoutePoint = kNone;
  host_.SetMoveCursor(false);
}

}  // namespace MapGestures
