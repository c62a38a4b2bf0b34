// Setting the routing engine up for a calculation: the two controls bound, coordinates, output
// format, units and network folder set, the network with its link attributes and road names
// loaded, the speeds of road classes 1 to 5 and the routing mode from the result's options, the
// search weight and the extra cost variable. Called twice in a row: configure, then configure and
// load, so the mode chosen at the end of the first pass is the one the second loads under.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "app/route/RoutePlanning.h"

namespace EngineSetup {

// The setting (section "License", key "NetworkKey") holding the key the network files were
// scrambled with, a five-digit number; "00000" (plain files) when it is not set.
inline constexpr const char* kNetworkKeySetting = "NetworkKey";

// The speeds of road classes 1 to 5 (km/h) for a speed step (1 fastest to 5 slowest; any other
// value gives the base speeds 100, 70, 50, 35, 20).
std::array<float, 5> ClassSpeeds(float speedStep);

// The routing modes put in turn for the toll and truck options (each set only when exactly 1):
// 4, then 1 when tolls are avoided, 2 for trucks, 3 when both; the last one holds.
std::vector<int16_t> ModePuts(float avoidTolls, float truckRouting);

// The network key of the settings, or 0 when it is not a number.
int32_t NetworkKey(const CoreContext& app);

// load 1: configure, load the network and mark it ready; any other value: configure only. Every
// engine call is one step (a failing call is skipped) and no result stops the sequence. The
// engine counts as ready only when the network, its attributes and its road names all loaded,
// so a failed load is tried again at the next calculation.
void SetupRoutingEngine(RouteContext& c, uint8_t load);

}  // namespace EngineSetup
