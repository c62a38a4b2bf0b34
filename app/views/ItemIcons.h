// The pictures of the twelve itinerary item types (0 on route to 11 rest stop), drawn by code:
// the itinerary window, the item detail and the PDF itinerary section use the same ones.
#pragma once
#include <QImage>

namespace ItemIcons {

inline constexpr int kItemTypes = 12;

// The picture of an item type, size x size pixels (an unknown type draws as type 0).
QImage ItemTypeIcon(int type, int size = 32);

}  // namespace ItemIcons
