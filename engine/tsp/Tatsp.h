#pragma once
// Asymmetric heuristic: cheapest-insertion tour improved by re-inserting random
// segments, max(10 m, 100) + 1 passes. Inside, stops are 0..m-1 (stop x uses
// matrix row and column x + 1); Run hands back a 1-based order. Up to 3 stops
// the tour is optimal; beyond, the passes only ever keep a cheaper tour.
#include <cstdint>
#include <vector>

#include "engine/tsp/TspClock.h"
#include "engine/tsp/TspMatrix.h"

namespace kvnet {

// Progress method: receives the truncated progress and the stop flag.
using TTatspProgressMethod = void (*)(void* Context, double Progress, bool& Stop);
using TTatspProgressProc = void (*)(double Progress);

class Tatsp {
 public:
  explicit Tatsp(int32_t size) : Size(size) {}

  int32_t Size;                  // m
  uint32_t TimeLimit = 0;        // milliseconds, 0 = none
  double ProgressStart = 0;
  double ProgressEnd = 100;
  TTatspProgressMethod OnProgress = nullptr;
  void* ProgressContext = nullptr;
  TTatspProgressProc OnProgressProc = nullptr;
  TTickSource Clock = TspTickCount;

  // order needs Size + 1 entries; on return order[1..m] is the tour as 1-based
  // stop numbers with order[1] = 1. Returns the tour's cost. Resets the library's
  // random state to 1 first.
  double Run(const TspMatrix& c, int32_t* order);

  // Steps of Run, on 0-based tours (each needs Size + 1 entries), over the matrix
  // given here or to the last Run.
  void SetMatrix(const TspMatrix& c);
  // Inserts stop x where it adds least into the closed tour of L stops tour[0..L-1].
  void CheapestInsertion(int32_t* tour, int32_t x, int32_t L) const;
  double TourCost(const int32_t* t) const;
  double ReinsertSegment(int32_t* work);
  void RotateTour(int32_t* t) const;

  bool Stopped() const { return stop_; }

 private:
  void ReportProgress();

  const TspMatrix* c_ = nullptr;
  std::vector<int32_t> work_, removed_;
  double progress_ = 0;
  double reported_ = -1;
  bool stop_ = false;
};

}  // namespace kvnet
