// The test environment must keep every test away from the user's home and settings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/TestEnv.h"

TEST(TestEnvironment, HomeAndXdgFoldersArePrivate) {
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "TMPDIR"}) {
    const char* v = std::getenv(name);
    ASSERT_NE(v, nullptr) << name;
    EXPECT_NE(std::string(v).find("test-home"), std::string::npos) << name << "=" << v;
  }
  const char* qpa = std::getenv("QT_QPA_PLATFORM");
  ASSERT_NE(qpa, nullptr);
  EXPECT_STREQ(qpa, "offscreen");
  EXPECT_NE(std::getenv("TRAMANTA_BUNDLED_DATA"), nullptr);
}
