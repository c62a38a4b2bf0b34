// The network folder loader, plain (key 0) and scrambled: a damaged folder either loads or is
// refused with a file error, and a folder that loads answers its members and searches.
#include <cmath>

#include "tests/engine/network/NetFixtures.h"
#include "tests/fuzz/FuzzDriver.h"

using namespace kvnet;

namespace {

const int32_t kKeys[] = {0, 606};

// The test grid with what the other files need: closures, a loop, names in two slots.
TNetworkGraph SeedGraph() {
  TNetworkGraph g = test::GridGraph();
  g.SetStoredClosure(2, 512);
  g.SetStoredClosure(5, 1024);
  const TFloatPoint ring[2] = {{-99.07, 19.41}, {-99.07, 19.39}};
  g.AddLink(4, 4, 1.5f, 3, ring, "Glorieta");
  for (int32_t l = 1; l <= g.LinkCount(); l += 3) g.SetRoadName(2, l, "MEX-" + std::to_string(l));
  return g;
}

}  // namespace

int main(int argc, char** argv) {
  fuzz::Target t;
  t.name = "network_load";
  t.defaultIterations = 2000;
  for (int32_t key : kKeys) {
    const auto folder = fuzz::ScratchFolder("network_load-seed" + std::to_string(key));
    TNetWriteOptions o;
    o.EncryptionKey = key;
    o.Coordsys = "CoordSys Earth Projection 1, 104";
    if (WriteNetwork(SeedGraph(), folder.string(), o) != 0) return 2;
    TKVnetBase net;
    net.SetEncryptionKey(key);
    net.SetDirectory(folder.string());
    fuzz::Check(net.NWLoad() == 0, "the seed network does not load");
    t.seeds.push_back(fuzz::ReadFolder(folder));
  }
  int round = 0;
  t.run = [&](const std::filesystem::path& folder, size_t seed) {
    TKVnetBase net;
    net.SetEncryptionKey(kKeys[seed]);
    net.SetCoord3Cache(++round % 2 == 0);
    net.SetDirectory(folder.string());
    const int32_t r = net.NWLoad();
    // -41 would mean a file of a few kilobytes asked for more memory than the machine has.
    fuzz::Check(r == 0 || r == -31 || r == -15, "NWLoad returned " + std::to_string(r));
    if (!net.NWLoaded()) return;
    const std::string problem = test::ExerciseLoadedNetwork(net);
    fuzz::Check(problem.empty(), problem);
  };
  return fuzz::Main(argc, argv, std::move(t));
}
