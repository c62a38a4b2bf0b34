#pragma once
// Heuristic of the older stop-order member: best nearest-neighbour tour over all
// starts, improved by moving segments (as they are or reversed) to a later place
// in the tour. Tours are successor arrays: S[i] is the stop after stop i.
#include <cstdint>

#include "engine/tsp/TspMatrix.h"

namespace kvnet {

// Nearest-neighbour tour from stop s over stops 1..m into S[1..m] (m + 1 entries):
// the cheapest unvisited stop next, the lowest stop number among equal costs,
// always an unvisited one even when every way on is forbidden. Returns its cost
// summed in Single.
float NearestNeighbourTour(const TspMatrix& c, int32_t m, int32_t s, int32_t* S);

// Builds the cheapest nearest-neighbour tour and improves it until a full walk
// finds no move. S needs m + 1 entries. Returns the tour's cost summed in Single.
// Up to 4 stops (symmetric costs) the tour is optimal. A move must lower the cost,
// so stops joined by zero costs cannot make it swap forever.
float ImproveTour(const TspMatrix& c, int32_t m, int32_t* S);

// Reads the tour from stop 1: order[k] := the k-th stop visited, k = 1..m.
void SuccessorsToOrder(const int32_t* S, int32_t m, int32_t* order);

}  // namespace kvnet
