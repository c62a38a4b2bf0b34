#pragma once
// Symmetric heuristic: nearest-neighbour tour from one start stop, improved by
// 2-opt and or-opt moves until a whole pass finds no gain above 1e-6; and the
// multi-start run that tries every stop as the start.
#include <cstdint>
#include <vector>

#include "engine/tsp/TspClock.h"
#include "engine/tsp/TspMatrix.h"

namespace kvnet {

// Closed tour from stop s over stops 1..m. t needs m + 2 entries; on return
// t[1..m] is the tour, t[1] = s and t[m + 1] = s. Returns the tour's cost (Double sum).
// Up to 4 stops the tour is optimal. Beyond, it is a local optimum: no exchange of
// two edges and no move of one stop (other than s) gains more than 1e-6; there is
// no fixed bound on its distance from the optimum.
double SymmetricTsp(const TspMatrix& c, int32_t s, int32_t m, int32_t* t);

// Progress of the multi-start run: byte 0..100; a handler that sets StopProcess
// ends the run after the current start (the best tour so far is kept).
using TTspProgressEvent = void (*)(void* Sender, uint8_t Progress, bool& StopProcess);

// What the multi-start run shares with the optimisation member that drives it.
// Filled once by the caller; RunSymmetricTsp may be called several times on it
// (the free-end types try every last stop), reusing its work tour.
struct TSymmetricTspRun {
  const TspMatrix* Matrix = nullptr;
  int32_t M = 0;
  int32_t* Order = nullptr;       // m + 1 entries; order[1..m] gets the best tour, order[1] = 1
  int32_t MaxSeconds = 0;         // 0 or negative: no limit
  uint32_t StartTick = 0;         // the member's start, from Clock
  bool* StopProcess = nullptr;    // the member's stop flag; a flag of the run's own when null
  TTspProgressEvent OnTSPprogress = nullptr;
  void* Sender = nullptr;
  TTickSource Clock = TspTickCount;

  std::vector<int32_t> Work;  // m + 2 entries, kept between runs
  bool OwnStop = false;
};

// Tries every stop s = 1..m as the start; the first of equal costs stays, and
// the first try always sets the order (a tour even if all use a forbidden entry).
// Progress never goes past end, however far the run overshoots its time limit. Progress
// goes from start to end (rounded half to even, raised only when it rises). With a
// time limit the tries end after the first one that ends past the limit. Returns
// the best cost.
double RunSymmetricTsp(TSymmetricTspRun& run, double end, double start);

}  // namespace kvnet
