// Running the stop-order matrix's rows on several threads, with the sequential outcome.
#include "engine/calc/MatrixRun.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>
#include <vector>

#include "engine/calc/Lanes.h"
#include "engine/calc/TKVcalc.h"

namespace kvnet {

namespace {
// A row's search raises each rounded progress value at most once, plus its first and last.
constexpr size_t kMaxRowEvents = 256;
}  // namespace

struct TMatrixRun::TRowState {
  std::vector<TEvent> Events;
  int32_t Status = 0;
  size_t Lane = 0;  // the worker that searched it
};

int32_t TMatrixRun::Fill(TspMatrix& c, TspMatrix* x) {
  const int32_t lanes = std::min(C.FThreads, N);
  if (lanes <= 1) return Sequential(c, x, 1, 0, false);
  return Parallel(c, x, lanes);
}

int32_t TMatrixRun::RunMuted(TspMatrix& c, TspMatrix* x, int32_t i, int32_t muted, bool stopAtMuted) {
  if (muted <= 0 || !C.OnTSPprogress) return Row(C, i, c.Row(i), x ? x->Row(i) : nullptr);
  TProgressEvent2 real;
  real.swap(C.OnTSPprogress);
  int32_t count = 0;
  C.OnTSPprogress = [&](void* sender, uint8_t p, bool& stop) {
    if (++count < muted) return;
    if (count == muted) {
      if (stopAtMuted) stop = true;
      return;
    }
    real(sender, p, stop);
  };
  int32_t status;
  try {
    status = Row(C, i, c.Row(i), x ? x->Row(i) : nullptr);
  } catch (...) {
    C.OnTSPprogress.swap(real);
    throw;
  }
  C.OnTSPprogress.swap(real);
  return status;
}

int32_t TMatrixRun::Sequential(TspMatrix& c, TspMatrix* x, int32_t from, int32_t muted, bool stopAtMuted) {
  for (int32_t i = from; i <= N; ++i)
    if (const int32_t status = i == from ? RunMuted(c, x, i, muted, stopAtMuted) : Row(C, i, c.Row(i), x ? x->Row(i) : nullptr);
        status != 0)
      return status;
  return 0;
}

int32_t TMatrixRun::Parallel(TspMatrix& c, TspMatrix* x, int32_t lanes) {
  // Everything the workers read is made current here, before any of them starts.
  C.EnsureCostWeights();
  if (!C.FNet->FTurnmode) C.PrepareSearch(false, 0, 0);
  if (Locations && C.FMaxLinkCost == 0) C.MaxLinkCost();
  // Every lane searches on a worker, this thread's too: the calculator's own labels stay as
  // they were until the rows are settled.
  std::vector<TKVcalc*> workers;
  try {
    for (int32_t k = 0; k < lanes; ++k) workers.push_back(&C.Worker(static_cast<size_t>(k)));
  } catch (const std::bad_alloc&) {
    // Fewer lanes.
  }
  if (workers.size() < 2) return Sequential(c, x, 1, 0, false);
  std::vector<int64_t> settledBefore;
  for (TKVcalc* w : workers) settledBefore.push_back(w->FSettled);

  std::vector<TRowState> rows(static_cast<size_t>(N) + 1);
  for (TRowState& r : rows) r.Events.reserve(kMaxRowEvents);
  // Lane w's row i, its events recorded instead of raised.
  TLanes run(workers.size(), N, [&](size_t w, int32_t i) {
    TRowState& r = rows[static_cast<size_t>(i)];
    try {
      r.Status = Row(*workers[w], i, c.Row(i), x ? x->Row(i) : nullptr);
    } catch (const std::bad_alloc&) {
      r.Status = -41;
    } catch (...) {
      r.Status = -40;
    }
    r.Lane = w;
  });
  const bool events = static_cast<bool>(C.OnTSPprogress);
  for (size_t w = 0; w < workers.size(); ++w) {
    TProgressEvent2 record;
    if (events)
      record = [&k = *workers[w], &at = run.At(w), &rows, &run](void*, uint8_t p, bool& stop) {
        rows[static_cast<size_t>(at)].Events.push_back(TEvent{p, &stop == &k.FStop});
        if (run.Stopping()) stop = true;
      };
    workers[w]->OnTSPprogress = std::move(record);
  }
  run.Start();
  bool stopped = false;
  auto stopWorkers = [&] {
    if (stopped) return;
    stopped = true;
    run.Stop();
    for (size_t w = 0; w < workers.size(); ++w) {
      workers[w]->OnTSPprogress = nullptr;
      C.FSettled += workers[w]->FSettled - settledBefore[w];
    }
  };

  // Raises row i's events and checks its outcome. True: the row is settled. Otherwise the
  // calculator is brought to where the sequential path stood before row i, runs the rows from
  // i on itself, and its answer is left in out.
  auto settle = [&](int32_t i, int32_t& out) -> bool {
    const TRowState& r = rows[static_cast<size_t>(i)];
    int32_t raised = 0;
    bool stop = false;
    for (const TEvent& e : r.Events) {
      bool asked = false;
      C.OnTSPprogress(&C, e.Value, asked);
      ++raised;
      if (asked && e.Consulted) {
        stop = true;
        break;
      }
    }
    if (!stop && r.Status == 0) return true;
    stopWorkers();
    out = i > 1 ? RunMuted(c, x, i - 1, INT32_MAX, false) : 0;
    if (out == 0) out = Sequential(c, x, i, raised, stop);
    return false;
  };
  int32_t out = 0;
  try {
    if (!run.SettleInOrder([&](int32_t i) { return settle(i, out); })) return out;
  } catch (...) {
    stopWorkers();
    throw;
  }
  stopWorkers();
  // The lane that searched the last row took nothing after it: its labels are the ones the
  // sequential path leaves.
  C.TakeSearchState(*workers[rows[static_cast<size_t>(N)].Lane]);
  return 0;
}

}  // namespace kvnet
