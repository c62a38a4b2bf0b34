#include <gtest/gtest.h>

#include <gdal.h>
#include <ogr_api.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "tests/support/TestEnv.h"
#include "tests/tools/databuild/GeoNamesTowns.h"
#include "tools/databuild/TrunkNetwork.h"
#include "tools/databuild/VectorReader.h"

using namespace databuild;

namespace {

std::vector<Town> LoadTowns(const std::filesystem::path& data) {
  const std::filesystem::path geonames = TRAMANTA_TOWNS_FILE;
  if (std::filesystem::exists(geonames)) return ReadGeoNamesTowns(geonames);
  return ReadNaturalEarthTowns(data / "naturalearth" / "ne_10m_populated_places.mx.geojson");
}

LandMask LoadLand(const std::filesystem::path& data) {
  return LandMask(ReadRings(data / "naturalearth" / "ne_10m_land.mx.geojson"),
                  ReadRings(data / "naturalearth" / "ne_10m_lakes.mx.geojson"));
}

struct Built {
  std::vector<Town> towns;
  TrunkNetwork net;
};

const Built& Trunk(const std::filesystem::path& data) {
  static std::unique_ptr<Built> built;
  if (!built) {
    built = std::make_unique<Built>();
    built->towns = LoadTowns(data);
    built->net = BuildTrunkNetwork(built->towns, LoadLand(data));
  }
  return *built;
}

}  // namespace

TEST(TrunkNetwork, NoRoadLinkLeavesTheLand) {
  TRAMANTA_REQUIRE_SHARED_DATA(data);
  const Built& b = Trunk(data);
  ASSERT_GT(b.net.graph.links.size(), 200u);  // about 300 from Natural Earth places, 1,900 from GeoNames
  // Checked against GDAL's own geometry engine, not the builder's mask.
  GDALAllRegister();
  GDALDatasetH ds = GDALOpenEx((data / "naturalearth" / "ne_10m_land.mx.geojson").c_str(), GDAL_OF_VECTOR,
                               nullptr, nullptr, nullptr);
  ASSERT_NE(ds, nullptr);
  OGRLayerH layer = GDALDatasetGetLayer(ds, 0);
  std::vector<OGRPreparedGeometryH> land;
  std::vector<OGRGeometryH> owned;
  OGR_L_ResetReading(layer);
  while (OGRFeatureH f = OGR_L_GetNextFeature(layer)) {
    OGRGeometryH g = OGR_G_Clone(OGR_F_GetGeometryRef(f));
    owned.push_back(g);
    for (int i = 0; i < OGR_G_GetGeometryCount(g); ++i)
      land.push_back(OGRCreatePreparedGeometry(OGR_G_GetGeometryRef(g, i)));
    OGR_F_Destroy(f);
  }
  size_t wet = 0, ferries = 0;
  std::set<std::string> bridged;  // the real coast roads with bridges, given point by point
  for (const FerryRoute& f : CarFerryRoutes())
    if (!f.ferry) bridged.insert(f.name);
  for (const RoadLink& l : b.net.graph.links) {
    if (b.net.graph.attrs[l.attr].mapClass == 9) {
      ++ferries;
      continue;
    }
    if (bridged.count(b.net.graph.attrs[l.attr].name)) continue;
    OGRGeometryH line = OGR_G_CreateGeometry(wkbLineString);
    for (const LonLat& p : l.pts) OGR_G_AddPoint_2D(line, p.lon, p.lat);
    bool inside = false;
    for (auto pg : land) inside = inside || OGRPreparedGeometryContains(pg, line);
    if (!inside) ++wet;
    OGR_G_DestroyGeometry(line);
  }
  for (auto pg : land) OGRDestroyPreparedGeometry(pg);
  for (auto g : owned) OGR_G_DestroyGeometry(g);
  GDALClose(ds);
  EXPECT_EQ(wet, 0u);
  EXPECT_EQ(ferries, 5u);
}

TEST(TrunkNetwork, EveryStateCapitalIsReachableFromMexicoCity) {
  TRAMANTA_REQUIRE_SHARED_DATA(data);
  const Built& b = Trunk(data);
  const std::vector<uint32_t> comp = b.net.graph.components();
  int capitals = 0;
  int64_t cdmxComp = -1;
  for (const TrunkTown& t : b.net.towns)
    if (b.towns[t.town].nationalCapital) cdmxComp = comp[t.node];
  ASSERT_GE(cdmxComp, 0) << "Mexico City has no node";
  for (const TrunkTown& t : b.net.towns)
    if (b.towns[t.town].stateCapital) {
      ++capitals;
      EXPECT_EQ(comp[t.node], cdmxComp) << b.towns[t.town].name;
    }
  EXPECT_EQ(capitals, 32);
}

TEST(TrunkNetwork, ClassesFerriesAndTollsAreSetAndTheBuildRepeats) {
  TRAMANTA_REQUIRE_SHARED_DATA(data);
  TRAMANTA_REQUIRE_GEONAMES_TOWNS();
  const Built& b = Trunk(data);
  int byClass[10] = {};
  bool toll = false;
  for (const RoadLink& l : b.net.graph.links) {
    ++byClass[b.net.graph.attrs[l.attr].mapClass];
    toll |= b.net.graph.attrs[l.attr].toll;
  }
  EXPECT_GT(byClass[1], 0);
  EXPECT_GT(byClass[2], 0);
  EXPECT_GT(byClass[3], 0);
  EXPECT_EQ(byClass[9], 5);
  EXPECT_TRUE(toll);
  // A link between two towns takes at least the class of the smaller town; main roads between
  // large towns raise the links they run along, whatever places they pass. The NOM-012 road type
  // follows the class.
  std::unordered_map<uint32_t, int64_t> peopleAt;
  for (const TrunkTown& t : b.net.towns) peopleAt[t.node] = b.towns[t.town].population;
  auto classFor = [](int64_t people) { return people >= 100000 ? 1 : people >= 25000 ? 2 : people >= 5000 ? 3 : 4; };
  size_t between = 0, raised = 0, minor = 0;
  for (const RoadLink& l : b.net.graph.links) {
    const RoadAttr& a = b.net.graph.attrs[l.attr];
    const auto from = peopleAt.find(l.from), to = peopleAt.find(l.to);
    if (a.mapClass == 9 || from == peopleAt.end() || to == peopleAt.end()) continue;
    ++between;
    const int own = classFor(std::min(from->second, to->second));
    EXPECT_LE(a.mapClass, own) << a.name;
    raised += a.mapClass < own;
    minor += a.mapClass >= 3;
    EXPECT_EQ(a.nom, TrunkRoadType(a.mapClass).nom) << a.name;
  }
  EXPECT_GT(between, 200u);
  EXPECT_GT(raised, 100u);
  EXPECT_GT(minor, between / 3);  // small places stay on minor roads
  const TrunkNetwork again = BuildTrunkNetwork(b.towns, LoadLand(data));
  ASSERT_EQ(again.graph.links.size(), b.net.graph.links.size());
  ASSERT_EQ(again.graph.nodes.size(), b.net.graph.nodes.size());
  for (size_t i = 0; i < again.graph.links.size(); ++i) {
    EXPECT_EQ(again.graph.links[i].from, b.net.graph.links[i].from);
    EXPECT_EQ(again.graph.links[i].pts, b.net.graph.links[i].pts);
  }
}

TEST(TrunkNetwork, GuadalajaraStreetsJoinTheTrunkStronglyConnected) {
  TRAMANTA_REQUIRE_SHARED_DATA(data);
  TRAMANTA_REQUIRE_GEONAMES_TOWNS();
  Built b = Trunk(data);
  JunctionBuilder jb;
  ReadVectorRoads(data / "roads-gdl" / "roads_osm.shp", jb);
  RoadGraph streets;
  jb.build(streets);
  const size_t trunkNodes = b.net.graph.nodes.size();
  const StreetJoin joined = JoinStreetNetwork(b.net, streets, b.towns);
  EXPECT_GT(joined.joinedLinks, 1u);
  EXPECT_GE(joined.accessLinks, 1u);
  // The extract's one-ways cut a few hundred nodes off at its edges; they are left out, the rest
  // is kept.
  EXPECT_GT(joined.droppedNodes, 0u);
  EXPECT_LT(joined.droppedNodes, streets.nodes.size() / 20);
  EXPECT_EQ(b.net.graph.nodes.size(), trunkNodes + streets.nodes.size() - joined.droppedNodes);
  // Mexico City, every trunk town and every street kept reach each other.
  std::vector<uint32_t> sizes;
  const std::vector<uint32_t> comp = b.net.graph.strongComponents(&sizes);
  uint32_t cdmx = 0;
  for (const TrunkTown& t : b.net.towns)
    if (b.towns[t.town].nationalCapital) cdmx = t.node;
  for (const TrunkTown& t : b.net.towns) EXPECT_EQ(comp[t.node], comp[cdmx]) << b.towns[t.town].name;
  for (size_t v = trunkNodes; v < b.net.graph.nodes.size(); ++v) ASSERT_EQ(comp[v], comp[cdmx]) << v;
}

namespace {
Town Place(const char* name, double lon, double lat, int64_t people) {
  Town t;
  t.id = static_cast<int64_t>(std::hash<std::string>{}(name) % 1000000);
  t.name = name;
  t.pos = {lon, lat};
  t.population = people;
  return t;
}

const RoadAttr* LinkBetween(const TrunkNetwork& net, const std::vector<Town>& towns, const std::string& a,
                            const std::string& b) {
  std::unordered_map<uint32_t, std::string> nameAt;
  for (const TrunkTown& t : net.towns) nameAt[t.node] = towns[t.town].name;
  for (const RoadLink& l : net.graph.links) {
    const std::string from = nameAt[l.from], to = nameAt[l.to];
    if ((from == a && to == b) || (from == b && to == a)) return &net.graph.attrs[l.attr];
  }
  return nullptr;
}
}  // namespace

// The way between two large towns is a main road through the villages it passes (class 1 only
// when both towns have half a million people); a village off that way keeps its minor road.
TEST(TrunkNetwork, MainRoadsJoinLargeTownsThroughSmallPlaces) {
  for (const auto& [betaPeople, mainClass] : {std::pair<int64_t, int>{700000, 1}, {300000, 2}}) {
    SCOPED_TRACE(betaPeople);
    const std::vector<Town> towns = {
        Place("Alfa", -100.0, 20.0, 600000), Place("Uno", -100.0, 20.5, 2000),       Place("Dos", -100.02, 21.0, 2000),
        Place("Tres", -100.0, 21.5, 2000),   Place("Beta", -100.0, 22.0, betaPeople), Place("Lado", -99.5, 21.0, 3000),
    };
    const TrunkNetwork net = BuildTrunkNetwork(towns, LandMask());
    ASSERT_EQ(net.towns.size(), towns.size());
    const std::vector<std::pair<std::string, std::string>> mainRoad = {
        {"Alfa", "Uno"}, {"Uno", "Dos"}, {"Dos", "Tres"}, {"Tres", "Beta"}};
    for (const auto& [a, b] : mainRoad) {
      const RoadAttr* attr = LinkBetween(net, towns, a, b);
      ASSERT_NE(attr, nullptr) << a << " - " << b;
      EXPECT_EQ(attr->mapClass, mainClass) << a << " - " << b;
      EXPECT_EQ(attr->nom, TrunkRoadType(mainClass).nom) << a << " - " << b;
    }
    const RoadAttr* side = LinkBetween(net, towns, "Dos", "Lado");
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->mapClass, 4);
    EXPECT_EQ(side->nom, NomType::C);
  }
}

// Inside a city of a million people the roads are driven as city avenues: the map class stays,
// the speed class is lowered; the road out of the city keeps its speed.
TEST(TrunkNetwork, RoadsInsideALargeCityAreDrivenAsAvenues) {
  const std::vector<Town> towns = {
      Place("Capital", -95.0, 20.0, 2000000), Place("Suburbio", -95.1, 20.05, 150000),
      Place("Lejos", -94.0, 20.0, 50000)};
  const TrunkNetwork net = BuildTrunkNetwork(towns, LandMask());
  const RoadAttr* inside = LinkBetween(net, towns, "Capital", "Suburbio");
  ASSERT_NE(inside, nullptr);
  EXPECT_EQ(inside->mapClass, 1);
  EXPECT_EQ(inside->speedClass, 3);
  const RoadAttr* out = LinkBetween(net, towns, "Capital", "Lejos");
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->mapClass, 2);
  EXPECT_EQ(out->speedClass, TrunkRoadType(2).speedClass);
}

// Streets that cover no town are joined to the nearest town by an access road to their nearest
// major road, even where a minor street lies a little closer: the town's traffic enters the city
// on its avenues.
TEST(TrunkNetwork, AStreetNetworkCoveringNoTownIsJoinedAtItsNearestMajorRoad) {
  const std::vector<Town> towns = {Place("Pueblo", -103.0, 20.0, 5000)};
  TrunkNetwork net;
  net.towns.push_back({0, net.graph.addNode(towns[0].pos)});

  // About 2.0 km east a residential street ends; about 2.4 km west a primary road begins. The
  // street reaches the primary road round the north, far from the town, so that all of it is one
  // strongly connected part and the town lies beyond the 1.5 km the streets cover.
  RoadGraph streets;
  const LonLat minorEnd{-102.981, 20.0}, majorEnd{-103.023, 20.0}, majorFar{-103.06, 20.0};
  const uint32_t s = streets.addNode(minorEnd), m = streets.addNode(majorEnd), f = streets.addNode(majorFar);
  streets.addLink(s, m, streets.addAttr(RoadAttr::FromType(*FindRoadType("residential"))), OneWay::Both,
                  {minorEnd, {-102.981, 20.05}, {-103.023, 20.05}, majorEnd});
  streets.addLink(m, f, streets.addAttr(RoadAttr::FromType(*FindRoadType("primary"))), OneWay::Both,
                  {majorEnd, majorFar});

  const StreetJoin joined = JoinStreetNetwork(net, streets, towns);
  EXPECT_EQ(joined.joinedLinks, 0u);
  ASSERT_EQ(joined.accessLinks, 1u);
  const RoadLink& access = net.graph.links.back();
  EXPECT_EQ(net.graph.attrs[access.attr].name, "Acceso a Pueblo");
  EXPECT_EQ(access.from, net.towns[0].node);
  EXPECT_EQ(net.graph.nodes[access.to].lon, majorEnd.lon);  // not the residential street's -102.981
  EXPECT_EQ(access.pts.back().lon, majorEnd.lon);
}
