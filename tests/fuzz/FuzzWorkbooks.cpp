// Workbooks for the import of points: .xlsx read in this process and .xls read by the separate
// reader program, then every row read as the import reads it. The reader program is also run
// directly on each .xls input, so that a sanitizer report of its own ends the run instead of
// reading as an unreadable workbook.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "app/places/ExcelImport.h"
#include "app/places/NumberText.h"
#include "platform/excel/ExcelError.h"
#include "platform/excel/ReportWorkbook.h"
#include "platform/excel/SheetReader.h"
#include "platform/excel/XlsReadProtocol.h"
#include "tests/fuzz/FuzzDriver.h"
#include "tests/platform/excel/WorkbookFixtures.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using platform::excel::CellValue;

// The reader's own failures exit with 1; a sanitizer report exits with this.
constexpr int kSanitizerExit = 86;

fs::path ReaderProgram() { return fs::read_symlink("/proc/self/exe").parent_path() / platform::excel::xlsread::kProgramName; }

void RunReaderDirectly(const fs::path& file) {
  const std::string program = ReaderProgram().string(), path = file.string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  fuzz::Check(spawned == 0, "cannot start " + program);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  fuzz::Check(!WIFSIGNALED(status), "the .xls reader stopped with signal " + std::to_string(WTERMSIG(status)));
  fuzz::Check(WIFEXITED(status) && WEXITSTATUS(status) <= 1,
              "the .xls reader ended with status " + std::to_string(WEXITSTATUS(status)));
}

// Every row as the import reads it: texts, numbers, coordinates.
void ReadRows(const platform::excel::Sheet& sheet) {
  const int rows = std::min(sheet.LastRow(), 300);
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= 4; ++column) {
      const CellValue& v = sheet.Cell(row, column);
      const std::string text = ExcelImport::CellText(v);
      ExcelImport::IsNumeric(v);
      fuzz::Check(std::isfinite(PlaceText::TypedCoordinate(text)), "a cell read as a coordinate that is not a number");
    }
  }
}

void Read(const fs::path& file) {
  try {
    ReadRows(platform::excel::ReadFirstWorksheet(file));
  } catch (const platform::excel::ExcelError&) {
  }
}

}  // namespace

int main(int argc, char** argv) {
  // A sanitizer report in the reader program must not look like one of its own failures. FreeXL
  // itself is not ours: a damaged workbook makes it read past a buffer of its own (caught where it
  // calls iconv), which is why it runs in a process of its own; such reports are left out so that
  // the run looks at our code.
  const fs::path suppressions = fuzz::ScratchFolder("workbooks-asan") / "freexl.supp";
  std::ofstream(suppressions) << "interceptor_via_lib:libfreexl.so\n";
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
    const char* old = std::getenv(name);
    std::string value = (old && *old ? std::string(old) + ":" : std::string()) + "exitcode=" +
                        std::to_string(kSanitizerExit);
    if (std::string(name) == "ASAN_OPTIONS") value += ":suppressions=" + suppressions.string();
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
