/*
 * Reads and writes the map's data files. Text files go through ItemReader, which loads the whole
 * file and hands out comma- or line-separated items. Binary layers go through RecordIO's Reader
 * and Writer: each vertex list is a float array with a dimension header, and most layer files
 * start with a last index checked against the bytes left. Contour records are read by seeking into
 * their file with StreamIn. Writers build the whole content in memory and commit it in one step at
 * the end, so a throw midway writes nothing.
 */
#include "app/map/MapFiles.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "app/core/RecordIO.h"
#include "app/core/TextHelpers.h"

namespace MapFiles {

using RecordIO::Reader;
using RecordIO::RecordError;
using RecordIO::Writer;

namespace {

// --- text items -----------------------------------------------------------------------------

// The items of a text data file: fields separated by commas or line ends, blanks trimmed.
class ItemReader {
 public:
  // The whole file is read into text_; a file that cannot be opened leaves ok_ false and next()
  // has nothing to return.
  explicit ItemReader(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    std::ostringstream ss;
    ss << in.rdbuf();
    text_ = ss.str();
    ok_ = true;
  }
  bool ok() const { return ok_; }

  // An empty item ended by a comma is still returned, so "1,,2" yields an empty middle item, which
  // then fails to parse. An empty item at CR or LF is skipped. For "5,\r\n" only "5" comes out.
  bool next(std::string_view& item) {
    while (pos_ < text_.size()) {
      size_t end = text_.find_first_of(",\r\n", pos_);
      if (end == std::string::npos) end = text_.size();
      std::string_view f(text_.data() + pos_, end - pos_);
      // True only when the separator is CR or LF, not at end of text.
      bool lineEnd = end < text_.size() && text_[end] != ',';
      pos_ = end + 1;
      while (!f.empty() && (f.front() == ' ' || f.front() == '\t' || f.front() == '"')) f.remove_prefix(1);
      while (!f.empty() && (f.back() == ' ' || f.back() == '\t' || f.back() == '"')) f.remove_suffix(1);
      if (f.empty() && lineEnd) continue;  // blank line or the LF of CR LF
      item = f;
      return true;
    }
    return false;
  }

  bool nextInt(int32_t& v) {
    std::string_view s;
    if (!next(s)) return false;
    // A leading '+' is dropped before the whole item is parsed.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    return TextHelpers::ParseWhole(s, v);
  }

  bool nextFloat(float& v) {
    std::string_view s;
    if (!next(s)) return false;
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    return TextHelpers::ParseWhole(s, v);
  }

 private:
  std::string text_;
  size_t pos_ = 0;
  bool ok_ = false;
};

// Size of a file, 0 when it is missing or unreadable.
int64_t FileBytes(const fs::path& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  return ec ? 0 : static_cast<int64_t>(size);
}

std::string FloatText(float v) {
  char buf[32];
  // to_chars writes the shortest text that reads back to the same float, with '.' as the decimal
  // separator whatever the locale.
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// --- binary records ---------------------------------------------------------------------------

// A single-precision array with its dimension header.
std::vector<float> ReadFloatArray(Reader& r) {
  // The header's first dimension gives the element count; 4 bytes are read per element.
  auto dims = r.arrayHeader(1, 4);
  std::vector<float> v(static_cast<size_t>(dims[0].count));
  for (auto& x : v) x = r.f32();
  return v;
}

void WriteFloatArray(Writer& w, const std::vector<float>& v) {
  // Written as one dimension of v.size() elements with a second header value of 0.
  w.arrayHeader({{static_cast<int32_t>(v.size()), 0}});
  for (float x : v) w.f32(x);
}

void ReadVertices(Reader& r, std::vector<float>& lon, std::vector<float>& lat) {
  lon = ReadFloatArray(r);
  lat = ReadFloatArray(r);
  // A mismatch throws, which ends the whole file read at this record.
  if (lat.size() != lon.size()) throw RecordError("longitude and latitude counts differ");
}

void CheckVertices(const std::vector<float>& lon, const std::vector<float>& lat) {
  if (lon.size() != lat.size()) throw RecordError("longitude and latitude counts differ");
}

// The leading last-index of a layer file, checked against the bytes left (minBytes per record).
size_t ReadLastIndex(Reader& r, size_t minBytes) {
  // The file stores the last index, so -1 means an empty layer. The count is checked against the
  // bytes left before anything is allocated: a last index of 99 with minBytes 20 needs at least
  // 2000 bytes remaining.
  int32_t n = r.i32();
  if (n < -1) throw RecordError("negative record count");
  size_t count = static_cast<size_t>(static_cast<int64_t>(n) + 1);
  if (count * minBytes > r.remaining()) throw RecordError("record count exceeds the file");
  return count;
}

template <typename Rec, typename ReadOne>
bool ReadLayer(const fs::path& path, size_t minBytes, std::vector<Rec>& records, ReadOne readOne) {
  try {
    Reader r = Reader::FromFile(path);
    size_t count = ReadLastIndex(r, minBytes);
    // Records are reset to defaults first; records after a failing one stay default, with loaded
    // false where the type has it.
    records.assign(count, Rec{});
    for (auto& rec : records) readOne(r, rec);
    return true;
  } catch (const RecordError&) {
    return false;
  }
}

}  // namespace

// --- text files ---------------------------------------------------------------------------------

bool ReadTileGridFile(const fs::path& path, TileGridFile& out) {
  ItemReader in(path);
  if (!in.ok() || !in.nextInt(out.N)) return false;
  // An out-of-range N is reset to 0 so that callers see no grid. The four bounds that follow are
  // read in order; those before a failing item keep the values already read.
  if (out.N < 0 || out.N > kMaxTilesPerSide) {
    out.N = 0;
    return false;
  }
  return in.nextFloat(out.MaxLon) && in.nextFloat(out.MaxLat) && in.nextFloat(out.MinLon) &&
         in.nextFloat(out.MinLat);
}

void WriteTileGridFile(const fs::path& path, const TileGridFile& g) {
  if (g.N < 0 || g.N > kMaxTilesPerSide) throw RecordError("tile grid of " + std::to_string(g.N) + " tiles a side");
  std::string s = std::to_string(g.N) + "," + FloatText(g.MaxLon) + "," + FloatText(g.MaxLat) + "," +
                  FloatText(g.MinLon) + "," + FloatText(g.MinLat) + "\r\n";
  RecordIO::WriteFileAtomic(path, s);
}

int ReadRoadCounts(const fs::path& path, std::array<int32_t, 9>& counts) {
  ItemReader in(path);
  if (!in.ok()) return 0;
  int n = 0;
  while (n < 9 && in.nextInt(counts[static_cast<size_t>(n)])) {
    int32_t& c = counts[static_cast<size_t>(n)];
    ++n;
    // n has just been incremented, so it is the 1-based class: the third count is checked against
    // "31003.stp". A missing file reads as 0 bytes, so every count from 0 up becomes -1.
    const int64_t bytes = FileBytes(path.parent_path() / ("3100" + std::to_string(n) + ".stp"));
    // Each record needs at least kMinRoadRecordBytes, which is 27.
    if (c < -1 || (int64_t{c} + 1) * kMinRoadRecordBytes > bytes) c = -1;
  }
  return n;
}

void WriteRoadCounts(const fs::path& path, const std::array<int32_t, 9>& counts) {
  std::string s;
  for (int32_t c : counts) s += std::to_string(c) + "\r\n";
  RecordIO::WriteFileAtomic(path, s);
}

bool ReadTileIndex(const fs::path& path, std::vector<TileRange>& index) {
  ItemReader in(path);
  if (!in.ok()) return false;
  for (auto& e : index) {
    TileRange t;
    // start is stored before end is read, so a failure on end leaves that entry with a new start
    // and its old end.
    if (!in.nextInt(t.start)) return false;
    e.start = t.start;
    if (!in.nextInt(t.end)) return false;
    e.end = t.end;
  }
  return true;
}

void WriteTileIndex(const fs::path& path, const std::vector<TileRange>& index) {
  std::string s;
  s.reserve(index.size() * 12);
  for (const auto& e : index) s += std::to_string(e.start) + "," + std::to_string(e.end) + "\r\n";
  RecordIO::WriteFileAtomic(path, s);
}

std::vector<TileRange> TileIndexFromSortedTiles(const std::vector<int32_t>& tileOfRecord, int32_t tileCount) {
  // There are tileCount + 1 entries, one for each tile from 0 to tileCount. An entry is (0, -1)
  // until its first record sets start. For tiles {2, 2, 5}, entry 2 becomes (0, 1) and entry 5
  // becomes (2, 2).
  std::vector<TileRange> index(static_cast<size_t>(tileCount) + 1, TileRange{0, -1});
  for (size_t i = 0; i < tileOfRecord.size(); ++i) {
    int32_t t = tileOfRecord[i];
    if (t < 0 || t > tileCount) throw RecordError("record tile outside the grid");
    if (i > 0 && t < tileOfRecord[i - 1]) throw RecordError("records are not sorted by tile");
    auto& e = index[static_cast<size_t>(t)];
    if (e.end < e.start) e.start = static_cast<int32_t>(i);
    e.end = static_cast<int32_t>(i);
  }
  return index;
}

bool ReadContourCount(const fs::path& path, int32_t& n) {
  ItemReader in(path);
  int32_t count = 0;
  if (!in.ok() || !in.nextInt(count)) return false;
  // Records count from 1: the record file holds `count` of them.
  if (count < 0 || int64_t{count} * kMinContourRecordBytes > FileBytes(path.parent_path() / "31058.stp"))
    return false;
  n = count;
  return true;
}

bool ReadContourTileIndex(const fs::path& path, std::vector<ContourTileEntry>& lines) {
  ItemReader in(path);
  if (!in.ok()) return false;
  // Caps memory against an index file of unbounded length; reaching the cap returns true with the
  // lines read so far.
  constexpr size_t kMaxLines = 10'000'000;
  while (lines.size() < kMaxLines) {
    ContourTileEntry e;
    // A tile item that is missing or does not parse ends the index with true. A line cut short
    // after its tile returns false, keeping the earlier lines.
    if (!in.nextInt(e.tile)) return true;  // end of file ends the index
    if (!in.nextInt(e.position) || !in.nextInt(e.first) || !in.nextInt(e.count)) return false;
    lines.push_back(e);
  }
  return true;
}

// --- binary files -------------------------------------------------------------------------------

static void ReadRoadRecord(Reader& r, RoadRecord& rec) {
  // The reset drops values from any earlier contents. Because loaded is set last, a record cut off
  // midway keeps loaded false.
  rec = RoadRecord{};
  ReadVertices(r, rec.Lon, rec.Lat);
  rec.NomClass = r.u8();
  rec.Number = r.str();
  rec.Name = r.str();
  rec.AuxText = r.str();
  rec.loaded = true;
}

// There is no count in this file: the caller sizes records from the road counts file. A failure
// leaves the unreached records as the caller had them.
bool ReadRoadFile(const fs::path& path, std::vector<RoadRecord>& records) {
  try {
    Reader r = Reader::FromFile(path);
    for (auto& rec : records) ReadRoadRecord(r, rec);
    return true;
  } catch (const RecordError&) {
    return false;
  }
}

void WriteRoadFile(const fs::path& path, const std::vector<RoadRecord>& records) {
  Writer w;
  for (const auto& rec : records) {
    CheckVertices(rec.Lon, rec.Lat);
    WriteFloatArray(w, rec.Lon);
    WriteFloatArray(w, rec.Lat);
    w.u8(rec.NomClass);
    w.str(rec.Number);
    w.str(rec.Name);
    w.str(rec.AuxText);
  }
  w.commit(path);
}

bool ReadShapeFile(const fs::path& path, std::vector<ShapeRecord>& records) {
  // minBytes is the size of the emptiest possible record. Each empty float array takes a 10-byte
  // header and each empty text 2 bytes, so this record takes 20, the named shape 30 (plus two
  // floats), a town 12 and a point of interest 10 or 18.
  return ReadLayer(path, 20, records, [](Reader& r, ShapeRecord& rec) {
    ReadVertices(r, rec.Lon, rec.Lat);
    rec.loaded = true;
  });
}

void WriteShapeFile(const fs::path& path, const std::vector<ShapeRecord>& records) {
  Writer w;
  // The last index is the size minus 1, so an empty layer writes -1, which ReadLastIndex reads as
  // zero records.
  w.i32(static_cast<int32_t>(records.size()) - 1);
  for (const auto& rec : records) {
    CheckVertices(rec.Lon, rec.Lat);
    WriteFloatArray(w, rec.Lon);
    WriteFloatArray(w, rec.Lat);
  }
  w.commit(path);
}

bool ReadNamedShapeFile(const fs::path& path, std::vector<NamedShapeRecord>& records) {
  return ReadLayer(path, 30, records, [](Reader& r, NamedShapeRecord& rec) {
    ReadVertices(r, rec.Lon, rec.Lat);
    rec.LabelLon = r.f32();
    rec.LabelLat = r.f32();
    rec.Name = r.str();
    rec.loaded = true;
  });
}

void WriteNamedShapeFile(const fs::path& path, const std::vector<NamedShapeRecord>& records) {
  Writer w;
  w.i32(static_cast<int32_t>(records.size()) - 1);
  for (const auto& rec : records) {
    CheckVertices(rec.Lon, rec.Lat);
    WriteFloatArray(w, rec.Lon);
    WriteFloatArray(w, rec.Lat);
    w.f32(rec.LabelLon);
    w.f32(rec.LabelLat);
    w.str(rec.Name);
  }
  w.commit(path);
}

bool ReadCityFile(const fs::path& path, std::vector<CityRecord>& records) {
  return ReadLayer(path, 12, records, [](Reader& r, CityRecord& rec) {
    rec.Lon = r.f32();
    rec.Lat = r.f32();
    rec.Name = r.str();
    rec.State = r.str();
  });
}

void WriteCityFile(const fs::path& path, const std::vector<CityRecord>& records) {
  Writer w;
  w.i32(static_cast<int32_t>(records.size()) - 1);
  for (const auto& rec : records) {
    w.f32(rec.Lon);
    w.f32(rec.Lat);
    w.str(rec.Name);
    w.str(rec.State);
  }
  w.commit(path);
}

TownSize TownSizeOf(size_t layer, size_t record) {
  TownSize s{layer, 0};
  if (layer >= kTownLayers.size()) return s;
  const auto r = static_cast<int64_t>(record);
  switch (kTownLayers[layer].order) {
    // In a layer kept largest last, the index is negated so that later records rank smaller,
    // meaning larger towns. In layer 0, record 10 gives -10 and record 3 gives -3, so record 10
    // sorts first.
    case TownOrder::LargestLast: s.withinLayer = -r; break;
    case TownOrder::LargestFirst: s.withinLayer = r; break;
    case TownOrder::ByTile: break;
  }
  return s;
}

namespace {
constexpr std::string_view kTownOtherNamesFormat = "tramanta town names 1";

}  // namespace

bool ReadTownOtherNames(const fs::path& path, std::vector<TownOtherNames>& towns) {
  towns.clear();
  std::ifstream in(path, std::ios::binary);
  std::string line;
  if (!in || !std::getline(in, line)) return false;
  // The trailing CR of a CR LF file is stripped before the format line is compared.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line != kTownOtherNamesFormat) return false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string_view> f = TextHelpers::Split(line, "\t");
    TownOtherNames t;
    // Lines with fewer than four fields, or with a file or record that does not parse, are
    // skipped; empty other names are dropped.
    if (f.size() < 4 || !TextHelpers::ParseWhole(f[0], t.file) || !TextHelpers::ParseWhole(f[1], t.record)) continue;
    t.name = f[2];
    for (size_t i = 3; i < f.size(); ++i)
      if (!f[i].empty()) t.others.emplace_back(f[i]);
    towns.push_back(std::move(t));
  }
  return true;
}

void WriteTownOtherNames(const fs::path& path, const std::vector<TownOtherNames>& towns) {
  std::string text(kTownOtherNamesFormat);
  text += '\n';
  auto field = [&](const std::string& s) {
    // A tab or line break would split the line into wrong fields or lines on reading, so it
    // throws; nothing has been written by then.
    if (s.find_first_of("\t\r\n") != std::string::npos) throw RecordError("a town name holds a tab or a line break");
    text += '\t';
    text += s;
  };
  for (const TownOtherNames& t : towns) {
    // Towns without other names get no line; the reader treats a missing line as having none.
    if (t.others.empty()) continue;
    text += std::to_string(t.file) + '\t' + std::to_string(t.record);
    field(t.name);
    for (const std::string& o : t.others) field(o);
    text += '\n';
  }
  RecordIO::WriteFileAtomic(path, text);
}

bool ReadPoiFile(const fs::path& path, bool extended, std::vector<PoiRecord>& records) {
  return ReadLayer(path, extended ? 18 : 10, records, [extended](Reader& r, PoiRecord& rec) {
    rec.Lon = r.f32();
    rec.Lat = r.f32();
    rec.Name = r.str();
    if (extended)
      for (auto& b : rec.Extra) b = r.u8();
  });
}

void WritePoiFile(const fs::path& path, bool extended, const std::vector<PoiRecord>& records) {
  Writer w;
  w.i32(static_cast<int32_t>(records.size()) - 1);
  for (const auto& rec : records) {
    w.f32(rec.Lon);
    w.f32(rec.Lat);
    w.str(rec.Name);
    if (extended)
      for (uint8_t b : rec.Extra) w.u8(b);
  }
  w.commit(path);
}

namespace {

// Sequential little-endian reads from an open file, bounded by the file's size.
class StreamIn {
 public:
  StreamIn(std::ifstream& in, int64_t size) : in_(in), size_(size) {}
  template <typename T>
  T get() {
    T v;
    // A short read throws, which ReadContourRecords turns into false.
    if (!in_.read(reinterpret_cast<char*>(&v), sizeof v)) throw RecordError("contour file is truncated");
    return v;
  }
  // The bytes from the current position to the size given at construction.
  int64_t left() { return size_ - static_cast<int64_t>(in_.tellg()); }

 private:
  std::ifstream& in_;
  int64_t size_;
};

std::vector<float> ReadStreamFloats(StreamIn& s) {
  // The on-disk array header is a 16-bit dimension count that must be 1, a 32-bit element count
  // and a 32-bit lower bound. The count is checked against the bytes left before the vector is
  // allocated.
  if (s.get<int16_t>() != 1) throw RecordError("unexpected array dimensions");
  int32_t c = s.get<int32_t>();
  s.get<int32_t>();  // lower bound
  if (c < 0 || static_cast<int64_t>(c) * 4 > s.left()) throw RecordError("array exceeds the file");
  std::vector<float> v(static_cast<size_t>(c));
  for (auto& x : v) x = s.get<float>();
  return v;
}

}  // namespace

bool ReadContourRecords(const fs::path& path, int64_t position, int32_t count, std::vector<ContourRecord>& out) {
  out.clear();
  std::error_code ec;
  auto size = fs::file_size(path, ec);
  // Positions are 1-based, so 0 or a negative value is refused; the seek below subtracts 1.
  if (ec || position < 1) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(position - 1);
  if (!in) return false;
  StreamIn s(in, static_cast<int64_t>(size));
  try {
    // A count of 0 or less reads nothing and returns true.
    for (int32_t i = 0; i < count; ++i) {
      ContourRecord rec;
      rec.Lon = ReadStreamFloats(s);
      rec.Lat = ReadStreamFloats(s);
      if (rec.Lat.size() != rec.Lon.size()) throw RecordError("longitude and latitude counts differ");
      rec.Elevation = s.get<int16_t>();
      rec.loaded = true;
      out.push_back(std::move(rec));
    }
    return true;
  } catch (const RecordError&) {
    return false;
  }
}

void WriteContourFiles(const fs::path& folder, const std::vector<ContourTile>& tiles) {
  Writer w;
  std::string index;
  int32_t next = 1;
  for (const auto& t : tiles) {
    if (t.records.empty()) continue;
    // The position is taken before this tile's records are written and is 1-based, matching the
    // reader's seek to position - 1. It must fit in 32 bits because the index entry holds its
    // position as int32_t.
    int64_t position = static_cast<int64_t>(w.bytes().size()) + 1;
    if (position > INT32_MAX) throw RecordError("contour file exceeds 2 GB");
    // Each index line gives the tile, its byte position, the 1-based index of its first record,
    // and its record count; tiles without records get no line.
    index += std::to_string(t.tile) + "," + std::to_string(position) + "," + std::to_string(next) + "," +
             std::to_string(t.records.size()) + "\r\n";
    for (const auto& rec : t.records) {
      CheckVertices(rec.Lon, rec.Lat);
      WriteFloatArray(w, rec.Lon);
      WriteFloatArray(w, rec.Lat);
      w.i16(rec.Elevation);
    }
    next += static_cast<int32_t>(t.records.size());
  }
  w.commit(folder / "31058.stp");
  RecordIO::WriteFileAtomic(folder / "31158.stp", index);
  // next starts at 1, so next - 1 is the total: tiles of 3 and 2 records get first indexes 1 and
  // 4, and the count file holds 5.
  RecordIO::WriteFileAtomic(folder / "31258.stp", std::to_string(next - 1) + "\r\n");
}

}  // namespace MapFiles
