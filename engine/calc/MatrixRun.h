#pragma once
// The rows of the stop-order matrix, one search per stop, run on the calculator and on its
// workers at once. What the call gives is what running the rows one after another on the
// calculator gives: the same matrix, the same progress events raised on the calling thread in
// the same order, the same answer for the first row that fails, and the calculator's labels
// left by the same last search.
#include <cstdint>
#include <functional>

#include "engine/tsp/TspMatrix.h"

namespace kvnet {

class TKVcalc;

class TMatrixRun {
 public:
  // Row i by a search on calc: cost[1..n] and, when extra is not null, extra[1..n]. Answers 0
  // or the stop-order member's code for the row's failure (-50 stopped, -38 a stop not
  // reached, -40 a failed search).
  using TRow = std::function<int32_t(TKVcalc& calc, int32_t i, float* cost, float* extra)>;

  TMatrixRun(TKVcalc& calc, int32_t n, bool locations, TRow row)
      : C(calc), N(n), Locations(locations), Row(std::move(row)) {}
  // Rows 1..n of c, and of x when extras are kept; the first failing row's code, else 0.
  int32_t Fill(TspMatrix& c, TspMatrix* x);

 private:
  struct TEvent {
    uint8_t Value;
    bool Consulted;  // its stop flag is read by the search
  };
  struct TRowState;
  // Row i on the calculator itself, with its first muted events not raised.
  int32_t RunMuted(TspMatrix& c, TspMatrix* x, int32_t i, int32_t muted, bool stopAtMuted);
  // Rows from..n on the calculator itself. The first muted events of row `from` were raised
  // already: they are not raised again, and the last of them asks to stop when stopAtMuted.
  int32_t Sequential(TspMatrix& c, TspMatrix* x, int32_t from, int32_t muted, bool stopAtMuted);
  int32_t Parallel(TspMatrix& c, TspMatrix* x, int32_t lanes);

  TKVcalc& C;
  int32_t N;
  bool Locations;
  TRow Row;
};

}  // namespace kvnet
