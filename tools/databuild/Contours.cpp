/*
 * Reads a raw int16 elevation grid with its text header and traces contour lines through it by
 * marching squares. For each level, TraceContours links each cell's edge crossings into a map
 * keyed by edge. It then walks that map into polylines, taking open lines from their ends first
 * and closed rings after.
 */
#include "tools/databuild/Contours.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "tools/databuild/VectorReader.h"

namespace databuild {

ElevationGrid ReadElevationGrid(const std::filesystem::path& i16) {
  std::filesystem::path hdr = i16;
  hdr.replace_extension(".hdr");
  std::ifstream h(hdr);
  std::stringstream hs;
  hs << h.rdbuf();
  const std::string text = hs.str();
  std::smatch m;
  ElevationGrid g;
  // Matches text such as "lon -118..-86 (385 cols)". Only lon's span sets the step, which serves
  // both axes: that example gives 32 / 384 ≈ 0.083° per step.
  const std::regex lonRe(R"(lon\s+(-?[0-9.]+)\.\.(-?[0-9.]+)\s+\((\d+)\s+cols\))");
  const std::regex latRe(R"(lat\s+(-?[0-9.]+)\.\.(-?[0-9.]+)\s+\((\d+)\s+rows\))");
  if (!std::regex_search(text, m, lonRe)) throw InputError("elevation header without columns: " + hdr.string());
  g.lon0 = std::stod(m[1]);
  const double lon1 = std::stod(m[2]);
  g.cols = std::stoi(m[3]);
  if (!std::regex_search(text, m, latRe)) throw InputError("elevation header without rows: " + hdr.string());
  g.lat0 = std::stod(m[1]);
  g.rows = std::stoi(m[3]);
  g.step = g.cols > 1 ? (lon1 - g.lon0) / (g.cols - 1) : 0;
  std::ifstream in(i16, std::ios::binary);
  g.z.resize(static_cast<size_t>(g.cols) * g.rows);
  // Values are read as raw bytes in the machine's byte order; a file shorter than cols × rows × 2
  // bytes fails the stream and throws below.
  in.read(reinterpret_cast<char*>(g.z.data()), static_cast<std::streamsize>(g.z.size() * 2));
  if (!in || g.cols < 2 || g.rows < 2) throw InputError("elevation grid shorter than its header: " + i16.string());
  return g;
}

std::vector<ContourLine> TraceContours(const ElevationGrid& g, const std::vector<int>& levels) {
  std::vector<ContourLine> out;
  // Crossing points live on grid edges: horizontal edge (c, r)-(c+1, r) has key 2 × id, vertical
  // edge (c, r)-(c, r+1) key 2 × id + 1.
  auto hKey = [&](int c, int r) { return 2LL * (static_cast<long long>(r) * g.cols + c); };
  auto vKey = [&](int c, int r) { return 2LL * (static_cast<long long>(r) * g.cols + c) + 1; };
  for (int level : levels) {
    // Every corner is therefore strictly above or below lv, so a crossed edge never has z0 equal
    // to z1 and t lies between 0 and 1. Example: z0 480 and z1 520 at level 500 give t = 19.5 / 40
    // = 0.4875.
    const double lv = level - 0.5;  // never equal to a stored integer
    auto point = [&](long long key) {
      const long long id = key / 2;
      const int c = static_cast<int>(id % g.cols), r = static_cast<int>(id / g.cols);
      const bool vertical = key % 2;
      const double z0 = g.at(c, r), z1 = vertical ? g.at(c, r + 1) : g.at(c + 1, r);
      const double t = (lv - z0) / (z1 - z0);
      return LonLat{g.lon0 + (c + (vertical ? 0 : t)) * g.step, g.lat0 + (r + (vertical ? t : 0)) * g.step};
    };
    std::map<long long, std::vector<long long>> adj;  // ordered: deterministic walks
    for (int r = 0; r + 1 < g.rows; ++r)
      for (int c = 0; c + 1 < g.cols; ++c) {
        // The corners run (c, r), (c+1, r), (c+1, r+1), (c, r+1). Sign changes come in pairs, so a
        // cell has 0, 2 or 4 crossings, and neighbouring cells produce the same key for their
        // shared edge, which joins chains across cells.
        const bool a = g.at(c, r) > lv, b = g.at(c + 1, r) > lv, cc = g.at(c + 1, r + 1) > lv, d = g.at(c, r + 1) > lv;
        std::vector<long long> cross;  // edges crossed, in order around the cell
        if (a != b) cross.push_back(hKey(c, r));
        if (b != cc) cross.push_back(vKey(c + 1, r));
        if (cc != d) cross.push_back(hKey(c, r + 1));
        if (d != a) cross.push_back(vKey(c, r));
        if (cross.size() == 2) {
          adj[cross[0]].push_back(cross[1]);
          adj[cross[1]].push_back(cross[0]);
        } else if (cross.size() == 4) {
          // Saddle: pair the crossings so that the higher corners stay apart.
          adj[cross[0]].push_back(cross[1]);
          adj[cross[1]].push_back(cross[0]);
          adj[cross[2]].push_back(cross[3]);
          adj[cross[3]].push_back(cross[2]);
        }
      }
    // Walk chains, taking each crossing pair once: open lines from their ends first, then rings.
    auto walk = [&](long long start) {
      ContourLine line;
      line.elevation = level;
      line.pts.push_back(point(start));
      long long cur = start;
      // Each step removes the pair in both directions, so no pair is walked twice; a walk ends
      // back at start or where no neighbour is left.
      while (!adj[cur].empty()) {
        const long long next = adj[cur].front();
        adj[cur].erase(adj[cur].begin());
        auto& back = adj[next];
        back.erase(std::find(back.begin(), back.end(), cur));
        line.pts.push_back(point(next));
        cur = next;
        if (cur == start) break;
      }
      if (line.pts.size() >= 2) out.push_back(std::move(line));
    };
    // A key with one neighbour lies on the grid's border; walking from it empties the other end
    // too, so each open line is taken once.
    for (auto& [k, v] : adj)
      if (v.size() == 1) walk(k);
    for (auto& [k, v] : adj)
      while (!v.empty()) walk(k);
  }
  return out;
}

}  // namespace databuild
