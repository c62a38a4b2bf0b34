/*
 * Names a map point and tests points and views for land. State, municipality and urban-area
 * polygons from s.base are searched only in the point's tile, and a point lies inside a record
 * when its crossing count is odd. DescribePlace combines these three names and, without an urban
 * area, falls back to the nearest town from the RenderingCities layers. FindNearestRoad uses
 * DescribePlace for its hits. IsViewAllLand and IsOnLand read the one land layer given by Land.
 */
#include "app/map/ReverseGeocoding.h"

#include <algorithm>
#include <cmath>

#include "app/core/TextHelpers.h"
#include "app/map/LabelBitmaps.h"
#include "app/map/MapTiles.h"
#include "app/map/RenderingCities.h"

namespace ReverseGeocoding {

using namespace MapView;

namespace {

// Returns the trimmed, normalized name of the first record in the point's tile whose outline holds
// the point; returns "" when none does.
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

// Calls f(tile) for every tile of the grid that a box around the point touches; false when the
// grid is not loaded.
template <typename F>
bool ForEachTileAround(const TileGrid& g, float lon, float lat, double reachLon, double reachLat, F&& f) {
  // Tiles are numbered row by row from 1, as row × N + col + 1. With N = 10, sw = 23 and ne = 45
  // give rows 2 to 4 and columns 2 to 4, nine tiles in all.
  const int32_t sw = TileOfPoint(g, float(lon - reachLon), float(lat - reachLat));
  const int32_t ne = TileOfPoint(g, float(lon + reachLon), float(lat + reachLat));
  if (sw <= 0 || ne <= 0) return false;
  for (int32_t row = (sw - 1) / g.N; row <= (ne - 1) / g.N; ++row)
    for (int32_t col = (sw - 1) % g.N; col <= (ne - 1) % g.N; ++col) f(row * g.N + col + 1);
  return true;
}

// The town a point lies by: within its layer's naming radius, the one nearest for its radius
// among the towns of the point's state (any state when the point lies in none); "" when none.
// The tiled layers are searched only in the tiles around the point: this runs on every hover.
std::string FindNearbyTown(const MapState& s, float lon, float lat, const std::string& pointState,
                           std::string& state) {
  const std::string stateKey = pointState.empty() ? std::string() : StateKey(pointState);
  const double c = std::cos(lat * kRadiansPerDegree);
  // Only towns with a ratio below 1, inside their own layer's radius, can win. The ratio lets
  // layers compete: a town 3 km away with a 5 km radius (0.6) beats one 1.5 km away with a 2 km
  // radius (0.75).
  double best = 1;  // distance over radius
  const MapFiles::CityRecord* found = nullptr;
  for (size_t l = 0; l < MapFiles::kTownLayers.size(); ++l) {
    const double radiusKm = MapFiles::kTownLayers[l].namingRadiusKm;
    const double reachDeg = radiusKm / kKmPerDegree;
    const auto& layer = RenderingCities::TownRecords(s, l);
    const std::vector<TileRange>* index = RenderingCities::TownTiles(s, l);
    auto consider = [&](size_t i) {
      const MapFiles::CityRecord& t = layer[i];
      // A cheap latitude check runs before the great-circle distance.
      if (std::fabs(t.Lat - lat) > reachDeg) return true;
      const double ratio = GreatCircleKm(lon, lat, t.Lon, t.Lat) / radiusKm;
      if (ratio >= best) return true;
      // State keys are compared so that different spellings of one state still match.
      if (!stateKey.empty() && StateKey(t.State) != stateKey) return true;
      best = ratio, found = &t;
      return true;
    };
    // Longitude reach is widened by 1/cos(lat), at most tenfold. Without a tile index, or when a
    // corner falls outside the grid, the whole layer is scanned.
    const bool tiled = index && !index->empty() &&
                       ForEachTileAround(s.grid, lon, lat, reachDeg / std::max(c, 0.1), reachDeg,
                                         [&](int32_t tile) { ForEachInTile(*index, layer.size(), tile, consider); });
    if (!tiled)
      for (size_t i = 0; i < layer.size(); ++i) consider(i);
  }
  if (!found) return {};
  state = TextHelpers::Trim(TextHelpers::NormalizePlaceName(found->State));
  return TextHelpers::Trim(TextHelpers::NormalizePlaceName(found->Name));
}

// The one land layer both land tests read.
const std::vector<MapFiles::ShapeRecord>& Land(const MapState& s) { return s.base.l31064; }

// Degrees of latitude (and so at least of longitude) in the coast tolerance, with room to spare:
// no segment farther than this in either axis can be within it.
constexpr float kToleranceDegrees = static_cast<float>(kCoastToleranceKm / 100);

bool NearCoast(const MapFiles::ShapeRecord& r, float lon, float lat) {
  const size_t n = std::min(r.Lon.size(), r.Lat.size());
  for (size_t k = 0; k + 1 < n; ++k) {
    const float x1 = r.Lon[k], y1 = r.Lat[k], x2 = r.Lon[k + 1], y2 = r.Lat[k + 1];
    // Segments whose latitude band misses the point by more than the tolerance are skipped.
    if (lat < std::min(y1, y2) - kToleranceDegrees || lat > std::max(y1, y2) + kToleranceDegrees) continue;
    float fx = 0, fy = 0;
    // The foot is found on the segment in plain lon/lat, and the test uses its great-circle
    // distance.
    DistanceToSegment(lon, lat, x1, y1, x2, y2, fx, fy);
    if (GreatCircleKm(lon, lat, fx, fy) <= kCoastToleranceKm) return true;
  }
  return false;
}

}  // namespace

// Collapses runs of spaces and drops leading and trailing ones, then strips a long-form tail. For
// example, "VERACRUZ DE IGNACIO DE LA LLAVE" becomes "VERACRUZ"; a name equal to a tail is kept.
// Listed aliases map to one key.
std::string StateKey(std::string_view name) {
  std::string k;
  for (char ch : TextHelpers::NormalizeSearchText(name))
    if (ch != ' ' || (!k.empty() && k.back() != ' ')) k += ch;
  if (!k.empty() && k.back() == ' ') k.pop_back();
  // The official long names of a few states.
  for (std::string_view tail : {" DE ZARAGOZA", " DE OCAMPO", " DE IGNACIO DE LA LLAVE", " DE ARTEAGA"})
    if (k.size() > tail.size() && k.ends_with(tail)) k.erase(k.size() - tail.size());
  static constexpr std::pair<std::string_view, std::string_view> kSame[] = {
      {"DISTRITO FEDERAL", "CIUDAD DE MEXICO"}, {"DF", "CIUDAD DE MEXICO"},          {"D F", "CIUDAD DE MEXICO"},
      {"CDMX", "CIUDAD DE MEXICO"},             {"CD DE MEXICO", "CIUDAD DE MEXICO"}, {"MEXICO DF", "CIUDAD DE MEXICO"},
      {"EDO DE MEXICO", "MEXICO"},              {"ESTADO DE MEXICO", "MEXICO"},       {"EDO MEXICO", "MEXICO"},
  };
  for (auto [spelling, key] : kSame)
    if (k == spelling) return std::string(key);
  return k;
}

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
    // These special cases compare exact normalized names.
    if ((st == "Edo. De Mexico" || st == "DF") && u == "Mexico") return "Ciudad de Mexico  (" + m + ")";
    if (st == "Jalisco" && u == "Guadalajara" && m != u) return "Guadalajara (" + m + "), " + st;
    if (st == "Nuevo Leon" && u == "Monterrey" && m != u) return "Monterrey (" + m + "), " + st;
    return st.empty() ? u : u + ", " + st;
  }
  // Without an urban area a point a few km from a town takes that town's name.
  std::string townState;
  // The town's own state is used only when the point's state is unknown.
  if (const std::string t = FindNearbyTown(s, lon, lat, st, townState); !t.empty()) {
    const std::string& in = st.empty() ? townState : st;
    return in.empty() ? t : t + ", " + in;
  }
  if (!m.empty()) return st.empty() ? "Municipio de " + m : "Municipio de " + m + ", " + st;
  return st;
}

// Four probe points near the view's corners must each be inside land, by the parity of crossings
// summed over all land records. The edges joining them must cross no land edge, so no water
// reaches in between. An empty layer gives false.
bool IsViewAllLand(const MapState& s, const PictureBox& target) {
  const auto& land = Land(s);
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

bool IsOnLand(const MapState& s, float lon, float lat) {
  const auto& land = Land(s);
  // With no land data every point counts as land.
  if (land.empty()) return true;
  for (const MapFiles::ShapeRecord& r : land)
    if (CountCrossings(lon, lat, 0, 0, r.Lon, r.Lat) % 2 == 1) return true;
  // A point within the coast tolerance of any land edge also counts as land.
  return std::any_of(land.begin(), land.end(), [&](const MapFiles::ShapeRecord& r) { return NearCoast(r, lon, lat); });
}

}  // namespace ReverseGeocoding
