// The main of the map benchmarks: the offscreen platform, the data folder from
// TRAMANTA_BUNDLED_DATA or the first argument, then every registered benchmark.
#pragma once
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

inline int RunMapBenchmarks(int argc, char** argv, std::filesystem::path& folder, const char* without) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QGuiApplication app(argc, argv);
  if (const char* env = std::getenv("TRAMANTA_BUNDLED_DATA")) folder = env;
  if (argc > 1 && argv[1][0] != '-') folder = argv[1];
  std::printf("map data: %s\n", folder.empty() ? without : folder.string().c_str());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
