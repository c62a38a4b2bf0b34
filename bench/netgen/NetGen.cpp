/*
 * Writes a synthetic road network to an OSM PBF file: an s by s grid of jittered junctions, one
 * shape point on each edge between grid neighbours, and ways that follow rows and columns in runs
 * of up to 16 cells. Every coordinate and the one-way choice come from hashing the seed with a
 * node or way id, so a given seed yields the same network. Nodes go out first (junctions, then
 * horizontal, then vertical shape points) and the ways after them, all through one buffer that is
 * handed to the writer whenever its committed bytes pass half a megabyte.
 */
#include "bench/netgen/NetGen.h"

#include <osmium/builder/attr.hpp>
#include <osmium/io/pbf_output.hpp>
#include <osmium/io/writer.hpp>
#include <osmium/memory/buffer.hpp>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace netgen {

namespace {

uint64_t Mix(uint64_t x) {  // splitmix64
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}
// Maps a seed and a key to a double in [0, 1): the two are combined and mixed, and the top 53 bits
// of the result are divided by 2^53.
double Unit(uint64_t seed, uint64_t k) { return static_cast<double>(Mix(seed * 0x100000001b3ULL ^ k) >> 11) / 9007199254740992.0; }

const char* ClassOf(int64_t line) {
  if (line % 64 == 0) return "motorway";
  if (line % 16 == 0) return "primary";
  if (line % 8 == 0) return "secondary";
  if (line % 4 == 0) return "tertiary";
  return "residential";
}

}  // namespace

NetGenResult WriteSyntheticPbf(const std::string& path, const NetGenOptions& opt) {
  using namespace osmium::builder::attr;
  // s² junctions and 2 s (s − 1) shape points.
  const int64_t s = std::max<int64_t>(2, static_cast<int64_t>(std::sqrt(static_cast<double>(opt.nodes) / 3.0)));
  // With nodes = 1,000,000, s = 577, J = 332,929 and H = 332,352, so 997,633 nodes are written;
  // ids run junctions 1..J, horizontal shapes J+1..J+H, vertical shapes J+H+1..J+2H.
  const int64_t J = s * s, H = s * (s - 1);
  // s is at least 2, so the divisor is never zero; column 0 sits at minLon and column s − 1 at
  // maxLon before jitter.
  const double dx = (opt.maxLon - opt.minLon) / static_cast<double>(s - 1);
  const double dy = (opt.maxLat - opt.minLat) / static_cast<double>(s - 1);
  auto junction = [&](int64_t r, int64_t c) { return r * s + c + 1; };
  auto hShape = [&](int64_t r, int64_t c) { return J + r * (s - 1) + c + 1; };   // (r,c)-(r,c+1)
  auto vShape = [&](int64_t r, int64_t c) { return J + H + r * s + c + 1; };     // (r,c)-(r+1,c)
  auto jLon = [&](int64_t r, int64_t c) {
    // Jitter is at most ±0.15 of a cell; longitude hashes key 2·id and latitude 2·id + 1, so the
    // two draws differ.
    return opt.minLon + dx * (static_cast<double>(c) + 0.3 * (Unit(opt.seed, 2 * static_cast<uint64_t>(junction(r, c))) - 0.5));
  };
  auto jLat = [&](int64_t r, int64_t c) {
    return opt.minLat + dy * (static_cast<double>(r) + 0.3 * (Unit(opt.seed, 2 * static_cast<uint64_t>(junction(r, c)) + 1) - 0.5));
  };

  osmium::io::Header header;
  header.set("generator", "tramanta-netgen");
  osmium::io::Writer writer{osmium::io::File{path, "pbf"}, header, osmium::io::overwrite::allow};
  osmium::memory::Buffer buffer{1 << 20, osmium::memory::Buffer::auto_grow::yes};
  auto flush = [&](bool force) {
    if (force || buffer.committed() > (1 << 19)) {
      // The writer takes the buffer by move, so a fresh one must replace it before anything more
      // is added.
      writer(std::move(buffer));
      buffer = osmium::memory::Buffer{1 << 20, osmium::memory::Buffer::auto_grow::yes};
    }
  };
  NetGenResult res;
  auto node = [&](int64_t id, double lon, double lat) {
    osmium::builder::add_node(buffer, _id(id), _version(1), _location(osmium::Location{lon, lat}));
    ++res.nodes;
    flush(false);
  };
  for (int64_t r = 0; r < s; ++r)
    for (int64_t c = 0; c < s; ++c) node(junction(r, c), jLon(r, c), jLat(r, c));
  res.junctions = J;
  // Shape points: off the straight line by a fraction of a cell.
  for (int64_t r = 0; r < s; ++r)
    for (int64_t c = 0; c + 1 < s; ++c) {
      // A horizontal shape point sits at the midpoint of its two junctions, moved in latitude by
      // up to ±0.1 of a cell height.
      const double off = 0.2 * (Unit(opt.seed, 3 * static_cast<uint64_t>(hShape(r, c))) - 0.5) * dy;
      node(hShape(r, c), (jLon(r, c) + jLon(r, c + 1)) / 2, (jLat(r, c) + jLat(r, c + 1)) / 2 + off);
    }
  for (int64_t r = 0; r + 1 < s; ++r)
    for (int64_t c = 0; c < s; ++c) {
      // A vertical shape point is moved sideways, in longitude, by up to ±0.1 of a cell width.
      const double off = 0.2 * (Unit(opt.seed, 3 * static_cast<uint64_t>(vShape(r, c))) - 0.5) * dx;
      node(vShape(r, c), (jLon(r, c) + jLon(r + 1, c)) / 2 + off, (jLat(r, c) + jLat(r + 1, c)) / 2);
    }

  int64_t wayId = 1;
  std::vector<osmium::object_id_type> refs;
  auto way = [&](int64_t line, bool row) {
    const char* cls = ClassOf(line);
    const std::string name = std::string(row ? "Calle " : "Avenida ") + std::to_string(line + 1);
    // wayId is read before add_way increments it, so the one-way draw uses the way's own id.
    const bool oneway = std::string(cls) == "residential" && Mix(opt.seed ^ static_cast<uint64_t>(wayId)) % 10 == 0;
    const std::string ref = std::string(cls) == "motorway" ? "MEX-" + std::to_string(line + 1) : std::string();
    std::vector<std::pair<std::string, std::string>> tags = {{"highway", cls}, {"name", name}};
    if (oneway) tags.push_back({"oneway", "yes"});
    if (!ref.empty()) tags.push_back({"ref", ref});
    osmium::builder::add_way(buffer, _id(wayId++), _version(1), _nodes(refs), _tags(tags));
    ++res.ways;
    flush(false);
  };
  constexpr int64_t kSpan = 16;
  for (int64_t r = 0; r < s; ++r)
    for (int64_t c0 = 0; c0 + 1 < s; c0 += kSpan) {
      refs.clear();
      // For s = 577 a line has 576 cells, so exactly 36 ways of 16 cells and 33 node refs each;
      // for other s the last way of a line is shorter.
      const int64_t c1 = std::min(s - 1, c0 + kSpan);
      for (int64_t c = c0; c < c1; ++c) {
        refs.push_back(junction(r, c));
        refs.push_back(hShape(r, c));
      }
      // The closing junction is also the first node of the next way on the line, so consecutive
      // ways join.
      refs.push_back(junction(r, c1));
      way(r, true);
    }
  for (int64_t c = 0; c < s; ++c)
    for (int64_t r0 = 0; r0 + 1 < s; r0 += kSpan) {
      refs.clear();
      const int64_t r1 = std::min(s - 1, r0 + kSpan);
      for (int64_t r = r0; r < r1; ++r) {
        refs.push_back(junction(r, c));
        refs.push_back(vShape(r, c));
      }
      refs.push_back(junction(r1, c));
      way(c, false);
    }
  // Forcing the flush sends the last partial buffer before the file is closed.
  flush(true);
  writer.close();
  return res;
}

}  // namespace netgen
