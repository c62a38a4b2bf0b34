/*
 * Prepares the environment for the control tests. SetUp points XDG_CONFIG_HOME into the test's
 * temporary folder, registers the engine library with that setting in place, and writes a 4 by 3
 * grid network scrambled with kControlDataKey. TearDown puts the variable back.
 */
#include "tests/engine/control/ControlFixture.h"

#include <cstdlib>
#include <filesystem>

#include "engine/netwriter/NetworkGraph.h"
#include "platform/automation/Registry.h"

namespace tramanta::test {
namespace {

kvnet::TNetworkGraph Grid() {
  kvnet::TNetworkGraph g;
  const int cols = 4, rows = 3;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) g.AddNode(-99.10 + 0.01 * c, 19.40 + 0.01 * r);
  auto node = [&](int c, int r) { return r * cols + c + 1; };
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c + 1 < cols; ++c)
      g.AddLink(node(c, r), node(c + 1, r), -1, static_cast<uint16_t>(1 + r), {}, "Calle " + std::to_string(r + 1));
  for (int c = 0; c < cols; ++c)
    for (int r = 0; r + 1 < rows; ++r)
      g.AddLink(node(c, r), node(c, r + 1), -1, 3, {}, "Avenida " + std::to_string(c + 1));
  return g;
}

}  // namespace

void EngineLibraryTest::SetUp() {
  const char* old = std::getenv("XDG_CONFIG_HOME");
  // hadConfig_ tells an unset variable from an empty one, so TearDown unsets it instead of setting
  // it to "".
  hadConfig_ = old != nullptr;
  savedConfig_ = old ? old : "";
  ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
  ASSERT_EQ(platform::automation::RegisterServer(KVNET_LIBRARY), platform::automation::S_OK);
  data_ = (dir_ / "DataMex2").string();
  std::filesystem::create_directories(data_);
  kvnet::TNetWriteOptions o;
  o.EncryptionKey = kControlDataKey;
  o.Coordsys = "CoordSys Earth Projection 1, 104";
  ASSERT_EQ(kvnet::WriteNetwork(Grid(), data_, o), 0);
}

void EngineLibraryTest::TearDown() {
  if (hadConfig_)
    ::setenv("XDG_CONFIG_HOME", savedConfig_.c_str(), 1);
  else
    ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace tramanta::test
