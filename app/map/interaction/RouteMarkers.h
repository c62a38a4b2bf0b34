// The route markers' shapes and where they stand on the map: one description shared by the map's
// drawing of the markers and the hit tests, so that a press anywhere on a marker the user sees
// reaches its route point, not only a press at its foot.
#pragma once
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QSize>
#include <cstdint>

#include "app/map/ViewTransform.h"
#include "app/route/TripRequest.h"

namespace RouteMarkers {

// The origin's and destination's map pin, and the stops' callout box.
enum class Kind { Pin, Callout };

// The picture's size in pixels: the pin 20 x 34, the callout 28 x 32.
QSize PictureSize(Kind k);
// The outline in the picture's pixels; a pin points at the middle of its bottom edge.
QPainterPath Shape(Kind k);
// The shape in black on white, of the picture's size, as the map draws it (outline included).
QImage Mask(Kind k);
// The picture's top-left corner in map twips when its marker stands on the map point (x, y):
// centred on the point, its bottom edge 35 twips below it.
QPointF TopLeft(Kind k, double x, double y);
// True when the map point (px, py) lies on a marker standing on (x, y): on its mask or within the
// pixel around it that the marker's smoothed outline darkens.
bool Covers(Kind k, double x, double y, double px, double py);

// The route point of the trip whose drawn marker lies under (x, y), the marker drawn last first
// (destination, stops from the last, origin); kHitNone when none. On a hit (x, y) moves onto the
// route point itself.
int32_t MarkerAt(const TripRequest& t, const MapView::ViewTransform& v, int32_t& x, int32_t& y);

}  // namespace RouteMarkers
