/*
 * Implements the test helpers with the standard library alone: temporary folders, data and output
 * folders chosen from the environment, whole-file reads and writes, line and comma splitting, and
 * a scoped LC_NUMERIC.
 */
#include "tests/support/TestEnv.h"

#include <clocale>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tramanta::test {

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  std::random_device rd;
  fs::path base = fs::temp_directory_path();
  // The name mixes pid, a per-process counter and a random number; create_directories returns
  // false for a folder that already exists, so the loop tries new names until it has made one.
  for (;;) {
    path_ = base / ("tramanta-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) +
                    "-" + std::to_string(rd() % 100000));
    std::error_code ec;
    if (fs::create_directories(path_, ec)) break;
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code form keeps the destructor from throwing.
  fs::remove_all(path_, ec);
}

std::optional<fs::path> SharedDataDir() {
  const char* env = std::getenv("TRAMANTA_SHARED_DATA");
  if (!env || !*env) return std::nullopt;
  fs::path p(env);
  std::error_code ec;
  if (!fs::is_directory(p, ec)) return std::nullopt;
  return fs::canonical(p, ec);
}

fs::path TestOutputDir() {
  const char* env = std::getenv("TRAMANTA_TEST_OUTPUT");
  fs::path p = env && *env ? fs::path(env) : fs::temp_directory_path() / "tramanta-test-output";
  fs::create_directories(p);
  return p;
}

std::string ReadFileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  // A file that cannot be opened yields an empty string.
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // "a\r\nb\n" gives {"a", "b"}: getline drops the LF, this line the CR, and a final newline
    // adds no empty line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

std::vector<std::string> CommaFields(const std::string& row) {
  std::vector<std::string> out;
  size_t a = 0;
  for (;;) {
    const size_t b = row.find(',', a);
    // Every comma starts a new field: "a,,b" gives {"a", "", "b"}, and "" gives {""}.
    out.push_back(row.substr(a, b == std::string::npos ? std::string::npos : b - a));
    if (b == std::string::npos) return out;
    a = b + 1;
  }
}

void WriteFileBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

NumericLocale::NumericLocale(const char* name) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // The name is copied at once, since the next setlocale may overwrite the string it returned.
  previous_ = old ? old : "C";
  active_ = std::setlocale(LC_NUMERIC, name) != nullptr;
}

NumericLocale::~NumericLocale() { std::setlocale(LC_NUMERIC, previous_.c_str()); }

}  // namespace tramanta::test
