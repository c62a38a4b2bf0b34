// Link attribute words: road class speeds, closures per mode, one-way directions and flags.
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <new>
#include <string_view>

#include "engine/network/DbfTable.h"
#include "engine/network/FileStreamBuffer.h"
#include "engine/network/NetworkFiles.h"
#include "engine/network/Scrambler.h"
#include "engine/network/TKVnetBase.h"
#include "engine/network/TTurnRestrictions.h"
#include "platform/files/ReplaceFile.h"

namespace kvnet {

namespace {

// True only for an existing regular file, so a directory of that name counts as missing.
bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// nearbyint follows the current rounding mode, and the default mode sends halves to the even
// neighbour: 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

// Exactly the four combinations of the closure bits: 512 for the to node and 1024 for the from
// node.
bool IsCode(int16_t code) { return code == 0 || code == 512 || code == 1024 || code == 1536; }

// Sets the sign of every entry of absolute value `link` at `node`.
void SetEntrySign(TKVnetBase& net, int32_t node, int32_t link, bool closed) {
  // Nodes outside 1..FNodeCount, 0 included, are ignored. The scan stops at the first level whose
  // FValencyCount falls below node.
  if (node < 1 || node > net.FNodeCount) return;
  for (int32_t s = 1; s <= net.FLevels && net.FValencyCount[s] >= node; ++s) {
    int32_t& e = net.FAdjacency[s][node];
    // A negative entry marks the link closed at this node. Entries of other links are untouched,
    // and closed false restores the positive value.
    if (e == link || e == -link) e = closed ? -link : link;
  }
}

// Replaces path with `words` whole, as every save does (platform::files::ReplaceFile): a temporary
// of this writer's own, flushed before the rename, so a failure or a power cut leaves the old file
// or the new one.
int32_t WriteWordsFile(const std::string& path, const std::vector<uint16_t>& words) {
  try {
    platform::files::ReplaceFileBytes(
        path, std::string_view(reinterpret_cast<const char*>(words.data()), words.size() * sizeof(uint16_t)));
  } catch (const platform::files::ReplaceError&) {
    return -32;
  }
  return 0;
}

}  // namespace

void TKVnetBase::SetSpeed(int16_t roadclass, float speed) {
  // Sets the speed for the current mode only. The class is the low five bits of an attribute word,
  // so 0..31 covers every class.
  if (speed >= 1 && roadclass >= 0 && roadclass <= 31) FSpeed[FMode][roadclass] = speed;
}

int32_t TKVnetBase::AttributeLoad(bool oneway) { return AttributeLoadFile(oneway, FDirectory + kAttributeFile); }

int32_t TKVnetBase::AttributeLoad2(bool oneway, const std::string& filename) {
  return AttributeLoadFile(oneway, filename);
}

int32_t TKVnetBase::AttributeLoadFile(bool oneway, const std::string& path) {
  // Results are 0 when done, -10 with no network loaded, -31 for a file that is missing, too short
  // or unreadable, -41 when out of memory, and -40 for any other error.
  if (!FLoaded) return -10;
  if (!FileExists(path)) return -31;
  try {
    const int32_t L = FLinkCount;
    TFileStreamBuffer file(path);
    // A file too short for the network is refused before anything changes.
    if (file.Size() < 2 * static_cast<int64_t>(L)) return -31;
    // Slot 0 stays unused so words[n] belongs to link n, matching the 1-based per-link arrays.
    std::vector<uint16_t> words(static_cast<size_t>(L) + 1);
    file.ReadBulk(words.data() + 1, 2 * static_cast<int64_t>(L));
    T32EnCoder coder(FEncryptionKey);
    coder.DecodeWords16(words.data() + 1, static_cast<size_t>(L));
    AttachedCalcsNetworkChanging();

    // Every entry is made positive first, so closures left by an earlier load or by CloseLink are
    // cleared and only this file's bits apply.
    for (int32_t s = 1; s <= FLevels; ++s)
      for (int32_t& e : FAdjacency[s])
        if (e < 0) e = -e;
    if (FOnAttributeLoadProgress) FOnAttributeLoadProgress(this, 0);
    // Each mode has its own closure bit: mode 1 reads 0x20, mode 2 reads 0x40 and mode 3 reads
    // 0x80.
    const uint16_t closedBit = static_cast<uint16_t>(0x20u << (FMode - 1));
    const float* speed = FSpeed[FMode];
    int lastM = 0;
    for (int32_t n = 1; n <= L; ++n) {
      const uint16_t w = words[n];
      // Distance 5 at a class speed of 50 gives 5 / 50 * 60 = 6; in miles that becomes 6 /
      // 1.609344, about 3.73.
      float t = FLinkDist[n] / speed[w & 0x1F] * 60;
      if (FUnits == Miles) t = t / 1.609344f;
      FLinkTime[n] = t;
      const int32_t from = FFromNode[n], to = FToNode[n];
      if (from != 0) {
        if (w & closedBit) {
          SetEntrySign(*this, to, n, true);
          SetEntrySign(*this, from, n, true);
        }
        // One-way bits are skipped for a loop link and when oneway is false. 0x200 closes the
        // entry at the to node and 0x400 the one at the from node.
        if (from != to && oneway) {
          if (w & 0x200) SetEntrySign(*this, to, n, true);
          if (w & 0x400) SetEntrySign(*this, from, n, true);
        }
      }
      if (w & 0x800) FRoundabout.Set(static_cast<size_t>(n));
      if (w & 0x1000) FAttributeBit12.Set(static_cast<size_t>(n));
      if (FTurnmode) {
        if (w & 0x2000) FNoUTurnAtFrom.Set(static_cast<size_t>(n));
        if (w & 0x4000) FNoUTurnAtTo.Set(static_cast<size_t>(n));
      }
      if (FOnAttributeLoadProgress) {
        // Progress is tracked in thousandths and reported in percent only when the thousandth
        // changes; with L = 3 the calls get 33, 67 and 100.
        const int m = RoundHalfEven(static_cast<double>(n) / L * 1000);
        if (m != lastM) {
          lastM = m;
          FOnAttributeLoadProgress(this, static_cast<uint8_t>(RoundHalfEven(m / 10.0)));
        }
      }
    }
    if (FOnAttributeLoadProgress) FOnAttributeLoadProgress(this, 0);
    AttachedCalcsReset();
    AttachedCalcsAdjacencyChanged();
    FMaxAirSpeed = 0;
    AttachedCalcsLoadFinished();
    return 0;
  } catch (const TNetFileError&) {
    return -31;
  } catch (const std::bad_alloc&) {
    return -41;
  } catch (...) {
    return -40;
  }
}

int32_t TKVnetBase::CloseLink(int32_t link, int16_t code) {
  if (!FLoaded) return -10;
  // Changes only the loaded network, not the attribute file. Code 1536 closes both directions, and
  // 0 reopens both.
  if (!CheckLink(link) || !IsCode(code)) return -30;
  AttachedCalcsNetworkChanging();
  SetEntrySign(*this, FToNode[link], link, (code & 512) != 0);
  SetEntrySign(*this, FFromNode[link], link, (code & 1024) != 0);
  AttachedCalcsAdjacencyChanged();
  return 0;
}

int32_t TKVnetBase::CloseLinkFixed(int32_t link, int16_t code) {
  if (!FLoaded) return -10;
  if (!CheckLink(link) || !IsCode(code)) return -30;
  const std::string path = FDirectory + kAttributeFile;
  if (!FileExists(path)) return -31;
  // The file's words are edited raw, so an encrypted network (nonzero key) is refused with -47.
  if (FEncryptionKey != 0) return -47;
  std::FILE* f = std::fopen(path.c_str(), "r+b");
  if (!f) return -31;
  // Link n's word sits at byte 2 * (n - 1): link 1 at 0, link 4 at 6.
  const long offset = 2L * (link - 1);
  uint16_t w = 0;
  bool ok = std::fseek(f, offset, SEEK_SET) == 0 && std::fread(&w, 2, 1, f) == 1;
  if (ok) {
    // 0xF9FF clears only the bits 0x200 and 0x400 before the code is set, so word 0x0605 with code
    // 1024 becomes 0x0405.
    w = static_cast<uint16_t>(static_cast<uint16_t>(code) | (w & 0xF9FF));
    ok = std::fseek(f, offset, SEEK_SET) == 0 && std::fwrite(&w, 2, 1, f) == 1;
  }
  // The file is closed on every path, and a failed seek, read, write or close returns -31.
  ok = (std::fclose(f) == 0) && ok;
  return ok ? 0 : -31;
}

int32_t TKVnetBase::AttributeSet(int32_t link, int16_t newattrib) {
  // No loaded network is needed. A file that cannot be opened throws std::ios_base::failure
  // instead of returning a code.
  if (FEncryptionKey != 0) return -47;
  const std::string path = FDirectory + kAttributeFile;
  std::FILE* f = std::fopen(path.c_str(), "r+b");
  if (!f) throw std::ios_base::failure("cannot open " + path);
  // The word must lie inside the file: a link outside it is out of range.
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  // A 10-byte file holds links 1 to 5: link 5 needs 10 bytes and passes, while link 6 gives -30.
  if (link < 1 || 2L * link > size) {
    std::fclose(f);
    return -30;
  }
  const uint16_t w = static_cast<uint16_t>(newattrib);
  bool ok = std::fseek(f, 2L * (link - 1), SEEK_SET) == 0 && std::fwrite(&w, 2, 1, f) == 1;
  ok = (std::fclose(f) == 0) && ok;
  return ok ? 0 : -32;
}

int32_t TKVnetBase::AttributeCreate(const std::string& filename) {
  const std::string input = FDirectory + filename;
  std::ifstream in(input, std::ios::binary);
  if (!in) return -32;
  in.seekg(0, std::ios::end);
  const double size = static_cast<double>(in.tellg());
  in.seekg(0);
  // Every line is checked before the old attribute file is touched.
  std::vector<uint16_t> words;
  std::vector<int64_t> consumed;
  std::string line;
  int64_t bytes = 0;
  try {
    // Each line must hold one decimal integer. A trailing CR and surrounding spaces and tabs are
    // dropped.
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // Counts two bytes of line end per line, so consumed approximates the file offset reached;
      // it is used only for progress.
      bytes += static_cast<int64_t>(line.size()) + 2;
      size_t b = 0, e = line.size();
      while (b < e && (line[b] == ' ' || line[b] == '\t')) ++b;
      while (e > b && (line[e - 1] == ' ' || line[e - 1] == '\t')) --e;
      const std::string t = line.substr(b, e - b);
      char* end = nullptr;
      errno = 0;
      const long long v = t.empty() ? 0 : std::strtoll(t.c_str(), &end, 10);
      // An empty line, trailing text or a value outside the 32-bit range returns -40, with the
      // attribute file untouched.
      if (t.empty() || *end != '\0' || errno == ERANGE || v < std::numeric_limits<int32_t>::min() ||
          v > std::numeric_limits<int32_t>::max())
        return -40;
      // Only the low 16 bits are kept: -1 gives 0xFFFF and 70000 gives 4464.
      words.push_back(static_cast<uint16_t>(v & 0xFFFF));
      consumed.push_back(bytes);
    }
    if (in.bad()) return -32;
  } catch (const std::bad_alloc&) {
    return -41;
  }
  if (FOnAttributeCreateProgress) FOnAttributeCreateProgress(this, 0);
  T32EnCoder coder(FEncryptionKey);
  int lastM = 0;
  for (size_t i = 0; i < words.size(); ++i) {
    words[i] = static_cast<uint16_t>(coder.DecodeWord16(words[i]));
    if (FOnAttributeCreateProgress && size > 0) {
      const int m = RoundHalfEven(static_cast<double>(consumed[i]) / size * 1000);
      if (m != lastM) {
        lastM = m;
        FOnAttributeCreateProgress(this, static_cast<uint8_t>(RoundHalfEven(m / 10.0)));
      }
    }
  }
  const int32_t r = WriteWordsFile(FDirectory + kAttributeFile, words);
  if (r != 0) return r;
  if (FOnAttributeCreateProgress) FOnAttributeCreateProgress(this, 0);
  return 0;
}

int32_t TKVnetBase::AttributeCreate2(const std::string& filename, const std::string& fieldname,
                                     int32_t fieldindex) {
  try {
    TDbfTable table;
    if (!table.Open(filename)) return -32;
    // A fieldindex of 0 means the field is looked up by name, and a FieldIndex result of 0 then
    // returns -20.
    if (fieldindex < 0 || fieldindex > table.FieldCount()) return -30;
    const int32_t field = fieldindex != 0 ? fieldindex : table.FieldIndex(fieldname);
    if (field == 0) return -20;
    const char type = table.FieldType(field);
    // Only F, I, N and S fields are read; any other type gives -22.
    if (type != 'F' && type != 'I' && type != 'N' && type != 'S') return -22;
    if (FOnAttributeCreateProgress) FOnAttributeCreateProgress(this, 0);
    T32EnCoder coder(FEncryptionKey);
    const int64_t count = table.RecordCount();
    std::vector<uint16_t> words(static_cast<size_t>(count));
    int lastM = 0;
    for (int64_t r = 1; r <= count; ++r) {
      int32_t v = table.IntValue(r, field);
      if (v < 0 || v > 65535) v = 0;
      words[r - 1] = static_cast<uint16_t>(coder.DecodeWord16(static_cast<uint32_t>(v)));
      if (FOnAttributeCreateProgress) {
        const int m = RoundHalfEven(static_cast<double>(r) / count * 1000);
        if (m != lastM) {
          lastM = m;
          FOnAttributeCreateProgress(this, static_cast<uint8_t>(RoundHalfEven(m / 10.0)));
        }
      }
    }
    const int32_t res = WriteWordsFile(FDirectory + kAttributeFile, words);
    if (res != 0) return res;
    if (FOnAttributeCreateProgress) FOnAttributeCreateProgress(this, 0);
    return 0;
  } catch (const std::bad_alloc&) {
    return -41;
  } catch (...) {
    return -40;
  }
}

}  // namespace kvnet
