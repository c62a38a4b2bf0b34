#include "tools/databuild/PostalPlaces.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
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

// Distance in km from p to segment ab, on a plane local to p.
double SegmentKm(LonLat p, LonLat a, LonLat b) {
  constexpr double kKmPerDeg = kEarthRadiusKm * kDegToRad;
  const double c = std::cos(p.lat * kDegToRad);
  const double ax = (a.lon - p.lon) * c * kKmPerDeg, ay = (a.lat - p.lat) * kKmPerDeg;
  const double bx = (b.lon - p.lon) * c * kKmPerDeg, by = (b.lat - p.lat) * kKmPerDeg;
  const double dx = bx - ax, dy = by - ay;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? -(ax * dx + ay * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(ax + t * dx, ay + t * dy);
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
  if (masks_[s].contains(p)) return 0;
  double best = std::numeric_limits<double>::max();
  for (const Ring& r : rings_[s])
    for (size_t i = 0; i + 1 < r.size(); ++i) best = std::min(best, SegmentKm(p, r[i], r[i + 1]));
  return best;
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
      for (size_t at = 0; at < t.alternateNames.size();) {
        const size_t comma = std::min(t.alternateNames.find(',', at), t.alternateNames.size());
        // Short alternates are codes (airports, abbreviations), not names.
        if (std::string k = NameKey(t.alternateNames.substr(at, comma - at)); k.size() >= 4) keys.insert(std::move(k));
        at = comma + 1;
      }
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

}  // namespace

PostalPlacement PlacePostalRows(std::vector<PostalRow>& rows, const StateOutlines& states,
                                const std::vector<Town>& towns, double toleranceKm) {
  const TownNames names(towns, states, toleranceKm);
  std::set<std::string> codes, placed, moved, kept;
  std::vector<PostalRow> out;
  out.reserve(rows.size());
  for (PostalRow& r : rows) {
    codes.insert(r.code);
    const int state = StateOfIsoCode(r.stateIso);
    if (!states.has(state)) {
      kept.insert(r.code);
      out.push_back(std::move(r));
      continue;
    }
    // The row's own town (its city column, else its place), else its municipality's; a name as
    // written before the leading words of either.
    const bool hasCity = !r.town.empty();
    const NameKeys ownKeys = hasCity ? NameKeys(r.town, true) : NameKeys(r.place, false);
    const NameKeys municipalityKeys(r.municipality, true);
    const Town* town = nullptr;
    bool own = false;
    for (const bool inOwnMunicipality : {true, false}) {
      for (const auto& [keys, ofOwn] : {std::pair{&ownKeys.exact, true}, std::pair{&municipalityKeys.exact, false},
                                        std::pair{&ownKeys.leading, true}, std::pair{&municipalityKeys.leading, false}})
        if ((town = names.find(state, r.municipalityCode, *keys, inOwnMunicipality))) {
          own = ofOwn;
          break;
        }
      if (town) break;
    }
    const bool outside = !r.hasPos || states.kmOutside(state, r.pos) > toleranceKm;
    if (outside && !town) {
      for (const std::vector<std::string>* keys : {&municipalityKeys.exact, &municipalityKeys.leading})
        if (!town) town = names.inState(state, *keys);
      if (hasCity)
        for (const std::vector<std::string>* keys : {&ownKeys.exact, &ownKeys.leading})
          if (!town) town = names.inState(state, *keys);
    }
    if (outside && !town) continue;
    const bool areaCentre = r.accuracy > 0 && r.accuracy < 4;
    const bool farFromOwnTown =
        own && HaversineKm(r.pos, town->pos) > std::max(kPostalNearTownKm, UrbanRadiusKm(town->population));
    if (town && (outside || areaCentre || farFromOwnTown)) {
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
    if (!states.has(state) || states.kmOutside(state, mean) <= toleranceKm) continue;
    const PostalRow* nearest = it->second.front();
    for (const PostalRow* r : it->second)
      if (HaversineKm(r->pos, mean) < HaversineKm(nearest->pos, mean)) nearest = r;
    z.Lon = static_cast<float>(nearest->pos.lon);
    z.Lat = static_cast<float>(nearest->pos.lat);
  }
  return records;
}

}  // namespace databuild
