// The main window's map: the visible picture ("Map") over the map's back buffer (Map2). The
// paint composes the back buffer and the overlays into the visible picture; a resize lays the
// buffers out at the new size and keeps the last drawing until the next paint.
#pragma once
#include <QWidget>
#include <functional>
#include <memory>

#include "app/map/ViewTransform.h"
#include "platform/gdi/PictureBox.h"

namespace MapView {
struct MapState;
}

class MapPicture : public QWidget {
  Q_OBJECT
 public:
  MapPicture(MapView::MapState& state, QWidget* parent = nullptr);
  ~MapPicture() override;

  // The visible picture, twips; the overlays are drawn into it after the back buffer is put on.
  platform::gdi::PictureBox& Picture() { return *visible_; }
  // Puts the back buffer on the visible picture (the overlays go on top afterwards) and
  // schedules the widget's repaint.
  void ShowBackBuffer();
  void Refresh();

  // Runs after every resize, once the buffers have their new size (the window's layout).
  std::function<void()> resized;
  // Runs when the back buffer put on shows another view than the one before: what was placed
  // over the old view (the hover marker) no longer lies on its object.
  std::function<void()> viewChanged;

  // The pointer over the map in map twips; buttons 1 left, 2 right. A release reports whether it
  // happened over the map.
  std::function<void(double x, double y)> mouseMove;
  std::function<void(int button, double x, double y)> mouseDown;
  std::function<void(int button, double x, double y, bool inside)> mouseUp;
  // The wheel: the buttons' flags, the distance (120 a notch, positive away from the user) and
  // the pointer in screen pixels.
  std::function<void(int32_t keys, int32_t rotation, int32_t x, int32_t y)> wheel;
  // A key by its window-system code (Esc 27, arrows 37 to 40, keypad + 107, ...); 0 for keys
  // the map has no code for.
  std::function<void(int code)> keyDown;

  // The window-system code of a key as the map's key table knows it, or 0.
  static int KeyCode(int qtKey, bool keypad);

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  MapView::MapState& state_;
  std::unique_ptr<platform::gdi::PictureBox> visible_;
  bool zoomed_ = false;
  MapView::ViewTransform shownView_;
};
