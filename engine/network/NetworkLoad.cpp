// Loading and unloading the network files into the component's arrays. Every count and index
// read from a file is checked against the file sizes and the network, so a damaged or truncated
// file ends the load with -31 instead of reading or writing outside the arrays.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/network/FileStreamBuffer.h"
#include "engine/network/LargeArrays.h"
#include "engine/network/NetworkFiles.h"
#include "engine/network/Scrambler.h"
#include "engine/network/TCoord3Read.h"
#include "engine/network/TKVSpatialSearch.h"
#include "engine/network/TKVnetBase.h"
#include "engine/network/TRoadFile.h"
#include "engine/network/TTurnRestrictions.h"

namespace kvnet {

namespace {

// True only for an existing regular file; a directory of the same name fails the check.
bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int RoundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

constexpr int64_t kChunkWords = 16384;

}  // namespace

// Reports only changes, so repeated values within a chunk raise the callback once.
void TKVnetBase::RaiseLoadProgress(int& last, int value) {
  if (value == last) return;
  last = value;
  if (FOnNWLoadProgress) FOnNWLoadProgress(this, static_cast<uint8_t>(value));
}

int32_t TKVnetBase::NWLoad() {
  // Attached calculations are told before anything is released, and a loaded network is unloaded
  // first. A missing core file returns -31 with nothing loaded.
  AttachedCalcsNetworkChanging();
  if (FLoaded) NWUnLoad();
  for (const char* name : {kNodeFile, kLinkFile, kDistFile, kCoordFile})
    if (!FileExists(FDirectory + name)) return -31;

  int lastProgress = -1;
  // Raises every rounded value between the last one and the value after item `done` of `total`,
  // so progress is exact while the work runs in chunks.
  auto progressRun = [&](int64_t from, int64_t to, auto valueAt) {
    // Values rise with the item number, so if the chunk's last value was already raised, every
    // value inside it was too and the loop is skipped.
    if (valueAt(to) == lastProgress) return;
    for (int64_t k = from; k <= to; ++k) RaiseLoadProgress(lastProgress, valueAt(k));
  };

  try {
    TFileStreamBuffer linkFile(FDirectory + kLinkFile);
    TFileStreamBuffer nodeFile(FDirectory + kNodeFile);
    TFileStreamBuffer coordFile(FDirectory + kCoordFile);
    TFileStreamBuffer distFile(FDirectory + kDistFile);

    uint32_t version = 0;
    nodeFile.ReadLong(version);
    if (version != kNodeFileVersion) return -15;

    // Each link takes two 32-bit words, so the link count is the file size over 8; the bound keeps
    // L + 1 inside int32_t for the 1-based arrays.
    const int64_t L64 = linkFile.Size() / 8;
    if (L64 > INT32_MAX - 1) throw TNetFileError("damaged network file");
    const int32_t L = static_cast<int32_t>(L64);
    // FLinkCount stays 0 until every array is filled and checked.
    FLinkCount = 0;

    RaiseLoadProgress(lastProgress, 0);
    // One coder serves all four files, and ResetKeystream restarts its stream before each file
    // after the first. The version and header text are read before the coder is used, so they are
    // not unscrambled.
    T32EnCoder coder(FEncryptionKey);

    FCoordsys = nodeFile.ReadTextBlock();
    // The valency data begins after the kNodeHeaderBytes header: a 4-byte version, a length byte
    // and 239 text bytes.
    nodeFile.Seek(0, 244);

    // Valency levels and counts.
    uint32_t word = 0;
    nodeFile.ReadLong(word);
    // A is the number of valency levels; it must fit as words in the rest of the file before a
    // vector is sized by it.
    const int64_t A = static_cast<int32_t>(coder.DecodeWord(word));
    if (A < 0 || A > nodeFile.Remaining() / 4) throw TNetFileError("damaged network file");
    std::vector<int32_t> valency(static_cast<size_t>(A) + 2, 0);
    // Counts are stored from level A down to 1; valency[A + 1] stays 0 and serves as the lower
    // bound of level A below.
    for (int64_t i = A; i >= 1; --i) {
      nodeFile.ReadLong(word);
      valency[i] = static_cast<int32_t>(coder.DecodeWord(word));
    }
    int64_t entries = 0;
    for (int64_t i = 1; i <= A; ++i) {
      // valency[i] counts the nodes with at least i links, so the sequence may not rise. For
      // example, 5, 3, 1 means node 1 has three links, nodes 2 and 3 have two and nodes 4 and 5
      // have one, giving 9 entries.
      if (valency[i] < 0 || (i > 1 && valency[i] > valency[i - 1])) throw TNetFileError("damaged network file");
      entries += valency[i];
    }
    if (entries > nodeFile.Remaining() / 4) throw TNetFileError("damaged network file");
    // The node count is the level-1 count; A = 0 gives no nodes.
    const int32_t N = A >= 1 ? valency[1] : 0;

    FLevels = static_cast<int32_t>(A);
    FValencyCount = std::move(valency);
    FAdjacency.assign(static_cast<size_t>(A) + 1, {});
    // Row s holds entry s of every node with at least s links, indexed 1..FValencyCount[s].
    for (int64_t s = 1; s <= A; ++s) SizeLarge(FAdjacency[s], static_cast<size_t>(FValencyCount[s]) + 1);
    FNodeCount = N;

    // Adjacency: for level i from A down to 1 the nodes of valency exactly i, i entries each.
    {
      std::vector<uint32_t> buf;
      int64_t k = 0;
      auto entryProgress = [&](int64_t kk) { return RoundHalfEven(kk * 5.5 / (L > 0 ? L : 1)); };
      for (int64_t i = A; i >= 1; --i) {
        // Nodes r0..r1 have exactly i links; in the example, level 2 covers nodes 2..3 (r0 = 1 +
        // 1, r1 = 3).
        const int64_t r0 = FValencyCount[i + 1] + 1, r1 = FValencyCount[i];
        // Whole nodes are read per chunk, and at least one node is read even when i exceeds
        // kChunkWords.
        const int64_t nodesPerChunk = std::max<int64_t>(1, kChunkWords / i);
        for (int64_t r = r0; r <= r1; r += nodesPerChunk) {
          const int64_t nodes = std::min(nodesPerChunk, r1 - r + 1);
          const int64_t n = nodes * i;
          buf.resize(static_cast<size_t>(n));
          nodeFile.ReadBulk(buf.data(), n * 4);
          coder.DecodeWords(buf.data(), static_cast<size_t>(n));
          const uint32_t* e = buf.data();
          for (int64_t t = 0; t < nodes; ++t)
            for (int64_t s = 1; s <= i; ++s, ++e) {
              const int32_t v = static_cast<int32_t>(*e);
              // An entry is a signed link number within -L..L; 0 passes here and is skipped by the
              // end check below.
              if (v < -L || v > L) throw TNetFileError("damaged network file");
              FAdjacency[s][r + t] = v;
            }
          if (L > 0) progressRun(k, k + n - 1, entryProgress);
          k += n;
        }
      }
    }

    // Links.
    coder.ResetKeystream();
    SizeLarge(FFromNode, static_cast<size_t>(L) + 1);
    SizeLarge(FToNode, static_cast<size_t>(L) + 1);
    {
      std::vector<uint32_t> buf;
      auto linkProgress = [&](int64_t j) { return RoundHalfEven(10.0 * j / L + 11); };
      for (int64_t j = 1; j <= L; j += kChunkWords / 2) {
        const int64_t n = std::min<int64_t>(kChunkWords / 2, L - j + 1);
        buf.resize(static_cast<size_t>(n) * 2);
        linkFile.ReadBulk(buf.data(), n * 8);
        coder.DecodeWords(buf.data(), buf.size());
        for (int64_t t = 0; t < n; ++t) {
          // Each link is a from node and a to node, both in 0..N, so arrays indexed by node stay
          // in range.
          const int32_t from = static_cast<int32_t>(buf[2 * t]);
          const int32_t to = static_cast<int32_t>(buf[2 * t + 1]);
          if (from < 0 || from > N || to < 0 || to > N) throw TNetFileError("damaged network file");
          FFromNode[j + t] = from;
          FToNode[j + t] = to;
        }
        // Progress covers 11 to 21 here, then 21 to 37 for coordinates and 37 to 47 for lengths;
        // the spatial index fills 47 up to 100.
        progressRun(j, j + n - 1, linkProgress);
      }
    }
    // Every adjacency entry must name a link that ends at its node: the searches take the
    // link's other end as from + to - node and index their labels with it.
    for (int64_t s = 1; s <= A; ++s) {
      const int32_t* row = FAdjacency[s].data();
      // This check runs after the links are read because it needs FFromNode and FToNode.
      for (int32_t r = 1, n = FValencyCount[s]; r <= n; ++r) {
        const int32_t l = row[r] < 0 ? -row[r] : row[r];
        if (l != 0 && FFromNode[l] != r && FToNode[l] != r) throw TNetFileError("damaged network file");
      }
    }

    // Node coordinates.
    coder.ResetKeystream();
    SizeLarge(FNodeX, static_cast<size_t>(N) + 1);
    SizeLarge(FNodeY, static_cast<size_t>(N) + 1);
    {
      std::vector<uint32_t> buf;
      auto nodeProgress = [&](int64_t j) { return RoundHalfEven(16.0 * j / N + 21); };
      for (int64_t j = 1; j <= N; j += kChunkWords / 4) {
        const int64_t n = std::min<int64_t>(kChunkWords / 4, N - j + 1);
        buf.resize(static_cast<size_t>(n) * 4);
        coordFile.ReadBulk(buf.data(), n * 16);
        coder.DecodeWords(buf.data(), buf.size());
        for (int64_t t = 0; t < n; ++t) {
          // Four words per node: the low and high halves of X, then of Y, are joined into the bit
          // patterns of two doubles.
          const uint64_t x = buf[4 * t] | (uint64_t{buf[4 * t + 1]} << 32);
          const uint64_t y = buf[4 * t + 2] | (uint64_t{buf[4 * t + 3]} << 32);
          std::memcpy(&FNodeX[j + t], &x, 8);
          std::memcpy(&FNodeY[j + t], &y, 8);
          // Also false for a NaN.
          if (!(std::fabs(FNodeX[j + t]) <= kMaxCoordinate && std::fabs(FNodeY[j + t]) <= kMaxCoordinate))
            throw TNetFileError("damaged network file");
        }
        progressRun(j, j + n - 1, nodeProgress);
      }
    }
    // This box from node coordinates is replaced by the spatial index's box when that index loads.
    if (N >= 1) {
      FMinX = FMaxX = FNodeX[1];
      FMinY = FMaxY = FNodeY[1];
      for (int32_t n = 2; n <= N; ++n) {
        if (FNodeX[n] < FMinX) FMinX = FNodeX[n]; else if (FNodeX[n] > FMaxX) FMaxX = FNodeX[n];
        if (FNodeY[n] < FMinY) FMinY = FNodeY[n]; else if (FNodeY[n] > FMaxY) FMaxY = FNodeY[n];
      }
    }

    // Link lengths; times equal lengths until attributes are loaded.
    coder.ResetKeystream();
    SizeLarge(FLinkDist, static_cast<size_t>(L) + 1);
    {
      auto distProgress = [&](int64_t j) { return RoundHalfEven(10.0 * j / L + 37); };
      for (int64_t j = 1; j <= L; j += kChunkWords) {
        const int64_t n = std::min<int64_t>(kChunkWords, L - j + 1);
        uint32_t* dst = reinterpret_cast<uint32_t*>(&FLinkDist[j]);
        distFile.ReadBulk(dst, n * 4);
        coder.DecodeWords(dst, static_cast<size_t>(n));
        // A negative, NaN or endless length would let a search loop or fill its queue forever.
        for (const float* d = &FLinkDist[j]; d < &FLinkDist[j] + n; ++d)
          if (!(*d >= 0 && *d <= kMaxLinkKm)) throw TNetFileError("damaged network file");
        progressRun(j, j + n - 1, distProgress);
      }
    }
    SizeLarge(FLinkTime, FLinkDist.size());
    std::copy(FLinkDist.begin(), FLinkDist.end(), FLinkTime.begin());
    // FLinkCount, the turn arrays and FLoaded are set last, so a throw above leaves the component
    // unloaded after NWUnLoad.
    FLinkCount = L;

    if (FTurnmode) {
      FTurnRestrictions = std::make_unique<TTurnRestrictions>(L + 1);
      FNoUTurnAtFrom.Clear();
      FNoUTurnAtFrom.Resize(static_cast<size_t>(L) + 1);
      FNoUTurnAtTo.Clear();
      FNoUTurnAtTo.Resize(static_cast<size_t>(L) + 1);
    }
    FRoundabout.Resize(static_cast<size_t>(L) + 1);
    FAttributeBit12.Resize(static_cast<size_t>(L) + 1);
    FLoaded = true;
    FNodeIndexExists = false;
  } catch (const TNetFileError&) {
    // Each failure in the core part unloads everything: -31 for a damaged file, -41 for lack of
    // memory and -40 otherwise.
    NWUnLoad();
    return -31;
  } catch (const std::bad_alloc&) {
    NWUnLoad();
    return -41;
  } catch (...) {
    NWUnLoad();
    return -40;
  }

  // From here on a failure leaves the core arrays loaded.
  try {
    AttachedCalcsResize();
    FCoord3Reader = std::make_unique<TCoord3Read>(FEncryptionKey);
    FCoord3Reader->Open(FDirectory, FCoord3Cache);

    // SpatialGrid.Present stays false unless LoadSpatialIndex succeeds; a missing index file is
    // not an error.
    SpatialGrid.Present = false;
    const std::string spatialPath = FDirectory + kSpatialIndexFile;
    if (FileExists(spatialPath)) {
      const int32_t r = LoadSpatialIndex(spatialPath, [&](int c, int nX) {
        RaiseLoadProgress(lastProgress, RoundHalfEven(53.0 * c / nX + 47));
      });
      // A damaged index returns its code here, skipping the attached-calculation steps below while
      // the core network stays loaded.
      if (r != 0) return r;
    }
    FLinkLimitPresent = {};
    AttachedCalcsReset();
    AttachedCalcsAdjacencyChanged();
    CoordinateWindowUpdate();
    AttachedCalcsLoadFinished();
    RaiseLoadProgress(lastProgress, 0);
    return 0;
  } catch (const TNetFileError&) {
    return -31;
  } catch (const std::bad_alloc&) {
    return -41;
  } catch (...) {
    return -40;
  }
}

// Reads the grid box, cell size and counts, then per-cell cumulative totals and the entries. Every
// check happens before a member is assigned, so a -31 leaves the grid members untouched.
int32_t TKVnetBase::LoadSpatialIndex(const std::string& path,
                                     const std::function<void(int, int)>& columnDone) {
  TFileStreamBuffer file(path);
  double box[4], cell[2];
  for (double& v : box) {
    uint64_t w;
    file.ReadInt64(w);
    std::memcpy(&v, &w, 8);
  }
  for (double& v : cell) {
    uint64_t w;
    file.ReadInt64(w);
    std::memcpy(&v, &w, 8);
  }
  uint32_t nx = 0, ny = 0;
  file.ReadLong(nx);
  file.ReadLong(ny);
  // Counts are read as signed 32-bit values, so a stored number above INT32_MAX becomes negative
  // and fails the nX < 1 or nY < 1 test.
  const int64_t nX = static_cast<int32_t>(nx), nY = static_cast<int32_t>(ny);
  const int64_t L = FLinkCount, N = FNodeCount;
  // A grid must have cells of positive finite size and counts that fit in the file.
  if (nX < 1 || nY < 1 || nX * nY > file.Remaining() / 4 || !(cell[0] > 0) || !(cell[1] > 0) ||
      !std::isfinite(cell[0]) || !std::isfinite(cell[1]))
    return -31;
  for (double v : box)
    if (!std::isfinite(v)) return -31;
  const int64_t cells = nX * nY;
  TNetArray<uint32_t> start;
  SizeLarge(start, static_cast<size_t>(cells) + 1);
  {
    std::vector<uint32_t> totals(static_cast<size_t>(cells));
    file.ReadBulk(totals.data(), cells * 4);
    int64_t prev = 0;
    // totals[k] is the running entry count through cell k, stored as start[k + 1]. It may not
    // fall, so cell k spans start[k]..start[k + 1] - 1.
    for (int64_t k = 0; k < cells; ++k) {
      const int64_t t = static_cast<int32_t>(totals[k]);
      if (t < prev) return -31;
      start[k + 1] = static_cast<uint32_t>(t);
      prev = t;
    }
    if (prev > file.Remaining() / 4) return -31;
  }
  const int64_t total = start[cells];
  TNetArray<int32_t> entries;
  SizeLarge(entries, static_cast<size_t>(total));
  // Cells are numbered c * nY + row, so each column's cells are contiguous and read in one bulk
  // call; with nY = 3, column 1 spans start[3] up to start[6].
  for (int64_t c = 0; c < nX; ++c) {
    const int64_t from = start[c * nY], to = start[(c + 1) * nY];
    file.ReadBulk(entries.data() + from, (to - from) * 4);
    for (int64_t e = from; e < to; ++e)
      if (entries[e] < 1 || entries[e] > L + N) return -31;
    columnDone(static_cast<int>(c), static_cast<int>(nX));
  }
  FMinX = box[0];
  FMinY = box[1];
  FMaxX = box[2];
  FMaxY = box[3];
  SpatialGrid.MinX = box[0];
  SpatialGrid.MinY = box[1];
  SpatialGrid.MaxX = box[2];
  SpatialGrid.MaxY = box[3];
  SpatialGrid.CellWidth = cell[0];
  SpatialGrid.CellHeight = cell[1];
  SpatialGrid.Columns = static_cast<int32_t>(nX);
  SpatialGrid.Rows = static_cast<int32_t>(nY);
  FCellStart = std::move(start);
  FCellEntries = std::move(entries);
  // The ignore sets are sized here, with one bit per link and per node plus bit 0. They start
  // cleared of any earlier flags.
  FIgnoreLinks.Clear();
  FIgnoreLinks.Resize(static_cast<size_t>(L) + 1);
  FIgnoreNodes.Clear();
  FIgnoreNodes.Resize(static_cast<size_t>(N) + 1);
  FSpatialSearch->SizeForNetwork();
  // Present is set only after every grid array is in place.
  SpatialGrid.Present = true;
  return 0;
}

void TKVnetBase::NWUnLoad() {
  AttachedCalcsNetworkChanging();
  FLinkCount = 0;
  FNodeCount = 0;
  FLoaded = false;
  // Swapping each container with a fresh empty one of the same type drops its storage along with
  // its contents.
  auto release = [](auto& v) { std::decay_t<decltype(v)>().swap(v); };
  release(FAdjacency);
  release(FFromNode);
  release(FToNode);
  release(FNodeY);
  release(FNodeX);
  release(FLinkDist);
  release(FLinkTime);
  for (auto& limit : FLinkLimit) release(limit);
  for (int i = 1; i <= 99; ++i)
    if (FRoadFiles[i] && FRoadFiles[i]->IsOpen()) FRoadFiles[i]->Close();
  FTurnRestrictions.reset();
  FNoUTurnAtFrom.Clear();
  FNoUTurnAtTo.Clear();
  FCoord3Reader.reset();
  NodeIndexDrop();
  release(FHierarchyLevels);
  // The ignore sets and cell arrays are sized only by LoadSpatialIndex, so they are released only
  // when a grid was present.
  if (SpatialGrid.Present) {
    FIgnoreLinks.Clear();
    FIgnoreNodes.Clear();
    release(FCellStart);
    release(FCellEntries);
  }
  SpatialGrid.Present = false;
}

}  // namespace kvnet
