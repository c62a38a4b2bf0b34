// Roads from an OpenStreetMap extract (.osm, .osm.pbf) read with libosmium: highway ways and
// car ferries, junctions where ways share nodes, one-ways, roundabouts, tolls, names and refs.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "tools/databuild/RoadGraph.h"
#include "tools/databuild/VectorReader.h"

namespace databuild {

struct NamedPoint {
  LonLat pos;
  std::string name;
};

// tollBooths, when given, receives the toll booths (barrier=toll_booth nodes) for the map.
RoadReadStats ReadOsmRoads(const std::filesystem::path& path, JunctionBuilder& out,
                           std::vector<NamedPoint>* tollBooths = nullptr);

}  // namespace databuild
