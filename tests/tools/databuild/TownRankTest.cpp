#include <gtest/gtest.h>

#include <tuple>

#include "tools/databuild/TownRank.h"

using namespace databuild;

namespace {

Town MakeTown(int64_t id, std::string name, LonLat pos, int64_t population, std::string code = "PPL") {
  Town t;
  t.id = id;
  t.name = std::move(name);
  t.pos = pos;
  t.population = population;
  t.featureCode = std::move(code);
  t.stateCapital = t.featureCode == "PPLA" || t.featureCode == "PPLC";
  return t;
}

NaturalEarthPlace Place(int64_t id, std::string name, std::string en, std::string es, LonLat pos,
                        int64_t population = 0) {
  NaturalEarthPlace p;
  p.geonameId = id;
  p.name = std::move(name);
  p.nameEn = std::move(en);
  p.nameEs = std::move(es);
  p.pos = pos;
  p.population = population;
  return p;
}

}  // namespace

TEST(TownNames, NaturalEarthGivesSpanishAccentedAndShortNames) {
  struct Case {
    const char* geonames;
    const char *name, *en, *es;
    const char* expected;
  };
  for (const Case& c : {
           Case{"Mexico City", "Mexico City", "Mexico City", "Ciudad de México", "Ciudad de México"},
           Case{"Puebla", "Puebla", "Puebla City", "Puebla de Zaragoza", "Puebla"},  // the official long form
           Case{"Toluca", "Toluca", "Toluca", "Toluca de Lerdo", "Toluca"},
           Case{"León de los Aldama", "León", "León", "León", "León"},
           Case{"Santiago de Querétaro", "Querétaro", "Querétaro", "Santiago de Querétaro", "Querétaro"},
           Case{"Teziutlan", "Teziutlán", "Teziutlán", "", "Teziutlán"},
           Case{"Ciudad Nezahualcoyotl", "Nezahualcoyotl", "Ciudad Nezahualcóyotl", "Nezahualcóyotl",
                "Ciudad Nezahualcóyotl"},
           Case{"Ascención", "Ascensión", "Ascensión", "Ascensión", "Ascención"},  // another spelling
           Case{"Tuxpan", "Tuxpan", "Tuxpan Municipality", "Municipio de Tuxpan", "Tuxpan"},
           // Natural Earth's id points at a place of another name: no match.
           Case{"Santiago de la Peña", "Tuxpam", "Tuxpan Municipality", "Municipio de Tuxpan", "Santiago de la Peña"},
       }) {
    std::vector<Town> towns{MakeTown(7, c.geonames, {-99, 19}, 1000)};
    towns[0].alternateNames = "Otro";
    ApplySpanishNames(towns, {Place(7, c.name, c.en, c.es, {-99.01, 19.01})});
    EXPECT_EQ(towns[0].name, c.expected) << c.geonames;
    // The official long name the short one took the place of stays the first other name; an
    // English name or another spelling does not.
    const bool shortened = std::string(c.geonames) == "Le\u00f3n de los Aldama" ||
                           std::string(c.geonames) == "Santiago de Quer\u00e9taro";
    EXPECT_EQ(towns[0].alternateNames, shortened ? std::string(c.geonames) + ",Otro" : "Otro") << c.geonames;
  }

  // Without alternate names of its own: the official name alone. A name holding a comma would
  // read as two in the comma-separated list: it is not kept.
  std::vector<Town> towns{MakeTown(7, "Santiago de Quer\u00e9taro", {-99, 19}, 1000),
                          MakeTown(8, "Barrio la Mesa, Rioyos Buenavista", {-90, 19}, 1000)};
  ApplySpanishNames(towns, {Place(7, "Quer\u00e9taro", "Quer\u00e9taro", "", {-99.01, 19.01}),
                            Place(8, "Rioyos Buenavista", "Rioyos Buenavista", "", {-90.01, 19.01})});
  EXPECT_EQ(towns[0].alternateNames, "Santiago de Quer\u00e9taro");
  EXPECT_EQ(towns[1].name, "Rioyos Buenavista");
  EXPECT_EQ(towns[1].alternateNames, "");
}

// GeoNames' alternate names of a town, kept as the other names the search finds it by.
TEST(TownNames, OtherNamesAreTheLatinNamesInUseThatShareAWord) {
  struct Case {
    const char* name;
    const char* alternates;
    std::vector<std::string> kept;
  };
  for (const Case& c : {
           // Codes, other scripts, romanisations and other languages' spellings are left out;
           // of two spellings the one with more accents is kept, in the place of the first.
           Case{"Tuxtla",
                "Gutierrez,TGZ,Tochtlan Gutierrez,Touxtla Nkoutierres,Tukstla Gutijerez,Tuxtla,Tuxtla Gutierrez,"
                "Tuxtla Gtz,Tuxtla Guti\u00e9rrez,tu si te la gu tie lei si,"
                "\u0422\u0443\u0441\u0442\u043b\u0430,\u56fe\u65af\u7279\u62c9",
                {"Tuxtla Guti\u00e9rrez", "Tuxtla Gtz"}},
           Case{"Oaxaca", "Oaxaca de Ju\u00e1rez,Oaxaca de Juarez,Oaxaca de Ju\u00e1rez", {"Oaxaca de Ju\u00e1rez"}},
           // X read as J; blanks around a name trimmed.
           Case{"Xalapa", "JAL, Jalapa ,Jalapa Enriquez,Xalapa,Xalapa-Enr\u00edquez",
                {"Jalapa", "Jalapa Enriquez", "Xalapa-Enr\u00edquez"}},
           Case{"Durango",
                "Byen Durango,Ciudad de Durango,DGO,Durango City,Victoria de Durango,Viktorija de Durango,dourango",
                {"Ciudad de Durango", "Victoria de Durango"}},
           // Written in small letters only (a romanised script) or in capitals only (a code).
           Case{"Durango", "victoria de durango,VICTORIA DE DURANGO,Victoria de Durango", {"Victoria de Durango"}},
           // A part of the name already finds the town.
           Case{"Victoria de Durango", "Durango,Ciudad de Durango", {"Ciudad de Durango"}},
           Case{"Ecatepec de Morelos", "San Cristobal,Ecatepec,Morelos,San Cristobal Ecatepec",
                {"San Cristobal Ecatepec"}},
           // Names of other places, that share no word with the name but generic ones.
           Case{"Gustavo Adolfo Madero", "Guadalupe,Villa de Guadalupe,Gustavo A. Madero", {"Gustavo A. Madero"}},
           Case{"Tijuana", "Zaragoza,Tia Juana", {}},
           Case{"Ciudad de M\u00e9xico", "Mexico,Mexiko-Stadt,Ciudad de Mejico,Cidade do Mexico,Lungsod ng Mexico",
                {"Ciudad de Mejico"}},
           Case{"M\u00e9rida", "Merida,M\u00e9rida,Merida i Yucatan", {}},
           Case{"Monterrey", "", {}},
       }) {
    Town t = MakeTown(1, c.name, {-99, 19}, 1000);
    t.alternateNames = c.alternates;
    EXPECT_EQ(OtherNamesInUse(t), c.kept) << c.name;
  }
}

TEST(TownNames, MatchesByNameNearbyWhenTheIdIsUnknownAndNotFarAway) {
  std::vector<Town> towns{MakeTown(1, "Mexico City", {-99.13, 19.43}, 1000), MakeTown(2, "Mexico City", {-90, 19}, 10)};
  ApplySpanishNames(towns, {Place(0, "Mexico City", "Mexico City", "Ciudad de México", {-99.10, 19.45})});
  EXPECT_EQ(towns[0].name, "Ciudad de México");
  EXPECT_EQ(towns[1].name, "Mexico City");
}

TEST(TownNames, DuplicatesLeaveOnePlaceWithTheAccentedSpelling) {
  std::vector<Town> towns{
      MakeTown(1, "Zapopan", {-103.385, 20.724}, 1476491),
      MakeTown(2, "Zapopan2", {-103.4, 20.7167}, 3000),                 // a number glued to a place nearby
      MakeTown(3, "Benito Juarez", {-99.15766, 19.3984}, 355017),      // the same borough twice…
      MakeTown(4, "Benito Juárez", {-99.1564, 19.3727}, 385439, "PPLX"),
      MakeTown(5, "Benito Juárez", {-98.02647, 22.49068}, 766),        // …a village of that name far away
      MakeTown(6, "Kilómetro 30", {-99.78, 16.99778}, 6301),
      MakeTown(7, "Ejido Chiapas 1", {-114.96278, 32.50028}, 960),
      MakeTown(8, "Tonala", {-103.23, 20.62}, 1000),                   // the smaller one's accents win
      MakeTown(9, "Tonalá", {-103.24, 20.63}, 10, "PPLA2"),
  };
  DropDuplicateTowns(towns);
  std::vector<std::tuple<int64_t, std::string, std::string>> left;
  for (const Town& t : towns) left.push_back({t.id, t.name, t.featureCode});
  EXPECT_EQ(left, (std::vector<std::tuple<int64_t, std::string, std::string>>{
                      {1, "Zapopan", "PPL"},
                      {4, "Benito Juárez", "PPL"},  // the better standing of the two, a place
                      {5, "Benito Juárez", "PPL"},
                      {6, "Kilómetro 30", "PPL"},
                      {7, "Ejido Chiapas 1", "PPL"},
                      {8, "Tonalá", "PPLA2"}}));
}

TEST(TownRank, BoroughsAndSuburbsRankUnderTheirCity) {
  NaturalEarthPlace gdl = Place(1, "Guadalajara", "Guadalajara", "Guadalajara", {-103.33, 20.67}, 4198000);
  gdl.hasBox = true;
  gdl.minLon = -103.48, gdl.maxLon = -103.19, gdl.minLat = 20.475, gdl.maxLat = 20.78;
  const std::vector<Town> towns{
      MakeTown(1, "Guadalajara", {-103.39, 20.67}, 1385629, "PPLA"),
      MakeTown(2, "Zapopan", {-103.385, 20.724}, 1476491, "PPLA2"),     // larger than the city itself
      MakeTown(3, "Tlaquepaque", {-103.29, 20.64}, 575942, "PPLA2"),
      MakeTown(4, "Tlajomulco", {-103.44, 20.47}, 30000, "PPLA2"),      // just outside the urban area
      MakeTown(5, "Ciudad", {-100.0, 25.0}, 1000000),                     // no Natural Earth area: a radius
      MakeTown(6, "Barrio", {-100.05, 25.0}, 400000),                     // about 5 km away
      MakeTown(7, "Sección", {-100.15, 25.0}, 2000, "PPLX"),              // 15 km: a section all the same
      MakeTown(8, "Capital", {-103.30, 20.70}, 200000, "PPLA"),          // a capital is never a suburb
      MakeTown(9, "Aldea", {-90.0, 18.0}, 800),
  };
  const std::vector<TownRank> r = RankTowns(towns, {gdl});
  struct Expect {
    int layer;
    int64_t population, parent;
  };
  const Expect expect[] = {{1, 4198000, -1}, {2, 1476491, 0}, {2, 575942, 0}, {3, 30000, -1}, {1, 1000000, -1},
                           {2, 400000, 4},   {4, 2000, 4},    {1, 200000, -1}, {4, 800, -1}};
  ASSERT_EQ(r.size(), towns.size());
  for (size_t i = 0; i < towns.size(); ++i) {
    EXPECT_EQ(r[i].layer, expect[i].layer) << towns[i].name;
    EXPECT_EQ(r[i].population, expect[i].population) << towns[i].name;
    EXPECT_EQ(r[i].parent, expect[i].parent) << towns[i].name;
  }
  // Within a layer, places before boroughs and suburbs, then by size.
  EXPECT_TRUE(RanksBefore(r[0], 1, r[1], 2));
  EXPECT_TRUE(RanksBefore(r[3], 4, r[2], 3));  // a town of 30,000 before a suburb of 575,942
  EXPECT_FALSE(RanksBefore(r[1], 2, r[0], 1));
  EXPECT_TRUE(RanksBefore(r[4], 5, r[7], 8));
}
