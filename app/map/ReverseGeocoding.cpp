#include "app/map/ReverseGeocoding.h"

#include <cmath>

#include "app/core/TextHelpers.h"
#include "app/map/LabelBitmaps.h"
#include "app/map/MapTiles.h"

namespace ReverseGeocoding {

using namespace MapView;

namespace {

std::string FindIn(const MapState& s, const std::vector<MapFiles::NamedShapeRecord>& layer,
                   const std::vector<TileRange>& index, float lon, float lat) {
  std::string found;
  int32_t t = TileOfPoint(s.grid, lon, lat);
  ForEachInTile(index, layer.size(), t, [&](size_t i) {
    const auto& r = layer[i];
    if (CountCrossings(lon, lat, 0, 0, r.Lon, r.Lat) % 2 == 1) {
      found = TextHelpers::Trim(TextHelpers::NormalizePlaceName(r.Name));
      return false;
    }
    return true;
  });
  return found;
}

// The town a point lies by: within a radius that grows with the town's layer (a city spreads
// farther from its dot than a village), the one nearest for its radius; "" when none.
std::string FindNearbyTown(const MapState& s, float lon, float lat, std::string& state) {
  static constexpr double kRadiusKm[4] = {8, 5, 3, 2};
  const std::vector<MapFiles::CityRecord>* layers[4] = {&s.cities.c31051, &s.cities.c31052, &s.cities.c31053,
                                                        &s.cities.c31054};
  constexpr double kKmPerDeg = 111.2;
  const double c = std::cos(lat * 3.14159265358979 / 180.0);
  double best = 1;  // distance over radius
  const MapFiles::CityRecord* found = nullptr;
  for (size_t l = 0; l < 4; ++l) {
    const double reachDeg = kRadiusKm[l] / kKmPerDeg;
    for (const MapFiles::CityRecord& t : *layers[l]) {
      if (std::fabs(t.Lat - lat) > reachDeg) continue;
      const double dx = (t.Lon - lon) * c * kKmPerDeg, dy = (t.Lat - lat) * kKmPerDeg;
      const double ratio = std::sqrt(dx * dx + dy * dy) / kRadiusKm[l];
      if (ratio < best) best = ratio, found = &t;
    }
  }
  if (!found) return {};
  state = TextHelpers::Trim(TextHelpers::NormalizePlaceName(found->State));
  return TextHelpers::Trim(TextHelpers::NormalizePlaceName(found->Name));
}

}  // namespace

std::string FindState(const MapState& s, float lon, float lat) { return FindIn(s, s.base.l31065, s.base.t31165, lon, lat); }
std::string FindMunicipality(const MapState& s, float lon, float lat) {
  return FindIn(s, s.base.l31055, s.base.t31155, lon, lat);
}
std::string FindUrbanArea(const MapState& s, float lon, float lat) {
  return FindIn(s, s.base.l31056, s.base.t31156, lon, lat);
}

std::string DescribePlace(const MapState& s, float lon, float lat) {
  std::string u = FindUrbanArea(s, lon, lat);
  std::string m = FindMunicipality(s, lon, lat);
  std::string st = FindState(s, lon, lat);
  if (!u.empty()) {
    if ((st == "Edo. De Mexico" || st == "DF") && u == "Mexico") return "Ciudad de Mexico  (" + m + ")";
    if (st == "Jalisco" && u == "Guadalajara" && m != u) return "Guadalajara (" + m + "), " + st;
    if (st == "Nuevo Leon" && u == "Monterrey" && m != u) return "Monterrey (" + m + "), " + st;
    return st.empty() ? u : u + ", " + st;
  }
  // Without an urban area a point a few km from a town takes that town's name.
  std::string townState;
  if (const std::string t = FindNearbyTown(s, lon, lat, townState); !t.empty()) {
    const std::string& in = st.empty() ? townState : st;
    return in.empty() ? t : t + ", " + in;
  }
  if (!m.empty()) return st.empty() ? "Municipio de " + m : "Municipio de " + m + ", " + st;
  return st;
}

bool IsViewAllLand(const MapState& s, const PictureBox& target) {
  const auto& land = s.base.l31064;
  if (land.empty()) return false;
  double W = target.Width(), H = target.Height();
  const double px[4][2] = {{-100, -100}, {W + 100, -100}, {W - 100, H - 100}, {-100, H - 100}};
  double lon[4], lat[4];
  for (int i = 0; i < 4; ++i) {
    lon[i] = MapXToLon(s.view, px[i][0]);
    lat[i] = MapYToLat(s.view, px[i][1]);
  }
  for (int i = 0; i < 4; ++i) {
    int total = 0;
    for (const auto& r : land) total += CountCrossings(lon[i], lat[i], 0, 0, r.Lon, r.Lat);
    if (total % 2 == 0) return false;
  }
  for (int i = 0; i < 4; ++i) {
    int j = (i + 1) % 4;
    for (const auto& r : land)
      for (size_t k = 0; k + 1 < std::min(r.Lon.size(), r.Lat.size()); ++k)
        if (SegmentsIntersect(float(lon[i]), float(lat[i]), float(lon[j]), float(lat[j]), r.Lon[k], r.Lat[k],
                              r.Lon[k + 1], r.Lat[k + 1]))
          return false;
  }
  return true;
}

}  // namespace ReverseGeocoding
