/*
 * Tests turning road files into a graph: a reader (ReadOsmRoads, or ReadVectorRoads for GeoJSON)
 * feeds ways into a JunctionBuilder, and only then does build fill a RoadGraph's nodes, links and
 * attribute table. One test builds a synthetic grid and checks its shape and tags. Another joins a
 * shared extract at shared nodes. A third expects a missing file to throw InputError. The last
 * writes the same refs as OSM XML and GeoJSON so both readers are held to one expected road
 * number.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>
#include <utility>

#include "bench/netgen/NetGen.h"
#include "tests/support/TestEnv.h"
#include "tools/databuild/OsmReader.h"
#include "tools/databuild/RoadNumbers.h"

using namespace databuild;

TEST(OsmRoads, GeneratedNetworkComesBackWithEveryJunctionAndLink) {
  tramanta::test::TempDir dir;
  netgen::NetGenOptions opt;
  opt.nodes = 3000;
  const netgen::NetGenResult gen = netgen::WriteSyntheticPbf((dir / "net.osm.pbf").string(), opt);
  JunctionBuilder jb;
  const RoadReadStats st = ReadOsmRoads(dir / "net.osm.pbf", jb);
  EXPECT_EQ(static_cast<int64_t>(st.ways), gen.ways);
  EXPECT_EQ(st.skipped, 0u);
  RoadGraph g;
  jb.build(g);
  // Every junction is a node; every stretch between neighbouring junctions a link with its shape
  // point; the grid is one piece.
  EXPECT_EQ(static_cast<int64_t>(g.nodes.size()), gen.junctions);
  // s is the side of the square junction grid the count implies. An s×s grid has s−1 links along
  // each of s rows and s columns, so 2500 junctions give s = 50 and 2·50·49 = 4900 links.
  const int64_t s = static_cast<int64_t>(std::llround(std::sqrt(static_cast<double>(gen.junctions))));
  EXPECT_EQ(static_cast<int64_t>(g.links.size()), 2 * s * (s - 1));
  for (const RoadLink& l : g.links) EXPECT_EQ(l.pts.size(), 3u);
  std::vector<uint32_t> sizes;
  g.components(&sizes);
  EXPECT_EQ(sizes.size(), 1u);
  size_t motorway = 0, oneway = 0;
  for (const RoadLink& l : g.links) {
    // The generator's "MEX-<n>" is stored as the number alone.
    const std::string& number = g.attrs[l.attr].number;
    // A link counts only if its class is 1 and its stored number is all digits. For example, the
    // generator's "MEX-12" must arrive as "12"; an empty number is excluded first, since
    // find_first_not_of would otherwise pass it.
    motorway += g.attrs[l.attr].mapClass == 1 && !number.empty() && number.find_first_not_of("0123456789") == std::string::npos;
    oneway += l.oneway == OneWay::Forward;
  }
  EXPECT_GT(motorway, 0u);
  EXPECT_GT(oneway, 0u);
}

TEST(OsmRoads, ProvidenciaExtractJoinsWaysAtSharedNodes) {
  TRAMANTA_REQUIRE_SHARED_DATA(data);
  JunctionBuilder jb;
  const RoadReadStats st = ReadOsmRoads(data / "osm" / "providencia.osm", jb);
  EXPECT_GT(st.ways, 50u);
  RoadGraph g;
  jb.build(g);
  std::vector<uint32_t> sizes;
  g.components(&sizes);
  ASSERT_FALSE(sizes.empty());
  // At least 90% of all nodes must sit in the first component; that only happens if ways meeting
  // at a node id become one piece.
  EXPECT_GE(static_cast<double>(sizes[0]), 0.9 * static_cast<double>(g.nodes.size()));
  size_t oneway = 0, named = 0;
  for (const RoadLink& l : g.links) {
    oneway += l.oneway != OneWay::Both;
    named += !g.attrs[l.attr].name.empty();
  }
  EXPECT_GT(oneway, 0u);
  EXPECT_GT(named, g.links.size() / 2);
}

TEST(OsmRoads, MissingFileIsAnInputError) {
  JunctionBuilder jb;
  // A path that cannot be opened must raise InputError, not return empty stats.
  EXPECT_THROW(ReadOsmRoads("/nonexistent/file.osm.pbf", jb), InputError);
}

// The program puts "Mex-" before a road's number: the builder stores the number without the
// source's own federal designation, whichever reader brings it.
TEST(OsmRoads, ARoadNumberLosesItsFederalDesignation) {
  const std::pair<const char*, const char*> refs[] = {
      {"MEX 23", "23"},         {"Mex-23", "23"},       {"MEX-023", "23"},      {"MEX 15D", "15D"},
      {"mex 45 D", "45 D"},     {"MEX23", "23"},        {"MEX 23;MEX 54", "23;54"}, {" MEX 200 ", "200"},
      {"15", "15"},             {"C135", "C135"},       {"MEXICALI 2", "MEXICALI 2"}, {"MEX", "MEX"},
      {"T18-Lopez", "T18-Lopez"}, {"M\u00c9XICO 200", "200"}, {"MEXICO 200", "200"},  {"Mex. 45", "45"},
      {"MEX\t45", "45"},         {"C135 ; C136", "C135 ; C136"}, {"MEX 23 ; C135", "23; C135"},
      {"M\u00e9xico-Nogales", "M\u00e9xico-Nogales"}, {"0", ""}, {"MEX 000", ""},
  };
  // A tab stands in JSON as its escape.
  auto json = [](std::string text) {
    // Each pass searches from the start again; this ends because the replacement text holds no
    // tab.
    for (size_t at; (at = text.find('\t')) != std::string::npos;) text.replace(at, 1, "\\t");
    return text;
  };
  tramanta::test::TempDir dir;
  std::string osm = "<?xml version='1.0' encoding='UTF-8'?>\n<osm version='0.6'>\n";
  std::string geojson = R"({"type":"FeatureCollection","features":[)";
  for (size_t i = 0; i < std::size(refs); ++i) {
    // Ways stand 0.01° apart and each owns two fresh node ids, 2i+1 and 2i+2, 0.001° apart. No way
    // shares a node with another, so each one becomes its own link. For example, i = 3 gives nodes
    // 7 and 8 at −103.37 and −103.369.
    const double lon = -103.4 + 0.01 * static_cast<double>(i);
    for (int k = 0; k < 2; ++k)
      osm += "<node id='" + std::to_string(2 * i + k + 1) + "' lat='20.7' lon='" + std::to_string(lon + 0.001 * k) + "'/>\n";
    osm += "<way id='" + std::to_string(i + 1) + "'><nd ref='" + std::to_string(2 * i + 1) + "'/><nd ref='" +
           std::to_string(2 * i + 2) + "'/><tag k='highway' v='primary'/><tag k='name' v='" + std::to_string(i) +
           "'/><tag k='ref' v='" + refs[i].first + "'/></way>\n";
    // The GeoJSON feature carries the same name and ref as the OSM way. A comma is added only
    // before features after the first.
    geojson += std::string(i ? "," : "") + R"({"type":"Feature","properties":{"fclass":"primary","name":")" +
               std::to_string(i) + R"(","ref":")" + json(refs[i].first) + R"("},"geometry":{"type":"LineString","coordinates":[[)" +
               std::to_string(lon) + ",20.7],[" + std::to_string(lon + 0.001) + ",20.7]]}}";
  }
  tramanta::test::WriteFileBytes(dir / "roads.osm", osm + "</osm>\n");
  tramanta::test::WriteFileBytes(dir / "roads.geojson", geojson + "]}");
  for (const char* file : {"roads.osm", "roads.geojson"}) {
    SCOPED_TRACE(file);
    JunctionBuilder jb;
    if (std::string(file) == "roads.osm") ReadOsmRoads(dir / file, jb);
    else ReadVectorRoads(dir / file, jb);
    RoadGraph g;
    jb.build(g);
    std::map<std::string, std::string> numberOf;
    // Each way's name is its index, so keying by name maps every ref back to the number the
    // builder stored for it.
    for (const RoadLink& l : g.links) numberOf[g.attrs[l.attr].name] = g.attrs[l.attr].number;
    // One entry per ref shows that no way was dropped and no two names merged.
    ASSERT_EQ(numberOf.size(), std::size(refs));
    for (size_t i = 0; i < std::size(refs); ++i) EXPECT_EQ(numberOf[std::to_string(i)], refs[i].second) << refs[i].first;
  }
  // A reference that is no federal number is kept byte for byte, its outer blanks too.
  EXPECT_EQ(RoadNumber(" C135 ;C136 "), " C135 ;C136 ");
}
