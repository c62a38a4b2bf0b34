// tramanta-databuild: writes a complete data folder from open data.
//
//   tramanta-databuild --shared ../shared/data --out DataMex2 [--towns cities500.txt]
//                      [--outline countries-10m.json] [--osm mexico.osm.pbf | --roads roads.shp] [--key N]
//
// The folder is built beside --out and replaces it only when the whole build succeeded; an input it
// cannot read or a file it cannot write fails the build (exit 1) and leaves the previous folder whole.
#include <cstdlib>
#include <iostream>
#include <string>

#include "tools/databuild/DataMex2Builder.h"
#include "tools/databuild/VectorReader.h"

namespace {
int Usage() {
  std::cerr << "usage: tramanta-databuild --shared DIR --out DIR [--towns FILE] [--outline FILE] [--osm FILE | --roads FILE] [--key N]\n";
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  databuild::BuildOptions opt;
  std::filesystem::path out;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return Usage();
    const std::string v = argv[++i];
    if (a == "--shared") opt.sharedData = v;
    else if (a == "--out") out = v;
    else if (a == "--towns") opt.townsFile = v;
    else if (a == "--outline") opt.outlineFile = v;
    else if (a == "--osm") opt.osmFile = v;
    else if (a == "--roads") opt.roadsFile = v;
    else if (a == "--key") opt.networkKey = std::atoi(v.c_str());
    else return Usage();
  }
  if (out.empty() || opt.sharedData.empty()) return Usage();
  try {
    const databuild::BuildReport r = databuild::BuildDataMex2Folder(opt, out, std::cout);
    std::cout << "wrote " << r.written.size() << " files into " << out.string() << "\n";
    if (r.syntheticRoads)
      std::cout << "note: the roads are a synthetic demonstration network between real towns\n";
    for (const std::string& n : r.notWritten) std::cout << "not written: " << n << "\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "tramanta-databuild: " << e.what() << "\n";
    return 1;
  }
}
