#include "tools/databuild/PostalPlaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <set>

#include "app/map/MapFiles.h"
#include "app/map/RenderingBaseMap.h"
#include "app/map/ReverseGeocoding.h"
#include "app/places/ZipCodeFile.h"
#include "tests/app/map/MapFixture.h"
#include "tests/support/TestEnv.h"
#include "tests/tools/databuild/ExactPostalCodes.h"
#include "tests/tools/databuild/GeoNamesTowns.h"

using namespace databuild;
namespace fs = std::filesystem;

namespace {

VectorFeature Square(const char* iso, double lon0, double lat0, double side) {
  VectorFeature f;
  f.parts = {{{lon0, lat0}, {lon0 + side, lat0}, {lon0 + side, lat0 + side}, {lon0, lat0 + side}, {lon0, lat0}}};
  f.props["iso_3166_2"] = iso;
  return f;
}

PostalRow Row(const char* code, const char* iso, const char* municipality, const char* town, LonLat pos) {
  PostalRow r;
  r.code = code;
  r.stateIso = iso;
  r.municipality = municipality;
  r.town = town;
  r.pos = pos;
  r.hasPos = true;
  return r;
}

// The columns of a postal row that name its place.
struct RowNames {
  const char* code;
  const char* municipality;
  const char* municipalityCode;
  const char* city;
  const char* place;
};

PostalRow Row(const RowNames& n, const char* iso, LonLat pos, int accuracy) {
  PostalRow r = Row(n.code, iso, n.municipality, n.city, pos);
  r.municipalityCode = n.municipalityCode;
  r.place = n.place;
  r.accuracy = accuracy;
  return r;
}

// The bundled folder the build makes, beside the test programs unless the environment names it.
std::optional<fs::path> Bundled() {
  const char* env = std::getenv("TRAMANTA_BUNDLED_DATA");
  if (!env || !*env || !fs::exists(fs::path(env) / RenderingZipCodes::kZipCodeFile)) return std::nullopt;
  return fs::path(env);
}

Town MakeTown(const char* name, const char* municipality, LonLat pos, int64_t population, const char* alternates = "") {
  Town t;
  t.name = name;
  t.stateCode = 6;  // Chihuahua
  t.municipality = municipality;
  t.pos = pos;
  t.population = population;
  t.alternateNames = alternates;
  return t;
}

}  // namespace

// GeoNames gives many rows only the centre of their municipality or state (accuracy below 4):
// "31000 Chihuahua" lay 47 km north of the city, its "San Pedro" row too, at accuracy 4 on the
// same point. A row placed exactly keeps its point beyond 30 km of the city its city column names
// (a village is given its municipality's city), unless its code is an area's, and far from a
// namesake in another municipality or without one (as every one of Natural Earth's): "95357
// Santo Domingo, Tres Valles" went 263 km.
TEST(PostalPlaces, RowsTakeTheTownTheyNameWhenTheSourceGivesAnAreaOrAFarPoint) {
  const StateOutlines states({Square("MX-CHH", -107, 28, 2)});
  const Town chihuahua = MakeTown("Chihuahua", "019", {-106.089, 28.635}, 925762);
  const Town elSauz = MakeTown("El Sauz", "019", {-106.25, 29.05}, 1499);
  const Town cuauhtemoc = MakeTown("Cuauhtémoc", "017", {-106.86, 28.405}, 115000, "CUU2,Ciudad Cuauhtemoc");
  const Town delicias = MakeTown("Delicias", "", {-105.47, 28.19}, 120000);  // no municipality
  const Town guadalupe = MakeTown("Guadalupe", "", {-105.6, 29.6}, 5000);     // no municipality
  const Town santaIsabel = MakeTown("Santa Isabel", "037", {-106.8, 29.6}, 3000);
  // A larger place of the same name in another municipality is never taken.
  const Town elsewhere = MakeTown("Chihuahua", "037", {-106.45, 29.7}, 2000000);
  const std::vector<Town> geoNames = {chihuahua, elSauz, cuauhtemoc, delicias, guadalupe, santaIsabel, elsewhere};
  // Natural Earth's places: no municipality, one place of a name in a state.
  std::vector<Town> naturalEarth = {chihuahua, elSauz, cuauhtemoc, delicias, guadalupe, santaIsabel};
  for (Town& t : naturalEarth) t.municipality.clear();

  struct Case : RowNames {
    LonLat pos;
    int accuracy;
    std::optional<LonLat> geoNamesAt;  // none: keeps its own point
    std::optional<LonLat> fallbackAt;  // the same on Natural Earth's towns
  } cases[] = {
      {"31000", "Chihuahua", "019", "Chihuahua", "Zona Centro", {-106.2455, 29.0334}, 3, chihuahua.pos, chihuahua.pos},  // an area's centre
      {"31000", "Chihuahua", "019", "Chihuahua", "San Pedro", {-106.2455, 29.0334}, 4, chihuahua.pos, chihuahua.pos},    // on that centre
      {"31000", "Chihuahua", "019", "Chihuahua", "La Quinta", {-106.5, 29.0}, 4, chihuahua.pos, std::nullopt},           // a namesake, 57 km off
      {"31001", "Chihuahua", "019", "Chihuahua", "San Pedro", {-106.2455, 29.0334}, 4, std::nullopt, std::nullopt},      // 47 km off its city
      {"31002", "Chihuahua", "019", "Chihuahua", "Centro", {-106.089, 28.815}, 4, chihuahua.pos, std::nullopt},          // 20 km off it
      {"31020", "Chihuahua", "019", "Chihuahua", "Campestre", {-106.03, 28.69}, 4, std::nullopt, std::nullopt},          // 8 km: in the city
      {"31100", "Chihuahua", "019", "", "El Sauz", {-106.26, 29.06}, 4, std::nullopt, std::nullopt},                     // on its village
      {"31101", "Chihuahua", "019", "", "El Sauz", {-106.0, 29.5}, 4, std::nullopt, std::nullopt},                       // far from it
      {"31102", "Chihuahua", "019", "", "Rancho Perdido", {-106.6, 29.4}, 4, std::nullopt, std::nullopt},  // its own place unknown
      {"31103", "Chihuahua", "019", "", "Rancho Perdido", {-106.6, 29.4}, 1, chihuahua.pos, chihuahua.pos},  // the municipality's town
      {"31104", "Chihuahua", "019", "", "Rancho Perdido", {-106.6, 29.4}, 3, chihuahua.pos, chihuahua.pos},  // a municipality's centre too
      {"31500", "Cuauhtémoc", "017", "Ciudad Cuauhtémoc", "Centro", {-106.5, 28.1}, 1, cuauhtemoc.pos, cuauhtemoc.pos},  // alternate name
      {"31501", "Cuauhtémoc", "017", "Cuauhtémoc (Ciudad Cuauhtémoc)", "Centro", {-106.5, 28.1}, 3, cuauhtemoc.pos, cuauhtemoc.pos},
      {"33000", "Delicias", "021", "Delicias", "Centro", {-105.9, 28.5}, 1, delicias.pos, delicias.pos},
      {"33001", "Delicias", "021", "Delicias", "Centro", {-105.9, 28.5}, 0, std::nullopt, std::nullopt},  // accuracy unknown
      {"33002", "Meoqui", "022", "Meoqui", "Centro", {-105.48, 28.27}, 1, std::nullopt, std::nullopt},    // no town of that name
      // Places of Aldama, which has no town of its name, named like towns elsewhere in the state.
      {"32000", "Aldama", "002", "", "Santa Isabel", {-105.9, 28.75}, 4, std::nullopt, std::nullopt},  // of another municipality
      {"32001", "Aldama", "002", "", "Guadalupe", {-105.9, 28.75}, 4, std::nullopt, std::nullopt},     // of none, 110 km away
      {"32002", "Aldama", "002", "", "Guadalupe", {-105.62, 29.61}, 4, std::nullopt, std::nullopt},    // of none, 2 km away
      {"32003", "Aldama", "002", "", "Guadalupe", {-105.9, 28.75}, 3, std::nullopt, std::nullopt},     // Aldama's centre
      {"32004", "Aldama", "002", "", "Guadalupe", {-105.62, 29.61}, 3, guadalupe.pos, guadalupe.pos},  // an area's centre on it
  };
  for (const bool onFallback : {false, true}) {
    SCOPED_TRACE(onFallback ? "Natural Earth's towns" : "GeoNames' towns");
    std::vector<PostalRow> rows;
    std::set<std::string> placedCodes;
    for (const Case& c : cases) {
      rows.push_back(Row(c, "CHH", c.pos, c.accuracy));
      if ((onFallback ? c.fallbackAt : c.geoNamesAt)) placedCodes.insert(c.code);
    }
    const PostalPlacement placed = PlacePostalRows(rows, states, onFallback ? naturalEarth : geoNames);
    ASSERT_EQ(rows.size(), std::size(cases));
    for (size_t i = 0; i < rows.size(); ++i) {
      const Case& c = cases[i];
      EXPECT_EQ(rows[i].pos, (onFallback ? c.fallbackAt : c.geoNamesAt).value_or(c.pos))
          << c.code << " " << c.place << " at " << rows[i].pos.lon << ", " << rows[i].pos.lat;
    }
    EXPECT_EQ(placed.placed, placedCodes.size());
    EXPECT_EQ(placed.moved, 0u);
    EXPECT_EQ(placed.leftOut, 0u);
  }
}

// A broken row (a 70,000-character place, a code the program cannot read as a number) is skipped
// and counted; the others still make a postal-code file.
TEST(PostalPlaces, BrokenRowsAreSkippedAndTheFileIsStillWritten) {
  tramanta::test::TempDir dir;
  const fs::path txt = dir.path() / "MX.txt";
  {
    std::ofstream out(txt, std::ios::binary);
    out << "MX\t31000\tZona Centro\tChihuahua\tCHH\tChihuahua\t019\tChihuahua\t2\t28.635\t-106.089\t4\n"
        << "MX\t31001\t" << std::string(70000, 'A') << "\tChihuahua\tCHH\t\t\t\t\t28.6\t-106.1\t1\n"
        << "MX\t1234567\tCentro\tChihuahua\tCHH\tChihuahua\t019\t\t\t28.6\t-106.1\t1\n"
        << "MX\t31002\tSan Felipe\tChihuahua\tCHH\tChihuahua\t019\tChihuahua\t2\t28.65\t-106.1\t4\n";
  }
  size_t skipped = 0;
  const std::vector<PostalRow> rows = ReadGeoNamesPostalRows(txt, &skipped);
  EXPECT_EQ(skipped, 2u);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].code, "31000");
  EXPECT_EQ(rows[0].municipalityCode, "019");
  EXPECT_EQ(rows[0].accuracy, 4);
  EXPECT_EQ(rows[1].code, "31002");
  const fs::path file = dir.path() / RenderingZipCodes::kZipCodeFile;
  ASSERT_NO_THROW(RenderingZipCodes::WriteZipCodeFile(file, PostalCodeRecords(rows)));
  const auto back = RenderingZipCodes::ReadZipCodeFile(file);
  EXPECT_TRUE(back.complete);
  ASSERT_EQ(back.records.size(), 2u);
  EXPECT_EQ(back.records[1].Code, "31002");
}

TEST(PostalPlaces, RowsOutsideTheirStateTakeTheirTownOrAreLeftOut) {
  // Nayarit a 1° square; Ciudad de México another one far away.
  const StateOutlines states({Square("MX-NAY", -105.5, 21, 1), Square("MX-DIF", -99.5, 19, 1)});
  Town tepic;
  tepic.name = "Tepic";
  tepic.stateCode = 18;
  tepic.pos = {-104.9, 21.5};
  tepic.population = 300000;
  Town tepicVillage = tepic;  // a smaller place of the same name: the larger one wins
  tepicVillage.pos = {-105.2, 21.2};
  tepicVillage.population = 200;
  Town elsewhere = tepic;  // same name in another state: never taken
  elsewhere.stateCode = 9;
  elsewhere.pos = {-99, 19.5};
  elsewhere.population = 9000000;
  Town ixtlan;
  ixtlan.name = "Ixtl\u00e1n del R\u00edo";
  ixtlan.stateCode = 18;
  ixtlan.pos = {-104.6, 21.05};

  std::vector<PostalRow> rows = {
      Row("63000", "NAY", "Tepic", "Tepic", {-99.14, 19.44}),             // in Mexico City: moved
      Row("63001", "NAY", "Tepic", "", {-105.0, 21.6}),                    // inside: kept
      Row("63002", "NAY", "Tepic", "", {-105.51, 21.5}),                   // 1 km out: kept
      Row("63003", "NAY", "Xalisco", "Ixtlan del Rio", {-99.1, 19.4}),    // the row's own town
      Row("63004", "NAY", "Nowhere", "", {-99.1, 19.4}),                   // no town: left out
      Row("63005", "NAY", "Tepic de los Cerros", "", {-99.1, 19.4}),       // the short name of a seat
      Row("01000", "DIF", "Alvaro Obregon", "", {-99.2, 19.35}),           // inside its state
      // Given exactly (accuracy 4): 9 km out, to the state's edge; 40 km out, to its town.
      Row("63006", "NAY", "Nowhere", "", {-105.587, 21.5}),
      Row("63007", "NAY", "Tepic", "", {-105.887, 21.5}),
      Row("63008", "NAY", "Tepic", "", {-105.587, 21.5}),  // an area's centre 9 km out
  };
  rows[7].accuracy = rows[8].accuracy = 4;
  rows[9].accuracy = 3;
  const PostalPlacement placed = PlacePostalRows(rows, states, {tepicVillage, tepic, elsewhere, ixtlan});
  EXPECT_EQ(placed.moved, 6u);
  EXPECT_EQ(placed.leftOut, 1u);
  std::map<std::string, LonLat> pos;
  for (const PostalRow& r : rows) pos[r.code] = r.pos;
  ASSERT_EQ(pos.size(), 9u);
  EXPECT_NEAR(pos["63006"].lon, -105.5, 1e-9);
  EXPECT_NEAR(pos["63006"].lat, 21.5, 1e-9);
  EXPECT_EQ(pos["63007"], tepic.pos);
  EXPECT_EQ(pos["63008"], tepic.pos);
  EXPECT_EQ(pos["63005"], tepic.pos);
  EXPECT_EQ(pos["63000"], tepic.pos);
  EXPECT_EQ(pos["63001"], (LonLat{-105.0, 21.6}));
  EXPECT_EQ(pos["63002"], (LonLat{-105.51, 21.5}));
  EXPECT_EQ(pos["63003"], ixtlan.pos);
  EXPECT_FALSE(pos.count("63004"));
  // A leading word too short to name a seat on its own ("San" of San Blas) names no town.
  Town san = tepic;
  san.name = "San";
  std::vector<PostalRow> shortName = {Row("63740", "NAY", "San Blas", "", {-99.1, 19.4})};
  EXPECT_EQ(PlacePostalRows(shortName, states, {san}).leftOut, 1u);
  EXPECT_NEAR(states.kmOutside(18, {-105.51, 21.5}), 1.04, 0.05);
  EXPECT_NEAR(states.kmOutside(18, {-105.6, 20.9}), 15.2, 0.1);  // beyond a corner: to the corner
  EXPECT_EQ(states.kmOutside(18, {-105, 21.5}), 0);
}

// A row a little outside its state (the outlines are coarse) that the source gives as its place
// or its area's centre lies near that place: it takes no town of another municipality, or of none,
// far from its point, but goes to its state's edge ("86989 Reforma, Emiliano Zapata" lay 4.6 km
// outside Tabasco and went 155 km to another municipality's Emiliano Zapata). An estimated point
// there tells nothing: such a row goes by its names, as one far off does ("90020, Tlaxcala": GeoNames
// files the city under another municipality's number).
TEST(PostalPlaces, ARowJustOutsideItsStateStaysNearItsPoint) {
  const StateOutlines states({Square("MX-TAB", -93, 17, 1)});
  auto town = [](const char* name, const char* municipality, LonLat pos, int64_t population) {
    Town t = MakeTown(name, municipality, pos, population);
    t.stateCode = 27;
    return t;
  };
  const Town zapata = town("Emiliano Zapata", "004", {-92.9, 17.95}, 2633);  // 110 km off
  const Town laLuz = town("La Luz", "", {-92.5, 17.2}, 900);                 // no municipality, 58 km off
  const Town tlaxcala = town("Tlaxcala", "010", {-92.5, 17.5}, 84670);       // 56 km off
  const Town nearby = town("Balancán", "001", {-92.2, 17.5}, 13030);          // 25 km off
  const LonLat out{-91.958, 17.5};                                            // 4.5 km east of the state
  const LonLat edge{-92.0, 17.5};
  struct Case : RowNames {
    std::vector<int> accuracies;  // one row each, all at out
    std::optional<LonLat> at;     // none: left out
  } cases[] = {
      {"86989", "Emiliano Zapata", "007", "", "Reforma", {4, 3}, edge},
      {"86990", "Emiliano Zapata", "007", "", "Reforma", {3}, edge},
      {"61010", "Epitacio Huerta", "031", "", "La Luz", {4, 3}, edge},
      {"76404", "Arroyo Seco", "003", "", "La Rana", {4, 3}, edge},  // no town of its names at all
      {"76405", "Arroyo Seco", "003", "", "La Rana", {1}, std::nullopt},
      {"90020", "Tlaxcala", "033", "Tlaxcala (Tlaxcala de Xicotencatl)", "Centro", {1}, tlaxcala.pos},
      {"86901", "Balancán", "002", "", "Centro", {3}, nearby.pos},  // another's, but by its point
  };
  std::vector<PostalRow> rows;
  for (const Case& c : cases)
    for (const int accuracy : c.accuracies) rows.push_back(Row(c, "TAB", out, accuracy));
  const PostalPlacement placed = PlacePostalRows(rows, states, {zapata, laLuz, tlaxcala, nearby});
  std::map<std::string, std::vector<LonLat>> at;
  for (const PostalRow& r : rows) at[r.code].push_back(r.pos);
  for (const Case& c : cases) {
    if (!c.at) {
      EXPECT_FALSE(at.count(c.code)) << c.code;
      continue;
    }
    ASSERT_EQ(at[c.code].size(), c.accuracies.size()) << c.code;
    for (const LonLat& p : at[c.code]) {
      EXPECT_NEAR(p.lon, c.at->lon, 1e-9) << c.code;
      EXPECT_NEAR(p.lat, c.at->lat, 1e-9) << c.code;
    }
  }
  EXPECT_EQ(placed.moved, std::size(cases) - 1);
  EXPECT_EQ(placed.leftOut, 1u);
}

TEST(PostalPlaces, ACodeWhoseMeanFallsOutsideItsStateOrFarFromItsRowsTakesItsNearestRow) {
  // Colima as two islands 0.3° apart; a code with rows on both.
  VectorFeature colima = Square("MX-COL", -104, 19, 0.2);
  colima.parts.push_back(Square("", -103.5, 19, 0.2).parts[0]);
  // Jalisco a 1° square.
  const StateOutlines states({colima, Square("MX-JAL", -104.5, 20, 1)});
  const std::vector<PostalRow> rows = {Row("28000", "COL", "Colima", "", {-103.9, 19.1}),
                                       Row("28000", "COL", "Colima", "", {-103.85, 19.1}),
                                       Row("28000", "COL", "Colima", "", {-103.4, 19.1}),
                                       Row("28100", "COL", "Colima", "", {-103.95, 19.05}),
                                       Row("28100", "COL", "Colima", "", {-103.85, 19.15}),
                                       // Villages of a code 130 km apart.
                                       Row("44100", "JAL", "Jalisco", "", {-104.45, 20.05}),
                                       Row("44100", "JAL", "Jalisco", "", {-104.4, 20.05}),
                                       Row("44100", "JAL", "Jalisco", "", {-103.55, 20.95})};
  const auto records = PostalCodesInStates(rows, states);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].Lon, -103.85f);  // the mean, -103.72, lies 5 km off the western island
  EXPECT_EQ(records[0].Lat, 19.1f);
  EXPECT_EQ(records[1].Lon, -103.9f);   // a mean inside stays
  EXPECT_EQ(records[1].Lat, 19.1f);
  EXPECT_EQ(records[2].Lon, -104.4f);  // the mean lies 43 km from the nearest: on none of them
  EXPECT_EQ(records[2].Lat, 20.05f);
}

// A code's point lies inside its own state's outline, clear of it, as the program names states
// by those outlines: "95357 Santo Domingo, Tres Valles" lay 0.6 km inside Oaxaca's, within the
// tolerance of the coarse outlines, and its route point read "CP: 95357, Oaxaca".
TEST(PostalPlaces, ACodeLiesInsideItsOwnStateClearOfItsOutline) {
  // Veracruz and Oaxaca side by side, sharing the line at longitude -96.
  const StateOutlines states({Square("MX-VER", -96, 18, 1), Square("MX-OAX", -97, 18, 1)});
  struct Case {
    const char* code;
    const char* iso;
    LonLat pos;
  } cases[] = {
      {"95357", "VER", {-96.006, 18.27}},   // 0.6 km inside Oaxaca
      {"95358", "VER", {-96.0, 18.5}},      // on the shared line
      {"95359", "VER", {-96.0003, 18.7}},   // 30 m inside Oaxaca
      {"95360", "VER", {-95.99997, 18.6}},  // 3 m inside Veracruz
      {"95361", "VER", {-95.5, 18.5}},      // well inside: stays
      {"68000", "OAX", {-96.5, 18.5}},
      {"95362", "VER", {-94.99, 18.5}},     // 1 km out on the far side
  };
  std::vector<PostalRow> rows;
  for (const Case& c : cases) rows.push_back(Row(c.code, c.iso, "", "", c.pos));
  std::map<std::string, LonLat> at;
  for (const auto& z : PostalCodesInStates(rows, states)) at[z.Code] = {z.Lon, z.Lat};
  ASSERT_EQ(at.size(), std::size(cases));
  for (const Case& c : cases) {
    const int state = StateOfIsoCode(c.iso), other = state == 30 ? 20 : 30;
    const LonLat p = at[c.code];
    EXPECT_EQ(states.kmOutside(state, p), 0) << c.code;
    // Clear of the outline: not on the shared line, where the other state may name it.
    EXPECT_GE(states.kmOutside(other, p), 0.04) << c.code;
    EXPECT_LT(HaversineKm(p, c.pos), 1.5) << c.code;
  }
  EXPECT_EQ(at["95361"], (LonLat{-95.5, 18.5}));
  EXPECT_EQ(at["68000"], (LonLat{-96.5, 18.5}));
}

TEST(PostalPlaces, StateNamesAndCodes) {
  struct Case {
    const char* text;
    int state;
  } names[] = {{"Coahuila de Zaragoza", 7}, {"Coahuila", 7}, {"Ciudad de M\u00e9xico", 9}, {"Distrito Federal", 9}, {"M\u00e9xico", 15},
               {"Veracruz de Ignacio de la Llave", 30}, {"Michoac\u00e1n de Ocampo", 16}, {"Baja California Sur", 3},
               {"Baja California", 2}, {"Atlantis", 0}};
  for (const Case& c : names) EXPECT_EQ(StateOfName(c.text), c.state) << c.text;
  EXPECT_EQ(StateOfIsoCode("MX-NLE"), 19);
  EXPECT_EQ(StateOfIsoCode("ZAC"), 32);
  EXPECT_EQ(StateOfIsoCode("MX-X01~"), 0);
}

TEST(PostalPlaces, BundledPostalCodesLieInTheirStates) {
  TRAMANTA_REQUIRE_SHARED_DATA(data);
  const std::optional<fs::path> folder = Bundled();
  if (!folder) GTEST_SKIP() << "bundled data folder not built (no 31305.stp in TRAMANTA_BUNDLED_DATA)";
  const StateOutlines states(ReadVectorFile(data / "naturalearth" / "ne_10m_admin_1_states.mx.geojson"));
  const auto zip = RenderingZipCodes::ReadZipCodeFile(*folder / RenderingZipCodes::kZipCodeFile);
  ASSERT_TRUE(zip.complete);
  ASSERT_GT(zip.records.size(), 30000u);
  size_t outside = 0;
  std::map<std::string, LonLat> pos;
  for (const auto& r : zip.records) {
    const int state = StateOfName(r.State);
    ASSERT_NE(state, 0) << r.State;
    const LonLat p{r.Lon, r.Lat};
    pos[r.Code] = p;
    if (states.kmOutside(state, p) > 5 && ++outside <= 10)
      ADD_FAILURE() << r.Code << " " << r.Place << ", " << r.State << " lies " << states.kmOutside(state, p)
                    << " km outside its state";
  }
  EXPECT_EQ(outside, 0u);

  std::vector<MapFiles::CityRecord> capitals;
  ASSERT_TRUE(MapFiles::ReadCityFile(*folder / "31051.stp", capitals));
  auto town = [&](const std::string& name, const std::string& state) -> std::optional<LonLat> {
    for (const auto& c : capitals)
      if (c.Name == name && c.State == state) return LonLat{c.Lon, c.Lat};
    return std::nullopt;
  };
  for (const auto& [code, name, state] : {std::tuple{"63000", "Tepic", "Nayarit"},
                                          std::tuple{"64000", "Monterrey", "Nuevo Le\u00f3n"},
                                          std::tuple{"83000", "Hermosillo", "Sonora"}}) {
    const std::optional<LonLat> t = town(name, state);
    ASSERT_TRUE(t) << name;
    ASSERT_TRUE(pos.count(code)) << code;
    EXPECT_LT(HaversineKm(pos[code], *t), 10.0) << code << " " << name;
  }
  // The central code of a state capital lies on the capital, where GeoNames gave the centre of
  // its municipality or state (Chihuahua 47 km off, Mexicali 69, Durango 67, Toluca 39), or a
  // point in Mexico City (Tlaxcala, which GeoNames' towns file under another municipality).
  for (const auto& [code, name, state] : {std::tuple{"31000", "Chihuahua", "Chihuahua"},
                                          std::tuple{"97000", "M\u00e9rida", "Yucat\u00e1n"},
                                          std::tuple{"21000", "Mexicali", "Baja California"},
                                          std::tuple{"34000", "Durango", "Durango"},
                                          std::tuple{"50000", "Toluca", "M\u00e9xico"},
                                          std::tuple{"77000", "Chetumal", "Quintana Roo"},
                                          std::tuple{"25000", "Saltillo", "Coahuila"},
                                          std::tuple{"24000", "Campeche", "Campeche"},
                                          std::tuple{"80000", "Culiac\u00e1n", "Sinaloa"},
                                          std::tuple{"39000", "Chilpancingo", "Guerrero"},
                                          std::tuple{"20000", "Aguascalientes", "Aguascalientes"},
                                          std::tuple{"91000", "Xalapa", "Veracruz"},
                                          std::tuple{"58000", "Morelia", "Michoac\u00e1n"},
                                          std::tuple{"90000", "Tlaxcala", "Tlaxcala"}}) {
    const std::optional<LonLat> t = town(name, state);
    ASSERT_TRUE(t) << name;
    ASSERT_TRUE(pos.count(code)) << code;
    EXPECT_LT(HaversineKm(pos[code], *t), 5.0) << code << " " << name;
  }
}

// A code GeoNames places exactly keeps its points: none is carried onto a namesake town of
// another municipality ("95357 Santo Domingo, Tres Valles" went 263 km, to a Santo Domingo of the
// sierra), nor onto the city its city column names ("23039 La Escondida, La Paz" went 87 km).
TEST(PostalPlaces, BundledExactCodesStayOnTheirSourcePoints) {
  TRAMANTA_REQUIRE_SHARED_DATA(data);
  TRAMANTA_REQUIRE_GEONAMES_TOWNS();
  const std::optional<fs::path> folder = Bundled();
  if (!folder) GTEST_SKIP() << "bundled data folder not built (no 31305.stp in TRAMANTA_BUNDLED_DATA)";
  const test::ExactCodesOff off = test::ExactCodesFarFromTheirSource(
      data / "postal" / "geonames-postal-MX.zip", *folder / RenderingZipCodes::kZipCodeFile, 30.0);
  EXPECT_GT(off.exact, 11000u);
  EXPECT_EQ(off.far.size(), 0u) << "of " << off.exact << " exact codes";
  for (size_t i = 0; i < off.far.size() && i < 10; ++i) ADD_FAILURE() << off.far[i];
}

// A code's point lies in its own state as the program names states, over the state outlines it
// draws: "95357 Santo Domingo, Tres Valles" lay 0.6 km inside Oaxaca's, so its route point read
// "CP: 95357, Oaxaca". And a row just outside its state is never carried onto a namesake town of
// another municipality: "86989 Reforma, Emiliano Zapata" lay 4.6 km outside Tabasco and went
// 155 km, to the Emiliano Zapata of another municipality.
TEST(PostalPlaces, BundledCodesLieInTheStateTheProgramNamesAndNearTheirSource) {
  TRAMANTA_REQUIRE_SHARED_DATA(data);
  const std::optional<fs::path> folder = Bundled();
  if (!folder) GTEST_SKIP() << "bundled data folder not built (no 31305.stp in TRAMANTA_BUNDLED_DATA)";
  maptest::GuiApp();
  MapView::MapState map;
  MapView::LoadTileGrid(*folder, map.grid);
  RenderingBaseMap::LoadBaseMap(*folder, map);
  ASSERT_FALSE(map.base.l31065.empty());
  const auto zip = RenderingZipCodes::ReadZipCodeFile(*folder / RenderingZipCodes::kZipCodeFile);
  ASSERT_TRUE(zip.complete);
  std::map<std::string, LonLat> pos;
  size_t elsewhere = 0;
  for (const auto& r : zip.records) {
    pos[r.Code] = {r.Lon, r.Lat};
    const std::string named = ReverseGeocoding::FindState(map, r.Lon, r.Lat);
    if (ReverseGeocoding::StateKey(named) != ReverseGeocoding::StateKey(r.State) && ++elsewhere <= 10)
      ADD_FAILURE() << r.Code << " " << r.Place << ", " << r.State << " at " << r.Lon << ", " << r.Lat
                    << " reads \"" << named << "\"";
  }
  EXPECT_EQ(elsewhere, 0u) << "of " << zip.records.size() << " codes";
  ASSERT_TRUE(pos.count("95357"));
  EXPECT_EQ(ReverseGeocoding::StateKey(ReverseGeocoding::FindState(map, static_cast<float>(pos["95357"].lon),
                                                                   static_cast<float>(pos["95357"].lat))),
            "VERACRUZ");
  ASSERT_TRUE(pos.count("86989"));
  double nearest = std::numeric_limits<double>::max();
  for (const PostalRow& r : ReadGeoNamesPostalRows(data / "postal" / "geonames-postal-MX.zip"))
    if (r.code == "86989" && r.hasPos) nearest = std::min(nearest, HaversineKm(pos["86989"], r.pos));
  EXPECT_LE(nearest, kPostalPlaceReachKm);
}
