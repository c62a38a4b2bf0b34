// A plain mutation fuzzer: the target writes valid seed files with the program's own writers, the
// driver damages copies of them (bit flips, odd words, cuts, repeats, stray text) and hands each
// damaged folder to the target's readers. Deterministic for a given seed; a finding stops the run
// through the sanitizers or through Check, and the input that caused it stays in the work folder.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace fuzz {

// The files of one input, by name.
using Files = std::map<std::string, std::string>;

struct Target {
  std::string name;
  std::vector<Files> seeds;
  // Reads the input in `folder`, written from a damaged copy of seeds[seed].
  std::function<void(const std::filesystem::path& folder, size_t seed)> run;
  uint64_t defaultIterations = 1000;
  // Longest run of one byte a mutation inserts: past 65,535 reaches beyond any 16-bit length.
  size_t longestRun = 70000;
};

// Runs the target: arguments [iterations] [seed], or the environment variables
// TRAMANTA_FUZZ_ITERATIONS and TRAMANTA_FUZZ_SEED; "--replay FOLDER" reads one saved input.
int Main(int argc, char** argv, Target target);

// Ends the run as a finding when a property of the code under test does not hold.
void Check(bool ok, const std::string& what);

// Valid files for seeds, written by the program's writers into a scratch folder and read back.
Files ReadFolder(const std::filesystem::path& folder);
std::string ReadFile(const std::filesystem::path& path);
std::filesystem::path ScratchFolder(const std::string& name);

}  // namespace fuzz
