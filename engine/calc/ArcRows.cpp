// Building the arc rows and keeping their signs and costs current.
#include "engine/calc/ArcRows.h"

#include <algorithm>
#include <cstdlib>

#include "engine/calc/ParallelRanges.h"

namespace kvnet {

namespace {
// Arcs ahead whose link data is fetched while the current one is filled: the links of a node
// lie anywhere in the link arrays.
constexpr size_t kAhead = 16;
}  // namespace

void TArcRows::Clear() {
  TNetArray<uint32_t>().swap(Start);
  TNetArray<TArc>().swap(Arcs);
  FCostsValid = false;
  FSignsStale = false;
}

void TArcRows::Build(const TKVnetBase& net, int32_t threads) {
  const size_t n = static_cast<size_t>(net.FNodeCount);
  const int32_t levels = net.FLevels;
  const int32_t* count = net.FValencyCount.data();
  // Nodes are numbered by descending valency: node c has a slot s exactly when c <= count[s],
  // so the row start is a sum over the levels.
  SizeLarge(Start, n + 2);
  ParallelRanges(n, threads, [&](size_t lo, size_t hi) {
    for (size_t c = lo + 1; c <= hi; ++c) {
      size_t total = 0;
      for (int32_t s = 1; s <= levels; ++s) total += std::min(c - 1, static_cast<size_t>(count[s]));
      Start[c] = static_cast<uint32_t>(total);
    }
  });
  size_t total = 0;
  for (int32_t s = 1; s <= levels; ++s) total += static_cast<size_t>(count[s]);
  Start[n + 1] = static_cast<uint32_t>(total);
  SizeLarge(Arcs, total);
  if (total > 0) Arcs[0] = TArc{};
  const int32_t* from = net.FFromNode.data();
  const int32_t* to = net.FToNode.data();
  ParallelRanges(n, threads, [&](size_t lo, size_t hi) {
    for (size_t c = lo + 1; c <= hi; ++c) {
      TArc* a = Arcs.data() + Start[c];
      const int32_t v = static_cast<int32_t>(Start[c + 1] - Start[c]);
      for (int32_t s = 1; s <= v; ++s) {
        a[s - 1].Link = net.FAdjacency[static_cast<size_t>(s)][c];
        a[s - 1].Cost = a[s - 1].Extra = 0;
      }
    }
    const size_t end = Start[hi + 1];
    for (size_t c = lo + 1; c <= hi; ++c)
      for (size_t k = Start[c]; k < Start[c + 1]; ++k) {
        if (k + kAhead < end) {
          const int32_t f = std::abs(Arcs[k + kAhead].Link);
          __builtin_prefetch(from + f);
          __builtin_prefetch(to + f);
        }
        const int32_t e = std::abs(Arcs[k].Link);
        Arcs[k].Other = e == 0 ? 0 : from[e] + to[e] - static_cast<int32_t>(c);
      }
  });
  FCostsValid = false;
  FSignsStale = false;
}

void TArcRows::RefreshSigns(const TKVnetBase& net, int32_t threads) {
  const size_t n = static_cast<size_t>(net.FNodeCount);
  ParallelRanges(n, threads, [&](size_t lo, size_t hi) {
    for (size_t c = lo + 1; c <= hi; ++c) {
      TArc* a = Arcs.data() + Start[c];
      const int32_t v = static_cast<int32_t>(Start[c + 1] - Start[c]);
      for (int32_t s = 1; s <= v; ++s) a[s - 1].Link = net.FAdjacency[static_cast<size_t>(s)][c];
    }
  });
  FSignsStale = false;
}

// The same double expression the relaxation used per arc, rounded to float once here.
void TArcRows::FillCosts(const TKVnetBase& net, const double k[4], int32_t threads) {
  std::copy(k, k + 4, FK);
  const float* dist = net.FLinkDist.data();
  const float* time = net.FLinkTime.data();
  const size_t total = Arcs.size();
  ParallelRanges(total, threads, [&](size_t lo, size_t hi) {
    for (size_t i = lo; i < hi; ++i) {
      if (i + kAhead < hi) {
        const int32_t f = std::abs(Arcs[i + kAhead].Link);
        __builtin_prefetch(dist + f);
        __builtin_prefetch(time + f);
      }
      TArc& arc = Arcs[i];
      const int32_t e = std::abs(arc.Link);
      if (e == 0) continue;
      const double d = dist[e], t = time[e];
      arc.Cost = static_cast<float>(d * k[0] + t * k[1]);
      arc.Extra = static_cast<float>(d * k[2] + t * k[3]);
    }
  });
  FCostsValid = true;
}

void TArcRows::Prepare(const TKVnetBase& net, int32_t threads) {
  if (!Built(net))
    Build(net, threads);
  else if (FSignsStale)
    RefreshSigns(net, threads);
}

void TArcRows::Ensure(const TKVnetBase& net, const double k[4], int32_t threads) {
  Prepare(net, threads);
  if (!FCostsValid || !std::equal(k, k + 4, FK)) FillCosts(net, k, threads);
}

}  // namespace kvnet
