// The map's pointer gestures as one state machine: hovering, panning, dragging a saved place or a
// route point, and the clicks of close-road mode. Events arrive in map twips; what they change on
// the screen or in the document goes through the host, so the machine runs without a window.
#pragma once
#include <cstdint>

namespace MapGestures {

// Left and right button, as the events number them.
inline constexpr int kLeft = 1;
inline constexpr int kRight = 2;
// A pointer move counts once it is this far from the remembered point in one axis.
inline constexpr double kMoveThresholdTwips = 30;
// No place or route point is being dragged.
inline constexpr int32_t kNone = -5;

// What a left press does: pan the map (automatic) or reach the object under the pointer (manual).
enum class DragMode { Automatic, Manual };

class Host {
 public:
  virtual ~Host() = default;
  virtual bool CloseRoadMode() = 0;
  // Normal hover at the remembered point (which it may move); true over a draggable object.
  virtual bool Hover(int32_t& x, int32_t& y) = 0;
  virtual void HoverClosedRoad(int32_t& x, int32_t& y) = 0;
  // The saved place under the point that may be dragged now (places shown, positions not
  // locked), or -1.
  virtual int32_t DraggablePlaceAt(int32_t x, int32_t y) = 0;
  // The route point under the point (0 origin, -2 destination, n stop n, -1 none); on a hit the
  // point moves onto it.
  virtual int32_t RoutePointAt(int32_t& x, int32_t& y) = 0;
  virtual void HideMarkerAndMenus() = 0;
  virtual void ClearHover() = 0;  // marker hidden, tooltip cleared
  virtual void PaintMap() = 0;
  virtual void PaintInfo() = 0;
  virtual void FocusMap() = 0;
  // The last painted map shown shifted by (dx, dy) twips over the land colour.
  virtual void ShowPanPreview(double dx, double dy) = 0;
  // The view's offsets move by (dx, dy) twips.
  virtual void Pan(double dx, double dy) = 0;
  virtual void SetMoveCursor(bool move) = 0;
  // The place's dot blanked on the visible map while it is dragged.
  virtual void BlankPlace(int32_t place) = 0;
  // The red circle where a place is dropped.
  virtual void DrawDropMark(double x, double y) = 0;
  // True when the place may be moved (always, unless the user asked to confirm and said No).
  virtual bool ConfirmRelocate() = 0;
  virtual void MovePlace(int32_t place, double x, double y) = 0;
  // Moves the route point and recalculates or repaints.
  virtual void MoveRoutePoint(int32_t which, int32_t x, int32_t y) = 0;
  virtual void ToggleClosure(double x, double y) = 0;
  virtual void LeaveCloseRoadMode() = 0;
  virtual void OpenMapMenu(double x, double y) = 0;
};

class Machine {
 public:
  explicit Machine(Host& host) : host_(host) {}

  void MouseMove(double x, double y);
  void MouseDown(int button, double x, double y);
  // insideMap: the release happened over the map (a pan released elsewhere keeps its preview
  // until the next accepted move).
  void MouseUp(int button, double x, double y, bool insideMap = true);
  // Esc: any object drag is abandoned and panning restored.
  void Escape();

  bool Panning() const { return panning_; }

  // The remembered map point: the last accepted pointer position, moved by the hover onto the
  // object under it.
  int32_t LastMouseX = 0;
  int32_t LastMouseY = 0;
  uint8_t DragPreviewShown = 0;
  int32_t DraggedPlace = kNone;
  int32_t DraggedRoutePoint = kNone;
  DragMode dragMode = DragMode::Automatic;

 private:
  void DragOver(double x, double y);
  void DragDrop(double x, double y);
  void EndObjectDrag();

  Host& host_;
  bool panning_ = false;
  // Where the pan was pressed: the view follows the pointer from there.
  double panX_ = 0, panY_ = 0;
  // From the press to the dragged route point's own position, when the press was on its marker.
  double grabDx_ = 0, grabDy_ = 0;
};

}  // namespace MapGestures
