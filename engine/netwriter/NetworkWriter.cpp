// Writes a network folder in the layouts the loader reads.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "engine/netwriter/NetworkGraph.h"
#include "engine/network/Geodesy.h"
#include "engine/network/NetworkFiles.h"
#include "engine/network/Scrambler.h"
#include "engine/network/TRoadFile.h"

namespace kvnet {

namespace {

// Thrown by the file helpers and turned into -32 by WriteNetwork.
struct WriteError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Buffered little-endian output of one file.
class OutFile {
 public:
  explicit OutFile(const std::string& path) : path_(path) {
    f_ = std::fopen(path.c_str(), "wb");
    if (!f_) throw WriteError("cannot create " + path);
    // A 1 MiB full buffer gathers the many 4-byte writes into large blocks.
    std::setvbuf(f_, nullptr, _IOFBF, 1 << 20);
  }
  ~OutFile() {
    // Reached without Close when a WriteError unwinds the stack; the file is closed but keeps what
    // was written so far.
    if (f_) std::fclose(f_);
  }
  void Bytes(const void* p, size_t n) {
    if (n && std::fwrite(p, 1, n, f_) != n) throw WriteError("cannot write " + path_);
  }
  void U32(uint32_t v) { Bytes(&v, 4); }
  void U16(uint16_t v) { Bytes(&v, 2); }
  void F64(double v) { Bytes(&v, 8); }
  void Close() {
    // Buffered data may fail only when flushed, so flush and close are both checked. f_ is cleared
    // before throwing so the destructor does not close it again.
    const bool ok = std::fflush(f_) == 0 && !std::ferror(f_);
    const bool closed = std::fclose(f_) == 0;
    f_ = nullptr;
    if (!ok || !closed) throw WriteError("cannot write " + path_);
  }

 private:
  std::FILE* f_ = nullptr;
  std::string path_;
};

uint32_t Bits(float v) {
  // Copies the bit pattern through memcpy so float and double values can be written as words
  // through the coders.
  uint32_t w;
  std::memcpy(&w, &v, 4);
  return w;
}
uint64_t Bits(double v) {
  uint64_t w;
  std::memcpy(&w, &v, 8);
  return w;
}

// Link lengths by the engine's own great-circle formula, so stored and computed lengths agree.
double SphereKm(double x1, double y1, double x2, double y2) {
  return kEarthRadiusKm * HaversineAngle(x1 * kDegToRad, y1 * kDegToRad, x2 * kDegToRad, y2 * kDegToRad);
}

// The polyline of a link: from-node, shape points, to-node.
template <typename Fn>
void ForEachPoint(const TNetworkGraph& g, int32_t link, Fn fn) {
  const int32_t a = g.From(link), b = g.To(link);
  fn(g.NodeX(a), g.NodeY(a));
  for (const TFloatPoint& p : g.Shape(link)) fn(p.X, p.Y);
  fn(g.NodeX(b), g.NodeY(b));
}

// The closed directions that node.bin stores for a link: those set on the graph plus the one-way
// bits of its attribute word, so that a network loaded without its attributes still keeps its
// one-ways. A loop keeps both directions open, as the attribute loader leaves it.
int32_t StoredSigns(const TNetworkGraph& g, int32_t link) {
  // For example, attribute 0x400 on a link from node 3 to node 5 adds 1024. On a loop from 3 to 3
  // the attribute bits are ignored and only the code from SetStoredClosure remains.
  int32_t closed = g.StoredClosure(link);
  if (g.From(link) != g.To(link)) closed |= g.Attribute(link) & (512 | 1024);
  return closed;
}

void WriteNodeFile(const TNetworkGraph& g, const std::vector<int32_t>& newNumber,
                   const std::string& dir, const TNetWriteOptions& o) {
  const int32_t N = g.NodeCount(), L = g.LinkCount();
  // Adjacency in graph numbering: links in link order, from-node entry first.
  std::vector<uint32_t> start(static_cast<size_t>(N) + 2, 0);
  for (int32_t l = 1; l <= L; ++l) {
    ++start[g.From(l) + 1];
    ++start[g.To(l) + 1];
  }
  for (int32_t n = 1; n <= N + 1; ++n) start[n] += start[n - 1];
  std::vector<int32_t> adj(2 * static_cast<size_t>(L));
  {
    // fill is a copy of the starts, so each node's slots fill in link order. An entry is negated
    // when the link is closed leaving that end: 1024 at its from node, 512 at its to node.
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    for (int32_t l = 1; l <= L; ++l) {
      const int32_t closed = StoredSigns(g, l);
      adj[fill[g.From(l)]++] = (closed & 1024) ? -l : l;
      adj[fill[g.To(l)]++] = (closed & 512) ? -l : l;
    }
  }
  std::vector<int32_t> byNewNumber(static_cast<size_t>(N) + 1);
  for (int32_t n = 1; n <= N; ++n) byNewNumber[newNumber[n]] = n;
  // levels is the highest valency, and atLeast[v] counts nodes with at least v link ends. For
  // example, valencies 3, 2, 2 give levels 3 and atLeast[1..3] = 3, 3, 1.
  int32_t levels = 0;
  for (int32_t n = 1; n <= N; ++n)
    levels = std::max<int32_t>(levels, static_cast<int32_t>(start[n + 1] - start[n]));
  std::vector<int32_t> atLeast(static_cast<size_t>(levels) + 2, 0);
  for (int32_t n = 1; n <= N; ++n)
    for (uint32_t v = 1; v <= start[n + 1] - start[n]; ++v) ++atLeast[v];

  OutFile f(dir + kNodeFile);
  f.U32(kNodeFileVersion);
  // A fixed 240-byte text block: a length byte, then up to kNodeTextBytes bytes of Coordsys, with
  // the rest zero.
  char text[240] = {};
  const size_t len = std::min<size_t>(o.Coordsys.size(), kNodeTextBytes);
  text[0] = static_cast<char>(len);
  std::memcpy(text + 1, o.Coordsys.data(), len);
  f.Bytes(text, 240);
  T32EnCoder coder(o.EncryptionKey);
  // The header is the level count, then the atLeast counts from the highest valency down to 1,
  // each through the coder keyed by EncryptionKey.
  f.U32(coder.DecodeWord(static_cast<uint32_t>(levels)));
  for (int32_t i = levels; i >= 1; --i) f.U32(coder.DecodeWord(static_cast<uint32_t>(atLeast[i])));
  // Nodes are numbered by descending valency, so walking the new numbers from the highest
  // level down visits them in the order the file groups them.
  for (int32_t r = 1; r <= N; ++r) {
    const int32_t n = byNewNumber[r];
    // Entries carry graph link numbers in link order; a node's own number is implied by its
    // position in the file.
    for (uint32_t e = start[n]; e < start[n + 1]; ++e)
      f.U32(coder.DecodeWord(static_cast<uint32_t>(adj[e])));
  }
  f.Close();
}

void WriteSpatialIndex(const TNetworkGraph& g, const std::vector<int32_t>& newNumber,
                       const std::string& dir, const TNetWriteOptions& o) {
  const int32_t N = g.NodeCount(), L = g.LinkCount();
  // The box starts at the first point seen, so the origin is not forced into it. With no points at
  // all the box stays at zero.
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  bool any = false;
  auto grow = [&](double x, double y) {
    if (!any) {
      minX = maxX = x;
      minY = maxY = y;
      any = true;
    }
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  };
  for (int32_t n = 1; n <= N; ++n) grow(g.NodeX(n), g.NodeY(n));
  for (int32_t l = 1; l <= L; ++l)
    for (const TFloatPoint& p : g.Shape(l)) grow(p.X, p.Y);
  const double w = maxX - minX, h = maxY - minY;
  double cell = o.CellSize;
  // Without CellSize, the target cell count is L / LinksPerCell (at least 1), and the cell is the
  // square root of box area over that count. For example, a 10 by 5 box with 200 links gives
  // sqrt(50/200) = 0.5. A flat box divides its length instead, and a single point falls back to 1.
  if (!(cell > 0)) {
    const double cells = std::max(1.0, static_cast<double>(L) / std::max(1, o.LinksPerCell));
    cell = std::sqrt(std::max(w * h, 1e-18) / cells);
    if (w == 0 || h == 0) cell = std::max(w, h) / cells;
    if (!(cell > 0)) cell = 1.0;
  }
  // Each axis is capped at 16384 cells. Continuing the example, nX = 21 and nY = 11, and cw =
  // 10/21 and ch = 5/11 stretch the grid exactly over the box. The 1e-12 floor keeps the divisions
  // defined for a flat box.
  const int64_t nX = std::clamp<int64_t>(static_cast<int64_t>(w / cell) + 1, 1, 1 << 14);
  const int64_t nY = std::clamp<int64_t>(static_cast<int64_t>(h / cell) + 1, 1, 1 << 14);
  const double cw = std::max(w / static_cast<double>(nX), 1e-12);
  const double ch = std::max(h / static_cast<double>(nY), 1e-12);
  // Clamping puts x = maxX in the last column instead of one past it.
  auto col = [&](double x) {
    return std::clamp<int64_t>(static_cast<int64_t>((x - minX) / cw), 0, nX - 1);
  };
  auto row = [&](double y) {
    return std::clamp<int64_t>(static_cast<int64_t>((y - minY) / ch), 0, nY - 1);
  };
  // Cells are numbered column-major as c * nY + r. count is shifted by one so that its prefix sum
  // gives each cell's first entry.
  const int64_t cells = nX * nY;
  std::vector<uint32_t> count(static_cast<size_t>(cells) + 1, 0);
  std::vector<uint32_t> linkCells;
  // Every cell that the polyline passes through.
  auto cellsOfLink = [&](int32_t l) {
    linkCells.clear();
    double px = 0, py = 0;
    bool first = true;
    ForEachPoint(g, l, [&](double x, double y) {
      if (!first) {
        // Column by column, the rows the segment passes through inside that column.
        double xa = px, ya = py, xb = x, yb = y;
        // Ordering the ends by x lets the column loop run left to right. In a column between the
        // ends, the y range is interpolated at the column borders; the end columns use the
        // segment's own end y. When both ends share a column no division by xb - xa happens, which
        // covers vertical segments.
        if (xb < xa) {
          std::swap(xa, xb);
          std::swap(ya, yb);
        }
        const int64_t c0 = col(xa), c1 = col(xb);
        for (int64_t c = c0; c <= c1; ++c) {
          double y0 = ya, y1 = yb;
          if (c0 != c1) {
            const double left = std::max(xa, minX + static_cast<double>(c) * cw);
            const double right = std::min(xb, minX + static_cast<double>(c + 1) * cw);
            const double t0 = (left - xa) / (xb - xa), t1 = (right - xa) / (xb - xa);
            y0 = c == c0 ? ya : ya + (yb - ya) * t0;
            y1 = c == c1 ? yb : ya + (yb - ya) * t1;
          }
          const int64_t r0 = row(std::min(y0, y1)), r1 = row(std::max(y0, y1));
          for (int64_t r = r0; r <= r1; ++r) linkCells.push_back(static_cast<uint32_t>(c * nY + r));
        }
      }
      first = false;
      px = x;
      py = y;
    });
    // A polyline can revisit cells across its segments, so duplicates are removed to list each
    // link once per cell.
    std::sort(linkCells.begin(), linkCells.end());
    linkCells.erase(std::unique(linkCells.begin(), linkCells.end()), linkCells.end());
  };
  // Links are walked twice, once to count and once to place entries, with their cells recomputed
  // each time rather than stored.
  for (int32_t l = 1; l <= L; ++l) {
    cellsOfLink(l);
    for (uint32_t c : linkCells) ++count[c + 1];
  }
  std::vector<uint32_t> nodeCell(static_cast<size_t>(N) + 1);
  for (int32_t n = 1; n <= N; ++n) {
    nodeCell[n] = static_cast<uint32_t>(col(g.NodeX(n)) * nY + row(g.NodeY(n)));
    ++count[nodeCell[n] + 1];
  }
  for (int64_t c = 1; c <= cells; ++c) count[c] += count[c - 1];
  std::vector<int32_t> entries(count[cells]);
  std::vector<uint32_t> fill(count.begin(), count.end() - 1);
  for (int32_t l = 1; l <= L; ++l) {
    cellsOfLink(l);
    for (uint32_t c : linkCells) entries[fill[c]++] = l;
  }
  // Nodes after the links of their cell, in network numbering.
  std::vector<int32_t> byNewNumber(static_cast<size_t>(N) + 1);
  for (int32_t n = 1; n <= N; ++n) byNewNumber[newNumber[n]] = n;
  // Node entries are stored as L plus the network number, so values above L denote nodes.
  for (int32_t r = 1; r <= N; ++r) entries[fill[nodeCell[byNewNumber[r]]]++] = L + r;

  // Layout: the box, the cell sizes, the grid counts, then the cumulative entry count at the end
  // of each cell in column-major order, then all entries uncoded.
  OutFile f(dir + kSpatialIndexFile);
  f.F64(minX);
  f.F64(minY);
  f.F64(maxX);
  f.F64(maxY);
  f.F64(cw);
  f.F64(ch);
  f.U32(static_cast<uint32_t>(nX));
  f.U32(static_cast<uint32_t>(nY));
  for (int64_t c = 1; c <= cells; ++c) f.U32(count[c]);
  f.Bytes(entries.data(), entries.size() * 4);
  f.Close();
}

void WriteRoadNames(const TNetworkGraph& g, int32_t slot, const std::string& dir, int32_t key) {
  const int32_t L = g.LinkCount();
  // Distinct names of this slot, a link without one carrying a single blank.
  std::vector<uint32_t> used;
  bool blank = false;
  for (int32_t l = 1; l <= L; ++l) {
    const uint32_t id = g.NameId(slot, l);
    // A name that is a single space counts as blank, together with links that have no name.
    if (id == 0 || g.NameText(id) == " ") blank = true;
    else used.push_back(id);
  }
  std::sort(used.begin(), used.end());
  used.erase(std::unique(used.begin(), used.end()), used.end());
  std::vector<std::string_view> names;
  names.reserve(used.size() + 1);
  if (blank) names.push_back(" ");
  for (uint32_t id : used) names.push_back(g.NameText(id));
  std::sort(names.begin(), names.end());  // byte order: string_view compares as unsigned char
  names.erase(std::unique(names.begin(), names.end()), names.end());
  // rank gives each distinct text its 1-based position in the sorted table, and the number file
  // stores that per link. For example, names " ", "A1" and "B7" rank 1, 2 and 3, and a nameless
  // link gets 1.
  std::unordered_map<std::string_view, uint32_t> rank;
  size_t longest = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    rank.emplace(names[i], static_cast<uint32_t>(i + 1));
    longest = std::max(longest, names[i].size());
  }
  // Records are fixed width: the longest name, capped at 1000 bytes. Longer names are cut and
  // shorter ones zero-padded, and this file is written without the coder.
  const size_t W = std::min<size_t>(longest, 1000);
  {
    OutFile f(dir + TRoadFile::NameFileName(slot));
    std::string record(W, '\0');
    for (std::string_view n : names) {
      std::fill(record.begin(), record.end(), '\0');
      std::memcpy(record.data(), n.data(), std::min(W, n.size()));
      f.Bytes(record.data(), W);
    }
    f.Close();
  }
  OutFile f(dir + TRoadFile::NumberFileName(slot));
  T32EnCoder coder(key);
  for (int32_t l = 1; l <= L; ++l) {
    const uint32_t id = g.NameId(slot, l);
    // A missing name maps to the blank entry, which the first loop added whenever some link lacks
    // a name.
    const uint32_t r = rank.at(id == 0 ? std::string_view(" ") : g.NameText(id));
    f.U32(coder.DecodeWord(r));
  }
  f.Close();
}

}  // namespace

std::vector<int32_t> NetworkNodeNumbers(const TNetworkGraph& g) {
  const int32_t N = g.NodeCount(), L = g.LinkCount();
  std::vector<uint32_t> valency(static_cast<size_t>(N) + 1, 0);
  for (int32_t l = 1; l <= L; ++l) {
    ++valency[g.From(l)];
    ++valency[g.To(l)];
  }
  // Stable counting sort by descending valency: equal valencies keep the graph's order.
  uint32_t maxV = 0;
  for (int32_t n = 1; n <= N; ++n) maxV = std::max(maxV, valency[n]);
  std::vector<uint32_t> first(static_cast<size_t>(maxV) + 2, 0);
  // Buckets are indexed by maxV - valency, so the highest valency comes first. For example,
  // valencies 1, 3, 1, 2 for nodes 1 to 4 give numbers 3, 1, 4, 2.
  for (int32_t n = 1; n <= N; ++n) ++first[maxV - valency[n] + 1];
  for (uint32_t v = 1; v <= maxV + 1; ++v) first[v] += first[v - 1];
  std::vector<int32_t> number(static_cast<size_t>(N) + 1, 0);
  for (int32_t n = 1; n <= N; ++n) number[n] = static_cast<int32_t>(++first[maxV - valency[n]]);
  return number;
}

int32_t WriteNetwork(const TNetworkGraph& g, const std::string& folder,
                     const TNetWriteOptions& o) {
  const int32_t N = g.NodeCount(), L = g.LinkCount();
  // The node file has no place for a node without links: the loader would refuse the network.
  std::vector<bool> linked(static_cast<size_t>(N) + 1, false);
  // Validation runs before any file is created, so a rejected graph leaves the folder unchanged.
  for (int32_t l = 1; l <= L; ++l) {
    if (g.From(l) < 1 || g.From(l) > N || g.To(l) < 1 || g.To(l) > N) return -30;
    linked[g.From(l)] = linked[g.To(l)] = true;
  }
  for (int32_t n = 1; n <= N; ++n)
    if (!linked[n]) return -30;
  std::string dir = folder;
  // The slash lets file names be appended directly; an empty folder writes into the current
  // directory.
  if (!dir.empty() && dir.back() != '/') dir += '/';
  try {
    // number maps a graph node to its network node, and node.bin, link.bin, coord.bin and the
    // spatial index all use it, so they agree on numbering.
    const std::vector<int32_t> number = NetworkNodeNumbers(g);
    WriteNodeFile(g, number, dir, o);
    {
      OutFile f(dir + kLinkFile);
      T32EnCoder coder(o.EncryptionKey);
      // Two coded words per link, in link order: the network numbers of its from node and its to
      // node.
      for (int32_t l = 1; l <= L; ++l) {
        f.U32(coder.DecodeWord(static_cast<uint32_t>(number[g.From(l)])));
        f.U32(coder.DecodeWord(static_cast<uint32_t>(number[g.To(l)])));
      }
      f.Close();
    }
    {
      std::vector<int32_t> byNewNumber(static_cast<size_t>(N) + 1);
      for (int32_t n = 1; n <= N; ++n) byNewNumber[number[n]] = n;
      OutFile f(dir + kCoordFile);
      T32EnCoder coder(o.EncryptionKey);
      // x then y for each node in network order, each double split into its low word, then its
      // high word, before coding.
      for (int32_t r = 1; r <= N; ++r) {
        for (double v : {g.NodeX(byNewNumber[r]), g.NodeY(byNewNumber[r])}) {
          const uint64_t b = Bits(v);
          f.U32(coder.DecodeWord(static_cast<uint32_t>(b)));
          f.U32(coder.DecodeWord(static_cast<uint32_t>(b >> 32)));
        }
      }
      f.Close();
    }
    {
      OutFile f(dir + kDistFile);
      T32EnCoder coder(o.EncryptionKey);
      for (int32_t l = 1; l <= L; ++l) {
        float len = g.Length(l);
        // A negative length becomes the sum of great-circle distances from the from node through
        // the shape points to the to node. The length is stored as float bits.
        if (len < 0) {
          double sum = 0, px = 0, py = 0;
          bool first = true;
          ForEachPoint(g, l, [&](double x, double y) {
            if (!first) sum += SphereKm(px, py, x, y);
            first = false;
            px = x;
            py = y;
          });
          len = static_cast<float>(sum);
        }
        f.U32(coder.DecodeWord(Bits(len)));
      }
      f.Close();
    }
    if (o.WriteCoord3) {
      OutFile f(dir + kCoord3File);
      T32EnCoderArray coder(o.EncryptionKey);
      // The file starts with one word per link giving the byte offset of its shape points, counted
      // from the end of the 4*L-byte table; each point takes 16 bytes. For example, links with 2,
      // 0 and 1 points get offsets 12, 44 and 44. pos counts words for the array coder.
      uint64_t offset = 4 * static_cast<uint64_t>(L);
      uint64_t pos = 0;
      for (int32_t l = 1; l <= L; ++l) {
        f.U32(coder.DecodeWordAt(static_cast<uint32_t>(offset), pos++));
        offset += 16 * g.Shape(l).size();
      }
      // The size check comes after the offset table is written; the WriteError is returned below
      // as -32.
      if (offset > UINT32_MAX) throw WriteError("coord3.bin too large");
      for (int32_t l = 1; l <= L; ++l)
        for (const TFloatPoint& p : g.Shape(l))
          for (double v : {p.X, p.Y}) {
            const uint64_t b = Bits(v);
            f.U32(coder.DecodeWordAt(static_cast<uint32_t>(b), pos++));
            f.U32(coder.DecodeWordAt(static_cast<uint32_t>(b >> 32), pos++));
          }
      f.Close();
    }
    if (o.WriteCoord2) {
      // Per link, uncoded: the point nearest the from node, then the point nearest the to node. A
      // link without shape points uses the opposite end node for each.
      OutFile f(dir + kCoord2File);
      for (int32_t l = 1; l <= L; ++l) {
        const auto s = g.Shape(l);
        const int32_t a = g.From(l), b = g.To(l);
        const TFloatPoint nearFrom = s.empty() ? TFloatPoint{g.NodeX(b), g.NodeY(b)} : s.front();
        const TFloatPoint nearTo = s.empty() ? TFloatPoint{g.NodeX(a), g.NodeY(a)} : s.back();
        f.F64(nearFrom.X);
        f.F64(nearFrom.Y);
        f.F64(nearTo.X);
        f.F64(nearTo.Y);
      }
      f.Close();
    }
    if (o.WriteSpatialIndex) WriteSpatialIndex(g, number, dir, o);
    if (o.WriteAttributes) {
      OutFile f(dir + kAttributeFile);
      T32EnCoder coder(o.EncryptionKey);
      for (int32_t l = 1; l <= L; ++l)
        f.U16(static_cast<uint16_t>(coder.DecodeWord16(g.Attribute(l))));
      f.Close();
    }
    if (o.WriteRoadNames)
      for (int32_t slot : g.NameSlots()) WriteRoadNames(g, slot, dir, o.EncryptionKey);
    return 0;
  } catch (const std::bad_alloc&) {
    return -41;
  } catch (...) {
    return -32;
  }
}

}  // namespace kvnet
