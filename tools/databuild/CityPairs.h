// City pairs of more than 100,000 people each, routed town centre to town centre on a data
// folder's network with the program's "Media" class speeds, beside approximate public road
// figures (their sources are in tools/databuild/README.md), and the bounds the bundled network
// keeps to.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace citypairs {

struct Place {
  const char* name;
  double lon, lat;  // the town centre (main square)
};

struct Pair {
  Place a, b;
  double publicKm, publicHours;
};

// Public road distance (km) and drive time (h), rounded as route planners give them.
const std::vector<Pair>& Pairs();

inline constexpr float kMediaSpeeds[] = {100, 70, 50, 35, 20};  // km/h by speed class
// The network's fastest time within these times the public one, its distance within this share
// of the public distance.
inline constexpr double kTimeLow = 0.75, kTimeHigh = 1.5, kDistanceBand = 0.20;

struct Routed {
  Pair pair;
  bool routed = false;
  double km = 0, hours = 0;
  double snapKmA = 0, snapKmB = 0;  // how far each centre lies from the road it is routed from
  double KmRatio() const { return km / pair.publicKm; }
  double HoursRatio() const { return hours / pair.publicHours; }
  bool Inside() const;
};

// The bundled folder: TRAMANTA_BUNDLED_DATA, else DataMex2 beside the running program.
std::filesystem::path BundledFolder();

// Every pair routed on the network in folder; empty, with the reason in error, when the network
// or its attributes do not load.
std::vector<Routed> RouteAll(const std::filesystem::path& folder, std::string& error);

}  // namespace citypairs
