// GDAL-readable vector inputs (shapefiles, GeoJSON, …) as plain parts and text properties.
#pragma once
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/databuild/Geo.h"
#include "tools/databuild/LandMask.h"
#include "tools/databuild/RoadGraph.h"

namespace databuild {

class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct VectorFeature {
  // Points: one part of one vertex each. Lines: one part per line. Polygons: one part per ring.
  std::vector<std::vector<LonLat>> parts;
  std::map<std::string, std::string> props;
  std::string prop(const std::string& k) const {
    auto it = props.find(k);
    return it == props.end() ? std::string() : it->second;
  }
};

// Every feature of every layer, in file order; throws InputError, naming the file, when it cannot be
// opened or GDAL reports an error while reading it (a cut or damaged file is never read in part).
std::vector<VectorFeature> ReadVectorFile(const std::filesystem::path& path);

// All polygon rings of a file (outer rings and holes alike: the masks use the even-odd rule).
std::vector<Ring> ReadRings(const std::filesystem::path& path);
// The polygon rings (three points or more) of features already read.
std::vector<Ring> RingsOf(const std::vector<VectorFeature>& features);

struct RoadReadStats {
  size_t features = 0;  // line features read
  size_t ways = 0;      // kept as drivable ways
  size_t skipped = 0;   // not drivable or without a known type
};

// Roads from a vector file: OSM shapefile exports (fclass/highway, name, ref, oneway B/F/T),
// INEGI road network shapefiles (TIPO_VIAL, NOMBRE, CODIGO, PEAJE, CIRCULA) and Natural Earth
// roads (type, name). Junctions come from equal coordinates.
RoadReadStats ReadVectorRoads(const std::filesystem::path& path, JunctionBuilder& out);

}  // namespace databuild
