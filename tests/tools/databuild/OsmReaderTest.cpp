#include <gtest/gtest.h>

#include "bench/netgen/NetGen.h"
#include "tests/support/TestEnv.h"
#include "tools/databuild/OsmReader.h"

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
  const int64_t s = static_cast<int64_t>(std::llround(std::sqrt(static_cast<double>(gen.junctions))));
  EXPECT_EQ(static_cast<int64_t>(g.links.size()), 2 * s * (s - 1));
  for (const RoadLink& l : g.links) EXPECT_EQ(l.pts.size(), 3u);
  std::vector<uint32_t> sizes;
  g.components(&sizes);
  EXPECT_EQ(sizes.size(), 1u);
  size_t motorway = 0, oneway = 0;
  for (const RoadLink& l : g.links) {
    motorway += g.attrs[l.attr].mapClass == 1 && g.attrs[l.attr].number.rfind("MEX-", 0) == 0;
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
  EXPECT_THROW(ReadOsmRoads("/nonexistent/file.osm.pbf", jb), InputError);
}
