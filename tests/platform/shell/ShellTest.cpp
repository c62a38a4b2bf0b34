/*
 * Checks that Shell hands a target to its launcher as exactly one unchanged argument, and that it
 * refuses empty or option-like targets and a launcher that does not exist. The launcher is a
 * script that writes each argument on its own line to launcher.sh.args, so the test can read back
 * what Open passed.
 */
#include "platform/shell/Shell.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <filesystem>

#include "tests/support/TestEnv.h"

using platform::shell::Shell;
using tramanta::test::TempDir;

namespace {
// A launcher that records the arguments it was given, one per line.
QString RecordingLauncher(const TempDir& dir) {
  auto script = dir / "launcher.sh";
  tramanta::test::WriteFileBytes(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\n");
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  return QString::fromStdString(script.string());
}

std::string WaitForFile(const std::filesystem::path& p) {
  // Polls up to 500 times at 10 ms, about five seconds, then waits 20 ms more so the launcher can
  // finish writing; a file that never appears gives an empty string.
  for (int i = 0; i < 500 && !std::filesystem::exists(p); ++i) QThread::msleep(10);
  QThread::msleep(20);
  return std::filesystem::exists(p) ? tramanta::test::ReadFileBytes(p) : std::string();
}
}  // namespace

TEST(Shell, PassesTheTargetAsOneArgumentUntouched) {
  TempDir dir;
  Shell shell(RecordingLauncher(dir));
  const QString url = "https://example.invalid/PC/Info/8.html?a=1&b=$(touch x);rm -rf ~ `id`";
  ASSERT_TRUE(shell.Open(url));
  EXPECT_EQ(WaitForFile(dir / "launcher.sh.args"), url.toStdString() + "\n");
  // No file named x means the $(...) in the target was never run by a shell.
  EXPECT_FALSE(std::filesystem::exists(dir / "x"));
}

TEST(Shell, RefusesEmptyTargetsOptionsAndMissingLaunchers) {
  TempDir dir;
  Shell shell(RecordingLauncher(dir));
  EXPECT_FALSE(shell.Open(""));
  EXPECT_FALSE(shell.Open("--help"));
  EXPECT_FALSE(Shell(QString::fromStdString((dir / "no-such-launcher").string())).Open("/tmp"));
}
