#pragma once
// Stop-order heuristics over a cost matrix. The calculation component builds the
// matrix (searches or air distances, dummy stop, symmetry) and calls these.
#include "engine/tsp/ImproveTour.h"
#include "engine/tsp/SymmetricTsp.h"
#include "engine/tsp/Tatsp.h"
#include "engine/tsp/TspClock.h"
#include "engine/tsp/TspMatrix.h"
#include "engine/tsp/TspOrder.h"
#include "engine/tsp/TspRandom.h"
