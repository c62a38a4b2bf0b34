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
  // Main roads: the shortest way between neighbouring large towns (hubs) is classed as a main road
  // along its whole length, through whatever places it passes.
  int64_t corridorPopulation = 100000;   // a large town, or a state capital
  double corridorMinKm = 40;             // a large town this close to a larger one is its suburb
  double corridorKm = 500;               // neighbouring hubs (a Gabriel graph) at most this far apart
  double corridorDetour = 1.25;          // a way longer than this times the air line gets a direct road
  int64_t motorwayPopulation = 500000;   // both ends this large: class 1, else class 2
  // Links between two places within a large city's reach (4 km at 100,000 people, growing with
  // the square root of the population) take at least this speed class.
  int64_t cityPopulation = 1000000;
  double cityMaxKm = 25;
  uint8_t citySpeedClass = 3;
};

struct FerryRoute {
  std::string name;
  std::vector<LonLat> pts;  // port to port over water, first and last on land
  bool ferry = true;        // false: a road with a bridge, whose straight line the land test refuses
};

// The real car ferries (the three of Baja California, the two to the Caribbean islands) and the
// bridged coast roads of Isla del Carmen.
std::vector<FerryRoute> CarFerryRoutes();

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

struct StreetJoin {
  size_t joinedLinks = 0;    // trunk links re-ended on the streets
  size_t droppedNodes = 0;   // street nodes outside the streets' largest strongly connected part
  size_t accessLinks = 0;    // town points joined to their nearest street
};

// Joins a street network (e.g. a city's OSM roads) to the trunk. Only the streets' largest
// strongly connected part is kept (one-ways cut the rest off). Trunk links ending at a town that
// the streets cover are re-ended on the nearest major road node towards their other end, and each
// covered town point is joined to its nearest street by an access road, so that it reaches the
// rest. Town names come from towns (the input of BuildTrunkNetwork).
StreetJoin JoinStreetNetwork(TrunkNetwork& trunk, const RoadGraph& streets, const std::vector<Town>& towns,
                             double coverKm = 1.5);

}  // namespace databuild
