// The synthetic trunk network of the bundled data: a planar proximity graph (Gabriel graph)
// over real towns, links kept on land, classes by town size and the Baja California ferries.
#pragma once
#include <string>
#include <vector>

#include "tools/databuild/LandMask.h"
#include "tools/databuild/RoadGraph.h"
#include "tools/databuild/Towns.h"

namespace databuild {

struct TrunkOptions {
  int64_t minPopulation = 10000;  // every town this large is a node
  double fillRadiusKm = 45;       // smaller towns fill gaps wider than this…
  int64_t fillMinPopulation = 500;  // …when they have at least this many people
  double mergeKm = 4;             // a town this close to a larger chosen one is left out
  int neighbours = 12;            // candidate links per town before the Gabriel test
  double maxLinkKm = 350;
};

struct FerryRoute {
  std::string name;
  std::vector<LonLat> pts;  // port to port over water, first and last on land
};

// The three real Baja California car ferries.
std::vector<FerryRoute> BajaFerryRoutes();

struct TrunkTown {
  size_t town = 0;    // index into the input towns
  uint32_t node = 0;  // its node in the graph
};

struct TrunkNetwork {
  RoadGraph graph;
  std::vector<TrunkTown> towns;  // towns that got a node, in node order
  size_t droppedTowns = 0;       // chosen towns left out (islands, no land link)
};

TrunkNetwork BuildTrunkNetwork(const std::vector<Town>& towns, const LandMask& land,
                               const TrunkOptions& opt = {});

// Joins a street network (e.g. a city's OSM roads) to the trunk: trunk links ending at a town that
// the streets cover are re-ended on the nearest major road node towards their other end, and the
// street graph is appended. Returns how many trunk links were joined.
size_t JoinStreetNetwork(TrunkNetwork& trunk, const RoadGraph& streets, double coverKm = 4.0);

}  // namespace databuild
