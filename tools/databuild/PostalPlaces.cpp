#include "tools/databuild/PostalPlaces.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <tuple>

#include "tools/databuild/TownRank.h"

namespace databuild {

namespace {

// ISO 3166-2 codes in GeoNames' order of the states (Ciudad de México keeps its older DIF, as
// both GeoNames and Natural Earth write it).
constexpr std::array<const char*, 33> kIso = {
    "",    "AGU", "BCN", "BCS", "CAM", "CHP", "CHH", "COA", "COL", "DIF", "DUR",
    "GUA", "GRO", "HID", "JAL", "MEX", "MIC", "MOR", "NAY", "NLE", "OAX", "PUE",
    "QUE", "ROO", "SLP", "SIN", "SON", "TAB", "TAM", "TLA", "VER", "YUC", "ZAC"};

// A point this far inside its state's outline reads that state whatever the rounding of either.
constexpr double kClearOfOutlineKm = 0.05;

struct SegmentPoint {
  LonLat at;
  double km;
};

// The point of segment ab nearest p and its distance in km, on a plane local to p.
SegmentPoint NearestOnSegment(LonLat p, LonLat a, LonLat b) {
  constexpr double kKmPerDeg = kEarthRadiusKm * kDegToRad;
  const double c = std::cos(p.lat * kDegToRad);
  const double ax = (a.lon - p.lon) * c * kKmPerDeg, ay = (a.lat - p.lat) * kKmPerDeg;
  const double bx = (b.lon - p.lon) * c * kKmPerDeg, by = (b.lat - p.lat) * kKmPerDeg;
  const double dx = bx - ax, dy = by - ay;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? -(ax * dx + ay * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return {{a.lon + t * (b.lon - a.lon), a.lat + t * (b.lat - a.lat)}, std::hypot(ax + t * dx, ay + t * dy)};
}

SegmentPoint NearestOnRings(const std::vector<Ring>& rings, LonLat p) {
  SegmentPoint best{p, std::numeric_limits<double>::max()};
  for (const Ring& r : rings)
    for (size_t i = 0; i + 1 < r.size(); ++i)
      if (const SegmentPoint s = NearestOnSegment(p, r[i], r[i + 1]); s.km < best.km) best = s;
  return best;
}

}  // namespace

int StateOfIsoCode(std::string_view code) {
  if (code.rfind("MX-", 0) == 0) code.remove_prefix(3);
  if (code == "CMX") return 9;
  for (int s = 1; s <= 32; ++s)
    if (code == kIso[static_cast<size_t>(s)]) return s;
  return 0;
}

StateOutlines::StateOutlines(const std::vector<VectorFeature>& states) : rings_(33), masks_(33) {
  for (const VectorFeature& f : states) {
    const int s = StateOfIsoCode(f.prop("iso_3166_2"));
    if (s == 0) continue;
    for (const Ring& r : f.parts) rings_[static_cast<size_t>(s)].push_back(r);
  }
  for (size_t s = 1; s < rings_.size(); ++s)
    if (!rings_[s].empty()) masks_[s] = PolygonMask(rings_[s]);
}

bool StateOutlines::has(int state) const {
  return state >= 1 && state <= 32 && !rings_[static_cast<size_t>(state)].empty();
}

double StateOutlines::kmOutside(int state, LonLat p) const {
  if (!has(state)) return std::numeric_limits<double>::max();
  const auto s = static_cast<size_t>(state);
  return masks_[s].contains(p) ? 0 : NearestOnRings(rings_[s], p).km;
}

LonLat StateOutlines::nearestPoint(int state, LonLat p) const {
  const auto s = static_cast<size_t>(state);
  return !has(state) || masks_[s].contains(p) ? p : NearestOnRings(rings_[s], p).at;
}

LonLat StateOutlines::inside(int state, LonLat p) const {
  if (!has(state)) return p;
  const auto s = static_cast<size_t>(state);
  // Tested as the program reads it, in single precision, and clear of the outline: a point on a
  // border two states share reads either of them.
  auto clearInside = [&](LonLat q) {
    q = {static_cast<float>(q.lon), static_cast<float>(q.lat)};
    return masks_[s].contains(q) && NearestOnRings(rings_[s], q).km >= kClearOfOutlineKm;
  };
  if (clearInside(p)) return p;
  const LonLat edge = NearestOnRings(rings_[s], p).at;
  // A little past the edge, the way from p first, then round it, a little farther each time.
  constexpr double kKmPerDeg = kEarthRadiusKm * kDegToRad;
  const double c = std::cos(edge.lat * kDegToRad);
  const double way = std::atan2(edge.lat - p.lat, (edge.lon - p.lon) * c);
  constexpr int kTurns = 16;
  for (double km = 2 * kClearOfOutlineKm; km <= 3.2; km *= 2)
    for (int k = 0; k < kTurns; ++k) {
      const double a = way + (k % 2 ? 1 : -1) * ((k + 1) / 2) * (2 * std::numbers::pi / kTurns);
      const LonLat q{edge.lon + km * std::cos(a) / (kKmPerDeg * c), edge.lat + km * std::sin(a) / kKmPerDeg};
      if (clearInside(q)) return q;
    }
  return p;
}

namespace {

// The keys a row's name may be found under: exactly, the name as written and the names in and
// before its parentheses ("Tlaxcala (Tlaxcala de Xicotencatl)"); with leadingWords, also their
// leading words, since a seat is often called by the municipality's short name ("Pachuca" for
// Pachuca de Soto). A leading word too short to name a place on its own ("San" of San Blas) is no
// key.
struct NameKeys {
  std::vector<std::string> exact, leading;
  NameKeys(const std::string& name, bool leadingWords) {
    std::vector<std::string> names{name};
    if (const size_t open = name.find('('); open != std::string::npos) {
      const size_t close = name.find(')', open);
      names.push_back(name.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1));
      names.push_back(name.substr(0, open));
    }
    for (const std::string& n : names) Add(exact, n);
    if (leadingWords)
      for (std::string n : names)
        for (size_t cut = n.find_last_of(" -"); cut != std::string::npos && cut > 0; cut = n.find_last_of(" -", cut - 1)) {
          n.resize(cut);
          if (NameKey(n).size() < 5) break;
          Add(leading, n);
        }
  }

 private:
  void Add(std::vector<std::string>& keys, const std::string& n) {
    std::string k = NameKey(n);
    if (k.empty() || std::find(exact.begin(), exact.end(), k) != exact.end() ||
        std::find(leading.begin(), leading.end(), k) != leading.end())
      return;
    keys.push_back(std::move(k));
  }
};

// The largest town of each name (or alternate name) by state and municipality, and by state.
class TownNames {
 public:
  TownNames(const std::vector<Town>& towns, const StateOutlines& states, double toleranceKm) {
    for (const Town& t : towns) {
      if (states.kmOutside(t.stateCode, t.pos) > toleranceKm) continue;  // only towns in their own state
      std::set<std::string> keys{NameKey(t.name)};
      // Short alternates are codes (airports, abbreviations), not names.
      for (const std::string_view other : AlternateNames(t))
        if (std::string k = NameKey(other); k.size() >= 4) keys.insert(std::move(k));
      for (const std::string& k : keys) {
        if (k.empty()) continue;
        Keep(byMunicipality_[{t.stateCode, t.municipality, k}], t);
        Keep(byState_[{t.stateCode, k}], t);
      }
    }
  }

  // In the municipality only (inOwnMunicipality), else among the towns of the state without a
  // municipality; a row without a municipality looks through the whole state.
  const Town* find(int state, const std::string& municipality, const std::vector<std::string>& keys,
                   bool inOwnMunicipality) const {
    if (inOwnMunicipality && municipality.empty()) return nullptr;
    for (const std::string& k : keys) {
      const Town* t = nullptr;
      if (municipality.empty()) {
        const auto it = byState_.find({state, k});
        if (it != byState_.end()) t = it->second;
      } else {
        const auto it = byMunicipality_.find({state, inOwnMunicipality ? municipality : std::string(), k});
        if (it != byMunicipality_.end()) t = it->second;
      }
      if (t) return t;
    }
    return nullptr;
  }

  // The largest town of that name anywhere in the state.
  const Town* inState(int state, const std::vector<std::string>& keys) const { return find(state, {}, keys, false); }

 private:
  static void Keep(const Town*& best, const Town& t) {
    if (!best || t.population > best->population) best = &t;
  }
  std::map<std::tuple<int, std::string, std::string>, const Town*> byMunicipality_;
  std::map<std::pair<int, std::string>, const Town*> byState_;
};

bool NearTown(LonLat p, const Town& t) {
  return HaversineKm(p, t.pos) <= std::max(kPostalNearTownKm, UrbanRadiusKm(t.population));
}

}  // namespace

PostalPlacement PlacePostalRows(std::vector<PostalRow>& rows, const StateOutlines& states,
                                const std::vector<Town>& towns, double toleranceKm) {
  const TownNames names(towns, states, toleranceKm);
  std::set<std::string> withCentres;                          // codes with a row given as an area's centre
  std::set<std::tuple<std::string, double, double>> centres;  // and those points
  for (const PostalRow& r : rows)
    if (r.hasPos && r.accuracy > 0 && r.accuracy < 4) {
      withCentres.insert(r.code);
      centres.insert({r.code, r.pos.lon, r.pos.lat});
    }
  std::set<std::string> codes, placed, moved, kept;
  std::vector<PostalRow> out;
  out.reserve(rows.size());
  auto keepAtEdge = [&](PostalRow& r, int state) {
    r.pos = states.nearestPoint(state, r.pos);
    moved.insert(r.code);
    kept.insert(r.code);
    out.push_back(std::move(r));
  };
  for (PostalRow& r : rows) {
    codes.insert(r.code);
    const int state = StateOfIsoCode(r.stateIso);
    if (!states.has(state)) {
      kept.insert(r.code);
      out.push_back(std::move(r));
      continue;
    }
    const double kmOutside = r.hasPos ? states.kmOutside(state, r.pos) : std::numeric_limits<double>::max();
    const bool outside = kmOutside > toleranceKm;
    // A point the source gives to a row of the code as an area's centre is no place of its own,
    // whatever the accuracy of the other rows there ("31000 San Pedro, Chihuahua").
    const bool areaCentre = (r.accuracy > 0 && r.accuracy < 4) || (r.hasPos && centres.count({r.code, r.pos.lon, r.pos.lat}));
    // A row in its state, or a little outside it (the outlines are coarse) where the source gives
    // its place or its area's centre, lies near its place; an estimated point (accuracy 1) a
    // little outside tells as little as one far off in another state.
    const bool nearItsState = kmOutside <= kPostalPlaceReachKm;
    const bool byItsPoint = !outside || (nearItsState && r.accuracy >= 3);
    // A place the source gives exactly a little outside its state lies near its edge ("87905
    // Lázaro Cárdenas, Tula" lies 9 km outside Tamaulipas'): it goes to the nearest point of its
    // state, not to a town of its municipality tens of km away.
    if (outside && r.accuracy >= 4 && !areaCentre && nearItsState) {
      keepAtEdge(r, state);
      continue;
    }
    // The row's own town (its city column, else its place), else its municipality's; a name as
    // written before the leading words of either.
    const bool hasCity = !r.town.empty();
    const NameKeys ownKeys = hasCity ? NameKeys(r.town, true) : NameKeys(r.place, false);
    const NameKeys municipalityKeys(r.municipality, true);
    const Town* town = nullptr;
    bool ownInMunicipality = false;  // the town of its city or place column, in its municipality
    for (const bool inOwnMunicipality : {true, false}) {
      for (const auto& [keys, ofOwn] : {std::pair{&ownKeys.exact, true}, std::pair{&municipalityKeys.exact, false},
                                        std::pair{&ownKeys.leading, true}, std::pair{&municipalityKeys.leading, false}}) {
        const Town* t = names.find(state, r.municipalityCode, *keys, inOwnMunicipality);
        // A town not known to lie in the row's municipality (none of Natural Earth's is) is the
        // row's own only where the row lies: away from it, it is a namesake elsewhere in the state
        // (the ejido Matamoros of Aldama and the city of Matamoros, 340 km away; "61010 La Luz,
        // Epitacio Huerta", 7.5 km outside Michoacán, went 143 km).
        if (t && ofOwn && !inOwnMunicipality && byItsPoint && !NearTown(r.pos, *t)) continue;
        if ((town = t)) {
          ownInMunicipality = ofOwn && inOwnMunicipality;
          break;
        }
      }
      if (town) break;
    }
    if (outside && !town) {
      // A town of the name elsewhere in the state may be another municipality's: for a row that
      // lies near its place it is its own only near its point ("86989 Reforma, Emiliano Zapata",
      // 4.6 km outside Tabasco, went 155 km to the namesake of another municipality). Any other
      // row has only its names to go by ("90000 Tlaxcala" lay in Mexico City, and GeoNames files
      // the city under another municipality's number).
      auto namesake = [&](const std::vector<std::string>& keys) -> const Town* {
        const Town* t = names.inState(state, keys);
        return t && (!byItsPoint || HaversineKm(r.pos, t->pos) <= kPostalPlaceReachKm) ? t : nullptr;
      };
      for (const std::vector<std::string>* keys : {&municipalityKeys.exact, &municipalityKeys.leading})
        if (!town) town = namesake(*keys);
      if (hasCity)
        for (const std::vector<std::string>* keys : {&ownKeys.exact, &ownKeys.leading})
          if (!town) town = namesake(*keys);
    }
    if (outside && !town) {
      // Without a town of its own, a row near its place still lies by its state's edge.
      if (byItsPoint) keepAtEdge(r, state);
      continue;
    }
    // A point off the town of its city or place column, in its municipality, is that town's
    // ("80000 Centro, Culiacán" lay 20 km south of the city). Beyond kPostalPlaceReachKm it is a
    // place of its own, as the city column also gives a village its municipality's city ("23039
    // La Escondida, La Paz" lies 87 km from La Paz), unless the source could place the code only
    // as an area: then such a point is a namesake of the place ("97000 La Quinta, Mérida" lay
    // 44 km from the city).
    const bool offItsTown = ownInMunicipality && !NearTown(r.pos, *town) &&
                            (withCentres.count(r.code) || HaversineKm(r.pos, town->pos) <= kPostalPlaceReachKm);
    if (town && (outside || areaCentre || offItsTown)) {
      r.pos = town->pos;
      r.hasPos = true;
      (outside ? moved : placed).insert(r.code);
    }
    kept.insert(r.code);
    out.push_back(std::move(r));
  }
  rows = std::move(out);
  return {placed.size(), moved.size(), codes.size() - kept.size()};
}

std::vector<RenderingZipCodes::ZipCodeRecord> PostalCodesInStates(const std::vector<PostalRow>& rows,
                                                                   const StateOutlines& states, double toleranceKm) {
  std::vector<RenderingZipCodes::ZipCodeRecord> records = PostalCodeRecords(rows);
  std::map<std::string, std::vector<const PostalRow*>> byCode;
  for (const PostalRow& r : rows)
    if (r.hasPos) byCode[r.code].push_back(&r);
  for (RenderingZipCodes::ZipCodeRecord& z : records) {
    const auto it = byCode.find(z.Code);
    if (it == byCode.end()) continue;
    const int state = StateOfIsoCode(it->second.front()->stateIso);
    const LonLat mean{z.Lon, z.Lat};
    const PostalRow* nearest = it->second.front();
    for (const PostalRow* r : it->second)
      if (HaversineKm(r->pos, mean) < HaversineKm(nearest->pos, mean)) nearest = r;
    // The mean of places far apart lies on none of them.
    const bool inState = !states.has(state) || states.kmOutside(state, mean) <= toleranceKm;
    const bool onItsRows = inState && HaversineKm(nearest->pos, mean) <= kPostalPlaceReachKm;
    // Rows the coarse outlines leave a little outside their state still name it where they lie.
    const LonLat at = states.inside(state, onItsRows ? mean : nearest->pos);
    z.Lon = static_cast<float>(at.lon);
    z.Lat = static_cast<float>(at.lat);
  }
  return records;
}

}  // namespace databuild
