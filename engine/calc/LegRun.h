#pragma once
// The legs of a route list, searched on the calculator's workers at once and written on the
// calling thread in leg order as each is ready. What the call gives is what searching and
// writing the legs one after another on the calculator gives: the same records, the same route
// progress events raised on the calling thread in the same order, the same first leg without a
// route, and the calculator's labels and path left by the same searches.
#include <cstdint>
#include <functional>
#include <vector>

namespace kvnet {

class TKVcalc;

class TLegRun {
 public:
  // Leg i searched on calc, its outcome kept by the caller in a slot of its own per leg; false
  // when the leg has no route. It reads nothing another leg's search writes.
  using TSearch = std::function<bool(TKVcalc& calc, int32_t i)>;
  // Leg i's records: Begin before its search, Write after it, from its slot.
  using TWrite = std::function<void(int32_t i)>;

  // fresh[i] (1-based): leg i starts a new search whose labels and path, when it finds a route,
  // owe nothing to an earlier search. The legs after the last fresh one run on the calculator.
  TLegRun(TKVcalc& calc, int32_t legs, std::vector<bool> fresh, TSearch search, TWrite begin, TWrite write)
      : C(calc), Legs(legs), Fresh(std::move(fresh)), Search(std::move(search)), Begin(std::move(begin)),
        Write(std::move(write)) {}
  // Legs 1..legs; false at the first leg without a route, whose records are not written.
  bool Run();

 private:
  struct TLegState;
  // Legs from..legs on the calculator; the first leg without a route, or 0.
  int32_t Sequential(int32_t from);
  bool Parallel(int32_t last, int32_t lanes);
  // The calculator's labels and path brought, without events or settled counts, to where the
  // legs up to `to` one after another leave them.
  void Rerun(int32_t to, bool routed);

  TKVcalc& C;
  int32_t Legs;
  std::vector<bool> Fresh;
  TSearch Search;
  TWrite Begin, Write;
};

}  // namespace kvnet
