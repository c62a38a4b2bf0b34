/*
 * Reads a typed longitude and latitude, flags whether they fall within the national bounds, and
 * shows the point in a balloon on the recentred map.
 */
#include "app/places/CoordinateSearch.h"

#include <cmath>

#include "app/map/ViewTransform.h"
#include "app/places/NumberText.h"

namespace CoordinateSearch {

Coordinates ReadCoordinates(const std::string& lonText, const std::string& latText) {
  Coordinates c;
  c.Lon = PlaceText::TypedCoordinate(lonText);
  c.Lat = PlaceText::TypedCoordinate(latText);
  // Signs are forced: "99.13" gives -99.13 and a latitude "-19.4" gives 19.4.
  if (c.Lon > 0) c.Lon = -c.Lon;
  c.Lat = std::fabs(c.Lat);
  c.LonText = PlaceText::LocaleNumber(c.Lon);
  c.LatText = PlaceText::LocaleNumber(c.Lat);
  c.InTerritory = c.Lon >= -118 && c.Lon <= -85 && c.Lat >= 11 && c.Lat <= 36;
  return c;
}

void ShowCoordinates(const Coordinates& c, MapView::MapState& map, Places::PlacesHost& host) {
  host.ShowInfoBalloon(c.Lon, c.Lat, "Lon " + c.LonText, "Lat " + c.LatText);
  MapView::CenterMapAt(map.view, c.Lon, c.Lat, Places::kFoundScale, map.map);
  host.PaintMap();
}

}  // namespace CoordinateSearch
