// Legacy .xls workbooks, written by the test in the BIFF8 layout and read through the separate
// reader process: values, date styles, and files that must fail without harm to the caller.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>

#include "platform/excel/ExcelError.h"
#include "platform/excel/SheetReader.h"
#include "platform/excel/XlsReadProtocol.h"
#include "tests/platform/excel/WorkbookFixtures.h"
#include "tests/support/TestEnv.h"

extern char** environ;

namespace {

using namespace platform::excel;
using excel_test::XlsBytes;
using excel_test::XlsCell;
using excel_test::XlsOptions;

TEST(ExcelXlsReader, ReadsTextNumbersDatesAndBooleans) {
  tramanta::test::TempDir dir;
  const std::vector<XlsCell> cells = {{1, 1, std::string("Nombre")},
                                      {1, 2, std::string("Código Postal")},
                                      {2, 1, std::string("Oficina Querétaro")},
                                      {2, 2, 76000.0},
                                      {2, 3, -99.1332},
                                      {3, 5, 45292.0, 1},
                                      {3, 6, 45292.5, 2},
                                      {4, 1, true},
                                      {40, 30, std::string("lejos")}};
  tramanta::test::WriteFileBytes(dir / "puntos.xls", XlsBytes(cells, {.sheetName = "Códigos"}));
  const Sheet sheet = ReadFirstWorksheet(dir / "puntos.xls");
  EXPECT_EQ(sheet.name(), "Códigos");
  const struct {
    int row, column;
    CellValue value;
  } expected[] = {
      {1, 1, CellValue::Text("Nombre")},
      {1, 2, CellValue::Text("Código Postal")},
      {2, 1, CellValue::Text("Oficina Querétaro")},
      {2, 2, CellValue::Number(76000)},
      {2, 3, CellValue::Number(-99.1332)},
      {3, 5, CellValue::Date(45292)},
      {3, 6, CellValue::Date(45292)},  // a format of days alone gives the day    {4, 1, CellValue::Number(1)},
      {40, 30, CellValue::Text("lejos")},
      {1, 3, CellValue()},
      {41, 1, CellValue()}};
  for (const auto& e : expected) EXPECT_EQ(sheet.Cell(e.row, e.column), e.value) << e.row << "," << e.column;
  EXPECT_EQ(sheet.LastRow(), 40);
  EXPECT_EQ(sheet.LastColumn(), 30);
}

TEST(ExcelXlsReader, DatesOfThe1904SystemComeOutInThe1900One) {
  tramanta::test::TempDir dir;
  tramanta::test::WriteFileBytes(dir / "d.xls", XlsBytes({{1, 1, 43830.0, 1}}, {.date1904 = true}));
  EXPECT_EQ(ReadFirstWorksheet(dir / "d.xls").Cell(1, 1), CellValue::Date(45292));
}

TEST(ExcelXlsReader, RefusesWhatItCannotReadSafely) {
  tramanta::test::TempDir dir;
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"password protection", XlsBytes({{1, 1, 1.0}}, {.password = true})},
      // Rows times columns overflow 32 bits inside FreeXL: the reader process must not take
      // the program down with it.
      {"dimensions that overflow", XlsBytes({{1, 1, 1.0}}, {.dimensionRows = 65537, .dimensionColumns = 65535})},
      {"plain text", std::string("Nombre,CP\nOficina,76000\n")},
      {"a cut compound file", XlsBytes({{1, 1, 1.0}}).substr(0, 700)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tramanta::test::WriteFileBytes(dir / "bad.xls", c.bytes);
    EXPECT_THROW(ReadFirstWorksheet(dir / "bad.xls"), ExcelError);
  }
}

TEST(ExcelXlsReader, TheFormatFollowsTheContentNotTheName) {
  tramanta::test::TempDir dir;
  tramanta::test::WriteFileBytes(dir / "named.xlsx", XlsBytes({{1, 1, std::string("sí")}}));
  EXPECT_EQ(ReadFirstWorksheet(dir / "named.xlsx").Cell(1, 1), CellValue::Text("sí"));
}

// The reader may not grow any file. With its output going to one (its standard error, where a
// sanitizer writes its report, or here its standard output) a write past that cap fails and the
// reader ends with a status of its own, instead of being killed by the file-size signal, which
// would hide what happened.
TEST(ExcelXlsReader, AWritePastTheFileSizeCapEndsTheReaderWithAStatus) {
  tramanta::test::TempDir dir;
  tramanta::test::WriteFileBytes(dir / "book.xls", XlsBytes({{1, 1, std::string("Nombre")}}));
  const std::string program =
      (std::filesystem::read_symlink("/proc/self/exe").parent_path() / xlsread::kProgramName).string();
  const std::string book = (dir / "book.xls").string(), out = (dir / "out.bin").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(book.c_str()), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  EXPECT_FALSE(WIFSIGNALED(status)) << "signal " << WTERMSIG(status);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0);
  EXPECT_EQ(std::filesystem::file_size(out), 0u);
}

}  // namespace
