// Searching a route list's legs on several threads, with the sequential outcome.
#include "engine/calc/LegRun.h"

#include <algorithm>
#include <new>

#include "engine/calc/Lanes.h"
#include "engine/calc/TKVcalc.h"

namespace kvnet {

struct TLegRun::TLegState {
  enum TOutcome : uint8_t { Routed, NoRoute, Threw };
  std::vector<uint8_t> Events;
  int64_t Settled = 0;
  TOutcome Outcome = Routed;
  size_t Lane = 0;  // the worker that searched it
};

bool TLegRun::Run() {
  // The legs up to the last fresh one go to the workers; the calculator takes that one's labels
  // and runs those after it itself. Only the workers the stop-order matrix left are used: a
  // route list costs no more memory than it did when its legs ran one after another.
  int32_t last = 0;
  for (int32_t i = Legs; i >= 1 && last == 0; --i)
    if (Fresh[static_cast<size_t>(i)]) last = i;
  const int32_t lanes = std::min({C.FThreads, last, static_cast<int32_t>(C.FWorkers.size())});
  C.FListLanes = 1;
  if (lanes <= 1) return Sequential(1) == 0;
  return Parallel(last, lanes);
}

int32_t TLegRun::Sequential(int32_t from) {
  for (int32_t i = from; i <= Legs; ++i) {
    Begin(i);
    if (!Search(C, i)) return i;
    Write(i);
  }
  return 0;
}

void TLegRun::Rerun(int32_t to, bool routed) {
  // A fresh leg with a route owes nothing to the legs before it.
  int32_t from = routed ? to : to - 1;
  while (from > 1 && !Fresh[static_cast<size_t>(from)]) --from;
  from = std::max(from, 1);
  TProgressEvent1 events;
  events.swap(C.OnRouteProgress);
  const int64_t settled = C.FSettled;
  try {
    for (int32_t i = from; i <= to; ++i) Search(C, i);
  } catch (...) {
    C.OnRouteProgress.swap(events);
    C.FSettled = settled;
    throw;
  }
  C.OnRouteProgress.swap(events);
  C.FSettled = settled;
}

bool TLegRun::Parallel(int32_t last, int32_t lanes) {
  // Everything the workers read is made current here, before any of them starts.
  C.PrepareWorkerTargets();
  std::vector<TKVcalc*> workers;
  try {
    for (int32_t k = 0; k < lanes; ++k) workers.push_back(&C.Worker(static_cast<size_t>(k)));
  } catch (const std::bad_alloc&) {
    // Fewer lanes.
  }
  if (workers.size() < 2) return Sequential(1) == 0;
  C.FListLanes = static_cast<int32_t>(workers.size());

  std::vector<TLegState> legs(static_cast<size_t>(last) + 1);
  // Lane w's leg i, its events recorded instead of raised.
  TLanes run(workers.size(), last, [&](size_t w, int32_t i) {
    TKVcalc& k = *workers[w];
    TLegState& r = legs[static_cast<size_t>(i)];
    const int64_t before = k.FSettled;
    try {
      r.Outcome = Search(k, i) ? TLegState::Routed : TLegState::NoRoute;
    } catch (...) {
      r.Outcome = TLegState::Threw;
    }
    r.Settled = k.FSettled - before;
    r.Lane = w;
  });
  const bool events = static_cast<bool>(C.OnRouteProgress);
  for (size_t w = 0; w < workers.size(); ++w) {
    TProgressEvent1 record;
    if (events)
      record = [&at = run.At(w), &legs](void*, uint8_t p) { legs[static_cast<size_t>(at)].Events.push_back(p); };
    workers[w]->OnRouteProgress = std::move(record);
  }
  run.Start();
  auto stopWorkers = [&] {
    run.Stop();
    for (TKVcalc* w : workers) w->OnRouteProgress = nullptr;
  };

  // Leg i written as the sequential path writes it: its start, its search's events and its
  // records. Otherwise the workers stop, the calculator is brought to where the sequential path
  // stands after leg i (no route) or before it (an exception, then met again on this thread),
  // and out is the answer.
  auto settle = [&](int32_t i, bool& out) -> bool {
    const TLegState& r = legs[static_cast<size_t>(i)];
    if (r.Outcome == TLegState::Threw) {
      stopWorkers();
      if (i > 1) Rerun(i - 1, true);
      out = Sequential(i) == 0;
      return false;
    }
    Begin(i);
    for (uint8_t p : r.Events) C.OnRouteProgress(&C, p);
    C.FSettled += r.Settled;
    if (r.Outcome == TLegState::NoRoute) {
      stopWorkers();
      Rerun(i, false);
      out = false;
      return false;
    }
    Write(i);
    return true;
  };
  bool out = true;
  try {
    if (!run.SettleInOrder([&](int32_t i) { return settle(i, out); })) return out;
  } catch (...) {
    stopWorkers();
    throw;
  }
  stopWorkers();
  // The lane that searched the last fresh leg took nothing after it, and that leg owes nothing
  // to the legs before it.
  C.TakeRouteState(*workers[legs[static_cast<size_t>(last)].Lane]);
  return Sequential(last + 1) == 0;
}

}  // namespace kvnet
