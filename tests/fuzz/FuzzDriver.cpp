#include "tests/fuzz/FuzzDriver.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/process/AddressSpaceCap.h"

namespace fuzz {
namespace fs = std::filesystem;

namespace {

// An input that takes longer than this is a hang: no reader needs it for a few kilobytes.
constexpr unsigned kSecondsPerInput = 20;
// The address-space cap outside the sanitizer builds.
constexpr rlim_t kAddressSpaceBytes = rlim_t{4} << 30;

const uint32_t kWords[] = {0,          1,          2,          0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0x7FFF,
                           0x8000,     0xFFFF,     0x10000,     100000000,   20202020,    0x7FC00000u, 0x7F800000u,
                           0xFF800000u, 0xBF800000u, 0x7149F2CAu, 0x3F800000u};
const uint16_t kHalfWords[] = {0, 1, 2, 0x7FFF, 0x8000, 0xFFFF, 255, 256};
const char* const kTokens[] = {",",   "\r\n", "\n", "-",  "0",          "-1",  "2147483647", "99999999999",
                               "1e39", "nan", " ",  "\"", "4294967296", "512", "513",        ".5"};

class Mutator {
 public:
  Mutator(uint64_t seed, size_t longestRun) : rng_(seed), longestRun_(longestRun) {}
  size_t Below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(rng_() % n); }

  void Mutate(std::string& b) {
    switch (Below(12)) {
      case 0:  // one bit
        if (!b.empty()) b[Below(b.size())] ^= static_cast<char>(1u << Below(8));
        break;
      case 1:  // one byte
        if (!b.empty()) b[Below(b.size())] = static_cast<char>(rng_());
        break;
      case 2:  // an odd 32-bit value on a word boundary, or the word moved by one
        if (b.size() >= 4) {
          const size_t at = Below(b.size() / 4) * 4;
          uint32_t w;
          std::memcpy(&w, b.data() + at, 4);
          w = Below(4) == 0 ? w + (Below(2) ? 1u : 0xFFFFFFFFu) : kWords[Below(std::size(kWords))];
          std::memcpy(b.data() + at, &w, 4);
        }
        break;
      case 3:  // an odd 16-bit value anywhere (lengths and dimension counts are not aligned)
        if (b.size() >= 2) {
          const uint16_t h = kHalfWords[Below(std::size(kHalfWords))];
          std::memcpy(b.data() + Below(b.size() - 1), &h, 2);
        }
        break;
      case 4:  // cut
        b.resize(Below(b.size() + 1));
        break;
      case 5:  // grown by garbage
        for (size_t n = 1 + Below(16); n > 0; --n) b.push_back(static_cast<char>(rng_()));
        break;
      case 6:  // a piece left out
        if (!b.empty()) {
          const size_t at = Below(b.size());
          b.erase(at, 1 + Below(std::min<size_t>(b.size() - at, 64)));
        }
        break;
      case 7:  // a piece repeated
        if (!b.empty() && b.size() < (1u << 20)) {
          const size_t at = Below(b.size());
          b.insert(Below(b.size() + 1), b.substr(at, 1 + Below(64)));
        }
        break;
      case 8:  // two words swapped
        if (b.size() >= 8) {
          const size_t i = Below(b.size() / 4) * 4, j = Below(b.size() / 4) * 4;
          for (int k = 0; k < 4; ++k) std::swap(b[i + k], b[j + k]);
        }
        break;
      case 10:  // a long run of one byte: texts and arrays past 16-bit lengths
        if (b.size() < (1u << 20)) b.insert(Below(b.size() + 1), 1 + Below(longestRun_), static_cast<char>(rng_()));
        break;
      default: {  // a text token, for the text files
        const std::string t = kTokens[Below(std::size(kTokens))];
        const size_t at = Below(b.size() + 1);
        if (Below(2)) b.insert(at, t);
        else b.replace(at, std::min(t.size(), b.size() - at), t);
      }
    }
  }

 private:
  std::mt19937_64 rng_;
  size_t longestRun_;
};

void OnAlarm(int) {
  const char msg[] = "fuzz: an input took too long (a reader or search that does not end)\n";
  (void)!::write(2, msg, sizeof msg - 1);
  std::abort();
}

uint64_t Number(const char* text, uint64_t fallback) {
  if (!text || !*text) return fallback;
  char* end = nullptr;
  const unsigned long long v = std::strtoull(text, &end, 10);
  return end && *end == '\0' ? v : fallback;
}

// Each file is removed before it is written, so the file system never sees a file cut and
// rewritten in place (which some make wait for the disk).
void WriteInput(const fs::path& folder, const Files& files) {
  for (const auto& [name, bytes] : files) {
    fs::remove(folder / name);
    std::ofstream(folder / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
}

}  // namespace

void Check(bool ok, const std::string& what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz: finding: %s\n", what.c_str());
  std::abort();
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

Files ReadFolder(const fs::path& folder) {
  Files files;
  for (const auto& e : fs::directory_iterator(folder)) files[e.path().filename().string()] = ReadFile(e.path());
  return files;
}

fs::path ScratchFolder(const std::string& name) {
  const char* out = std::getenv("TRAMANTA_TEST_OUTPUT");
  const fs::path folder = (out && *out ? fs::path(out) : fs::temp_directory_path()) / "fuzz" / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

int Main(int argc, char** argv, Target target) {
  ProcessLimits::CapAddressSpace(kAddressSpaceBytes);
  std::signal(SIGALRM, OnAlarm);
  if (argc == 3 && std::string(argv[1]) == "--replay") {
    ::alarm(kSecondsPerInput);
    for (size_t s = 0; s < target.seeds.size(); ++s) target.run(argv[2], s);
    return 0;
  }
  const uint64_t iterations =
      Number(argc > 1 ? argv[1] : nullptr, Number(std::getenv("TRAMANTA_FUZZ_ITERATIONS"), target.defaultIterations));
  const uint64_t seed = Number(argc > 2 ? argv[2] : nullptr, Number(std::getenv("TRAMANTA_FUZZ_SEED"), 20261214));
  const fs::path work = ScratchFolder(target.name + "-input");
  std::printf("fuzz %s: %llu inputs from seed %llu; the input being read is kept in %s\n", target.name.c_str(),
              static_cast<unsigned long long>(iterations), static_cast<unsigned long long>(seed), work.c_str());
  std::fflush(stdout);
  const auto start = std::chrono::steady_clock::now();
  Mutator m(seed, target.longestRun);
  // The seeds themselves first: they must read cleanly.
  for (uint64_t i = 0; i < iterations + target.seeds.size(); ++i) {
    const size_t s = i < target.seeds.size() ? static_cast<size_t>(i) : m.Below(target.seeds.size());
    Files input = target.seeds[s];
    if (i >= target.seeds.size())
      for (size_t n = 1 + m.Below(4); n > 0; --n) {
        auto file = input.begin();
        std::advance(file, static_cast<std::ptrdiff_t>(m.Below(input.size())));
        m.Mutate(file->second);
      }
    WriteInput(work, input);
    ::alarm(kSecondsPerInput);
    target.run(work, s);
  }
  ::alarm(0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("fuzz %s: done in %.1f s\n", target.name.c_str(), seconds);
  return 0;
}

}  // namespace fuzz
