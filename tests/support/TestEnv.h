// Shared test helpers: a private temporary folder per test and the location of the open geodata.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tramanta::test {

// A fresh folder under $TMPDIR, removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// ../shared/data (from $TRAMANTA_SHARED_DATA), or nothing when absent; tests that need it skip.
std::optional<std::filesystem::path> SharedDataDir();

// A folder in the build tree for files a person may want to look at after the run (rendered maps).
std::filesystem::path TestOutputDir();

std::string ReadFileBytes(const std::filesystem::path& p);
void WriteFileBytes(const std::filesystem::path& p, const std::string& bytes);

// Sets LC_NUMERIC to the named locale (as Qt does from the environment) for the object's life,
// then puts the previous one back. active() is false when the locale is not installed.
class NumericLocale {
 public:
  explicit NumericLocale(const char* name);
  ~NumericLocale();
  NumericLocale(const NumericLocale&) = delete;
  NumericLocale& operator=(const NumericLocale&) = delete;
  bool active() const { return active_; }

 private:
  std::string previous_;
  bool active_ = false;
};
// The comma-decimal locales the number tests run under: "C" first, then es_ES and de_DE.
inline constexpr const char* kNumericLocales[] = {"C", "es_ES.UTF-8", "de_DE.UTF-8"};

// The lines of a text, without their CR LF or LF endings.
std::vector<std::string> TextLines(const std::string& text);
// The items of one comma-separated row, taken as they stand (no quote handling).
std::vector<std::string> CommaFields(const std::string& row);

}  // namespace tramanta::test

// Skips the current test, saying why, when the shared geodata is missing.
#define TRAMANTA_REQUIRE_SHARED_DATA(var)                                              \
  auto var##_opt = ::tramanta::test::SharedDataDir();                                  \
  if (!var##_opt) GTEST_SKIP() << "shared geodata folder not found (TRAMANTA_SHARED_DATA)"; \
  const std::filesystem::path var = *var##_opt
