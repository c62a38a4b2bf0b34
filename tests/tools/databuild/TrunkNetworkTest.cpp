#include <gtest/gtest.h>

#include <gdal.h>
#include <ogr_api.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <unordered_map>

#include "tests/support/TestEnv.h"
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
  for (const RoadLink& l : b.net.graph.links) {
    if (b.net.graph.attrs[l.attr].mapClass == 9) {
      ++ferries;
      continue;
    }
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
  EXPECT_EQ(ferries, 3u);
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
  EXPECT_EQ(byClass[9], 3);
  EXPECT_TRUE(toll);
  // Every link between two towns takes its class from the smaller town.
  std::unordered_map<uint32_t, int64_t> peopleAt;
  for (const TrunkTown& t : b.net.towns) peopleAt[t.node] = b.towns[t.town].population;
  auto classFor = [](int64_t people) { return people >= 100000 ? 1 : people >= 25000 ? 2 : people >= 5000 ? 3 : 4; };
  size_t between = 0;
  for (const RoadLink& l : b.net.graph.links) {
    const RoadAttr& a = b.net.graph.attrs[l.attr];
    const auto from = peopleAt.find(l.from), to = peopleAt.find(l.to);
    if (a.mapClass == 9 || from == peopleAt.end() || to == peopleAt.end()) continue;
    ++between;
    EXPECT_EQ(a.mapClass, classFor(std::min(from->second, to->second))) << a.name;
  }
  EXPECT_GT(between, 200u);
  const TrunkNetwork again = BuildTrunkNetwork(b.towns, LoadLand(data));
  ASSERT_EQ(again.graph.links.size(), b.net.graph.links.size());
  ASSERT_EQ(again.graph.nodes.size(), b.net.graph.nodes.size());
  for (size_t i = 0; i < again.graph.links.size(); ++i) {
    EXPECT_EQ(again.graph.links[i].from, b.net.graph.links[i].from);
    EXPECT_EQ(again.graph.links[i].pts, b.net.graph.links[i].pts);
  }
}

TEST(TrunkNetwork, GuadalajaraStreetsJoinTheTrunk) {
  TRAMANTA_REQUIRE_SHARED_DATA(data);
  Built b = Trunk(data);
  JunctionBuilder jb;
  ReadVectorRoads(data / "roads-gdl" / "roads_osm.shp", jb);
  RoadGraph streets;
  jb.build(streets);
  const size_t streetNodes = streets.nodes.size();
  EXPECT_GT(JoinStreetNetwork(b.net, streets), 2u);
  std::vector<uint32_t> sizes;
  const std::vector<uint32_t> comp = b.net.graph.components(&sizes);
  // Mexico City and most street nodes are in one network.
  uint32_t cdmx = 0;
  for (const TrunkTown& t : b.net.towns)
    if (b.towns[t.town].nationalCapital) cdmx = t.node;
  const size_t trunkNodes = b.net.graph.nodes.size() - streetNodes;
  size_t joinedStreets = 0;
  for (size_t v = trunkNodes; v < b.net.graph.nodes.size(); ++v) joinedStreets += comp[v] == comp[cdmx];
  EXPECT_GE(static_cast<double>(joinedStreets), 0.95 * static_cast<double>(streetNodes));
}
