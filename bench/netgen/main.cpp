// tramanta-netgen --nodes N --out FILE.osm.pbf [--seed S]: a synthetic road network as OSM PBF.
#include <cstdlib>
#include <iostream>
#include <string>

#include "bench/netgen/NetGen.h"

int main(int argc, char** argv) {
  netgen::NetGenOptions opt;
  std::string out;
  // Options are read as flag-value pairs: an unknown flag is skipped together with its value, and
  // a trailing lone argument is ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i], v = argv[i + 1];
    if (a == "--nodes") opt.nodes = std::atoll(v.c_str());
    else if (a == "--out") out = v;
    else if (a == "--seed") opt.seed = std::strtoull(v.c_str(), nullptr, 10);
  }
  // A non-numeric --nodes parses as 0 and also gets the usage text; usage exits with 2, a failed
  // write with 1.
  if (out.empty() || opt.nodes <= 0) {
    std::cerr << "usage: tramanta-netgen --nodes N --out FILE.osm.pbf [--seed S]\n";
    return 2;
  }
  try {
    const netgen::NetGenResult r = netgen::WriteSyntheticPbf(out, opt);
    std::cout << r.nodes << " nodes (" << r.junctions << " junctions), " << r.ways << " ways\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "tramanta-netgen: " << e.what() << "\n";
    return 1;
  }
}
