#include "tools/databuild/PostalPlaces.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>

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

PostalPlacement PlacePostalRows(std::vector<PostalRow>& rows, const StateOutlines& states,
                                const std::vector<Town>& towns, double toleranceKm) {
  // The largest town of each name in each state, if it lies in its state itself.
  std::map<std::pair<int, std::string>, const Town*> byName;
  for (const Town& t : towns) {
    if (states.kmOutside(t.stateCode, t.pos) > toleranceKm) continue;
    const Town*& best = byName[{t.stateCode, NameKey(t.name)}];
    if (!best || t.population > best->population) best = &t;
  }
  auto exactly = [&](int state, const std::string& name) -> const Town* {
    const auto it = byName.find({state, NameKey(name)});
    return it == byName.end() ? nullptr : it->second;
  };
  // The name as written, else its leading words: a seat is often called by the municipality's
  // short name ("Pachuca" for Pachuca de Soto, "Tuxtla" for Tuxtla Gutiérrez).
  auto townOf = [&](int state, std::string name) -> const Town* {
    if (name.empty()) return nullptr;
    if (const Town* t = exactly(state, name)) return t;
    for (size_t cut = name.rfind(' '); cut != std::string::npos && cut > 0; cut = name.rfind(' ', cut - 1)) {
      name.resize(cut);
      if (NameKey(name).size() < 5) break;
      if (const Town* t = exactly(state, name)) return t;
    }
    return nullptr;
  };

  std::set<std::string> codes, moved, kept;
  std::vector<PostalRow> out;
  out.reserve(rows.size());
  for (PostalRow& r : rows) {
    codes.insert(r.code);
    const int state = StateOfIsoCode(r.stateIso);
    if (!states.has(state) || (r.hasPos && states.kmOutside(state, r.pos) <= toleranceKm)) {
      kept.insert(r.code);
      out.push_back(std::move(r));
      continue;
    }
    const Town* t = townOf(state, r.municipality);
    if (!t) t = townOf(state, r.town);
    if (!t) continue;
    r.pos = t->pos;
    r.hasPos = true;
    moved.insert(r.code);
    kept.insert(r.code);
    out.push_back(std::move(r));
  }
  rows = std::move(out);
  return {moved.size(), codes.size() - kept.size()};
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
