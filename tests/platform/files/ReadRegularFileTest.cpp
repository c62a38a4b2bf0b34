#include "platform/files/ReadRegularFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "tests/support/TestEnv.h"

using platform::files::ReadError;
using platform::files::ReadRegularFile;
using tramanta::test::TempDir;
using tramanta::test::WriteFileBytes;

// What stands at a path decides what is read: a regular file within the bound, whole; nothing
// for no file; anything else an error of its kind, at once (a pipe with no writer never waits, a
// device is never read).
TEST(ReadRegularFile, ReadsOnlyARegularFileWithinTheBound) {
  TempDir dir;
  WriteFileBytes(dir / "ten", "0123456789");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  std::filesystem::create_directory(dir / "folder");
  struct Case {
    std::filesystem::path path;
    std::uintmax_t most;
    std::optional<ReadError::Kind> error;
    std::optional<std::string> bytes;
  } cases[] = {
      {dir / "ten", 10, {}, std::string("0123456789")},
      {dir / "ten", 9, ReadError::Kind::TooLarge, {}},
      {dir / "none", 10, {}, std::nullopt},
      {dir / "pipe", 10, ReadError::Kind::NotRegular, {}},
      {dir / "folder", 10, ReadError::Kind::NotRegular, {}},
      {"/dev/zero", 10, ReadError::Kind::NotRegular, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string() + " at most " + std::to_string(c.most));
    try {
      EXPECT_EQ(ReadRegularFile(c.path, c.most), c.bytes);
      EXPECT_FALSE(c.error.has_value());
    } catch (const ReadError& e) {
      ASSERT_TRUE(c.error.has_value()) << e.what();
      EXPECT_EQ(e.kind(), *c.error);
    }
  }
}
