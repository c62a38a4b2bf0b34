#pragma once
// Items 1..n shared out among lanes, one worker calculator per lane: every lane but the last
// on a thread of its own, the last on the calling thread whenever it asks for its next item.
// An item's outcome, written by the lane that did it, may be read once Done says so.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kvnet {

class TLanes {
 public:
  // Item i on lane w; must not throw.
  using TItem = std::function<void(size_t w, int32_t i)>;

  TLanes(size_t lanes, int32_t items, TItem item);
  ~TLanes() { Stop(); }
  TLanes(const TLanes&) = delete;
  TLanes& operator=(const TLanes&) = delete;

  // Starts the other lanes' threads; a thread that cannot start leaves its items to the rest.
  void Start();
  // The calling thread's lane does its items, and items 1..n are settled in order as each is
  // done; false as soon as settle(i) refuses item i.
  bool SettleInOrder(const std::function<bool(int32_t i)>& settle);
  // No item is started any more; returns when the threads have ended.
  void Stop();
  bool Stopping() const { return Cancel.load(std::memory_order_relaxed); }
  // The item lane w is doing or did last: where its events belong.
  const int32_t& At(size_t w) const { return Current[w]; }

 private:
  bool RunNext(size_t w);
  // The calling thread's lane does the next item; false when none is left or the run stopped.
  bool RunNextHere() { return RunNext(Current.size() - 1); }
  bool Done(int32_t i);
  void WaitDone(int32_t i);

  int32_t Items;
  TItem Item;
  std::vector<int32_t> Current;
  std::vector<char> Finished;
  std::atomic<int32_t> Next{1};
  std::atomic<bool> Cancel{false};
  std::mutex M;
  std::condition_variable Cv;
  std::vector<std::thread> Pool;
  bool Stopped = false;
};

}  // namespace kvnet
