#include "app/places/PlaceSearch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <set>

#include "app/core/CoreState.h"
#include "app/map/RenderingCities.h"
#include "app/map/ViewTransform.h"
#include "tests/app/places/FakePlacesHost.h"
#include "tests/support/TestEnv.h"

using namespace PlaceSearch;
using placestest::FakePlacesHost;

namespace {

MapView::MapState Towns() {
  MapView::MapState s;
  s.map = {15000, 9000};
  s.cities.c31051 = {{-99.13f, 19.43f, "Ciudad de México", "Distrito Federal"}};
  s.cities.c31052 = {{-100.31f, 25.67f, "Monterrey", "Nuevo León"}};
  s.cities.c31053 = {{-106.41f, 23.23f, "Mexicali Viejo", "Baja California"}};
  s.cities.c31054 = {{-104.9f, 21.5f, "X", "Nayarit"}, {-99.2f, 19.3f, "México Nuevo", "Aguascalientes"}};
  return s;
}

struct Zip {
  tramanta::test::TempDir dir;
  RenderingZipCodes::ZipCodeTable table;
  std::filesystem::path file = dir / RenderingZipCodes::kZipCodeFile;
  Zip() { RenderingZipCodes::WriteZipCodeFile(file, {{"01000", "ALVARO OBREGON", "DISTRITO FEDERAL", 19.35f, -99.19f}}); }
};

MyLocations::SavedLocationList PlaceList(std::initializer_list<const char*> names) {
  MyLocations::SavedLocationList list(1);
  float lon = -100;
  for (const char* n : names) {
    MyLocations::SavedLocation p;
    p.Name = n;
    p.Key = MyLocations::UpperCase(n);
    p.Lon = lon -= 0.5f;
    p.Lat = 20;
    p.Color = "255";
    list.push_back(p);
  }
  return list;
}

// The rows a town search lists, each as "name | state".
std::vector<std::string> ListedTowns(const MapView::MapState& s, const char* typed, ResultGrid& grid) {
  SearchTowns(s, typed, grid);
  std::vector<std::string> rows;
  for (int r = 0; r < grid.RowCount(); ++r) rows.push_back(grid.Text(r, 0) + " | " + grid.Text(r, 1));
  return rows;
}

}  // namespace

TEST(PlaceSearch, TownsAreFoundByTheirNormalisedNameAndListedByState) {
  MapView::MapState map = Towns();
  ResultGrid grid(CitiesLayout());
  int fills = 0;
  grid.filled = [&] { ++fills; };
  EXPECT_FALSE(SearchTowns(map, "\u00e9xic", grid));  // no name begins with it
  ASSERT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(fills, 1);
  EXPECT_EQ(grid.Text(0, 1), "Aguascalientes");  // sorted by state
  EXPECT_EQ(grid.Text(0, 0), "M\u00e9xico Nuevo");
  EXPECT_EQ(grid.Text(1, 1), "Baja California");
  EXPECT_EQ(grid.Text(2, 1), "Cd. de Mexico");
  EXPECT_EQ(grid.Text(0, 4), "De");
  EXPECT_EQ(grid.Text(0, 5), "V\u00eda");
  EXPECT_EQ(grid.Text(0, 6), "Hasta");
  EXPECT_EQ(grid.Row(0)->Title, "M\u00e9xico Nuevo, Aguascalientes");
  EXPECT_TRUE(grid.Row(0)->NamePrefix.empty());

  // One character after normalisation lists nothing.
  SearchTowns(map, " x ", grid);
  EXPECT_EQ(grid.RowCount(), 0);

  // The header sorts by the clicked column.
  SearchTowns(map, "ME", grid);
  grid.SortBy(0);
  EXPECT_EQ(grid.Text(0, 0), "Ciudad de M\u00e9xico");
  EXPECT_EQ(grid.Text(2, 0), "M\u00e9xico Nuevo");
}

TEST(PlaceSearch, TownsNamedAsTypedComeFirstTheLargestFirstThenTheRestByState) {
  // Each town's coordinates tell which record it is; the larger ones are later in 31051 (drawn
  // last to first) and earlier in 31052; 31053 and 31054 are in map-tile order, which tells no size.
  MapView::MapState s;
  s.cities.c31051 = {{-1.0f, 1, "Monterrey", "Chiapas"}, {-2.0f, 1, "Monterrey", "Nuevo Le\u00f3n"}};
  s.cities.c31052 = {{-3.0f, 1, "Monterrey", "Veracruz"}, {-4.0f, 1, "Lomas de Monterrey", "Chiapas"},
                     {-5.0f, 1, "Monterrey", "Baja California"}};
  s.cities.c31053 = {{-6.0f, 1, "Monterrey", "Durango"}};
  s.cities.c31054 = {{-7.0f, 1, "Colonia Monterrey", "Chiapas"}, {-8.0f, 1, "Monterrey", "Campeche"},
                     {-9.0f, 1, "Lomas de Monterrey", "Baja California"}, {-10.0f, 1, "Monterrey", "Aguascalientes"}};
  ResultGrid grid(CitiesLayout());
  SearchTowns(s, "monterrey", grid);
  std::vector<float> listed;
  for (int r = 0; r < grid.RowCount(); ++r) listed.push_back(grid.Row(r)->Lon);
  // Named as typed: 31051 from its end, 31052 from its start, then 31053, then 31054 by state;
  // then the rest by state, within a state the larger first.
  const std::vector<float> expected = {-2, -1, -3, -5, -6, -10, -8, -9, -4, -7};
  EXPECT_EQ(listed, expected);

  // "Ciudad Victoria" is what "Victoria" names, as much as a village called Victoria.
  s.cities.c31051 = {{-11.0f, 1, "Ciudad Victoria", "Tamaulipas"}};
  s.cities.c31054 = {{-12.0f, 1, "Guadalupe Victoria", "Chiapas"}, {-13.0f, 1, "Victoria", "Guanajuato"}};
  s.cities.c31052.clear();
  s.cities.c31053.clear();
  SearchTowns(s, "victoria", grid);
  ASSERT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(grid.Row(0)->Lon, -11.0f);
  EXPECT_EQ(grid.Row(1)->Lon, -13.0f);
}

TEST(PlaceSearch, NamesThatBeginWithTheTextFollowTheExactOnesTheLargestFirst) {
  MapView::MapState s;
  s.cities.c31052 = {{-1.0f, 1, "San Pedro", "Coahuila"}, {-2.0f, 1, "Puerto San Pedro", "Baja California"},
                     {-3.0f, 1, "San Pedro de las Colonias", "Zacatecas"}};
  s.cities.c31053 = {{-4.0f, 1, "San Pedro Buenavista", "Chiapas"}, {-5.0f, 1, "San Pedro Garza Garc\u00eda", "Nuevo Le\u00f3n"},
                     {-6.0f, 1, "Los San Pedros", "Aguascalientes"}};
  s.cities.c31054 = {{-7.0f, 1, "San Pedro Abajo", "Aguascalientes"}};
  ResultGrid grid(CitiesLayout());
  SearchTowns(s, "san pedro", grid);
  std::vector<float> listed;
  for (int r = 0; r < grid.RowCount(); ++r) listed.push_back(grid.Row(r)->Lon);
  // The exact name; the names that begin with it by size (layer), then by state; the rest by state.
  const std::vector<float> expected = {-1, -3, -4, -5, -7, -6, -2};
  EXPECT_EQ(listed, expected);

  // In a layer in tile order the postal codes within a few kilometres tell the larger town.
  tramanta::test::TempDir dir;
  const std::filesystem::path file = dir / RenderingZipCodes::kZipCodeFile;
  RenderingZipCodes::WriteZipCodeFile(file, {{"66200", "SAN PEDRO GARZA GARCIA", "NUEVO LEON", 1.01f, -5.0f},
                                             {"66210", "SAN PEDRO GARZA GARCIA", "NUEVO LEON", 1.0f, -5.01f},
                                             {"29000", "TUXTLA", "CHIAPAS", 1.1f, -4.0f}});  // 11 km away
  RenderingZipCodes::ZipCodeTable zips;
  zips.Load(file);
  SearchTowns(s, "san pedro", grid, {}, &zips);
  listed.clear();
  for (int r = 0; r < grid.RowCount(); ++r) listed.push_back(grid.Row(r)->Lon);
  const std::vector<float> byCodes = {-1, -3, -5, -4, -7, -6, -2};
  EXPECT_EQ(listed, byCodes);
}

TEST(PlaceSearch, RowsThatWouldReadTheSameSayWhatTellsThemApart) {
  MapView::MapState s;
  s.cities.c31053 = {{-93.30f, 16.90f, "Monterrey", "Chiapas"}};
  s.cities.c31054 = {{-93.24f, 16.92f, "Monterrey", "Chiapas"}, {-93.37f, 16.06f, "Monterrey", "Chiapas"},
                     {-97.15f, 18.74f, "Monterrey", "Veracruz"}};
  ResultGrid grid(CitiesLayout());
  // Without postal codes the size class tells the first apart from the two others, and their
  // position tells those two apart.
  SearchTowns(s, "monterrey", grid);
  std::vector<std::string> names;
  for (int r = 0; r < grid.RowCount(); ++r) names.push_back(grid.Text(r, 0) + " | " + grid.Text(r, 1));
  std::vector<std::string> expected = {"Monterrey (poblaci\u00f3n) | Chiapas",
                                       "Monterrey (localidad, lat. 16.92 lon. -93.24) | Chiapas",
                                       "Monterrey (localidad, lat. 16.06 lon. -93.37) | Chiapas", "Monterrey | Veracruz"};
  EXPECT_EQ(names, expected);

  // The municipality of the nearest postal code of the state tells them apart.
  tramanta::test::TempDir dir;
  const std::filesystem::path file = dir / RenderingZipCodes::kZipCodeFile;
  RenderingZipCodes::WriteZipCodeFile(file, {{"30470", "VILLAFLORES", "Chiapas", 16.23f, -93.27f},
                                             {"30480", "CHIAPA DE CORZO", "Chiapas", 16.91f, -93.25f},
                                             {"91000", "XALAPA", "Veracruz", 18.80f, -97.16f}});
  RenderingZipCodes::ZipCodeTable zips;
  zips.Load(file);
  SearchTowns(s, "monterrey", grid, {}, &zips);
  names.clear();
  for (int r = 0; r < grid.RowCount(); ++r) names.push_back(grid.Text(r, 0));
  expected = {"Monterrey (mpio. Chiapa De Corzo, poblaci\u00f3n)", "Monterrey (mpio. Chiapa De Corzo, localidad)",
              "Monterrey (mpio. Villaflores, localidad)", "Monterrey"};
  EXPECT_EQ(names, expected);
  EXPECT_EQ(grid.Row(2)->Title, "Monterrey (mpio. Villaflores, localidad), Chiapas");

  // A town no postal code lies near says no municipality; the others of its group still do.
  const std::filesystem::path near = dir / "near.txt";
  RenderingZipCodes::WriteZipCodeFile(near, {{"30480", "CHIAPA DE CORZO", "Chiapas", 16.91f, -93.25f}});
  RenderingZipCodes::ZipCodeTable nearOnly;
  nearOnly.Load(near);
  SearchTowns(s, "monterrey", grid, {}, &nearOnly);
  names.clear();
  for (int r = 0; r < grid.RowCount(); ++r) names.push_back(grid.Text(r, 0));
  expected = {"Monterrey (mpio. Chiapa De Corzo, poblaci\u00f3n)", "Monterrey (mpio. Chiapa De Corzo, localidad)",
              "Monterrey (localidad)", "Monterrey"};
  EXPECT_EQ(names, expected);

  // One place listed twice, a few hundred metres apart, is one row, the larger; two villages of
  // one municipality and size are told apart by their position.
  s.cities.c31053 = {{-93.245f, 16.925f, "Monterrey", "Chiapas"}};
  s.cities.c31054 = {{-93.24f, 16.92f, "Monterrey", "Chiapas"}, {-93.30f, 16.80f, "Monterrey", "Chiapas"},
                     {-93.20f, 16.85f, "Monterrey", "Chiapas"}};
  SearchTowns(s, "monterrey", grid, {}, &zips);
  names.clear();
  for (int r = 0; r < grid.RowCount(); ++r) names.push_back(grid.Text(r, 0));
  expected = {"Monterrey (poblaci\u00f3n)", "Monterrey (localidad, lat. 16.8 lon. -93.3)",
              "Monterrey (localidad, lat. 16.85 lon. -93.2)"};
  EXPECT_EQ(names, expected);
  EXPECT_EQ(grid.Row(0)->Lon, -93.245f);

  // Found by one other name, the rows say it and what tells them apart in the same brackets; the
  // balloon names the town and what tells it apart.
  s.cities.c31053 = {{-93.30f, 16.90f, "Monterrey", "Chiapas"}};
  s.cities.c31054 = {{-93.24f, 16.92f, "Monterrey", "Chiapas"}, {-97.15f, 18.74f, "Monterrey", "Veracruz"}};
  RenderingCities::SetOtherNames(s, {{31053, 0, "Monterrey", {"San Jos\u00e9 Monterrey"}},
                                     {31054, 0, "Monterrey", {"San Jos\u00e9 Monterrey"}}});
  SearchTowns(s, "san jose", grid);
  names.clear();
  for (int r = 0; r < grid.RowCount(); ++r) names.push_back(grid.Text(r, 0));
  expected = {"Monterrey (San Jos\u00e9 Monterrey, poblaci\u00f3n)", "Monterrey (San Jos\u00e9 Monterrey, localidad)"};
  EXPECT_EQ(names, expected);
  EXPECT_EQ(grid.Row(1)->Title, "Monterrey (localidad), Chiapas");
}

// Towns with the other names they are known by: each row shows the town's own name, and the
// other name that answers the text better, in brackets.
TEST(PlaceSearch, TownsAreFoundByTheOtherNamesTheyAreKnownBy) {
  MapView::MapState s;
  s.cities.c31051 = {{-96.9f, 19.5f, "Xalapa", "Veracruz"}, {-93.1f, 16.8f, "Tuxtla", "Chiapas"}};
  s.cities.c31052 = {{-104.7f, 24.0f, "Victoria de Durango", "Durango"}};
  s.cities.c31054 = {{-92.8f, 17.7f, "Jalapa", "Tabasco"},
                     {-92.0f, 16.0f, "Tuxtla Guti\u00e9rrez Viejo", "Chiapas"},
                     {-98.0f, 18.0f, "Ciudad de Durango Nuevo", "Puebla"}};
  RenderingCities::SetOtherNames(s, {{31051, 0, "Xalapa", {"Jalapa", "Xalapa de Enr\u00edquez"}},
                                     {31051, 1, "Tuxtla", {"Tuxtla Guti\u00e9rrez", "Tuxtla Gtz"}},
                                     {31052, 0, "Victoria de Durango", {"Ciudad de Durango"}}});
  struct Case {
    const char* typed;
    std::vector<std::string> rows;  // name | state, in order
  } cases[] = {
      // An other name typed whole counts as the name: before the towns whose name begins with it.
      {"Tuxtla Guti\u00e9rrez", {"Tuxtla (Tuxtla Guti\u00e9rrez) | Chiapas", "Tuxtla Guti\u00e9rrez Viejo | Chiapas"}},
      {"tuxtla gutierrez", {"Tuxtla (Tuxtla Guti\u00e9rrez) | Chiapas", "Tuxtla Guti\u00e9rrez Viejo | Chiapas"}},
      // Found by its name and its other names: one row, which says nothing of them.
      {"Tuxtla", {"Tuxtla | Chiapas", "Tuxtla Guti\u00e9rrez Viejo | Chiapas"}},
      // Named so by another name, the larger first, then the village of that name.
      {"Jalapa", {"Xalapa (Jalapa) | Veracruz", "Jalapa | Tabasco"}},
      {"Ciudad de Durango", {"Victoria de Durango (Ciudad de Durango) | Durango", "Ciudad de Durango Nuevo | Puebla"}},
      // An other name that begins with the text counts as a beginning; of two that do, the first.
      {"Jalap", {"Xalapa (Jalapa) | Veracruz", "Jalapa | Tabasco"}},
      {"Tuxtla G", {"Tuxtla (Tuxtla Guti\u00e9rrez) | Chiapas", "Tuxtla Guti\u00e9rrez Viejo | Chiapas"}},
      // Held anywhere in an other name, as in a name: by state.
      {"gutierrez", {"Tuxtla (Tuxtla Guti\u00e9rrez) | Chiapas", "Tuxtla Guti\u00e9rrez Viejo | Chiapas"}},
      {"enriquez", {"Xalapa (Xalapa de Enr\u00edquez) | Veracruz"}},
      // Its name holds the text as much as the other name does: no brackets.
      {"durango", {"Victoria de Durango | Durango", "Ciudad de Durango Nuevo | Puebla"}},
  };
  ResultGrid grid(CitiesLayout());
  for (const Case& c : cases) EXPECT_EQ(ListedTowns(s, c.typed, grid), c.rows) << c.typed;
  // The balloon names the town as the map does, and a route point set from the row takes the
  // name the map gives its point, with nothing put in front of it.
  SearchTowns(s, "Jalapa", grid);
  EXPECT_EQ(grid.Row(0)->Title, "Xalapa, Veracruz");
  EXPECT_EQ(grid.Row(0)->Lon, -96.9f);
  EXPECT_EQ(grid.Row(0)->NamePrefix, "");

  // A line for a record that is not there, or that bears another name (a list of another
  // build), names nothing; without the list the search is as before.
  RenderingCities::SetOtherNames(s, {{31051, 0, "Tuxtla", {"Tuxtla Guti\u00e9rrez"}},
                                     {31052, 5, "Victoria de Durango", {"Ciudad de Durango"}},
                                     {31050, 0, "Xalapa", {"Jalapa"}}});
  SearchTowns(s, "Tuxtla Gutierrez", grid);
  ASSERT_EQ(grid.RowCount(), 1);
  EXPECT_EQ(grid.Text(0, 0), "Tuxtla Guti\u00e9rrez Viejo");
  SearchTowns(s, "Ciudad de Durango", grid);
  EXPECT_EQ(grid.RowCount(), 1);
  SearchTowns(s, "Jalapa", grid);
  ASSERT_EQ(grid.RowCount(), 1);
  EXPECT_EQ(grid.Text(0, 1), "Tabasco");
}

// A typed name answers a name that differs from it only by the small joining words ("de",
// "del", "la", "las", "los", "el", "y"), the town's own name or another: the same but for them is
// named so, and beginnings and names that hold the text count as such, leaving them out.
TEST(PlaceSearch, JoiningWordsMakeNoDifference) {
  MapView::MapState s;
  s.cities.c31051 = {{-100.39f, 20.59f, "Quer\u00e9taro", "Quer\u00e9taro"}};
  s.cities.c31052 = {{-98.95f, 18.81f, "Cuautla", "Morelos"},
                     {-103.1f, 25.6f, "San Pedro de las Colonias Centro", "Coahuila"}};
  s.cities.c31054 = {{-103.2f, 25.7f, "San Pedro de las Colonias", "Coahuila"},
                     {-110.3f, 24.1f, "La Paz", "Baja California Sur"},
                     {-96.7f, 17.0f, "Paz", "Oaxaca"},
                     {-100.2f, 20.5f, "Santiago", "Quer\u00e9taro"}};
  RenderingCities::SetOtherNames(s, {{31051, 0, "Quer\u00e9taro", {"Santiago de Quer\u00e9taro", "Ciudad Queretaro"}},
                                     {31052, 0, "Cuautla", {"Cuautla Morelos"}}});
  struct Case {
    const char* typed;
    std::vector<std::string> rows;  // name | state, in order
  } cases[] = {
      {"Cuautla de Morelos", {"Cuautla (Cuautla Morelos) | Morelos"}},
      {"cuautla  del morelos", {"Cuautla (Cuautla Morelos) | Morelos"}},
      {"Santiago Quer\u00e9taro", {"Quer\u00e9taro (Santiago de Quer\u00e9taro) | Quer\u00e9taro"}},
      // Named so but for the joining words: before the larger town that only begins so.
      {"San Pedro Colonias",
       {"San Pedro de las Colonias | Coahuila", "San Pedro de las Colonias Centro | Coahuila"}},
      {"San Pedro y Colonias",
       {"San Pedro de las Colonias | Coahuila", "San Pedro de las Colonias Centro | Coahuila"}},
      // Held in a name without them: by state, the larger first.
      {"Pedro Colonias", {"San Pedro de las Colonias Centro | Coahuila", "San Pedro de las Colonias | Coahuila"}},
      // An other name that begins so without them.
      {"Santiago Quer", {"Quer\u00e9taro (Santiago de Quer\u00e9taro) | Quer\u00e9taro"}},
      // The first word is no joining word: "La Paz" is not named "Paz".
      {"Paz", {"Paz | Oaxaca", "La Paz | Baja California Sur"}},
      {"La Paz", {"La Paz | Baja California Sur"}},
      // Joining words alone find what holds them, as any text does.
      {"de las", {"San Pedro de las Colonias Centro | Coahuila", "San Pedro de las Colonias | Coahuila"}},
      // An other name shows where it answers better than the town's name: "san" begins it.
      {"san",
       {"Quer\u00e9taro (Santiago de Quer\u00e9taro) | Quer\u00e9taro", "San Pedro de las Colonias Centro | Coahuila",
        "San Pedro de las Colonias | Coahuila", "Santiago | Quer\u00e9taro"}},
      {"Quer\u00e9taro", {"Quer\u00e9taro | Quer\u00e9taro"}},
  };
  ResultGrid grid(CitiesLayout());
  for (const Case& c : cases) EXPECT_EQ(ListedTowns(s, c.typed, grid), c.rows) << c.typed;
}

// The town layers and the list of other names as the program reads them from a data folder.
TEST(PlaceSearch, OtherNamesComeFromTheDataFolder) {
  tramanta::test::TempDir dir;
  MapFiles::WriteCityFile(dir / "31051.stp", {{-93.1f, 16.8f, "Tuxtla", "Chiapas"}});
  for (const char* f : {"31052.stp", "31053.stp", "31054.stp"}) MapFiles::WriteCityFile(dir / f, {});
  MapFiles::WriteTownOtherNames(dir / MapFiles::kTownOtherNamesFile, {{31051, 0, "Tuxtla", {"Tuxtla Guti\u00e9rrez"}}});
  MapView::MapState map;
  RenderingCities::LoadCities(dir.path(), map);
  ResultGrid grid(CitiesLayout());
  SearchTowns(map, "Tuxtla Guti\u00e9rrez", grid);
  ASSERT_EQ(grid.RowCount(), 1);
  EXPECT_EQ(grid.Text(0, 0), "Tuxtla (Tuxtla Guti\u00e9rrez)");

  // An older folder without the list: the names of the town files only.
  std::filesystem::remove(dir / MapFiles::kTownOtherNamesFile);
  RenderingCities::LoadCities(dir.path(), map);
  SearchTowns(map, "Tuxtla Guti\u00e9rrez", grid);
  EXPECT_EQ(grid.RowCount(), 0);
  SearchTowns(map, "Tuxtla", grid);
  EXPECT_EQ(grid.RowCount(), 1);
}

// "Mostrando únicamente los primeros 1,000 resultados." stands over 1,000 rows at most: the
// towns named as typed past the first thousand found take the places of the last of those.
TEST(PlaceSearch, TheTownListStopsAtAThousandRowsWithTheTownsNamedAsTyped) {
  MapView::MapState s;
  for (int i = 0; i < 1200; ++i)
    s.cities.c31053.push_back({-100.0f + 0.001f * float(i), 20, "Rancho Guadalupe " + std::to_string(i), "Jalisco"});
  s.cities.c31054 = {{-101, 21, "Guadalupe", "Zacatecas"}, {-102, 22, "Guadalupe", "Nuevo Le\u00f3n"},
                     {-103, 23, "El Tepame", "Colima"}};
  RenderingCities::SetOtherNames(s, {{31054, 2, "El Tepame", {"Guadalupe"}}});
  ResultGrid grid(CitiesLayout());
  EXPECT_TRUE(SearchTowns(s, "guadalupe", grid));
  ASSERT_EQ(grid.RowCount(), 1000);
  EXPECT_EQ(grid.Text(0, 0) + " | " + grid.Text(0, 1), "El Tepame (Guadalupe) | Colima");
  EXPECT_EQ(grid.Text(1, 0) + " | " + grid.Text(1, 1), "Guadalupe | Nuevo Le\u00f3n");
  EXPECT_EQ(grid.Text(2, 0) + " | " + grid.Text(2, 1), "Guadalupe | Zacatecas");
  // The first 997 of those found, in file order.
  EXPECT_EQ(grid.Text(3, 0), "Rancho Guadalupe 0");
  EXPECT_EQ(grid.Text(999, 0), "Rancho Guadalupe 996");

  // The exact names alone past the cut: all of them, and never more than 1,000 rows.
  for (auto& c : s.cities.c31053) c.Name = "Guadalupe";
  for (int i = 0; i < 1200; ++i) s.cities.c31053[size_t(i)].Lat = 20 + 0.1f * float(i);  // apart: one row each
  EXPECT_TRUE(SearchTowns(s, "guadalupe", grid));
  EXPECT_EQ(grid.RowCount(), 1000);

  // Under the cut every town is listed.
  s.cities.c31053.resize(900);
  SearchTowns(s, "guadalupe", grid);
  EXPECT_EQ(grid.RowCount(), 903);
}

// The capital or the big city comes first, also when typed by another name it is known by (its
// official name, an older spelling), which needs the folder's list of other names; the row then
// says that name.
TEST(PlaceSearch, BundledTownsListTheCapitalOrTheBigCityFirst) {
  const char* env = std::getenv("TRAMANTA_BUNDLED_DATA");
  if (!env || !std::filesystem::exists(std::filesystem::path(env) / "31051.stp"))
    GTEST_SKIP() << "bundled data folder not built (no 31051.stp in TRAMANTA_BUNDLED_DATA)";
  std::vector<MapFiles::TownOtherNames> others;
  const bool withOtherNames =
      MapFiles::ReadTownOtherNames(std::filesystem::path(env) / MapFiles::kTownOtherNamesFile, others) &&
      !others.empty();
  MapView::MapState map;
  RenderingCities::LoadCities(env, map);
  ResultGrid grid(CitiesLayout());
  struct Case {
    const char* typed;
    const char* shown;
    const char* state;
    bool byOtherName;
  } cases[] = {{"Hermosillo", "Hermosillo", "Sonora", false},
               {"culiacan", "Culiac\u00e1n", "Sinaloa", false},
               {"Culiac\u00e1n", "Culiac\u00e1n", "Sinaloa", false},
               {"Monterrey", "Monterrey", "Nuevo Le\u00f3n", false},
               {"Guadalajara", "Guadalajara", "Jalisco", false},
               {"Victoria", "Ciudad Victoria", "Tamaulipas", false},
               {"Tuxtla Guti\u00e9rrez", "Tuxtla (Tuxtla Guti\u00e9rrez)", "Chiapas", true},
               {"Tuxtla Gutierrez", "Tuxtla (Tuxtla Guti\u00e9rrez)", "Chiapas", true},
               {"Jalapa", "Xalapa (Jalapa)", "Veracruz", true},
               {"Ciudad de Durango", "Durango (Ciudad de Durango)", "Durango", true},
               // The same but for a joining word ("Cuautla Morelos").
               {"Cuautla de Morelos", "Cuautla (Cuautla Morelos)", "Morelos", true},
               // Its official name begins so.
               {"san", "Quer\u00e9taro (Santiago de Quer\u00e9taro)", "Quer\u00e9taro", true}};
  for (const Case& c : cases) {
    if (c.byOtherName && !withOtherNames) {
      // Built from Natural Earth's places, which have no other names, or by an older builder.
      std::cout << "skipped \"" << c.typed << "\": the bundled folder names no other names of its towns\n";
      continue;
    }
    SearchTowns(map, c.typed, grid);
    ASSERT_GT(grid.RowCount(), 0) << c.typed;
    EXPECT_EQ(grid.Text(0, 0), c.shown) << c.typed;
    EXPECT_EQ(grid.Text(0, 1), c.state) << c.typed;
  }
}

// The bundled towns, with the bundled postal codes (as the search window reads them) and
// without them.
TEST(PlaceSearch, BundledRowsAllReadDifferentlyAndBeginningsComeNext) {
  const char* env = std::getenv("TRAMANTA_BUNDLED_DATA");
  if (!env || !std::filesystem::exists(std::filesystem::path(env) / "31051.stp"))
    GTEST_SKIP() << "bundled data folder not built (no 31051.stp in TRAMANTA_BUNDLED_DATA)";
  MapView::MapState map;
  RenderingCities::LoadCities(env, map);
  RenderingZipCodes::ZipCodeTable zips;
  zips.Load(std::filesystem::path(env) / RenderingZipCodes::kZipCodeFile);
  ASSERT_TRUE(zips.Loaded());
  ResultGrid grid(CitiesLayout());
  for (const RenderingZipCodes::ZipCodeTable* table : std::vector<const RenderingZipCodes::ZipCodeTable*>{&zips, nullptr}) {
    const char* with = table ? "" : " (no postal codes)";
    for (const char* typed : {"Hidalgo", "San Pedro", "Guadalupe", "Morelos", "Ju\u00e1rez", "Zaragoza"}) {
      SearchTowns(map, typed, grid, {}, table);
      std::set<std::pair<std::string, std::string>> readings;
      int coahuila = 0;
      for (int r = 0; r < grid.RowCount(); ++r) {
        EXPECT_TRUE(readings.insert({grid.Text(r, 0), grid.Text(r, 1)}).second)
            << typed << with << ": " << grid.Text(r, 0) << " / " << grid.Text(r, 1);
        coahuila += grid.Text(r, 0).starts_with("Hidalgo") && grid.Text(r, 1) == "Coahuila";
      }
      if (std::string(typed) == "Hidalgo") {
        EXPECT_EQ(coahuila, 3) << with;  // three places, three rows
      }
    }
  }
  // After the towns named San Pedro, the larger first, those whose name begins so: Tlaquepaque
  // (Jalisco, officially San Pedro Tlaquepaque, a city of 576,000, which the row says), then San
  // Pedro Garza García (Nuevo León, 130,000).
  SearchTowns(map, "San Pedro", grid, {}, &zips);
  int r = 0;
  while (r < grid.RowCount() && (grid.Text(r, 0) == "San Pedro" || grid.Text(r, 0).starts_with("San Pedro ("))) ++r;
  ASSERT_LT(r + 1, grid.RowCount());
  EXPECT_GT(r, 0);
  EXPECT_EQ(grid.Text(r, 0) + " / " + grid.Text(r, 1), "Tlaquepaque (San Pedro Tlaquepaque) / Jalisco");
  EXPECT_EQ(grid.Text(r + 1, 0) + " / " + grid.Text(r + 1, 1), "San Pedro Garza Garc\u00eda / Nuevo Le\u00f3n");
}

TEST(PlaceSearch, PostalCodesNeedFourCharactersAndFindOneRecord) {
  Zip z;
  ResultGrid grid(ZipCodesLayout());
  EXPECT_TRUE(SearchZipCodes(z.table, z.file, "01000", grid));
  ASSERT_EQ(grid.RowCount(), 1);
  // The grid passes the looked-up names through proper case and the spelling fixes once more.
  const std::vector<std::string> expected = {"01000", "Alvaro Obregon", "Cd. De Mexico", "-99.19", "19.35", "De",
                                             "V\u00eda", "Hasta"};
  EXPECT_EQ(grid.Row(0)->cells, expected);
  EXPECT_EQ(grid.Row(0)->Title, "01000 - Alvaro Obregon, Cd. De Mexico");
  EXPECT_EQ(grid.Row(0)->NamePrefix, "CP: 01000, ");

  EXPECT_FALSE(SearchZipCodes(z.table, z.file, "100", grid));  // too short: the grid stays
  EXPECT_EQ(grid.RowCount(), 1);
  EXPECT_TRUE(SearchZipCodes(z.table, z.file, "1000", grid));
  EXPECT_EQ(grid.Text(0, 0), "01000");
  EXPECT_TRUE(SearchZipCodes(z.table, z.file, "99999", grid));
  EXPECT_EQ(grid.RowCount(), 0);
}

TEST(PlaceSearch, SavedPlacesAreFoundByKeyInNumberOrder) {
  MyLocations::SavedLocationList list = PlaceList({"Bodega Puebla", "Casa  Grande", "Oficina Puebla", "puebla vieja"});
  list[3].Lon = 0;  // deleted: never listed even though its key matches
  ResultGrid grid(LocationsLayout());
  struct Case {
    const char* text;
    PlaceSearchResult result;
    std::vector<int32_t> numbers;
  } cases[] = {
      {"", PlaceSearchResult::Beep, {}},
      {" ", PlaceSearchResult::Beep, {}},
      {"  ", PlaceSearchResult::Listed, {2}},  // two blanks are a text like any other
      {"puebla", PlaceSearchResult::Listed, {1, 4}},
      {"zzz", PlaceSearchResult::Listed, {}},
  };
  for (const Case& c : cases) {
    grid.Reset();
    EXPECT_EQ(SearchSavedPlaces(list, c.text, grid), c.result) << '"' << c.text << '"';
    std::vector<int32_t> numbers;
    for (int r = 0; r < grid.RowCount(); ++r) numbers.push_back(grid.Row(r)->Number);
    EXPECT_EQ(numbers, c.numbers) << '"' << c.text << '"';
  }
  SearchSavedPlaces(list, "bodega", grid);
  const std::vector<std::string> cells = {"", " Bodega Puebla", "De", "V\u00eda", "Hasta", "1"};
  EXPECT_EQ(grid.Row(0)->cells, cells);
  EXPECT_EQ(grid.Row(0)->Color, "255");
}

TEST(PlaceSearch, SavedPlaceSearchStopsAtAThousandRows) {
  for (auto [count, result] : {std::pair{1500, PlaceSearchResult::Limit}, std::pair{1000, PlaceSearchResult::Limit},
                               std::pair{999, PlaceSearchResult::Listed}}) {
    MyLocations::SavedLocationList list(1);
    for (int i = 0; i < count; ++i) list.push_back({-99.f, 19.f, 1, "P", "PUNTO " + std::to_string(i), "", "0", 1});
    ResultGrid grid(LocationsLayout());
    EXPECT_EQ(SearchSavedPlaces(list, "punto", grid), result) << count;
    EXPECT_EQ(grid.RowCount(), std::min(count, 1000));
    EXPECT_EQ(grid.Row(grid.RowCount() - 1)->Number, std::min(count, 1000));  // the first ones in list order
  }
}

TEST(PlaceSearch, ResultClicksCentreTheMapThenMarkOrSetARoutePoint) {
  MapView::MapState map = Towns();
  Zip z;
  ResultGrid towns(CitiesLayout()), zips(ZipCodesLayout());
  SearchTowns(map, "monterrey", towns);
  SearchZipCodes(z.table, z.file, "01000", zips);
  FakePlacesHost host;
  StepRunner::StepLog log;

  ClickResult(towns, 0, 0, map, host, &log);
  EXPECT_DOUBLE_EQ(map.view.Scale, 19000);
  EXPECT_EQ(MapView::LonToMapX(map.view, -100.31f), 7500);  // the point is in the middle of the map
  EXPECT_EQ(MapView::LatToMapY(map.view, 25.67f), 4500);
  std::vector<std::string> expected = {"Balloon -100.31000 25.67000 [Monterrey, Nuevo Le\u00f3n] []", "PaintMap"};
  EXPECT_EQ(host.calls, expected);

  // Route cells leave the balloon alone; a postal code goes in front of the new point's name.
  host.calls.clear();
  ClickResult(zips, 0, 5, map, host, &log);
  ClickResult(towns, 0, 5, map, host, &log);
  ClickResult(towns, 0, 5, map, host, &log);
  ClickResult(towns, 0, 6, map, host, &log);
  ClickResult(towns, 1, 6, map, host, &log);  // no such row
  expected = {"PaintMap", "At origin 7500 4500 [CP: 01000, ]", "PaintMap", "At stop 7500 4500 []",
              "PaintMap", "At stop 7500 4500 []", "PaintMap", "At destination 7500 4500 []"};
  EXPECT_EQ(host.calls, expected);

  // A failing step is skipped and the click goes on.
  host.calls.clear();
  host.failPaintMap = true;
  ClickResult(towns, 0, 4, map, host, &log);
  expected = {"PaintMap", "At origin 7500 4500 []"};
  EXPECT_EQ(host.calls, expected);
  ASSERT_EQ(log.Count(), 1u);
  EXPECT_EQ(log.Failures().back().step, "PaintMap");
}

TEST(PlaceSearch, PlaceClicksUseThePlaceAsItIsInTheList) {
  MapView::MapState map = Towns();
  MyLocations::SavedLocationList list = PlaceList({"Bodega", "Casa"});
  ResultGrid grid(LocationsLayout());
  SearchSavedPlaces(list, "a", grid);
  list[2].Name = "Casa Nueva";
  FakePlacesHost host;
  ClickPlace(grid, 1, 1, list, map, host, nullptr);
  ClickPlace(grid, 1, 4, list, map, host, nullptr);
  ClickPlace(grid, 0, 5, list, map, host, nullptr);  // the hidden number column does nothing
  ClickPlace(grid, 2, 1, list, map, host, nullptr);  // beyond the last row
  ClickPlace(grid, -1, 1, list, map, host, nullptr);
  const std::vector<std::string> expected = {"Balloon -101.00000 20.00000 [Casa Nueva] []", "PaintMap", "PaintMap",
                                             "At destination 7500 4500 []"};
  EXPECT_EQ(host.calls, expected);
}
