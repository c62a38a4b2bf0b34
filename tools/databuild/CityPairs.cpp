// tramanta-citypairs: prints the city pairs routed on a data folder beside their public figures
// (CityPairs.h); the test CityPairs.BundledNetworkKeepsToTheBounds checks the bundled folder.
//
//   tramanta-citypairs [data folder]
// The folder is the argument, TRAMANTA_BUNDLED_DATA, or DataMex2 beside the program.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/databuild/CityPairs.h"

namespace fs = std::filesystem;

namespace {

// Pads to a width in characters, not bytes (the names are UTF-8).
std::string Padded(std::string text, size_t width) {
  size_t chars = 0;
  for (unsigned char c : text) chars += (c & 0xC0) != 0x80;
  if (chars < width) text.append(width - chars, ' ');
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace citypairs;
  const fs::path folder = argc > 1 ? fs::path(argv[1]) : BundledFolder();
  std::string error;
  const std::vector<Routed> table = RouteAll(folder, error);
  if (table.empty()) {
    std::fprintf(stderr, "tramanta-citypairs: %s\n", error.c_str());
    return 1;
  }
  std::printf("Fastest routes, town centre to town centre, on %s (speeds 100/70/50/35/20 km/h)\n",
              folder.string().c_str());
  std::printf("bounds: time %.2f-%.2f x the public time, distance within +/-%.0f %%\n\n", kTimeLow, kTimeHigh,
              kDistanceBand * 100);
  std::printf("%-36s %8s %7s %8s %7s %7s %7s %9s  %s\n", "trip", "pub km", "pub h", "net km", "net h", "km x",
              "h x", "snap km", "");
  int outside = 0;
  for (const Routed& r : table) {
    const Pair& p = r.pair;
    const std::string trip = Padded(std::string(p.a.name) + " - " + p.b.name, 36);
    outside += !r.Inside();
    if (!r.routed) {
      std::printf("%s %8.0f %7.2f %8s %7s %7s %7s %4.1f/%-4.1f  no route\n", trip.c_str(), p.publicKm,
                  p.publicHours, "-", "-", "-", "-", r.snapKmA, r.snapKmB);
      continue;
    }
    std::printf("%s %8.0f %7.2f %8.0f %7.2f %7.2f %7.2f %4.1f/%-4.1f  %s\n", trip.c_str(), p.publicKm,
                p.publicHours, r.km, r.hours, r.KmRatio(), r.HoursRatio(), r.snapKmA, r.snapKmB,
                r.Inside() ? "ok" : "OUTSIDE");
  }
  std::printf("\n%zu pairs, %d outside the bounds\n", table.size(), outside);
  return outside == 0 ? 0 : 2;
}
