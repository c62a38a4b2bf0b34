/*
 * Maintains the class record file. ReadClassRecords parses the file line by line and
 * FindClassRecord searches the parsed records. RecordClass and ForgetClass read every record, edit
 * the list and rewrite the whole file through WriteRecords. RegistryPath reads the environment
 * again on each call. LibraryPathOf maps a code address back to the file of the loaded module that
 * holds it.
 */
#include "platform/automation/Registry.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/files/ReplaceFile.h"

namespace platform::automation {
namespace fs = std::filesystem;

namespace {

bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

void WriteRecords(const std::vector<ClassRecord>& records) {
  fs::path path = RegistryPath();
  std::error_code ec;
  // Errors here are ignored, so a directory that cannot be created shows up as the write failure
  // below.
  fs::create_directories(path.parent_path(), ec);
  std::string text;
  // Each record becomes one line with tabs between the fields and a newline at the end, which is
  // the layout ReadClassRecords splits.
  for (const ClassRecord& r : records) text += r.ProgId + '\t' + r.Clsid + '\t' + r.Library + '\n';
  try {
    files::ReplaceFileBytes(path, text);
  } catch (const files::ReplaceError&) {
    // The message includes the path, so the caller can report which file failed.
    throw std::runtime_error("Cannot write " + path.string());
  }
}

}  // namespace

fs::path RegistryPath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  fs::path base;
  if (xdg && *xdg && fs::path(xdg).is_absolute()) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    // If neither variable is usable, the file goes under /tmp/.config.
    base = fs::path(home && *home ? home : "/tmp") / ".config";
  }
  return base / "tramanta" / "automation-classes";
}

std::vector<ClassRecord> ReadClassRecords() {
  std::vector<ClassRecord> out;
  // A missing or unreadable file yields an empty list, because getline fails straight away.
  std::ifstream in(RegistryPath(), std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    // A trailing CR is dropped, so files with CRLF line endings parse the same.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t a = line.find('\t');
    // Lines with fewer than two tabs are skipped. The third field takes the rest of the line, tabs
    // included: "P\tC\t/a\tb" gives Library "/a\tb".
    if (a == std::string::npos) continue;
    size_t b = line.find('\t', a + 1);
    if (b == std::string::npos) continue;
    out.push_back({line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1)});
  }
  return out;
}

std::optional<ClassRecord> FindClassRecord(std::string_view progId) {
  for (ClassRecord& r : ReadClassRecords())
    if (SameNoCase(r.ProgId, progId)) return r;
  return std::nullopt;
}

void RecordClass(const ClassRecord& record) {
  std::vector<ClassRecord> all = ReadClassRecords();
  std::erase_if(all, [&](const ClassRecord& r) { return SameNoCase(r.ProgId, record.ProgId); });
  all.push_back(record);
  WriteRecords(all);
}

void ForgetClass(std::string_view progId) {
  std::vector<ClassRecord> all = ReadClassRecords();
  size_t before = all.size();
  std::erase_if(all, [&](const ClassRecord& r) { return SameNoCase(r.ProgId, progId); });
  // The file is rewritten only when something matched, so forgetting an absent class leaves the
  // file untouched.
  if (all.size() != before) WriteRecords(all);
}

std::string LibraryPathOf(const void* address) {
  Dl_info info{};
  if (!::dladdr(address, &info) || !info.dli_fname) return {};
  std::error_code ec;
  fs::path p = fs::canonical(info.dli_fname, ec);
  // If canonical fails, the function returns the name exactly as the loader reported it.
  return ec ? std::string(info.dli_fname) : p.string();
}

}  // namespace platform::automation
