// What the tests that drive the real controls by ProgID start from: the engine library entered
// in a private registration record, and a small network written for it.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/TestEnv.h"

namespace tramanta::test {

// The key the test network is scrambled with.
inline constexpr int32_t kControlDataKey = 31415;

class EngineLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  TempDir dir_;
  // Folder of the written network, a 4 x 3 street grid near Mexico City, 0.01 degrees
  // apart: streets "Calle 1" to "Calle 3" of road classes 1 to 3 from south to north,
  // avenues "Avenida 1" to "Avenida 4" of class 3 from west to east.
  std::string data_;

 private:
  std::string savedConfig_;
  bool hadConfig_ = false;
};

}  // namespace tramanta::test
