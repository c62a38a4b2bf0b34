// The part of a road network a data folder keeps: its largest strongly connected part, so that
// every place reaches every other. A network whose kept part would leave out towns is refused:
// a folder that routes inside one city only must never stand in for the country.
#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tools/databuild/RoadGraph.h"

namespace databuild {

struct NetworkPlace {
  uint32_t node = 0;  // its node in the graph
  std::string name;
};

struct KeptNetwork {
  double share = 1;      // of the nodes (after dropping nodes without links), before keeping
  size_t leftOut = 0;    // nodes left out
};

// Drops the nodes without links and keeps the largest strongly connected part, logging its share.
// Throws InputError naming the places (of those given) that part leaves out, with nothing changed
// that the caller writes.
KeptNetwork KeepConnectedNetwork(RoadGraph& graph, const std::vector<NetworkPlace>& places, std::ostream& log);

}  // namespace databuild
