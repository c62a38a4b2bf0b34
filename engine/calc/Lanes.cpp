// Items shared out among threads, each with a done flag the calling thread waits on.
#include "engine/calc/Lanes.h"

#include <system_error>

namespace kvnet {

// Finished has items+1 slots so item i (1-based) is its own index. Every lane's Current starts at
// 0.
TLanes::TLanes(size_t lanes, int32_t items, TItem item)
    : Items(items), Item(std::move(item)), Current(lanes, 0), Finished(static_cast<size_t>(items) + 1, 0) {}

void TLanes::Start() {
  // The last lane belongs to the calling thread, so n lanes start n-1 threads.
  for (size_t w = 0; w + 1 < Current.size(); ++w) {
    try {
      Pool.emplace_back([this, w] {
        while (RunNext(w)) {
        }
      });
    } catch (const std::system_error&) {
      // Lanes after one whose thread fails are never started. Their items still get done, because
      // every running lane draws from the shared Next counter.
      break;
    }
  }
}

bool TLanes::RunNext(size_t w) {
  if (Stopping()) return false;
  // fetch_add gives each item to exactly one lane. With Items=3, a lane that draws 4 or more
  // stops.
  const int32_t i = Next.fetch_add(1);
  if (i > Items) return false;
  // Current is set before the item runs, so anything recorded during Item(w, i) is filed under i.
  Current[w] = i;
  Item(w, i);
  {
    std::lock_guard<std::mutex> lock(M);
    Finished[static_cast<size_t>(i)] = 1;
  }
  Cv.notify_all();
  return true;
}

bool TLanes::Done(int32_t i) {
  std::lock_guard<std::mutex> lock(M);
  return Finished[static_cast<size_t>(i)] != 0;
}

void TLanes::WaitDone(int32_t i) {
  std::unique_lock<std::mutex> lock(M);
  Cv.wait(lock, [&] { return Finished[static_cast<size_t>(i)] != 0; });
}

bool TLanes::SettleInOrder(const std::function<bool(int32_t i)>& settle) {
  int32_t settled = 0;
  // While its own lane still has items, the caller settles every item already finished in order.
  // For example, with 2 settled and item 3 done, it settles 3 and then checks 4.
  while (RunNextHere())
    while (settled < Items && Done(settled + 1))
      if (!settle(++settled)) return false;
  while (settled < Items) {
    WaitDone(settled + 1);
    if (!settle(++settled)) return false;
  }
  return true;
}

void TLanes::Stop() {
  // Stopped lets Stop and then the destructor call this twice while joining the threads only once.
  if (Stopped) return;
  Stopped = true;
  Cancel.store(true);
  for (std::thread& t : Pool) t.join();
}

}  // namespace kvnet
