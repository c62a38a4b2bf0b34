// Builds a complete data folder from open data: the engine's network files, the map layers,
// towns, points of interest, contours, postal codes, NOM-012 tables, data version and vehicles.
#pragma once
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/databuild/RoadGraph.h"

namespace databuild {

struct BuildOptions {
  std::filesystem::path sharedData;  // ../shared/data: Natural Earth, postal codes, POI, …
  std::filesystem::path townsFile;   // GeoNames cities500.txt; Natural Earth places when absent
  std::filesystem::path outlineFile; // world-atlas countries (TopoJSON): land when Natural Earth is absent
  std::filesystem::path osmFile;     // real roads from an OSM extract (.osm / .osm.pbf) …
  std::filesystem::path roadsFile;   // … or from a GDAL vector file; neither: synthetic trunk
  int32_t networkKey = 0;            // network data key; 0 writes plain network files
  int dataVersion = 1;
};

struct BuildReport {
  std::vector<std::string> written;     // file names
  std::vector<std::string> notWritten;  // left out for want of their input: "name: reason"
  std::vector<std::string> owned;       // what this build writes, or would write with every input
  bool fallbackTowns = false;           // Natural Earth's places stood in for the GeoNames towns
  size_t nodes = 0, links = 0, towns = 0, postalCodes = 0, fuelStations = 0, contours = 0;
  bool syntheticRoads = false;
  double stronglyConnectedShare = 1;  // of the nodes, in the largest strongly connected part, before the rest is left out
};

// The folder's note of the towns it was built from: "geonames" or "naturalearth".
inline constexpr const char* kTownsSourceFile = ".towns";

// A file of the data folder that could not be written: the build has failed.
class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes every file into folder (created when missing). Progress and fallbacks go to log.
// Throws InputError when a required input is missing or unreadable, OutputError when a file
// cannot be written.
BuildReport BuildDataMex2(const BuildOptions& opt, const std::filesystem::path& folder, std::ostream& log);

// Builds into a new folder beside folder and puts it in folder's place only once the whole build
// has succeeded: a failed or killed build leaves the previous folder as it was. What killed builds
// left beside it is removed first. Throws as BuildDataMex2 does.
BuildReport BuildDataMex2Folder(const BuildOptions& opt, const std::filesystem::path& folder, std::ostream& log);

// The road text of the network's road-name table: name, category, NOM-012 type, toll booth,
// kind, an unused number, road number and official section id, joined by "||".
std::string RoadAttributeText(const RoadAttr& a);

// The engine's attribute word: speed class, closures per routing mode (1 avoid tolls, 2 trucks,
// 3 both, 4 none), one-way bits and roundabout.
uint16_t AttributeWord(const RoadAttr& a, OneWay ow);

// The tile grid every tiled layer uses.
struct TileGridBox {
  int32_t n = 20;
  float minLon = -118.5f, minLat = 14.4f, maxLon = -86.5f, maxLat = 32.8f;
};
int32_t TileOf(const TileGridBox& g, double lon, double lat);

}  // namespace databuild
