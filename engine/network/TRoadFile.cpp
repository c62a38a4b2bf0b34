// Road-name slots: roadnumberNN.bin holds one name index per link (scrambled like the other
// word files), roadnameNN.bin the distinct names in byte order as fixed-width records (plain).
#include "engine/network/TRoadFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <ios>
#include <map>

#include "engine/network/DbfTable.h"
#include "engine/network/Scrambler.h"

namespace kvnet {

namespace {

// Pads numbers below 10 to two digits: 7 becomes "07" and 42 stays "42".
std::string TwoDigitText(int32_t id) { return (id < 10 ? "0" : "") + std::to_string(id); }

bool FileSize(const std::string& path, int64_t& size) {
  struct stat st {};
  // Only regular files count; a directory or missing path gives false.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  size = st.st_size;
  return true;
}

// In the default rounding mode, halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

// Upper bound on the record width in the name file. Longer names are cut to this many bytes.
constexpr size_t kMaxNameWidth = 1000;

// One name per line of a text file; an empty line is a single blank.
struct TextSource {
  std::string path;
  double size = 0;
  std::ifstream in;
  double consumed = 0;
  bool Start() {
    // clear() resets the end-of-file state, so a second Start reads the file again from the
    // beginning.
    in.close();
    in.clear();
    in.open(path, std::ios::binary);
    consumed = 0;
    return static_cast<bool>(in);
  }
  bool Next(std::string& name) {
    if (!std::getline(in, name)) {
      if (in.bad()) throw std::ios_base::failure("read error");
      return false;
    }
    // The file is read in binary mode, so a CR before the LF is removed here.
    if (!name.empty() && name.back() == '\r') name.pop_back();
    // Counts two line-end bytes per line for the progress fraction.
    consumed += static_cast<double>(name.size()) + 2;
    // An empty line still gets its own name, a single blank, so every line keeps one index.
    if (name.empty()) name = " ";
    return true;
  }
  double Fraction() const { return size > 0 ? consumed / size : 0; }
};

// One name per record of a dBase table: field 2 when used and not empty, else field 1.
struct TableSource {
  const TDbfTable* table = nullptr;
  int32_t field1 = 0, field2 = 0;
  int64_t record = 0;
  bool Start() {
    record = 0;
    return true;
  }
  bool Next(std::string& name) {
    if (record >= table->RecordCount()) return false;
    // Records are numbered from 1, so the counter is raised before Value is read.
    ++record;
    name = field2 != 0 ? table->Value(record, field2) : std::string();
    if (name.empty()) name = table->Value(record, field1);
    if (name.empty()) name = " ";
    return true;
  }
  double Fraction() const {
    return table->RecordCount() > 0 ? static_cast<double>(record) / table->RecordCount() : 0;
  }
};

}  // namespace

TRoadFile::TRoadFile() = default;

TRoadFile::~TRoadFile() { Close(); }

std::string TRoadFile::NameFileName(int32_t id) { return "roadname" + TwoDigitText(id) + ".bin"; }
std::string TRoadFile::NumberFileName(int32_t id) { return "roadnumber" + TwoDigitText(id) + ".bin"; }

void TRoadFile::Close() {
  // Swapping with empty containers frees their memory, not just their contents.
  std::vector<uint32_t>().swap(indexes_);
  std::string().swap(cachedNames_);
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  open_ = false;
}

int32_t TRoadFile::Load(const std::string& folder, bool cache, int32_t linkCount, int32_t id,
                        int32_t key) {
  Close();
  const std::string numberPath = folder + NumberFileName(id);
  const std::string namePath = folder + NameFileName(id);
  int64_t numberSize = 0, nameSize = 0;
  // A missing file gives -31. A number file that does not hold exactly 4 bytes per link gives -51.
  if (!FileSize(numberPath, numberSize) || !FileSize(namePath, nameSize)) return -31;
  if (numberSize / 4 != linkCount) return -51;
  {
    std::ifstream in(numberPath, std::ios::binary);
    // Read failures are thrown, not returned as codes.
    if (!in) throw std::ios_base::failure("cannot open " + numberPath);
    indexes_.resize(static_cast<size_t>(linkCount));
    in.read(reinterpret_cast<char*>(indexes_.data()), static_cast<std::streamsize>(indexes_.size()) * 4);
    if (!in) {
      Close();
      throw std::ios_base::failure("cannot read " + numberPath);
    }
  }
  T32EnCoder coder(key);
  coder.DecodeWords(indexes_.data(), indexes_.size());
  entryCount_ = linkCount;
  uint32_t k = 0;
  // Ranks written by CreateFrom run from 1 to the name count, so the largest decoded index is
  // taken as the number of names.
  for (uint32_t v : indexes_) k = std::max(k, v);
  k_ = static_cast<int32_t>(std::min<uint32_t>(k, INT32_MAX));
  if (cache) {
    std::ifstream in(namePath, std::ios::binary);
    if (!in) {
      Close();
      throw std::ios_base::failure("cannot open " + namePath);
    }
    cachedNames_.resize(static_cast<size_t>(nameSize));
    in.read(cachedNames_.data(), nameSize);
    if (!in) {
      Close();
      throw std::ios_base::failure("cannot read " + namePath);
    }
  } else {
    fd_ = ::open(namePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
      Close();
      throw std::ios_base::failure("cannot open " + namePath);
    }
  }
  namesSize_ = nameSize;
  // A table without records, or a slot whose indexes are all 0, has no width to divide by.
  w_ = k_ > 0 ? static_cast<int32_t>(std::min<int64_t>(nameSize / k_, INT32_MAX - 1)) : 0;
  // The buffer starts at one record plus a terminating NUL, capped at 1 MiB. NameByIndex grows it
  // when needed.
  record_.assign(static_cast<size_t>(std::min<int32_t>(w_, 1 << 20)) + 1, 0);
  open_ = true;
  return 0;
}

std::string TRoadFile::NameByIndex(int64_t index) {
  if (!open_ || index < 1 || index > k_ || w_ <= 0) return {};
  // The lock covers record_, which every lookup shares.
  std::lock_guard<std::mutex> guard(lock_);
  // Worked example: with w_ = 10, index 2 reads bytes 10..19. The last record may be shorter than
  // w_ when the file ends early.
  const int64_t at = (index - 1) * static_cast<int64_t>(w_);
  const int64_t n = std::min<int64_t>(w_, namesSize_ - at);
  if (n <= 0) return {};
  if (record_.size() < static_cast<size_t>(n) + 1) record_.assign(static_cast<size_t>(n) + 1, 0);
  if (fd_ >= 0) {
    int64_t got = 0;
    while (got < n) {
      // pread may return fewer bytes than asked, so it is called until the record is complete. An
      // error or end of file gives an empty name.
      const ssize_t r = ::pread(fd_, record_.data() + got, static_cast<size_t>(n - got), at + got);
      if (r <= 0) break;
      got += r;
    }
    if (got < n) return {};
  } else {
    std::copy_n(cachedNames_.data() + at, n, record_.data());
  }
  // Records are NUL-padded, so the string ends at the first NUL. The added terminator covers a
  // name that fills the whole width.
  record_[static_cast<size_t>(n)] = 0;
  return std::string(record_.data());
}

void TRoadFile::ReportProgress(uint8_t value) {
  // Repeated values are not reported again. Both callbacks get every new value.
  if (value == lastProgress_) return;
  lastProgress_ = value;
  if (OnProgress) OnProgress(Sender, value);
  if (OnProgressProc) OnProgressProc(value);
}

template <typename Source>
int32_t TRoadFile::CreateFrom(Source& source, const std::string& folder, int32_t id, int32_t key) {
  lastProgress_ = 0;
  ReportProgress(0);
  // A std::map keeps the distinct names sorted by bytes. Its order gives the 1-based ranks.
  std::map<std::string, uint32_t> rank;  // distinct names in byte order
  try {
    if (!source.Start()) return -32;
    std::string name;
    size_t longest = 0;
    while (source.Next(name)) {
      longest = std::max(longest, name.size());
      rank.emplace(name, 0);
      ReportProgress(static_cast<uint8_t>(RoundHalfEven(40 * source.Fraction())));
    }
    uint32_t r = 0;
    for (auto& entry : rank) entry.second = ++r;
    // The record width is the longest name, capped at kMaxNameWidth. An empty source gives width 0
    // and an empty name file, which Load then opens with no names.
    const size_t W = std::min(longest, kMaxNameWidth);
    std::FILE* f = std::fopen((folder + NameFileName(id)).c_str(), "wb");
    if (!f) throw std::ios_base::failure("cannot create");
    std::string record;
    bool ok = true;
    for (const auto& entry : rank) {
      record.assign(W, '\0');
      std::copy_n(entry.first.data(), std::min(W, entry.first.size()), record.data());
      ok = ok && std::fwrite(record.data(), 1, W, f) == W;
    }
    // The result of fclose is included, so a write that fails only on flush is still caught.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) throw std::ios_base::failure("cannot write");
  } catch (const std::ios_base::failure&) {
    // Progress falls back to 0 on failure. An I/O failure gives -32 and anything else gives -40.
    ReportProgress(0);
    return -32;
  } catch (...) {
    ReportProgress(0);
    return -40;
  }
  try {
    // The source is read a second time, so it must give the same names in the same order.
    if (!source.Start()) return -32;
    std::FILE* f = std::fopen((folder + NumberFileName(id)).c_str(), "wb");
    if (!f) return -32;
    T32EnCoder coder(key);
    std::string name;
    bool ok = true;
    while (ok && source.Next(name)) {
      // Each record's rank goes through coder.DecodeWord with the same key before it is written. A
      // name missing from the first pass makes rank.at throw, which gives -40.
      const uint32_t w = coder.DecodeWord(rank.at(name));
      ok = std::fwrite(&w, 4, 1, f) == 1;
      // The second pass reports 41..100 after the first pass's 0..40.
      ReportProgress(static_cast<uint8_t>(RoundHalfEven(59 * source.Fraction() + 41)));
    }
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) return -32;
  } catch (const std::ios_base::failure&) {
    return -32;
  } catch (...) {
    return -40;
  }
  ReportProgress(0);
  return 0;
}

int32_t TRoadFile::CreateFromText(const std::string& input, const std::string& folder, int32_t id,
                                  int32_t key) {
  TextSource source;
  source.path = input;
  int64_t size = 0;
  // A missing input resets progress to 0 and gives -32 before any file is created.
  if (!FileSize(input, size)) {
    lastProgress_ = 0;
    ReportProgress(0);
    return -32;
  }
  source.size = static_cast<double>(size);
  return CreateFrom(source, folder, id, key);
}

int32_t TRoadFile::CreateFromTable(const std::string& table, const std::string& folder,
                                   const std::string& fieldname1, const std::string& fieldname2,
                                   int32_t fieldindex1, int32_t fieldindex2, int32_t id,
                                   int32_t key) {
  TDbfTable dbf;
  if (!dbf.Open(table)) return -32;
  const int32_t fields = dbf.FieldCount();
  // Field indexes may run from 0 to the field count. A nonzero index is used as given; 0 means
  // look the field up by name.
  if (fieldindex1 < 0 || fieldindex1 > fields || fieldindex2 < 0 || fieldindex2 > fields) return -30;
  TableSource source;
  source.table = &dbf;
  source.field1 = fieldindex1 != 0 ? fieldindex1 : dbf.FieldIndex(fieldname1);
  if (source.field1 == 0) return -20;
  if (fieldindex2 != 0) source.field2 = fieldindex2;
  else if (!fieldname2.empty()) {
    source.field2 = dbf.FieldIndex(fieldname2);
    if (source.field2 == 0) return -20;
  }
  // Both fields must be of type 'C', or the result is -22.
  if (dbf.FieldType(source.field1) != 'C' || (source.field2 != 0 && dbf.FieldType(source.field2) != 'C'))
    return -22;
  // dbf stays in scope for the whole run, so source.table points to a live table.
  return CreateFrom(source, folder, id, key);
}

}  // namespace kvnet
