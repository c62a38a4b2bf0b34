#include "tools/databuild/TownRank.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>
#include <sstream>
#include <unordered_map>

#include "app/core/TextHelpers.h"
#include "platform/text/Cp1252.h"

namespace databuild {

namespace {

// Characters outside ASCII (each starts with a UTF-8 lead byte): the accents of a spelling.
size_t Accents(std::string_view s) {
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0xC0; }));
}

bool IsCapital(const Town& t) { return t.stateCapital || t.nationalCapital; }

// Standing of a GeoNames feature code: capitals, seats, places, sections of places.
int CodeStanding(const std::string& code) {
  if (code == "PPLC") return 0;
  if (code == "PPLA") return 1;
  if (code.rfind("PPLA", 0) == 0) return 2;
  if (code == "PPLX") return 4;
  return 3;
}

int LayerForPopulation(int64_t population) {
  if (population >= 300000) return 1;
  if (population >= 50000) return 2;
  if (population >= 5000) return 3;
  return 4;
}

// Natural Earth's place of each town: the one whose GeoNames id it has, else the nearest within
// 10 km; either way only when the names agree (one contains the other), as Natural Earth's ids
// and points are not always right.
std::vector<const NaturalEarthPlace*> MatchPlaces(const std::vector<Town>& towns,
                                                  const std::vector<NaturalEarthPlace>& places) {
  constexpr double kNearKm = 10;
  std::vector<const NaturalEarthPlace*> match(towns.size(), nullptr);
  std::vector<std::string> keys(towns.size());
  for (size_t i = 0; i < towns.size(); ++i) keys[i] = NameKey(towns[i].name);
  for (const NaturalEarthPlace& p : places) {
    std::vector<std::string> names;
    for (const std::string* n : {&p.name, &p.nameEs, &p.nameEn})
      if (std::string k = NameKey(*n); k.size() >= 3) names.push_back(std::move(k));
    auto agrees = [&](size_t i) {
      for (const std::string& k : names)
        if (keys[i].find(k) != std::string::npos || k.find(keys[i]) != std::string::npos) return true;
      return false;
    };
    size_t town = towns.size();
    double best = kNearKm;
    for (size_t i = 0; i < towns.size(); ++i) {
      if (std::fabs(towns[i].pos.lat - p.pos.lat) > 0.1 || std::fabs(towns[i].pos.lon - p.pos.lon) > 0.2 || !agrees(i))
        continue;
      const double d = HaversineKm(towns[i].pos, p.pos);
      if (p.geonameId > 0 && towns[i].id == p.geonameId) {
        town = i;
        break;
      }
      if (d <= best) best = d, town = i;
    }
    if (town < towns.size() && (!match[town] || p.population > match[town]->population)) match[town] = &p;
  }
  return match;
}

// The run of whole words of name whose key is key, when it is not the whole name; "" otherwise.
std::string WordsNamed(const std::string& name, const std::string& key) {
  if (key.empty()) return {};
  std::vector<size_t> starts{0};
  for (size_t i = 0; i < name.size(); ++i)
    if (name[i] == ' ') starts.push_back(i + 1);
  for (size_t a = 0; a < starts.size(); ++a)
    for (size_t b = a + 1; b <= starts.size(); ++b) {
      const size_t end = b < starts.size() ? starts[b] - 1 : name.size();
      if (a == 0 && end == name.size()) continue;
      const std::string words = name.substr(starts[a], end - starts[a]);
      if (NameKey(words) == key) return words;
    }
  return {};
}

}  // namespace

double UrbanRadiusKm(int64_t population) {
  return population >= 20000 ? 0.012 * std::sqrt(static_cast<double>(population)) : 0;
}

std::string NameKey(std::string_view name) {
  std::string key = TextHelpers::NormalizeSearchText(name);
  key.erase(std::remove(key.begin(), key.end(), ' '), key.end());
  return key;
}

namespace {

// The words of a name as the search reads them (upper case, Spanish accents dropped).
std::vector<std::string> SearchWords(std::string_view name) {
  std::vector<std::string> words;
  std::istringstream in(TextHelpers::NormalizeSearchText(name));
  for (std::string w; in >> w;) words.push_back(std::move(w));
  return words;
}

// The words that tell which place a name is: X read as J, without the generic ones.
std::set<std::string> TellingWords(std::string_view name) {
  static const std::set<std::string> kGeneric = {"DE",  "DEL",   "LA",    "LAS",   "LOS",   "EL",    "CIUDAD",
                                                 "CD",  "SAN",   "SANTA", "SANTO", "VILLA", "HEROICA"};
  std::set<std::string> out;
  for (std::string w : SearchWords(name)) {
    if (w.size() < 3 || kGeneric.count(w)) continue;
    std::replace(w.begin(), w.end(), 'X', 'J');
    out.insert(std::move(w));
  }
  return out;
}

// Spanish letters only, a capital first and small letters in it: a name as Mexico writes it,
// not a code ("TGZ") nor a romanised script ("tu si te la gu tie lei si").
bool WrittenAsAName(std::string_view name) {
  static constexpr std::u32string_view kCapitals =
      U"ABCDEFGHIJKLMNOPQRSTUVWXYZ\u00c1\u00c9\u00cd\u00d3\u00da\u00d1\u00dc";
  static constexpr std::u32string_view kSmall = U"abcdefghijklmnopqrstuvwxyz\u00e1\u00e9\u00ed\u00f3\u00fa\u00f1\u00fc";
  const std::u32string cps = platform::text::Utf8ToCodePoints(name);
  if (cps.empty() || kCapitals.find(cps.front()) == std::u32string_view::npos) return false;
  bool small = false;
  for (char32_t c : cps) {
    if (kSmall.find(c) != std::u32string_view::npos) small = true;
    else if (kCapitals.find(c) == std::u32string_view::npos && c != U' ' && c != U'-' && c != U'.') return false;
  }
  return small;
}

}  // namespace

std::vector<std::string> OtherNamesInUse(const Town& town) {
  // Words other languages put with a place's name ("Mexiko-Stadt", "Lungsod ng Puebla").
  static const std::set<std::string> kForeign = {"CITY",  "BY",      "STAD",     "STADT", "BYEN",        "LUNGSOD",
                                                 "NG",    "OPSTINA", "DAKBAYAN", "SA",    "DELEGAZIONE", "CIDADE",
                                                 "LLAQTA", "I",      "ALTEPETL"};
  const std::string own = NameKey(town.name);
  const std::set<std::string> ownWords = TellingWords(town.name);
  // The place in out of each spelling's key.
  std::unordered_map<std::string, size_t> seen;
  std::vector<std::string> out;
  for (const std::string_view name : AlternateNames(town)) {
    if (!WrittenAsAName(name)) continue;
    const std::string key = NameKey(name);
    // A part of the name ("Durango" of Victoria de Durango) already finds the town.
    if (key.empty() || own.find(key) != std::string::npos) continue;
    // The search window shows the name: of two spellings, the accented one ("Tuxtla Gutierrez,
    // Tuxtla Gutiérrez").
    if (const auto it = seen.find(key); it != seen.end()) {
      if (Accents(name) > Accents(out[it->second])) out[it->second] = name;
      continue;
    }
    // K and W are rare in Spanish: "Viktorija", "Kuliakan" are another language's spelling.
    if ((key.find('K') != std::string::npos && own.find('K') == std::string::npos) ||
        (key.find('W') != std::string::npos && own.find('W') == std::string::npos))
      continue;
    const std::vector<std::string> words = SearchWords(name);
    if (std::any_of(words.begin(), words.end(), [](const std::string& w) { return kForeign.count(w) > 0; })) continue;
    const std::set<std::string> telling = TellingWords(name);
    if (std::none_of(telling.begin(), telling.end(), [&](const std::string& w) { return ownWords.count(w) > 0; }))
      continue;
    seen.emplace(key, out.size());
    out.emplace_back(name);
  }
  return out;
}

void ApplySpanishNames(std::vector<Town>& towns, const std::vector<NaturalEarthPlace>& places) {
  const std::vector<const NaturalEarthPlace*> match = MatchPlaces(towns, places);
  for (size_t i = 0; i < towns.size(); ++i) {
    if (!match[i]) continue;
    Town& t = towns[i];
    const NaturalEarthPlace& p = *match[i];
    const std::string key = NameKey(t.name);
    // The same name with its accents (the Spanish name first).
    bool respelled = false;
    for (const std::string* other : {&p.nameEs, &p.name, &p.nameEn})
      if (!respelled && NameKey(*other) == key && Accents(*other) > Accents(t.name)) {
        t.name = *other;
        respelled = true;
      }
    if (respelled) continue;
    // The short name in use, where GeoNames has the official long one ("León de los Aldama",
    // "Santiago de Querétaro"): those of its words that Natural Earth names the place by.
    if (std::string common = WordsNamed(t.name, NameKey(p.name)); !common.empty()) {
      // The official name stays the first of those the town is known by.
      if (t.name.find(',') == std::string::npos)
        t.alternateNames = t.name + (t.alternateNames.empty() ? "" : ",") + t.alternateNames;
      t.name = std::move(common);
      continue;
    }
    // An English name: the Spanish one shares no part of it ("Mexico City", "Ciudad de México").
    // A longer official form that contains the usual name ("Puebla de Zaragoza") is not taken.
    const std::string& es = p.nameEs;
    if (es.empty() || es.rfind("Municipio", 0) == 0 || (t.name != p.name && t.name != p.nameEn)) continue;
    const std::string esKey = NameKey(es);
    if (esKey.find(key) == std::string::npos && key.find(esKey) == std::string::npos) t.name = es;
  }
}

void DropDuplicateTowns(std::vector<Town>& towns) {
  const size_t n = towns.size();
  std::unordered_map<std::string, std::vector<size_t>> byKey;
  std::vector<std::string> keys(n);
  for (size_t i = 0; i < n; ++i) {
    keys[i] = NameKey(towns[i].name);
    byKey[keys[i]].push_back(i);
  }
  std::vector<bool> keep(n, true);
  // The same name within a few kilometres: one place entered twice.
  constexpr double kSamePlaceKm = 5;
  for (size_t i = 0; i < n; ++i) {
    const std::vector<size_t>& group = byKey[keys[i]];
    if (group.front() != i) continue;
    for (size_t a = 0; a < group.size(); ++a)
      for (size_t b = a + 1; b < group.size(); ++b) {
        size_t x = group[a], y = group[b];
        if (!keep[x] || !keep[y] || HaversineKm(towns[x].pos, towns[y].pos) > kSamePlaceKm) continue;
        if (towns[y].population > towns[x].population ||
            (towns[y].population == towns[x].population && towns[y].id < towns[x].id))
          std::swap(x, y);
        Town& kept = towns[x];
        const Town& dropped = towns[y];
        if (Accents(dropped.name) > Accents(kept.name)) kept.name = dropped.name;
        if (CodeStanding(dropped.featureCode) < CodeStanding(kept.featureCode)) kept.featureCode = dropped.featureCode;
        kept.stateCapital = kept.stateCapital || dropped.stateCapital;
        kept.nationalCapital = kept.nationalCapital || dropped.nationalCapital;
        keep[y] = false;
      }
  }
  // A number glued to the name of a place nearby ("Zapopan2").
  constexpr double kNumberedKm = 30;
  for (size_t i = 0; i < n; ++i) {
    const std::string& name = towns[i].name;
    size_t stem = name.size();
    while (stem > 0 && name[stem - 1] >= '0' && name[stem - 1] <= '9') --stem;
    if (stem == name.size() || stem == 0 || name[stem - 1] == ' ') continue;
    const auto it = byKey.find(NameKey(name.substr(0, stem)));
    if (it == byKey.end()) continue;
    for (size_t j : it->second)
      if (keep[j] && HaversineKm(towns[i].pos, towns[j].pos) <= kNumberedKm) keep[i] = false;
  }
  size_t out = 0;
  for (size_t i = 0; i < n; ++i)
    if (keep[i]) {
      if (out != i) towns[out] = std::move(towns[i]);
      ++out;
    }
  towns.resize(out);
}

std::vector<TownRank> RankTowns(const std::vector<Town>& towns, const std::vector<NaturalEarthPlace>& places) {
  const size_t n = towns.size();
  std::vector<TownRank> rank(n);
  // The urban area of a town is Natural Earth's, when its box holds the town.
  std::vector<const NaturalEarthPlace*> area = MatchPlaces(towns, places);
  for (size_t i = 0; i < n; ++i) {
    if (area[i] && !area[i]->contains(towns[i].pos)) area[i] = nullptr;
    rank[i].population = std::max(towns[i].population, area[i] ? area[i]->population : 0);
  }

  // Places with an urban area, largest first.
  std::vector<size_t> cities;
  for (size_t i = 0; i < n; ++i)
    if (area[i] || UrbanRadiusKm(rank[i].population) > 0) cities.push_back(i);
  auto larger = [&](size_t a, size_t b) {
    return rank[a].population != rank[b].population ? rank[a].population > rank[b].population : towns[a].id < towns[b].id;
  };
  std::stable_sort(cities.begin(), cities.end(), larger);
  auto inside = [&](size_t city, LonLat p) {
    if (area[city]) return area[city]->contains(p);
    const double r = UrbanRadiusKm(rank[city].population);
    return std::fabs(p.lat - towns[city].pos.lat) * 111.2 <= r && HaversineKm(p, towns[city].pos) <= r;
  };
  constexpr double kSectionKm = 20;  // a GeoNames section belongs to the nearest larger place this close
  for (size_t i = 0; i < n; ++i) {
    if (IsCapital(towns[i])) continue;
    for (size_t c : cities) {
      if (!larger(c, i)) break;
      if (inside(c, towns[i].pos)) {
        rank[i].parent = static_cast<int64_t>(c);
        break;
      }
    }
    if (rank[i].parent < 0 && towns[i].featureCode == "PPLX") {
      double best = kSectionKm;
      for (size_t j = 0; j < n; ++j)
        if (larger(j, i))
          if (const double d = HaversineKm(towns[i].pos, towns[j].pos); d <= best) best = d, rank[i].parent = static_cast<int64_t>(j);
    }
  }
  // Parents are always larger, so following them ends at an independent place.
  for (size_t i = 0; i < n; ++i)
    while (rank[i].parent >= 0 && rank[static_cast<size_t>(rank[i].parent)].parent >= 0)
      rank[i].parent = rank[static_cast<size_t>(rank[i].parent)].parent;
  for (size_t i = 0; i < n; ++i) {
    const int own = IsCapital(towns[i]) ? 1 : LayerForPopulation(rank[i].population);
    rank[i].layer = rank[i].parent < 0 ? own : std::min(4, std::max(2, own + 1));
  }
  return rank;
}

bool RanksBefore(const TownRank& a, int64_t idA, const TownRank& b, int64_t idB) {
  const bool borough = a.parent >= 0, otherBorough = b.parent >= 0;
  if (borough != otherBorough) return !borough;
  if (a.population != b.population) return a.population > b.population;
  return idA < idB;
}

}  // namespace databuild
