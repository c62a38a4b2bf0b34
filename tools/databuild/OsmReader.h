// Roads from an OpenStreetMap extract (.osm, .osm.pbf) read with libosmium: highway ways and
// car ferries, junctions where ways share nodes, one-ways, roundabouts, tolls, names and refs.
#pragma once
#include <filesystem>

#include "tools/databuild/RoadGraph.h"
#include "tools/databuild/VectorReader.h"

namespace databuild {

RoadReadStats ReadOsmRoads(const std::filesystem::path& path, JunctionBuilder& out);

}  // namespace databuild
