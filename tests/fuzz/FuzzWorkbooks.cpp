// Workbooks for the import of points: .xlsx read in this process and .xls read by the separate
// reader program, then every row read as the import reads it and the places it would add saved
// and reopened. The reader program is also run directly on each .xls input, so that a sanitizer
// report of its own ends the run instead of reading as an unreadable workbook.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "app/core/CoreState.h"
#include "app/core/RecordIO.h"
#include "app/places/ExcelImport.h"
#include "app/places/MyLocations.h"
#include "app/places/SavedRouteFile.h"
#include "platform/excel/ExcelError.h"
#include "platform/excel/ReportWorkbook.h"
#include "platform/excel/SheetReader.h"
#include "platform/excel/XlsReadProtocol.h"
#include "platform/text/Cp1252.h"
#include "tests/fuzz/FuzzDriver.h"
#include "tests/fuzz/XlsReaderEnd.h"
#include "tests/platform/excel/WorkbookFixtures.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using fuzz::ClassifyXlsReaderEnd;
using fuzz::kSanitizerExit;
using fuzz::XlsReaderEnd;
using platform::excel::CellValue;

fs::path ReaderProgram() { return fs::read_symlink("/proc/self/exe").parent_path() / platform::excel::xlsread::kProgramName; }

// The first line of a sanitizer's report in what the reader wrote on its standard error, else
// its last line.
std::string ReportLine(const std::string& text) {
  size_t at = std::min(text.find("ERROR: "), text.find("runtime error: "));
  if (at == std::string::npos) at = text.find_last_not_of('\n');
  if (at == std::string::npos) return "nothing on its standard error";
  const size_t newline = text.rfind('\n', at);
  const size_t from = newline == std::string::npos ? 0 : newline + 1;
  return text.substr(from, text.find('\n', from) - from);
}

// Its standard error comes back through a pipe, so whatever ended it (a sanitizer report, a
// signal) is in the finding, and no write of its own can pass the file-size cap it runs under.
void RunReaderDirectly(const fs::path& file) {
  const std::string program = ReaderProgram().string(), path = file.string();
  int err[2];
  fuzz::Check(::pipe2(err, O_CLOEXEC) == 0, "cannot make a pipe for the .xls reader");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(err[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = ::read(err[0], buf, sizeof buf)) != 0;)
    if (n > 0)
      text.append(buf, static_cast<size_t>(n));
    else if (errno != EINTR)
      break;
  ::close(err[0]);
  fuzz::Check(spawned == 0, "cannot start " + program);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (ClassifyXlsReaderEnd(status, text) != XlsReaderEnd::Finding) return;
  if (WIFSIGNALED(status))
    fuzz::Check(false, "the .xls reader stopped with signal " + std::to_string(WTERMSIG(status)) + " (" +
                           strsignal(WTERMSIG(status)) + "): " + ReportLine(text));
  fuzz::Check(false, "the .xls reader ended with status " + std::to_string(WEXITSTATUS(status)) +
                         (WEXITSTATUS(status) == kSanitizerExit ? " (a sanitizer report): " : ": ") + ReportLine(text));
}

// Every row as the import reads it; the places the import by coordinates would add from them,
// saved and reopened: the file reopens whole (every position a finite number, every text within
// what a record stores) with the places as a save stores their texts, and saves again to the
// same bytes.
void ReadRows(const platform::excel::Sheet& sheet) {
  MyLocations::PlacesList places;
  const MapView::TileGrid grid{10, 100, -118.5f, 14.5f, -86.5f, 32.8f};
  UsageCounters counters;
  const int rows = std::min(sheet.LastRow(), 300);
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= 4; ++column) ExcelImport::IsNumeric(sheet.Cell(row, column));
    if (const std::optional<ExcelImport::NewPlace> p = ExcelImport::CoordinateRow(sheet, row))
      MyLocations::AddLocation(places, grid, counters, p->lon, p->lat, p->name, p->description, "255", 0);
  }
  std::string saved;
  SavedRouteFile::RouteDocument reopened;
  try {
    saved = SavedRouteFile::FormatDocument(places.SavedLocations, nullptr);
    RecordIO::Reader r(saved);
    fuzz::Check(r.f64() == SavedRouteFile::kVersion, "the saved places do not start with the version");
    reopened = SavedRouteFile::ReadDocument(r);
  } catch (const RecordIO::RecordError& e) {
    fuzz::Check(false, std::string("the imported places cannot be saved and reopened: ") + e.what());
  }
  fuzz::Check(reopened.places.size() == places.SavedLocations.size(), "the reopened file lost places");
  auto stored = [](const std::string& text) { return platform::text::Cp1252ToUtf8(platform::text::Utf8ToCp1252(text)); };
  for (size_t i = 1; i < places.SavedLocations.size(); ++i) {
    MyLocations::SavedLocation added = places.SavedLocations[i];
    for (std::string* text : {&added.Name, &added.Key, &added.Description, &added.Color}) *text = stored(*text);
    fuzz::Check(reopened.places[i] == added, "place " + std::to_string(i) + " reopens changed");
  }
  fuzz::Check(SavedRouteFile::FormatDocument(reopened.places, nullptr) == saved, "the reopened places save differently");
}

void Read(const fs::path& file) {
  try {
    ReadRows(platform::excel::ReadFirstWorksheet(file));
  } catch (const platform::excel::ExcelError&) {
  }
}

}  // namespace

int main(int argc, char** argv) {
  // A sanitizer report in the reader program must not look like one of its own failures.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
    const char* old = std::getenv(name);
    const std::string value = (old && *old ? std::string(old) + ":" : std::string()) + "exitcode=" +
                              std::to_string(kSanitizerExit);
    setenv(name, value.c_str(), 1);
  }
  fuzz::Target t;
  t.name = "workbooks";
  t.defaultIterations = 100;
  {
    const fs::path scratch = fuzz::ScratchFolder("workbooks-seed");
    auto book = platform::excel::ReportWorkbook::CreateBlank({"Hoja1"});
    book.SetText(1, 1, "Nombre");
    book.SetText(1, 2, "C\u00f3digo Postal");
    book.SetText(2, 1, "Cliente \u00d1and\u00fa");
    book.SetNumber(2, 2, 44100);
    book.SetText(2, 3, "bodega\r\nandén 3");
    book.SetText(3, 1, "B");
    book.SetText(3, 2, "-99,13");
    book.SetNumber(3, 3, 19.43);
    book.SetDate(3, 4, std::chrono::year_month_day{std::chrono::year{2024}, std::chrono::month{3}, std::chrono::day{15}});
    book.SetText(4, 1, "Lejos");  // a longitude no coordinate can hold
    book.SetText(4, 2, "1e300");
    book.SetNumber(4, 3, 19.5);
    book.SaveAs(scratch / "puntos.xlsx");
    t.seeds.push_back({{"puntos.xlsx", fuzz::ReadFile(scratch / "puntos.xlsx")}});
  }
  t.seeds.push_back({{"puntos.xls", excel_test::XlsBytes({{1, 1, std::string("Nombre")},
                                                          {2, 1, std::string("Cliente")},
                                                          {2, 2, 44100.0},
                                                          {2, 3, std::string("bodega")},
                                                          {3, 2, -99.13},
                                                          {3, 3, 19.43},
                                                          {3, 4, 45366.0, 1},
                                                          {4, 1, true}})}});
  t.run = [](const fs::path& folder, size_t seed) {
    if (seed == 0) {
      Read(folder / "puntos.xlsx");
      return;
    }
    RunReaderDirectly(folder / "puntos.xls");
    Read(folder / "puntos.xls");
  };
  return fuzz::Main(argc, argv, std::move(t));
}
