// The map's commands that need no pointer: the key table, the satellite view's zoom level and
// address, and the map error report's address. Addresses are built from the settings and
// accepted only as http(s) addresses with a host.
#pragma once
#include <QString>
#include <cstdint>

#include "app/map/ViewTransform.h"

namespace MapCommands {

enum class Key { None, Reset, ZoomIn, ZoomOut, West, North, East, South, MenuItem };

struct KeyAction {
  Key key = Key::None;
  int menuItem = -1;  // MenuItem: the map menu's item 0 to 4
  bool operator==(const KeyAction&) const = default;
};

// The map's key table by window-system key code; the digits 1 to 5 act only while the map
// context menu is shown.
KeyAction MapKey(int keyCode, bool mapMenuShown);

// Zooms or moves the view for a view key (every other key leaves it); true when it was one.
bool ApplyViewKey(Key key, MapView::ViewTransform& v, const MapView::MapSize& map);

// The imagery zoom level 5 to 21 for a map scale.
int SatelliteZoom(double scale);

// The satellite page for the middle of the view; empty when the server address is not a web
// address.
QString SatelliteViewAddress(const QString& serverBaseUrl, const MapView::ViewTransform& v, const MapView::MapSize& map);

// The map error report page for a point; empty when the web site address is not a web address.
QString ReportErrorAddress(const QString& webSiteUrl, double lat, double lon);

}  // namespace MapCommands
