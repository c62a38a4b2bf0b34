#include "tools/databuild/KeptNetwork.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "tools/databuild/VectorReader.h"

using namespace databuild;

// The kept network drops a node without links and a one-way spur; a town is found by its node
// before the nodes are renumbered, and one the kept part would leave out refuses the network.
TEST(KeptNetwork, KeepsEveryTownOrIsRefused) {
  auto build = [] {
    RoadGraph g;
    for (int i = 0; i < 5; ++i) g.addNode({static_cast<double>(i), 0});  // node 0 has no link
    for (auto [a, b, ow] : {std::tuple{1u, 2u, OneWay::Both}, {2u, 3u, OneWay::Both}, {3u, 1u, OneWay::Both},
                            {3u, 4u, OneWay::Forward}})
      g.addLink(a, b, 0, ow, {g.nodes[a], g.nodes[b]});
    return g;
  };
  RoadGraph g = build();
  std::ostringstream log;
  const KeptNetwork kept = KeepConnectedNetwork(g, {{3, "Uno"}}, log);
  EXPECT_EQ(g.nodes, (std::vector<LonLat>{{1, 0}, {2, 0}, {3, 0}}));  // the ring
  EXPECT_EQ(g.links.size(), 3u);
  EXPECT_EQ(kept.leftOut, 1u);
  EXPECT_DOUBLE_EQ(kept.share, 0.75);
  RoadGraph spur = build();
  try {
    KeepConnectedNetwork(spur, {{3, "Uno"}, {4, "Espuela"}}, log);
    ADD_FAILURE() << "kept a network without Espuela";
  } catch (const InputError& e) {
    EXPECT_NE(std::string(e.what()).find("1 of 2 towns: Espuela;"), std::string::npos) << e.what();
  }
}
