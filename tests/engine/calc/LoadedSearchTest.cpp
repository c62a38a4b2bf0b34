// Searches on a network loaded from its files, by a calculator bound before the load (its
// arc rows and unit vectors are prepared while the load finishes), against a calculator bound
// afterwards that builds everything at its first search: right after the load, after closures,
// after an attribute load and after a reload.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "engine/calc/TKVcalc.h"
#include "tests/engine/network/NetFixtures.h"
#include "tests/support/TestEnv.h"

namespace kvnet {
namespace {

// A grid large enough for the preparation to split its passes over threads, with one-way
// links in the attribute file.
TNetworkGraph Grid(int cols, int rows) {
  TNetworkGraph g;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) g.AddNode(-100.0 + 0.001 * c, 19.0 + 0.001 * r);
  auto node = [&](int c, int r) { return r * cols + c + 1; };
  auto attribute = [&] {
    const int l = g.LinkCount() + 1;
    return static_cast<uint16_t>((1 + l % 5) | (l % 11 == 0 ? 0x200 : 0) | (l % 13 == 0 ? 0x400 : 0));
  };
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      if (c + 1 < cols) g.AddLink(node(c, r), node(c + 1, r), -1, attribute());
      if (r + 1 < rows) g.AddLink(node(c, r), node(c, r + 1), -1, attribute());
    }
  return g;
}

TEST(LoadedSearch, CalculatorBoundBeforeTheLoadAnswersAsAFreshOne) {
  const TNetworkGraph g = Grid(300, 460);
  tramanta::test::TempDir dir;
  TKVnetBase net;
  TKVcalc calc;
  calc.BindNet(&net);
  calc.SetFastest();
  ASSERT_EQ(test::WriteAndLoad(g, dir.path() / "net", net, TNetWriteOptions{.Coordsys = {}, .WriteSpatialIndex = false}), 0);
  std::mt19937 rng(5);
  int routed = 0;
  auto check = [&](const std::string& when) {
    TKVcalc fresh;
    fresh.SetThreads(1);
    fresh.BindNet(&net);
    fresh.SetFastest();
    calc.SetAlpha(calc.OptimumAlpha());
    fresh.SetAlpha(fresh.OptimumAlpha());
    for (int q = 0; q < 3; ++q) {
      const int32_t a = 1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(net.NodeMax()));
      const int32_t b = 1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(net.NodeMax()));
      const float expected = fresh.Route(a, b);
      routed += expected > 0;
      EXPECT_EQ(calc.Route(a, b), expected) << when << ", " << a << " to " << b;
      EXPECT_EQ(calc.RouteFind(b), fresh.RouteFind(b)) << when;
    }
  };
  check("right after the load");
  for (int k = 0; k < 40; ++k)
    ASSERT_EQ(net.CloseLink(1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(net.LinkMax())), 1536), 0);
  check("after closures");
  ASSERT_EQ(net.AttributeLoad(true), 0);
  check("after the attribute load");
  ASSERT_EQ(net.NWLoad(), 0);
  check("after a reload");
  ASSERT_EQ(net.NWLoad(), 0);  // and unloaded while its preparation may still run
  net.NWUnLoad();
  EXPECT_GT(routed, 6);
}

}  // namespace
}  // namespace kvnet
