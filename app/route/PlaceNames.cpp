/*
 * Binds the three place lookups to one map's reverse geocoding. The map is captured by pointer, so
 * it must outlive the lookups.
 */
#include "app/route/PlaceNames.h"

#include "app/map/ReverseGeocoding.h"

PlaceNames MapPlaceNames(const MapView::MapState& map) {
  const MapView::MapState* m = &map;
  return {[m](float lon, float lat) { return ReverseGeocoding::FindState(*m, lon, lat); },
          [m](float lon, float lat) { return ReverseGeocoding::FindUrbanArea(*m, lon, lat); },
          [m](float lon, float lat) { return ReverseGeocoding::DescribePlace(*m, lon, lat); }};
}
