// The main window's map: the visible picture ("Map") over the map's back buffer (Map2). The
// paint composes the back buffer and the overlays into the visible picture; a resize lays the
// buffers out at the new size and keeps the last drawing until the next paint.
#pragma once
#include <QWidget>
#include <functional>
#include <memory>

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

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  MapView::MapState& state_;
  std::unique_ptr<platform::gdi::PictureBox> visible_;
  bool zoomed_ = false;
};
