// Turn restrictions: sequences of links with a cost, found by their last link's bucket.
#include "engine/network/TTurnRestrictions.h"

#include <charconv>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <ios>
#include <new>

namespace kvnet {

// Creates all kBuckets bucket lists at once. lastLink_ gets one bit per link number from 0 to
// linkCount, so a link number indexes it directly; a negative count leaves a single bit.
TTurnRestrictions::TTurnRestrictions(int32_t linkCount)
    : buckets_(kBuckets), linkCount_(linkCount) {
  lastLink_.Resize(static_cast<size_t>(linkCount < 0 ? 0 : linkCount) + 1);
}

void TTurnRestrictions::Add(float cost, const std::vector<int32_t>& links) {
  // An empty sequence is ignored, and so is a pair that repeats one link.
  if (links.empty()) return;
  if (links.size() == 2 && links[0] == links[1]) return;
  const int32_t last = links.back();
  if (last < 0) return;
  // Restrictions are hashed by their last link only. For example, link 130010 falls in bucket
  // 130010 % 65003 = 4, so sequences ending on 4 and on 65007 share a list and are told apart by
  // comparing whole sequences.
  TIntegerList& bucket = buckets_[last % kBuckets];
  int32_t match = -1;
  for (int32_t k = 0; k < bucket.Count(); ++k)
    if (items_[bucket.Get(k)].Links == links) {
      match = k;
      break;
    }
  // A nonzero cost either overwrites the cost of an identical sequence already in the bucket or
  // appends a new item. The last link's bit is set so that TurnCost can skip the bucket search for
  // links that end no restriction.
  if (cost != 0) {
    if (match >= 0) {
      items_[bucket.Get(match)].Cost = cost;
      return;
    }
    lastLink_.Set(static_cast<size_t>(last));
    // capacity_ grows by 4 while under 9, by 16 while under 65, then by a quarter: 0, 4, 8, 12,
    // 28, 44, 60, 76, 95. The vector is reserved to match.
    if (++count_ > capacity_) {
      capacity_ += capacity_ < 9 ? 4 : (capacity_ < 65 ? 16 : capacity_ / 4);
      items_.reserve(static_cast<size_t>(capacity_));
    }
    items_.push_back({cost, links});
    bucket.Add(static_cast<int32_t>(items_.size() - 1));
    return;
  }
  // Cost 0 deletes. Only this bucket's reference is dropped and items_ is not compacted, so item
  // indexes held by other buckets keep pointing at the right entries.
  if (match < 0) return;
  bucket.Delete(match);
  // The bucket also holds sequences that end on other links with the same remainder. The bit is
  // therefore cleared only when no remaining item here still ends on this link.
  for (int32_t k = 0; k < bucket.Count(); ++k)
    if (items_[bucket.Get(k)].Links.back() == last) return;
  lastLink_.Reset(static_cast<size_t>(last));
}

// Only two-link sequences match here; longer ones in the bucket are skipped, and 0 means no
// restriction. toLink must be non-negative, which TurnCost checks before calling.
float TTurnRestrictions::BucketCost(int32_t fromLink, int32_t toLink) const {
  const TIntegerList& bucket = buckets_[toLink % kBuckets];
  for (int32_t k = 0; k < bucket.Count(); ++k) {
    const Item& it = items_[bucket.Get(k)];
    if (it.Links.size() == 2 && it.Links[0] == fromLink && it.Links[1] == toLink) return it.Cost;
  }
  return 0;
}

void TTurnRestrictions::Reset() {
  lastLink_.ClearAll();
  // Swapping with an empty vector releases the memory, not just the size. capacity_ goes back to
  // 0, so growth restarts at 4.
  std::vector<Item>().swap(items_);
  for (TIntegerList& b : buckets_) b.Clear();
  count_ = 0;
  capacity_ = 0;
}

template <typename Fn>
void TTurnRestrictions::ForEachLive(Fn fn) const {
  for (const TIntegerList& bucket : buckets_)
    for (int32_t k = 0; k < bucket.Count(); ++k) fn(items_[bucket.Get(k)]);
}

void TTurnRestrictions::ExportText(const std::string& fileName) const {
  std::ofstream out(fileName, std::ios::binary);
  if (!out) throw std::ios_base::failure("cannot create " + fileName);
  out << "// KV Net Turn Restriction File, Version 2.33+\r\n";
  ForEachLive([&](const Item& it) {
    // Each line has a type code (1 for a pair, 6 for a longer sequence), then the links and the
    // cost right-aligned in at least eight columns. For example, links 7 and 9 with cost 2.5 give
    // "1 7 9    2.500".
    std::string line = it.Links.size() == 2 ? "1 " : "6 ";
    for (int32_t l : it.Links) line += std::to_string(l) + " ";
    char num[64];
    // Fixed with three decimals and '.' whatever the locale.
    const auto r = std::to_chars(num, num + sizeof num, static_cast<double>(it.Cost), std::chars_format::fixed, 3);
    const std::string cost(num, r.ptr);
    if (cost.size() < 8) line += std::string(8 - cost.size(), ' ');
    out << line << cost << "\r\n";
  });
  // The stream's error state persists, so one check after all lines covers every write.
  if (!out) throw std::ios_base::failure("cannot write " + fileName);
}

int32_t TTurnRestrictions::ExportBinary(const std::string& fileName) const {
  // Each record is the float cost, the int32 link count, then the links, 4 bytes each in host byte
  // order. -32 reports an open, write or close failure, and the file is still closed after a
  // failed write.
  std::FILE* f = std::fopen(fileName.c_str(), "wb");
  if (!f) return -32;
  bool ok = true;
  ForEachLive([&](const Item& it) {
    const int32_t n = static_cast<int32_t>(it.Links.size());
    ok = ok && std::fwrite(&it.Cost, 4, 1, f) == 1 && std::fwrite(&n, 4, 1, f) == 1 &&
         std::fwrite(it.Links.data(), 4, it.Links.size(), f) == it.Links.size();
  });
  ok = (std::fclose(f) == 0) && ok;
  return ok ? 0 : -32;
}

int32_t TTurnRestrictions::ExportPairs(const std::string& fileName) const {
  // Records are 12 bytes: the two links, then the cost. Sequences longer than two links are left
  // out.
  std::FILE* f = std::fopen(fileName.c_str(), "wb");
  if (!f) return -32;
  bool ok = true;
  ForEachLive([&](const Item& it) {
    if (it.Links.size() != 2) return;
    ok = ok && std::fwrite(it.Links.data(), 4, 2, f) == 2 && std::fwrite(&it.Cost, 4, 1, f) == 1;
  });
  ok = (std::fclose(f) == 0) && ok;
  return ok ? 0 : -32;
}

// Records go through Add, so they merge with restrictions already held and a zero cost deletes. A
// trailing partial cost word ends the loop like end of file, and an allocation failure returns
// -40.
int32_t TTurnRestrictions::ImportBinary(const std::string& fileName) {
  std::FILE* f = std::fopen(fileName.c_str(), "rb");
  if (!f) return -32;
  try {
    float cost;
    int32_t n;
    std::vector<int32_t> links;
    while (std::fread(&cost, 4, 1, f) == 1) {
      // A count the rest of the file cannot hold is a damaged file.
      if (std::fread(&n, 4, 1, f) != 1 || n < 0 || n > (1 << 20)) {
        std::fclose(f);
        return -32;
      }
      links.resize(static_cast<size_t>(n));
      if (std::fread(links.data(), 4, links.size(), f) != links.size()) {
        std::fclose(f);
        return -32;
      }
      Add(cost, links);
    }
    std::fclose(f);
    return 0;
  } catch (...) {
    std::fclose(f);
    return -40;
  }
}

int32_t TTurnRestrictions::ImportPairs(bool clear, const std::string& fileName) {
  // With clear set, existing restrictions are dropped before the file is opened. A trailing
  // fragment shorter than 12 bytes is ignored.
  if (clear) Reset();
  std::FILE* f = std::fopen(fileName.c_str(), "rb");
  if (!f) return -32;
  try {
    unsigned char rec[12];
    while (std::fread(rec, 1, 12, f) == 12) {
      int32_t a, b;
      float cost;
      std::memcpy(&a, rec, 4);
      std::memcpy(&b, rec + 4, 4);
      std::memcpy(&cost, rec + 8, 4);
      AddPair(a, b, cost);
    }
    std::fclose(f);
    return 0;
  } catch (...) {
    std::fclose(f);
    return -40;
  }
}

}  // namespace kvnet
