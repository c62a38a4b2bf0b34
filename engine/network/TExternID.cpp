// index.bin: int32 W (0 = numeric IDs), then per link i: int32 P[i] (the link with the i-th
// smallest ID, 0-based) and the ID of link i + 1 (W bytes of text, or an int32).
#include "engine/network/TExternID.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <new>
#include <queue>

#include "engine/network/NetworkFiles.h"

namespace kvnet {

namespace {

namespace fs = std::filesystem;

// Accepts one leading '+', which from_chars does not, and needs the whole string to parse: "+12"
// gives 12, while "", "+", " 12", "12a" and values beyond int32 fail.
bool ParseInt32(const std::string& s, int32_t& v) {
  if (s.empty()) return false;
  const char* b = s.data();
  const char* e = b + s.size();
  if (*b == '+') ++b;
  const auto r = std::from_chars(b, e, v);
  return r.ec == std::errc() && r.ptr == e && b != e;
}

// One (ID, link) pair of the sort. Text IDs compare by unsigned bytes, numbers by value; equal
// IDs keep ascending link order.
struct Pair {
  std::string text;
  int32_t number = 0;
  // link is 1-based; number is used for numeric IDs and text for text IDs.
  int32_t link = 0;
};

struct PairLess {
  bool numeric;
  bool operator()(const Pair& a, const Pair& b) const {
    if (numeric) {
      if (a.number != b.number) return a.number < b.number;
    } else {
      const int c = a.text.compare(b.text);  // char_traits<char>::compare is unsigned
      if (c != 0) return c < 0;
    }
    return a.link < b.link;
  }
};

// Each record is link, number, text length as native 4-byte words, then the text bytes; a stream
// failure throws ios_base::failure, which Import reports as -32.
void WriteRun(const std::string& path, const std::vector<Pair>& run) {
  std::ofstream out(path, std::ios::binary);
  for (const Pair& p : run) {
    const uint32_t len = static_cast<uint32_t>(p.text.size());
    out.write(reinterpret_cast<const char*>(&p.link), 4);
    out.write(reinterpret_cast<const char*>(&p.number), 4);
    out.write(reinterpret_cast<const char*>(&len), 4);
    out.write(p.text.data(), len);
  }
  if (!out) throw std::ios_base::failure("cannot write " + path);
}

// Returns false only when the link word cannot be read at the end of a run; any later short read
// throws.
bool ReadPair(std::ifstream& in, Pair& p) {
  uint32_t len = 0;
  if (!in.read(reinterpret_cast<char*>(&p.link), 4)) return false;
  in.read(reinterpret_cast<char*>(&p.number), 4);
  in.read(reinterpret_cast<char*>(&len), 4);
  p.text.resize(len);
  in.read(p.text.data(), len);
  if (!in) throw std::ios_base::failure("damaged run file");
  return true;
}

// A private folder for the runs, removed with everything in it.
struct PrivateTempFolder {
  std::string path;
  PrivateTempFolder() {
    std::string base = (fs::temp_directory_path() / "kvnet-ids-XXXXXX").string();
    // mkdtemp replaces the XXXXXX with a unique name and creates the folder with owner-only
    // permissions.
    if (!::mkdtemp(base.data())) throw std::ios_base::failure("cannot create a temporary folder");
    path = base;
  }
  ~PrivateTempFolder() {
    std::error_code ec;
    // The error_code form keeps removal failures from throwing out of the destructor.
    fs::remove_all(path, ec);
  }
};

}  // namespace

void TExternID::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  // Swapping with an empty string releases the cached file's memory, which clear would keep.
  std::string().swap(data_);
  open_ = false;
}

int32_t TExternID::Import(const std::vector<std::string>& ids, bool forceNumeric,
                          const std::string& directory) {
  lastRuns_ = 0;
  lastTemp_.clear();
  try {
    bool numeric = true;
    size_t longest = 0;
    if (!forceNumeric) {
      for (const std::string& id : ids) {
        int32_t v;
        // An ID of 100 or more bytes ends the scan as text; otherwise the scan continues to find
        // the longest ID even after one ID has failed to parse.
        if (id.size() > 99) {
          numeric = false;
          longest = std::max(longest, id.size());
          break;
        }
        if (numeric && !ParseInt32(id, v)) numeric = false;
        longest = std::max(longest, id.size());
      }
    }
    if (forceNumeric) numeric = true;
    // Text width is the longest ID clamped to 1..100 bytes: IDs of at most 7 bytes give W = 7, and
    // an all-empty list that is not numeric gives W = 1.
    const int32_t W = numeric ? 0 : static_cast<int32_t>(std::clamp<size_t>(longest, 1, 100));
    const int32_t V = W > 0 ? W : 4;
    // Any open index is closed before index.bin is rewritten.
    Close();
    const std::string path = directory + kExternIndexFile;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return -32;
    // The guard closes the file on an exception; it is released before the final fclose so that
    // call's result can be checked.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> guard(f, std::fclose);
    auto put = [&](const void* p, size_t n) {
      if (std::fwrite(p, 1, n, f) != n) throw std::ios_base::failure("cannot write " + path);
    };
    put(&W, 4);
    std::vector<char> field(static_cast<size_t>(V), 0);
    auto pairOf = [&](size_t i) {
      Pair p;
      p.link = static_cast<int32_t>(i + 1);
      if (numeric) {
        // With forceNumeric an ID that does not parse is stored as 0.
        if (!ParseInt32(ids[i], p.number)) p.number = 0;
      } else {
        p.text = ids[i].substr(0, static_cast<size_t>(W));
      }
      return p;
    };
    // Record i holds the i-th smallest ID's link and the ID of link i + 1: both arrive in order
    // of i, so the file is written in one pass.
    const PairLess less{numeric};
    size_t position = 0;
    // Example: IDs "b", "a", "c" sort to links 2, 1, 3, giving records (1, "b"), (0, "a"), (2,
    // "c"); text shorter than W is zero-padded, which FindIndex and FindID read up to the first
    // zero byte.
    auto writeP = [&](const Pair& sorted) {
      const int32_t v = sorted.link - 1;
      put(&v, 4);
      const Pair own = pairOf(position++);
      std::fill(field.begin(), field.end(), 0);
      if (numeric) std::memcpy(field.data(), &own.number, 4);
      else std::memcpy(field.data(), own.text.data(), own.text.size());
      put(field.data(), field.size());
    };
    if (ids.size() <= kRunSize) {
      std::vector<Pair> all;
      all.reserve(ids.size());
      for (size_t i = 0; i < ids.size(); ++i) all.push_back(pairOf(i));
      std::sort(all.begin(), all.end(), less);
      for (const Pair& p : all) writeP(p);
    } else {
      // Longer inputs are cut into sorted runs of kRunSize pairs: 250000 IDs make files tmp1.bin
      // to tmp3.bin of 100000, 100000 and 50000 pairs.
      PrivateTempFolder temp;
      lastTemp_ = temp.path;
      std::vector<std::string> runs;
      for (size_t start = 0; start < ids.size(); start += kRunSize) {
        std::vector<Pair> run;
        for (size_t i = start; i < std::min(ids.size(), start + kRunSize); ++i) run.push_back(pairOf(i));
        std::sort(run.begin(), run.end(), less);
        runs.push_back(temp.path + "/tmp" + std::to_string(runs.size() + 1) + ".bin");
        WriteRun(runs.back(), run);
      }
      lastRuns_ = static_cast<int32_t>(runs.size());
      std::vector<std::ifstream> in(runs.size());
      // The heap stores pointers into head, which is sized once and never resized, so they stay
      // valid while the merge runs.
      std::vector<Pair> head(runs.size());
      using Entry = std::pair<Pair*, size_t>;
      auto later = [&](const Entry& a, const Entry& b) {
        // priority_queue keeps the greatest element on top, so this order is reversed to put the
        // smallest pair first.
        if (less(*a.first, *b.first)) return false;
        if (less(*b.first, *a.first)) return true;
        return a.second > b.second;  // ties go to the lower run
      };
      std::priority_queue<Entry, std::vector<Entry>, decltype(later)> heap(later);
      for (size_t r = 0; r < runs.size(); ++r) {
        in[r].open(runs[r], std::ios::binary);
        if (ReadPair(in[r], head[r])) heap.push({&head[r], r});
      }
      while (!heap.empty()) {
        const size_t r = heap.top().second;
        heap.pop();
        writeP(head[r]);
        // head[r] is overwritten only after writeP has used it, and the run goes back on the heap
        // while it has pairs left.
        if (ReadPair(in[r], head[r])) heap.push({&head[r], r});
      }
    }
    guard.release();
    // A failing final fclose is reported as -32.
    if (std::fclose(f) != 0) return -32;
    return 0;
  } catch (const std::ios_base::failure&) {
    return -32;
  } catch (...) {
    // Errors other than stream failures, such as failed allocations, give -40.
    return -40;
  }
}

int32_t TExternID::Open(const std::string& directory, bool cache) {
  const std::string path = directory + kExternIndexFile;
  try {
    if (cache) {
      Close();
      std::ifstream in(path, std::ios::binary);
      if (!in) return -32;
      data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      size_ = static_cast<int64_t>(data_.size());
    } else if (fd_ < 0) {
      Close();
      fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd_ < 0) return -32;
      size_ = ::lseek(fd_, 0, SEEK_END);
    }
    open_ = true;
    int32_t w = 0;
    // A header that cannot be read, or a W outside 0..100000, closes the index and returns -32.
    if (!ReadAt(0, &w, 4) || w < 0 || w > 100000) {
      Close();
      return -32;
    }
    w_ = w;
    v_ = w > 0 ? w : 4;
    // last_ is the number of whole records minus one: W = 7 gives 11-byte records, and a 37-byte
    // file gives (37 - 4) / 11 - 1 = 2; a partial trailing record is ignored.
    last_ = static_cast<int32_t>(std::min<int64_t>((size_ - 4) / (4 + v_), INT32_MAX)) - 1;
    return 0;
  } catch (const std::bad_alloc&) {
    Close();
    return -41;
  } catch (...) {
    Close();
    return -40;
  }
}

bool TExternID::ReadAt(int64_t offset, void* dst, size_t n) {
  if (offset < 0 || offset + static_cast<int64_t>(n) > size_) return false;
  // pread leaves the descriptor's file position alone; a short read counts as failure.
  if (fd_ >= 0) return ::pread(fd_, dst, n, offset) == static_cast<ssize_t>(n);
  std::memcpy(dst, data_.data() + offset, n);
  return true;
}

int32_t TExternID::FindIndex(const std::string& id) {
  if (!open_) return -19;
  std::lock_guard<std::mutex> guard(lock_);
  int32_t number = 0;
  // A query that is no whole number names no numeric ID.
  if (w_ == 0 && !ParseInt32(id, number)) return 0;
  std::vector<char> field(static_cast<size_t>(v_));
  // The search runs over sorted positions; P at position mid names the link whose own record holds
  // the ID to compare.
  int32_t lo = 0, hi = last_;
  while (lo <= hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    int32_t p = -1;
    // A P outside 0..last_ ends the search as not found.
    if (!ReadAt(4 + static_cast<int64_t>(mid) * (4 + v_), &p, 4) || p < 0 || p > last_) return 0;
    if (!ReadAt(static_cast<int64_t>(p) * (4 + v_) + 8, field.data(), field.size())) return 0;
    int c;
    if (w_ == 0) {
      int32_t stored;
      std::memcpy(&stored, field.data(), 4);
      c = stored < number ? -1 : (stored > number ? 1 : 0);
    } else {
      const std::string stored(field.data(), strnlen(field.data(), field.size()));
      c = stored.compare(id);
    }
    // Returns the 1-based link. With duplicate IDs, the first equal position the search reaches
    // decides the result.
    if (c == 0) return p + 1;
    if (c > 0) hi = mid - 1;
    else lo = mid + 1;
  }
  return 0;
}

std::string TExternID::FindID(int32_t link) {
  if (!open_ || link < 1 || link - 1 > last_) return {};
  std::lock_guard<std::mutex> guard(lock_);
  std::vector<char> field(static_cast<size_t>(v_));
  if (!ReadAt(static_cast<int64_t>(link - 1) * (4 + v_) + 8, field.data(), field.size())) return {};
  if (w_ == 0) {
    int32_t v;
    std::memcpy(&v, field.data(), 4);
    return std::to_string(v);
  }
  // Text IDs stop at the first zero byte, and leading and trailing spaces are trimmed: "ab  "
  // followed by zeros gives "ab".
  std::string s(field.data(), strnlen(field.data(), field.size()));
  size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return s.substr(b, e - b);
}

}  // namespace kvnet
