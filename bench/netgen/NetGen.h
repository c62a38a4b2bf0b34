// Synthetic country-scale road networks written as OSM PBF, so that our builder, our engine and
// other routers can all run the very same network.
#pragma once
#include <cstdint>
#include <string>

namespace netgen {

struct NetGenOptions {
  int64_t nodes = 1000000;  // OSM nodes wanted (junctions and shape points); met to within a row
  uint64_t seed = 1;
  // The box the grid covers (lon/lat degrees).
  double minLon = -117.0, minLat = 15.0, maxLon = -87.0, maxLat = 32.0;
};

struct NetGenResult {
  int64_t nodes = 0;
  int64_t ways = 0;
  int64_t junctions = 0;
};

// A jittered grid of junctions: rows and columns become ways of classes from motorway to
// residential (every 64th line a motorway, 16th primary, 8th secondary, 4th tertiary), each way
// spanning 16 cells, one shape point between neighbouring junctions, one residential way in ten
// one-way. Deterministic for a given seed. Throws std::runtime_error on a write error.
NetGenResult WriteSyntheticPbf(const std::string& path, const NetGenOptions& opt);

}  // namespace netgen
