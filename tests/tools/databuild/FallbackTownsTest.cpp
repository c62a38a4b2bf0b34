// A data folder built without the GeoNames towns (the fallback to Natural Earth's populated
// places) is still a national network joined to the streets, with every state and its postal
// codes; a towns file that cannot be used counts as none; and a network whose kept part would
// leave the towns out is refused instead of written. Only the inputs the roads and postal codes
// need are read (Natural Earth, the streets, the postal codes), so the build stays short.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "app/map/MapFiles.h"
#include "app/places/ZipCodeFile.h"
#include "engine/calc/TKVcalc.h"
#include "engine/network/TKVnetBase.h"
#include "tests/support/TestEnv.h"
#include "tests/tools/databuild/ExactPostalCodes.h"
#include "tools/databuild/DataMex2Builder.h"
#include "tools/databuild/Towns.h"
#include "tools/databuild/VectorReader.h"

using namespace databuild;
namespace fs = std::filesystem;

namespace {

// A shared data folder holding only the given parts of the real one.
fs::path SharedSubset(const tramanta::test::TempDir& dir, const fs::path& data, std::initializer_list<const char*> parts) {
  const fs::path shared = dir.path() / "shared";
  fs::create_directories(shared);
  for (const char* p : parts) fs::create_directory_symlink(data / p, shared / p);
  return shared;
}

struct FallbackFolder {
  tramanta::test::TempDir dir;
  std::string log;
  BuildReport report;
  fs::path path() const { return dir.path() / "DataMex2"; }
};

// A towns file of garbage (what a broken download leaves): the builder takes Natural Earth's
// places. Built once for the tests that read it.
const FallbackFolder& Fallback(const fs::path& data) {
  static std::unique_ptr<FallbackFolder> f;
  if (!f) {
    f = std::make_unique<FallbackFolder>();
    BuildOptions opt;
    opt.sharedData = SharedSubset(f->dir, data, {"naturalearth", "roads-gdl", "postal"});
    opt.townsFile = f->dir.path() / "cities500.txt";
    std::ofstream(opt.townsFile, std::ios::binary) << "<html><body>502 Bad Gateway</body></html>\n\x01\xff\xfe\t\t\n";
    std::ostringstream log;
    f->report = BuildDataMex2(opt, f->path(), log);
    f->log = log.str();
  }
  return *f;
}

struct Engine {
  kvnet::TKVnetBase net;
  kvnet::TKVcalc calc;
  explicit Engine(const fs::path& folder) {
    net.SetDirectory(folder.string());
    EXPECT_EQ(net.NWLoad(), 0);
    net.SetMode(4);
    const float speeds[] = {100, 70, 50, 35, 20};
    for (int16_t c = 1; c <= 5; ++c) net.SetSpeed(c, speeds[c - 1]);
    EXPECT_EQ(net.AttributeLoad(true), 0);
    calc.BindNet(&net);
    calc.SetFastest();
  }
  // The node a point snaps to (0 when it snaps nowhere), as the program places a route point.
  int32_t NodeNear(LonLat p) {
    int32_t link = 0;
    double percent = 0;
    if (net.Coordinate2LocationSimple(p.lon, p.lat, link, percent) != 0 || link <= 0) return 0;
    return net.FFromNode[link];
  }
};

}  // namespace

TEST(FallbackTowns, TheCountryRoutesFromEveryPlaceToMexicoCityAndBetweenStates) {
  TRAMANTA_REQUIRE_SHARED_DATA(data);
  const FallbackFolder& f = Fallback(data);
  EXPECT_NE(f.log.find("Natural Earth populated places instead"), std::string::npos) << f.log;
  EXPECT_NE(f.log.find((f.dir.path() / "cities500.txt").string() + " cannot be used"), std::string::npos) << f.log;
  EXPECT_DOUBLE_EQ(f.report.stronglyConnectedShare, 1.0) << f.log;
  const std::vector<Town> towns = ReadNaturalEarthTowns(data / "naturalearth" / "ne_10m_populated_places.mx.geojson");
  ASSERT_GT(towns.size(), 150u);
  Engine e(f.path());
  auto town = [&](const std::string& name) {
    for (const Town& t : towns)
      if (t.name == name) return t.pos;
    ADD_FAILURE() << "no place " << name;
    return LonLat{};
  };
  const int32_t cdmx = e.NodeNear(town("Mexico City"));
  ASSERT_GT(cdmx, 0);
  // Every place, in every state, reaches Mexico City and back (0 where it snaps onto the same node).
  std::set<int> states;
  for (const Town& t : towns) {
    const int32_t node = e.NodeNear(t.pos);
    ASSERT_GT(node, 0) << t.name;
    EXPECT_GE(e.calc.Route(cdmx, node), 0.0f) << t.name;
    EXPECT_GE(e.calc.Route(node, cdmx), 0.0f) << t.name;
    states.insert(t.stateCode);
  }
  EXPECT_EQ(states.count(0), 0u);
  EXPECT_EQ(states.size(), 32u);  // Natural Earth calls Ciudad de México "Distrito Federal"
  // Trips across states, on the shortest route, no shorter than the air line and no wilder than
  // straight links between towns make them.
  e.calc.SetShortest();
  const std::pair<const char*, const char*> trips[] = {
      {"Hermosillo", "Culiacán"}, {"Culiacán", "Tepic"}, {"Guadalajara", "Monterrey"}, {"Monterrey", "Guadalajara"}};
  for (const auto& [from, to] : trips) {
    const LonLat a = town(from), b = town(to);
    const float km = e.calc.Route(e.NodeNear(a), e.NodeNear(b));
    const double air = e.net.AirDistanceKm(a.lon, a.lat, b.lon, b.lat);
    EXPECT_GE(km, air * 0.95) << from << " - " << to;
    EXPECT_LE(km, air * 1.6) << from << " - " << to;
  }
  const int32_t street = e.NodeNear({-103.405, 20.735});  // Zapopan
  ASSERT_GT(street, 0);
  EXPECT_GT(e.calc.Route(street, cdmx), 0.0f);
  EXPECT_GT(e.calc.Route(cdmx, street), 0.0f);
}

// Mexico City's postal codes keep their state and place: Natural Earth's "Distrito Federal" is
// Ciudad de México.
TEST(FallbackTowns, MexicoCityKeepsItsPostalCodes) {
  TRAMANTA_REQUIRE_SHARED_DATA(data);
  const FallbackFolder& f = Fallback(data);
  const auto zip = RenderingZipCodes::ReadZipCodeFile(f.path() / RenderingZipCodes::kZipCodeFile);
  ASSERT_TRUE(zip.complete) << f.log;
  const LonLat zocalo{-99.133, 19.433};
  size_t inCapital = 0;
  bool centro = false;
  for (const auto& r : zip.records) {
    if (std::stoi(r.Code) == 6000) {
      centro = true;
      EXPECT_EQ(r.State, "Ciudad de M\u00e9xico");
      EXPECT_LT(HaversineKm({r.Lon, r.Lat}, zocalo), 10.0) << r.Lon << " " << r.Lat;
    }
    inCapital += r.State == "Ciudad de M\u00e9xico";
  }
  EXPECT_TRUE(centro) << "no 06000:\n" << f.log;
  EXPECT_GT(inCapital, 1000u) << f.log;
}

// Natural Earth's places carry no municipality: a code GeoNames places exactly is not carried
// onto a place of its city's or its own name away from it ("23039 La Escondida, La Paz" once went
// 87 km to the city of La Paz).
TEST(FallbackTowns, ExactPostalCodesStayOnTheirSourcePoints) {
  TRAMANTA_REQUIRE_SHARED_DATA(data);
  const FallbackFolder& f = Fallback(data);
  const test::ExactCodesOff off = test::ExactCodesFarFromTheirSource(
      data / "postal" / "geonames-postal-MX.zip", f.path() / RenderingZipCodes::kZipCodeFile, 30.0);
  EXPECT_GT(off.exact, 11000u) << f.log;
  EXPECT_EQ(off.far.size(), 0u) << "of " << off.exact << " exact codes";
  for (size_t i = 0; i < off.far.size() && i < 10; ++i) ADD_FAILURE() << off.far[i];
}

// Natural Earth's places have no other names: the list is written all the same, empty, so that
// the list of an earlier build never stands beside these towns.
TEST(FallbackTowns, TheirListOfOtherNamesIsEmpty) {
  TRAMANTA_REQUIRE_SHARED_DATA(data);
  const FallbackFolder& f = Fallback(data);
  std::vector<MapFiles::TownOtherNames> others{{31051, 0, "x", {"y"}}};
  EXPECT_TRUE(MapFiles::ReadTownOtherNames(f.path() / MapFiles::kTownOtherNamesFile, others)) << f.log;
  EXPECT_TRUE(others.empty());
}

// A towns file that cannot be used (empty, garbage, no Mexican place, not a file) counts as
// none: Natural Earth's places, and a line naming the file and why.
TEST(FallbackTowns, AnUnusableTownsFileGivesNaturalEarthsPlaces) {
  tramanta::test::TempDir dir;
  const fs::path places = dir.path() / "places.geojson";
  std::ofstream(places) << R"({"type":"FeatureCollection","features":[{"type":"Feature",)"
                        << R"("properties":{"NAME":"Mexico City","ADM0_A3":"MEX","ADM1NAME":"Distrito Federal","POP_MAX":20000000},)"
                        << R"("geometry":{"type":"Point","coordinates":[-99.13,19.43]}}]})";
  auto write = [&](const char* name, const std::string& text) {
    const fs::path p = dir.path() / name;
    std::ofstream(p, std::ios::binary) << text;
    return p;
  };
  const std::string parisRow = "1\tParis\tParis\t\t48.85\t2.35\tP\tPPLC\tFR\t\t11\t\t\t\t2000000\t\t35\tEurope/Paris\t2020-01-01\n";
  const std::string meridaRow =
      "2\tM\u00e9rida\tMerida\tMerida\t20.97\t-89.62\tP\tPPLA\tMX\t\t31\t050\t\t\t1000000\t\t10\tAmerica/Merida\t2020-01-01\n";
  fs::create_directory(dir.path() / "folder");
  const struct {
    fs::path file;
    const char* why;  // "" when the file is used
  } cases[] = {
      {write("empty.txt", ""), "the file is empty"},
      {write("garbage.txt", std::string("\x01\xff<html>502</html>\n\t\t\tMX\n", 21)), "no row of it is a Mexican place"},
      {write("paris.txt", parisRow), "no row of it is a Mexican place"},
      {write("nan.txt", "3\tZapopan\tZapopan\t\tnan\t-103.39\tP\tPPLA2\tMX\t\t14\t120\t\t\t1200000\n"
                        "4\tTonala\tTonala\t\t20.62\tinf\tP\tPPLA2\tMX\t\t14\t101\t\t\t500000\n"),
       "no row of it is a Mexican place"},
      {dir.path() / "folder", "no row of it is a Mexican place"},
      {dir.path() / "missing.txt", ""},
      {write("merida.txt", parisRow + meridaRow), ""},
  };
  for (const auto& c : cases) {
    std::ostringstream log;
    bool fellBack = false;
    const std::vector<Town> towns = ReadBuildTowns(c.file, places, log, &fellBack);
    ASSERT_EQ(towns.size(), 1u) << c.file;
    const bool used = c.file.filename() == "merida.txt";
    EXPECT_EQ(fellBack, !used) << c.file;
    EXPECT_EQ(towns[0].stateCode, used ? 31 : 9) << c.file;
    EXPECT_EQ(towns[0].municipality, used ? "050" : "");
    if (*c.why) {
      EXPECT_NE(log.str().find(c.file.string() + " cannot be used: " + c.why), std::string::npos) << log.str();
    }
    EXPECT_EQ(log.str().find("Natural Earth populated places instead") != std::string::npos, !used) << log.str();
  }
}

// Towns far from the only streets there are leave those streets the largest part of the
// network: the builder names the towns and writes no network.
TEST(FallbackTowns, ANetworkWhoseKeptPartDropsTheTownsIsRefused) {
  TRAMANTA_REQUIRE_SHARED_DATA(data);
  tramanta::test::TempDir dir;
  BuildOptions opt;
  opt.sharedData = SharedSubset(dir, data, {"naturalearth", "roads-gdl"});
  // Three towns of Yucatán in the GeoNames layout, hundreds of kilometres from the streets.
  opt.townsFile = dir.path() / "towns.txt";
  {
    std::ofstream t(opt.townsFile);
    const struct {
      int id;
      const char* name;
      double lat, lon;
    } rows[] = {{1, "Mérida", 20.97, -89.62}, {2, "Progreso", 21.28, -89.66}, {3, "Umán", 20.88, -89.75}};
    for (const auto& r : rows)
      t << r.id << '\t' << r.name << '\t' << r.name << "\t\t" << r.lat << '\t' << r.lon
        << "\tP\tPPL\tMX\t\t31\t\t\t\t50000\t\t10\tAmerica/Merida\t2020-01-01\n";
  }
  try {
    std::ostringstream log;
    BuildDataMex2(opt, dir.path() / "DataMex2", log);
    ADD_FAILURE() << "built a folder without its towns:\n" << log.str();
  } catch (const InputError& e) {
    const std::string what = e.what();
    for (const char* name : {"Mérida", "Progreso", "Umán"}) EXPECT_NE(what.find(name), std::string::npos) << what;
  }
  EXPECT_FALSE(fs::exists(dir.path() / "DataMex2" / "node.bin"));
}

// A towns file of a few places is refused wherever they lie: places joined to the Guadalajara
// streets make a network the roads keep whole, but never one of the country.
TEST(FallbackTowns, TownsThatLeaveAStateWithoutATownAreRefusedWhereverTheyLie) {
  TRAMANTA_REQUIRE_SHARED_DATA(data);
  tramanta::test::TempDir dir;
  BuildOptions opt;
  opt.sharedData = SharedSubset(dir, data, {"naturalearth", "roads-gdl"});
  const std::string zapopan =
      "1\tZapopan\tZapopan\t\t20.72\t-103.39\tP\tPPLA2\tMX\t\t14\t120\t\t\t1200000\t\t1560\tAmerica/Mexico_City\t2020-01-01\n";
  const std::string guadalajara =
      "2\tGuadalajara\tGuadalajara\t\t20.67\t-103.35\tP\tPPLA\tMX\t\t14\t039\t\t\t1500000\t\t1560\tAmerica/Mexico_City\t2020-01-01\n";
  for (const std::string& rows : {zapopan, zapopan + guadalajara}) {
    SCOPED_TRACE(rows);
    opt.townsFile = dir.path() / "towns.txt";
    tramanta::test::WriteFileBytes(opt.townsFile, rows);
    std::ostringstream log;
    const fs::path out = dir.path() / "DataMex2";
    try {
      BuildDataMex2(opt, out, log);
      ADD_FAILURE() << "built a folder from a towns file of one state:\n" << log.str();
    } catch (const InputError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("in 1 of Mexico's 32 states"), std::string::npos) << what;
      EXPECT_NE(what.find("none in Aguascalientes, Baja California"), std::string::npos) << what;
      EXPECT_EQ(what.find("Jalisco"), std::string::npos) << what;
    }
    fs::remove_all(out);
  }
}

// Every state but one is still too few; all 32 are enough.
TEST(FallbackTowns, EveryStateMustHaveATown) {
  std::vector<Town> towns;
  for (int s = 1; s <= 32; ++s) {
    Town t;
    t.name = "Pueblo " + std::to_string(s);
    t.stateCode = s;
    towns.push_back(t);
  }
  EXPECT_NO_THROW(RequireTownsInEveryState(towns));
  towns.erase(towns.begin() + 29);  // Veracruz
  try {
    RequireTownsInEveryState(towns);
    ADD_FAILURE() << "31 states were enough";
  } catch (const InputError& e) {
    EXPECT_NE(std::string(e.what()).find("31 towns lie in 31 of Mexico's 32 states (none in Veracruz)"), std::string::npos)
        << e.what();
  }
  towns.push_back(Town{});  // a town of no known state counts for none
  EXPECT_THROW(RequireTownsInEveryState(towns), InputError);
}

// With one or two towns there is no pair of towns for a ferry: the builder still ends with its
// refusal naming them, never a crash.
TEST(FallbackTowns, OneOrTwoTownsAreRefusedWithAMessage) {
  TRAMANTA_REQUIRE_SHARED_DATA(data);
  tramanta::test::TempDir dir;
  BuildOptions opt;
  opt.sharedData = SharedSubset(dir, data, {"naturalearth", "roads-gdl"});
  const std::string rows[] = {
      "1\tMérida\tMerida\t\t20.97\t-89.62\tP\tPPLA\tMX\t\t31\t\t\t\t900000\t\t10\tAmerica/Merida\t2020-01-01\n",
      "2\tProgreso\tProgreso\t\t21.28\t-89.66\tP\tPPL\tMX\t\t31\t\t\t\t50000\t\t10\tAmerica/Merida\t2020-01-01\n"};
  for (size_t count : {1u, 2u}) {
    SCOPED_TRACE(count);
    opt.townsFile = dir.path() / ("towns" + std::to_string(count) + ".txt");
    {
      std::ofstream t(opt.townsFile, std::ios::binary);
      for (size_t i = 0; i < count; ++i) t << rows[i];
    }
    std::ostringstream log;
    const fs::path out = dir.path() / ("DataMex2-" + std::to_string(count));
    try {
      BuildDataMex2(opt, out, log);
      ADD_FAILURE() << "built a folder from " << count << " towns:\n" << log.str();
    } catch (const InputError& e) {
      EXPECT_NE(std::string(e.what()).find("Mérida"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(fs::exists(out / "node.bin"));
  }
}
