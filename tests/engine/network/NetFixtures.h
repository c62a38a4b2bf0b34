// Small networks written by the network writer for the tests.
#pragma once
#include <filesystem>
#include <string>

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

}  // namespace kvnet::test
