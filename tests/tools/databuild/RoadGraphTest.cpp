#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "tests/support/TestEnv.h"
#include "tools/databuild/RoadGraph.h"
#include "tools/databuild/RoadTypes.h"
#include "tools/databuild/VectorReader.h"

using namespace databuild;

namespace {
SourceWay Way(std::vector<LonLat> pts, std::vector<int64_t> ids = {}) {
  SourceWay w;
  w.pts = std::move(pts);
  w.nodeIds = std::move(ids);
  w.attr = RoadAttr::FromType(*FindRoadType("residential"));
  return w;
}
}  // namespace

TEST(JunctionBuilder, SplitsWaysWhereTheyShareCoordinates) {
  // A cross: two ways through a common middle vertex, plus a way touching nothing.
  JunctionBuilder b;
  b.add(Way({{0, 0}, {1, 0}, {2, 0}}));
  b.add(Way({{1, -1}, {1, 0}, {1, 1}}));
  b.add(Way({{5, 5}, {5.5, 5}, {6, 5}}));
  RoadGraph g;
  b.build(g);
  EXPECT_EQ(g.links.size(), 5u);  // 2 + 2 + 1
  EXPECT_EQ(g.nodes.size(), 7u);  // 4 ends of the cross + centre + 2 ends
  std::vector<uint32_t> sizes;
  g.components(&sizes);
  ASSERT_EQ(sizes.size(), 2u);
  EXPECT_EQ(sizes[0], 5u);
  // The unshared middle vertex stays a shape point.
  EXPECT_EQ(g.links.back().pts.size(), 3u);
}

TEST(JunctionBuilder, UsesNodeIdsWhenGivenAndIgnoresEqualCoordinatesOfOtherIds) {
  JunctionBuilder b;
  b.add(Way({{0, 0}, {1, 0}, {2, 0}}, {1, 2, 3}));
  b.add(Way({{1, -1}, {1, 0}}, {4, 2}));   // shares node 2
  b.add(Way({{2, 1}, {2, 0}}, {5, 99}));   // same place as node 3, other id: a bridge, no junction
  RoadGraph g;
  b.build(g);
  EXPECT_EQ(g.links.size(), 4u);
  std::vector<uint32_t> sizes;
  g.components(&sizes);
  EXPECT_EQ(sizes.size(), 2u);
}

TEST(JunctionBuilder, DropsRepeatedVerticesAndDegenerateWays) {
  JunctionBuilder b;
  b.add(Way({{0, 0}, {0, 0}}));
  b.add(Way({{0, 0}, {0, 0}, {1, 1}}));
  RoadGraph g;
  b.build(g);
  ASSERT_EQ(g.links.size(), 1u);
  EXPECT_EQ(g.links[0].pts.size(), 2u);
}

TEST(RoadGraph, SharesEqualAttributeRowsAndDropsIsolatedNodes) {
  RoadGraph g;
  RoadAttr a = RoadAttr::FromType(*FindRoadType("primary"));
  a.name = "Av. Vallarta";
  EXPECT_EQ(g.addAttr(a), g.addAttr(a));
  RoadAttr b = a;
  b.toll = true;
  EXPECT_NE(g.addAttr(a), g.addAttr(b));
  const uint32_t n0 = g.addNode({0, 0}), n1 = g.addNode({1, 1}), n2 = g.addNode({2, 2});
  g.addLink(n0, n2, 0, OneWay::Both, {{0, 0}, {2, 2}});
  const auto remap = g.dropIsolatedNodes();
  EXPECT_EQ(g.nodes.size(), 2u);
  EXPECT_EQ(remap[n1], -1);
  EXPECT_EQ(g.links[0].to, 1u);
}

// One-ways decide what is strongly connected: a one-way ring is, a one-way spur and a street
// that can only be left are not, and keeping the largest part drops them with their links.
TEST(RoadGraph, StrongComponentsFollowOneWaysAndTheLargestIsKept) {
  RoadGraph g;
  for (int i = 0; i < 6; ++i) g.addNode({static_cast<double>(i), 0});
  auto link = [&](uint32_t a, uint32_t b, OneWay ow) {
    g.addLink(a, b, 0, ow, {g.nodes[a], g.nodes[b]});
  };
  link(0, 1, OneWay::Forward);   // the ring 0 > 1 > 2 > 0
  link(1, 2, OneWay::Forward);
  link(0, 2, OneWay::Backward);  // digitised 0 to 2, driven 2 to 0
  link(2, 3, OneWay::Both);
  link(3, 4, OneWay::Forward);   // into 4, no way back
  link(4, 5, OneWay::Backward);  // from 5 into 4 only
  std::vector<uint32_t> sizes;
  const std::vector<uint32_t> comp = g.strongComponents(&sizes);
  ASSERT_EQ(sizes.size(), 3u);
  EXPECT_EQ(sizes[0], 4u);
  for (uint32_t v : {0u, 1u, 2u, 3u}) EXPECT_EQ(comp[v], 0u) << v;
  EXPECT_NE(comp[4], 0u);
  EXPECT_NE(comp[5], 0u);
  EXPECT_NE(comp[4], comp[5]);
  // Undirected, it is all one piece.
  std::vector<uint32_t> weak;
  g.components(&weak);
  EXPECT_EQ(weak.size(), 1u);

  // Components of another graph are refused rather than read past their end.
  EXPECT_THROW(g.keepLargestStrongComponent(std::vector<uint32_t>(2, 0)), std::invalid_argument);
  const std::vector<int64_t> remap = g.keepLargestStrongComponent();
  EXPECT_EQ(g.nodes.size(), 4u);
  EXPECT_EQ(g.links.size(), 4u);
  EXPECT_EQ(remap[4], -1);
  EXPECT_EQ(remap[5], -1);
  for (const RoadLink& l : g.links) EXPECT_LT(std::max(l.from, l.to), 4u);
  std::vector<uint32_t> after;
  g.strongComponents(&after);
  EXPECT_EQ(after.size(), 1u);
}

// A street network is a long chain of nodes: the search must not recurse per node.
TEST(RoadGraph, StrongComponentsOfAVeryLongRoad) {
  RoadGraph g;
  const uint32_t n = 300000;
  for (uint32_t i = 0; i < n; ++i) g.addNode({i * 1e-4, 0});
  for (uint32_t i = 0; i + 1 < n; ++i) g.addLink(i, i + 1, 0, OneWay::Both, {g.nodes[i], g.nodes[i + 1]});
  g.addLink(n - 1, n - 2, 0, OneWay::Forward, {g.nodes[n - 1], g.nodes[n - 2]});
  std::vector<uint32_t> sizes;
  g.strongComponents(&sizes);
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0], n);
}

TEST(RoadTypes, TableCoversDrivableTypesOnly) {
  struct Case {
    const char* source;
    int mapClass, speedClass;
    const char* nom;
  };
  for (const Case& c : {Case{"motorway", 1, 1, "ET"}, Case{"primary", 2, 2, "A"}, Case{"secondary", 3, 3, "B"},
                        Case{"tertiary", 4, 4, "C"}, Case{"unclassified", 5, 4, "D"},
                        Case{"residential", 6, 5, "N.C."}, Case{"ferry", 9, 5, "N.C."}}) {
    const RoadType* t = FindRoadType(c.source);
    ASSERT_NE(t, nullptr) << c.source;
    EXPECT_EQ(t->mapClass, c.mapClass) << c.source;
    EXPECT_EQ(t->speedClass, c.speedClass) << c.source;
    EXPECT_EQ(NomTypeText(t->nom), c.nom) << c.source;
  }
  for (const char* s : {"footway", "path", "steps", "cycleway", "pedestrian", "bridleway", "nonsense"})
    EXPECT_EQ(FindRoadType(s), nullptr) << s;
  EXPECT_EQ(FindRoadType("motorway_link")->kind, 7);
  EXPECT_EQ(ParseNomType("N.C."), NomType::NC);
  EXPECT_FALSE(ParseNomType("X").has_value());
}

TEST(VectorRoads, GuadalajaraStreetsFormOneLargeComponent) {
  TRAMANTA_REQUIRE_SHARED_DATA(data);
  JunctionBuilder b;
  const RoadReadStats st = ReadVectorRoads(data / "roads-gdl" / "roads_osm.shp", b);
  EXPECT_EQ(st.features, 16796u);
  EXPECT_EQ(st.ways + st.skipped, st.features);
  EXPECT_EQ(st.skipped, 788u + 252 + 245 + 138 + 20 + 1);  // footways, paths, pedestrian, steps, cycleways, bridleway
  RoadGraph g;
  b.build(g);
  std::vector<uint32_t> sizes;
  const std::vector<uint32_t> comp = g.components(&sizes);
  ASSERT_FALSE(sizes.empty());
  EXPECT_GE(static_cast<double>(sizes[0]), 0.95 * static_cast<double>(g.nodes.size()))
      << sizes[0] << " of " << g.nodes.size();
  // Counted by distinct drivable vertices too, shape points included.
  std::set<std::pair<double, double>> all, inLargest;
  for (const RoadLink& l : g.links)
    for (const LonLat& p : l.pts) {
      all.insert({p.lon, p.lat});
      if (comp[l.from] == 0) inLargest.insert({p.lon, p.lat});
    }
  EXPECT_GE(static_cast<double>(inLargest.size()), 0.95 * static_cast<double>(all.size()));
  // One-ways and names came through.
  size_t oneway = 0, named = 0;
  for (const RoadLink& l : g.links) {
    oneway += l.oneway != OneWay::Both;
    named += !g.attrs[l.attr].name.empty();
  }
  EXPECT_GT(oneway, 1000u);
  EXPECT_GT(named, g.links.size() / 2);
}
