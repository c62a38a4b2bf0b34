/*
 * Reduces a road graph to its largest strongly connected part after dropping unlinked nodes, and
 * refuses when any given place falls outside that part. The mapping returned by dropIsolatedNodes
 * translates the places' node numbers before the component test, and the graph is trimmed to one
 * component only after every place has passed.
 */
#include "tools/databuild/KeptNetwork.h"

#include <cmath>
#include <iomanip>

#include "tools/databuild/VectorReader.h"

namespace databuild {

KeptNetwork KeepConnectedNetwork(RoadGraph& graph, const std::vector<NetworkPlace>& places, std::ostream& log) {
  KeptNetwork out;
  const std::vector<int64_t> first = graph.dropIsolatedNodes();
  std::vector<uint32_t> sizes;
  const std::vector<uint32_t> comp = graph.strongComponents(&sizes);
  const size_t all = graph.nodes.size();
  // Component 0 is taken as the largest, since its size gives the logged share; an empty graph
  // reads as 1.
  out.share = all ? static_cast<double>(sizes[0]) / static_cast<double>(all) : 1.0;
  // Rounded down, so that a part missing a few nodes never reads as 100.0 %.
  log << "network: the largest strongly connected part holds " << std::fixed << std::setprecision(1)
      << std::floor(out.share * 1000) / 10 << " % of the nodes" << std::defaultfloat;
  std::vector<std::string> lost;
  for (const NetworkPlace& p : places) {
    // A place's node number from before the drop is mapped through first; one out of range or
    // dropped (negative) counts as lost, as does one outside component 0.
    const int64_t v = p.node < first.size() ? first[p.node] : -1;
    if (v < 0 || comp[static_cast<size_t>(v)] != 0) lost.push_back(p.name);
  }
  if (!lost.empty()) {
    log << "\n";
    std::string names;
    // At most 20 names are listed: 23 lost places give 20 names and " and 3 more".
    const size_t shown = std::min<size_t>(lost.size(), 20);
    for (size_t i = 0; i < shown; ++i) names += (i ? ", " : "") + lost[i];
    if (lost.size() > shown) names += " and " + std::to_string(lost.size() - shown) + " more";
    throw InputError("the largest strongly connected part of the network (" + std::to_string(sizes.empty() ? 0 : sizes[0]) +
                     " of " + std::to_string(all) + " nodes) leaves out " + std::to_string(lost.size()) + " of " +
                     std::to_string(places.size()) + " towns: " + names +
                     "; the roads do not join them to the rest, so no data folder is written");
  }
  // With a single component nothing is cut, and leftOut stays 0.
  if (sizes.size() > 1) {
    graph.keepLargestStrongComponent(comp);
    out.leftOut = all - graph.nodes.size();
    log << "; the other " << out.leftOut << " left out";
  }
  log << "\n";
  return out;
}

}  // namespace databuild
