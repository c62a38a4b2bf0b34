/*
 * Checks the trip's points against land with ReverseGeocoding::IsOnLand and builds the message
 * naming the first point found at sea.
 */
#include "app/route/RouteLand.h"

#include "app/map/ReverseGeocoding.h"

namespace RouteLand {
namespace {

QString AtSea(const QString& point) {
  return point + QStringLiteral(" est\u00e1 fuera de tierra firme (en el mar o fuera del pa\u00eds). "
                                "Elija un punto en tierra para calcular la ruta.");
}

}  // namespace

QString PointAtSeaMessage(const MapView::MapState& map, const TripRequest& trip) {
  // A point not set yet (longitude 0) is none of this check's business.
  auto atSea = [&](float lon, float lat) { return lon != 0 && !ReverseGeocoding::IsOnLand(map, lon, lat); };
  if (atSea(trip.OriginLon, trip.OriginLat)) return AtSea(QStringLiteral("El origen"));
  // Stops start at index 1, and the message numbers each stop by its index, so StopPoints[2] is
  // reported as stop 2.
  for (size_t k = 1; k < trip.StopPoints.size(); ++k)
    if (atSea(trip.StopPoints[k].Lon, trip.StopPoints[k].Lat))
      return AtSea(QStringLiteral("La parada %1").arg(k));
  if (atSea(trip.DestinationLon, trip.DestinationLat)) return AtSea(QStringLiteral("El destino"));
  return {};
}

}  // namespace RouteLand
