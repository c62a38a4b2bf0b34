// What the map shows over its picture while the user works on it: the hover marker (ShpSel), the
// map context menu box (PictureBox(3)) and the pan preview. Positions and sizes are map twips.
#pragma once
#include <QFrame>
#include <QImage>
#include <array>
#include <functional>

#include "app/map/interaction/MapHitCascades.h"
#include "platform/gdi/PictureBox.h"

namespace platform::ui {
class ClickableLabel;
}

namespace MapOverlays {

// The last painted map shown shifted by (dx, dy) twips over the land colour.
void DrawPanPreview(platform::gdi::PictureBox& visible, const QImage& backBuffer, double dx, double dy);

// The hover marker: a filled circle with a dark grey border.
class HoverMarker : public QWidget {
 public:
  explicit HoverMarker(QWidget* parent);
  // Shown as the marker says (or hidden); twips to pixels by twipsPerPixel.
  void Apply(const MapHitCascades::Marker& m, int twipsPerPixel);
  const MapHitCascades::Marker& Current() const { return marker_; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  MapHitCascades::Marker marker_;
};

// The map context menu: items 0 to 4 act on the remembered point, item 5 reports a map error.
class MapMenuBox : public QFrame {
 public:
  explicit MapMenuBox(QWidget* parent);
  // Captions as the menu opens: item 4's and whether item 3 can be chosen.
  void Prepare(const MapHitCascades::MapMenu& m);
  // Shown with its top-left corner at this map point (twips), moved in as far as it must to lie
  // whole inside the map.
  void ShowAt(double x, double y, int twipsPerPixel);
  // The item under the pointer takes the highlight colour.
  void ItemMouseMove(int index);
  // The pointer over the box between items.
  void BoxMouseMove();

  std::array<platform::ui::ClickableLabel*, 6> MenuRight{};
  // A left click released on an item that can be chosen.
  std::function<void(int index)> clicked;
  // The map takes the focus back so that the keys 1 to 5 reach it.
  std::function<void()> focusMap;

 protected:
  // The box's and its items' pointer events end here: none reaches the map beneath.
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  void SetColour(int index, QColor c);
  int ItemIndex(const QObject* o) const;
};

}  // namespace MapOverlays
