// Set-up shared by the benchmarks that run the program's code with the engine: a work folder
// under TMPDIR, the engine library entered in a registration record of the bench's own (never
// the user's), and the bundled data folder from TRAMANTA_BUNDLED_DATA, the first argument, or
// beside the benchmark.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/automation/Registry.h"

namespace benchsupport {

inline bool PrepareProgramBench(int argc, char** argv, const char* name, const char* library,
                                std::filesystem::path& work, std::filesystem::path& bundled) {
  namespace fs = std::filesystem;
  const char* tmp = std::getenv("TMPDIR");
  work = fs::path(tmp && *tmp ? tmp : "/tmp") / name;
  fs::create_directories(work);
  ::setenv("XDG_CONFIG_HOME", (work / "registry").c_str(), 1);
  if (platform::automation::RegisterServer(library) != platform::automation::S_OK) {
    std::fprintf(stderr, "cannot register the engine library %s\n", library);
    return false;
  }
  if (const char* env = std::getenv("TRAMANTA_BUNDLED_DATA")) bundled = env;
  if (argc > 1 && argv[1][0] != '-') bundled = argv[1];
  if (bundled.empty()) bundled = fs::canonical("/proc/self/exe").parent_path() / "DataMex2";
  std::printf("bundled data: %s\n", bundled.string().c_str());
  return true;
}

inline int RunBenchmarks(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace benchsupport
