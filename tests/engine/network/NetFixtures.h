// Small networks written by the network writer for the tests.
#pragma once
#include <cmath>
#include <filesystem>
#include <string>

#include "engine/calc/TKVcalc.h"
#include "engine/netwriter/NetworkGraph.h"
#include "engine/network/TKVnetBase.h"

namespace kvnet::test {

// A 4 x 3 grid of nodes 0.01 degrees apart near Mexico City, links along rows and columns,
// every third link with one shape point bent off the straight line. Attributes: class 1 + link
// number mod 3; names "Calle N" by row and "Avenida N" by column.
inline TNetworkGraph GridGraph() {
  TNetworkGraph g;
  const int cols = 4, rows = 3;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) g.AddNode(-99.10 + 0.01 * c, 19.40 + 0.01 * r);
  auto node = [&](int c, int r) { return r * cols + c + 1; };
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c + 1 < cols; ++c) {
      const int l = g.LinkCount() + 1;
      TFloatPoint bend{-99.10 + 0.01 * c + 0.005, 19.40 + 0.01 * r + 0.002};
      std::span<const TFloatPoint> shape;
      if (l % 3 == 0) shape = {&bend, 1};
      g.AddLink(node(c, r), node(c + 1, r), -1, static_cast<uint16_t>(1 + l % 3), shape,
                "Calle " + std::to_string(r + 1));
    }
  for (int c = 0; c < cols; ++c)
    for (int r = 0; r + 1 < rows; ++r)
      g.AddLink(node(c, r), node(c, r + 1), -1, static_cast<uint16_t>(1 + (g.LinkCount() + 1) % 3), {},
                "Avenida " + std::to_string(c + 1));
  return g;
}

inline std::string Folder(const std::filesystem::path& p) { return p.string() + "/"; }

// Writes the graph into `dir` and loads it into `net`; returns NWLoad's result.
inline int32_t WriteAndLoad(const TNetworkGraph& g, const std::filesystem::path& dir, TKVnetBase& net,
                            const TNetWriteOptions& o = {}) {
  std::filesystem::create_directories(dir);
  if (WriteNetwork(g, dir.string(), o) != 0) return -999;
  net.SetEncryptionKey(o.EncryptionKey);
  net.SetDirectory(dir.string());
  return net.NWLoad();
}

// Calls what a loaded network answers, for every link and node number and one past each end,
// then searches over it: a damaged network that loads must answer without reading outside its
// arrays (the sanitizer build checks that), without looping, and with finite numbers. Returns
// what went wrong, empty when nothing did.
inline std::string ExerciseLoadedNetwork(TKVnetBase& net) {
  TKVcalc calc;
  calc.BindNet(&net);
  TSegments s;
  std::string problem;
  for (int32_t l = 0; l <= net.LinkMax() + 1; ++l) {
    net.LinkPolyline(l, s);
    net.GetOpenStatus(l);
    double x = 0, y = 0;
    if (net.Location2Coordinate(l, 0.5, x, y) == 0 && !(std::isfinite(x) && std::isfinite(y)))
      problem = "link " + std::to_string(l) + " has no finite middle";
  }
  for (int32_t n = 0; n <= net.NodeMax() + 1; ++n) {
    net.Valency(n);
    for (int s2 = 1; s2 <= 5; ++s2) net.AdjacentLink(static_cast<uint8_t>(s2), n);
    net.RoundAboutExitnode(n);
  }
  net.AttributeLoad(true);
  net.RoadNameLoad(1, false);
  std::string text;
  for (int32_t l = 1; l <= net.LinkMax(); ++l) net.RoadName1_Get(1, l, text);
  for (double dx : {-0.02, 0.0, 0.015, 0.05}) {
    int32_t link, side, node;
    double pct, dist, xn, yn;
    float fd;
    net.Coordinate2Location(-99.09 + dx, 19.405 + dx, link, pct, side, dist, xn, yn);
    net.Coordinate2Node(-99.09 + dx, 19.405 + dx, node, dist);
    net.FindNodeFast(-99.09 + dx, 19.405 + dx, node, fd);
  }
  net.Coordinate2LocationIgnoreNodes(1);
  net.Coordinate2LocationIgnoreNodes(2);
  net.MaxAirSpeed();
  for (int32_t to : {1, net.NodeMax() / 2, net.NodeMax()}) {
    const float cost = calc.Route(1, to);
    calc.RouteFind(to);
    if (std::isnan(cost)) problem = "route to node " + std::to_string(to) + " costs NaN";
  }
  int32_t fromto1 = 0, fromto2 = 0, length = 0;
  float extra = 0;
  const float cost = calc.RouteDyn(1, net.LinkMax(), 0.25, 0.75, fromto1, fromto2, length, extra);
  if (std::isnan(cost) || std::isnan(extra)) problem = "route between locations costs NaN";
  return problem;
}

}  // namespace kvnet::test
