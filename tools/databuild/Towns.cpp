/*
 * Reads Mexican towns from a tab-separated GeoNames dump or from Natural Earth's populated places,
 * and maps between state codes and state names. ReadBuildTowns chooses the source: GeoNames first,
 * then Natural Earth when that file is absent, unreadable or yields no town. Both readers keep
 * only Mexican rows and set the capital flags; the GeoNames reader then marks a capital by name
 * for each state that has none by feature code. State codes index kStates and kCapitals directly,
 * so those arrays must stay in GeoNames' admin-1 order.
 */
#include "tools/databuild/Towns.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <ostream>

#include "app/core/TextHelpers.h"
#include "tools/databuild/TownRank.h"
#include "tools/databuild/VectorReader.h"

namespace databuild {

namespace {
// The index is the state code; slot 0 is a filler so that codes 1 … 32 index directly, and it is
// never returned.
constexpr std::array<const char*, 33> kStates = {
    "",                    "Aguascalientes",  "Baja California", "Baja California Sur",
    "Campeche",            "Chiapas",         "Chihuahua",       "Coahuila",
    "Colima",              "Ciudad de México", "Durango",        "Guanajuato",
    "Guerrero",            "Hidalgo",         "Jalisco",         "México",
    "Michoacán",           "Morelos",         "Nayarit",         "Nuevo León",
    "Oaxaca",              "Puebla",          "Querétaro",       "Quintana Roo",
    "San Luis Potosí",     "Sinaloa",         "Sonora",          "Tabasco",
    "Tamaulipas",          "Tlaxcala",        "Veracruz",        "Yucatán",
    "Zacatecas"};

// State capitals by GeoNames name, for dumps where a capital lacks its PPLA code.
constexpr std::array<const char*, 33> kCapitals = {
    "",                  "Aguascalientes", "Mexicali",     "La Paz",           "Campeche",
    "Tuxtla",            "Chihuahua",      "Saltillo",     "Colima",           "Mexico City",
    "Victoria de Durango", "Guanajuato",   "Chilpancingo", "Pachuca de Soto",  "Guadalajara",
    "Toluca",            "Morelia",        "Cuernavaca",   "Tepic",            "Monterrey",
    "Oaxaca",            "Puebla",         "Santiago de Querétaro", "Chetumal", "San Luis Potosí",
    "Culiacán",          "Hermosillo",     "Villahermosa", "Ciudad Victoria",  "Tlaxcala",
    "Xalapa de Enríquez", "Mérida",        "Zacatecas"};

// Official long names and older names where the short one is in kStates.
constexpr std::pair<const char*, int> kOtherStateNames[] = {
    {"Coahuila de Zaragoza", 7}, {"Michoac\u00e1n de Ocampo", 16}, {"Veracruz de Ignacio de la Llave", 30},
    {"Distrito Federal", 9}, {"CDMX", 9}, {"Cd. de Mexico", 9}};

using TextHelpers::ParseWhole;
}  // namespace

// Each view points into town.alternateNames, so the town must outlive the result and stay
// unchanged while it is used. Only spaces are trimmed, not tabs.
std::vector<std::string_view> AlternateNames(const Town& town) {
  std::vector<std::string_view> names = TextHelpers::Split(town.alternateNames, ",");
  for (std::string_view& n : names) {
    while (!n.empty() && n.front() == ' ') n.remove_prefix(1);
    while (!n.empty() && n.back() == ' ') n.remove_suffix(1);
  }
  return names;
}

std::string StateName(int stateCode) {
  return stateCode >= 1 && stateCode <= 32 ? kStates[static_cast<size_t>(stateCode)] : "";
}

// Names are compared by NameKey, so case and accents do not matter: "MICHOACAN" gives 16. Short
// names from kStates are tried before kOtherStateNames, and an empty key gives 0 before any
// comparison.
int StateOfName(std::string_view name) {
  const std::string key = NameKey(name);
  if (key.empty()) return 0;
  for (int s = 1; s <= 32; ++s)
    if (NameKey(kStates[static_cast<size_t>(s)]) == key) return s;
  for (const auto& [n, s] : kOtherStateNames)
    if (NameKey(n) == key) return s;
  return 0;
}

// Codes outside 1 … 32 count for no state. At most eight missing names are listed: with 20 states
// missing, the message names eight, adds "and 12 more" and says the towns lie in 12 of 32.
void RequireTownsInEveryState(const std::vector<Town>& towns) {
  std::array<bool, 33> has{};
  for (const Town& t : towns)
    if (t.stateCode >= 1 && t.stateCode <= 32) has[static_cast<size_t>(t.stateCode)] = true;
  std::vector<std::string> without;
  for (int s = 1; s <= 32; ++s)
    if (!has[static_cast<size_t>(s)]) without.push_back(kStates[static_cast<size_t>(s)]);
  if (without.empty()) return;
  std::string names;
  const size_t shown = std::min<size_t>(without.size(), 8);
  for (size_t i = 0; i < shown; ++i) names += (i ? ", " : "") + without[i];
  if (without.size() > shown) names += " and " + std::to_string(without.size() - shown) + " more";
  throw InputError("the " + std::to_string(towns.size()) + (towns.size() == 1 ? " town lies" : " towns lie") +
                   " in " + std::to_string(32 - without.size()) + " of Mexico's 32 states (none in " + names +
                   "): too few to make a network of towns of the country, so no data folder is written");
}

std::vector<Town> ReadGeoNamesTowns(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw InputError("cannot open GeoNames file " + path.string());
  std::vector<Town> out;
  std::string line;
  while (std::getline(in, line)) {
    // Drops the CR of CRLF line ends, which would otherwise stay on the last field.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto f = TextHelpers::Split(line, "\t");
    // Fewer than 15 fields cannot reach population (field 14); field 8 is the country code.
    if (f.size() < 15 || f[8] != "MX") continue;
    Town t;
    // Rows whose id, latitude or longitude do not parse are skipped. Population and state code are
    // optional and stay 0 when unreadable.
    if (!ParseWhole(f[0], t.id) || !ParseWhole(f[4], t.pos.lat) || !ParseWhole(f[5], t.pos.lon)) continue;
    // The number reader takes "nan" and "inf": such a row places no town.
    if (!(std::abs(t.pos.lat) <= 90) || !(std::abs(t.pos.lon) <= 180)) continue;
    t.name = std::string(f[1]);
    t.alternateNames = std::string(f[3]);
    t.municipality = std::string(f[11]);
    ParseWhole(f[14], t.population);
    int code = 0;
    if (ParseWhole(f[10], code) && code >= 1 && code <= 32) t.stateCode = code;
    t.featureCode = std::string(f[7]);
    // A national capital (PPLC) counts as a state capital too.
    t.stateCapital = f[7] == "PPLA" || f[7] == "PPLC";
    t.nationalCapital = f[7] == "PPLC";
    // Field 15 is GeoNames' elevation and field 16 its DEM value, which is tried when field 15 is
    // empty or not a number. With 16 or fewer fields, elevation stays 0.
    if (f.size() > 16 && !ParseWhole(f[15], t.elevation)) ParseWhole(f[16], t.elevation);
    out.push_back(std::move(t));
  }
  // Towns without a state code mark slot 0, which the loop below never visits.
  std::array<bool, 33> hasCapital{};
  for (const Town& t : out)
    if (t.stateCapital) hasCapital[static_cast<size_t>(t.stateCode)] = true;
  for (int s = 1; s <= 32; ++s) {
    if (hasCapital[static_cast<size_t>(s)]) continue;
    Town* best = nullptr;
    // This is an exact byte comparison with kCapitals, so accents must match. Of several towns so
    // named in the state, the most populous wins, and the earlier one wins a tie.
    for (Town& t : out)
      if (t.stateCode == s && t.name == kCapitals[static_cast<size_t>(s)] && (!best || t.population > best->population))
        best = &t;
    if (best) best->stateCapital = true;
  }
  return out;
}

namespace {
// A missing or non-numeric property gives otherwise.
double NumberProp(const VectorFeature& f, const char* key, double otherwise) {
  double v = 0;
  const std::string s = f.prop(key);
  return ParseWhole(std::string_view(s), v) ? v : otherwise;
}
// A first point is required because both Natural Earth readers take parts[0][0] as the position.
bool Mexican(const VectorFeature& f) {
  return f.prop("ADM0_A3") == "MEX" && !f.parts.empty() && !f.parts[0].empty();
}
}  // namespace

std::vector<Town> ReadNaturalEarthTowns(const std::filesystem::path& path) {
  std::vector<Town> out;
  for (const VectorFeature& f : ReadVectorFile(path)) {
    if (!Mexican(f)) continue;
    Town t;
    t.name = f.prop("NAME");
    t.pos = f.parts[0][0];
    // A negative or missing POP_MAX gives 0.
    t.population = std::max<int64_t>(0, static_cast<int64_t>(NumberProp(f, "POP_MAX", 0)));
    t.id = std::max<int64_t>(0, static_cast<int64_t>(NumberProp(f, "GEONAMEID", 0)));
    const std::string cla = f.prop("FEATURECLA");
    t.nationalCapital = cla.find("Admin-0 capital") != std::string::npos;
    t.stateCapital = t.nationalCapital || cla.find("Admin-1 capital") != std::string::npos;
    t.stateCode = StateOfName(f.prop("ADM1NAME"));  // "Distrito Federal" for Ciudad de México
    out.push_back(std::move(t));
  }
  return out;
}

// An empty path or a missing file goes straight to Natural Earth. why stays empty only when
// GeoNames gave towns; a thrown error becomes the logged reason instead of stopping the build.
std::vector<Town> ReadBuildTowns(const std::filesystem::path& townsFile, const std::filesystem::path& nePlaces,
                                 std::ostream& log, bool* fellBack) {
  std::vector<Town> towns;
  if (!townsFile.empty() && std::filesystem::exists(townsFile)) {
    std::string why;
    try {
      towns = ReadGeoNamesTowns(townsFile);
      if (towns.empty()) {
        std::error_code ec;
        // A zero size tells an empty file from one whose rows are all skipped; a size error falls
        // into the second message.
        why = std::filesystem::file_size(townsFile, ec) == 0 && !ec ? "the file is empty"
                                                                    : "no row of it is a Mexican place in GeoNames' layout";
      }
    } catch (const std::exception& e) {
      why = e.what();
    }
    if (why.empty()) {
      log << "towns: " << towns.size() << " GeoNames places\n";
      if (fellBack) *fellBack = false;
      return towns;
    }
    log << "towns: " << townsFile.string() << " cannot be used: " << why << "\n";
  }
  // Only the Natural Earth step throws, as the build cannot go on without towns.
  if (!std::filesystem::exists(nePlaces))
    throw InputError("no towns: neither GeoNames nor Natural Earth populated places found");
  towns = ReadNaturalEarthTowns(nePlaces);
  if (towns.empty()) throw InputError("no towns: " + nePlaces.string() + " holds no Mexican place");
  log << "towns: GeoNames towns not available; using " << towns.size() << " Natural Earth populated places instead\n";
  if (fellBack) *fellBack = true;
  return towns;
}

std::vector<NaturalEarthPlace> ReadNaturalEarthPlaces(const std::filesystem::path& path) {
  std::vector<NaturalEarthPlace> out;
  for (const VectorFeature& f : ReadVectorFile(path)) {
    if (!Mexican(f)) continue;
    NaturalEarthPlace p;
    p.geonameId = std::max<int64_t>(0, static_cast<int64_t>(NumberProp(f, "GEONAMEID", 0)));
    p.name = f.prop("NAME");
    p.nameEn = f.prop("NAME_EN");
    p.nameEs = f.prop("NAME_ES");
    p.pos = f.parts[0][0];
    p.population = std::max<int64_t>(0, static_cast<int64_t>(NumberProp(f, "POP_MAX", 0)));
    // Missing box properties read as 0, which gives an empty box and so no hasBox.
    p.minLon = NumberProp(f, "MAX_BBXMIN", 0);
    p.maxLon = NumberProp(f, "MAX_BBXMAX", 0);
    p.minLat = NumberProp(f, "MAX_BBYMIN", 0);
    p.maxLat = NumberProp(f, "MAX_BBYMAX", 0);
    // A box that does not hold the place itself is no urban area of it.
    p.hasBox = p.minLon < p.maxLon && p.minLat < p.maxLat;
    // contains requires hasBox, so this keeps hasBox only when the box is non-empty and also holds
    // the place's own point.
    p.hasBox = p.contains(p.pos);
    out.push_back(std::move(p));
  }
  return out;
}

}  // namespace databuild
