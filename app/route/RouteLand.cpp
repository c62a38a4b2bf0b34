#include "app/route/RouteLand.h"

#include <algorithm>

#include "app/map/LabelBitmaps.h"

namespace RouteLand {
namespace {

// Degrees of latitude (and so at least of longitude) in the tolerance, with room to spare: no
// segment farther than this in either axis can be within it.
constexpr float kToleranceDegrees = static_cast<float>(kCoastToleranceKm / 100);

bool NearCoast(const MapFiles::ShapeRecord& r, float lon, float lat) {
  const size_t n = std::min(r.Lon.size(), r.Lat.size());
  for (size_t k = 0; k + 1 < n; ++k) {
    const float x1 = r.Lon[k], y1 = r.Lat[k], x2 = r.Lon[k + 1], y2 = r.Lat[k + 1];
    if (lat < std::min(y1, y2) - kToleranceDegrees || lat > std::max(y1, y2) + kToleranceDegrees) continue;
    float fx = 0, fy = 0;
    MapView::DistanceToSegment(lon, lat, x1, y1, x2, y2, fx, fy);
    if (MapView::GreatCircleKm(lon, lat, fx, fy) <= kCoastToleranceKm) return true;
  }
  return false;
}

QString AtSea(const QString& point) {
  return point + QStringLiteral(" est\u00e1 fuera de tierra firme (en el mar o fuera del pa\u00eds). "
                                "Elija un punto en tierra para calcular la ruta.");
}

}  // namespace

bool IsOnLand(const MapView::MapState& map, float lon, float lat) {
  const auto& land = map.base.l31050;
  if (land.empty()) return true;
  for (const MapFiles::ShapeRecord& r : land)
    if (MapView::CountCrossings(lon, lat, 0, 0, r.Lon, r.Lat) % 2 == 1) return true;
  return std::any_of(land.begin(), land.end(), [&](const MapFiles::ShapeRecord& r) { return NearCoast(r, lon, lat); });
}

QString PointAtSeaMessage(const MapView::MapState& map, const TripRequest& trip) {
  // A point not set yet (longitude 0) is none of this check's business.
  auto atSea = [&](float lon, float lat) { return lon != 0 && !IsOnLand(map, lon, lat); };
  if (atSea(trip.OriginLon, trip.OriginLat)) return AtSea(QStringLiteral("El origen"));
  for (size_t k = 1; k < trip.StopPoints.size(); ++k)
    if (atSea(trip.StopPoints[k].Lon, trip.StopPoints[k].Lat))
      return AtSea(QStringLiteral("La parada %1").arg(k));
  if (atSea(trip.DestinationLon, trip.DestinationLat)) return AtSea(QStringLiteral("El destino"));
  return {};
}

}  // namespace RouteLand
