// The main window's map picture: shows the map's back buffer and keeps it the size of the
// visible area. Mouse, keys and menus on the map come with the rest of the main window.
#pragma once
#include <QWidget>

namespace MapView {
struct MapState;
}

class MapPicture : public QWidget {
  Q_OBJECT
 public:
  MapPicture(MapView::MapState& state, QWidget* parent = nullptr);

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  MapView::MapState& state_;
  bool zoomed_ = false;
};
