/*
 * Reads the first worksheet of a legacy .xls workbook by running a separate reader program and
 * decoding the tagged records it writes to a pipe. RunReader spawns the program with only its
 * standard output kept, collects at most limits::kMaxTotalBytes within kWallLimit and kills it on
 * either overrun. Records then walks those bytes, and ReadXlsFirstWorksheet checks each record's
 * tag, position and the cell count against the sheet limits before building the Sheet. Date
 * records arrive as text and DateValue turns them into serial numbers.
 */
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/excel/DateSerial.h"
#include "platform/excel/ExcelError.h"
#include "platform/excel/Limits.h"
#include "platform/excel/SheetReader.h"
#include "platform/excel/XlsReadProtocol.h"

extern char** environ;

namespace platform::excel {
namespace fs = std::filesystem;
namespace {

constexpr auto kWallLimit = std::chrono::seconds(120);

fs::path ReaderProgram() {
  std::error_code ec;
  // The reader is looked up beside the running executable through /proc/self/exe, so it must be
  // installed in the same directory.
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  const fs::path program = self.parent_path() / xlsread::kProgramName;
  if (ec || !fs::exists(program, ec))
    throw ExcelError(std::string("the .xls reader ") + xlsread::kProgramName + " is missing");
  return program;
}

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// Runs the reader on the file and returns what it wrote, at most limits::kMaxTotalBytes.
std::string RunReader(const fs::path& file) {
  const fs::path program = ReaderProgram();
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) throw ExcelError("cannot start the .xls reader");
  Fd readEnd(fds[0]), writeEnd(fds[1]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard input and error go to /dev/null; only standard output carries the
  // protocol.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const std::string programText = program.string(), fileText = file.string();
  char* argv[] = {const_cast<char*>(programText.c_str()), const_cast<char*>(fileText.c_str()), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, programText.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw ExcelError("cannot start the .xls reader");
  // The parent's copy of the write end must be closed, or read would never see end of file once
  // the child closes its output.
  writeEnd.reset();

  std::string out;
  std::string failure;
  const auto deadline = std::chrono::steady_clock::now() + kWallLimit;
  char buf[64 * 1024];
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      failure = "the .xls reader took too long";
      break;
    }
    pollfd p{readEnd.get(), POLLIN, 0};
    // The timeout is the time left until the deadline, so a silent reader cannot hold this loop
    // past kWallLimit.
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    const ssize_t n = ::read(readEnd.get(), buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    // Zero means the child closed its output; a read error also ends collection, and a short
    // stream is then rejected while decoding.
    if (n <= 0) break;
    if (out.size() + static_cast<size_t>(n) > limits::kMaxTotalBytes) {
      failure = "the .xls worksheet is too large";
      break;
    }
    out.append(buf, static_cast<size_t>(n));
  }
  // Only a reader cut off here is killed; otherwise it is just reaped below.
  if (!failure.empty()) ::kill(pid, SIGKILL);
  readEnd.reset();
  int status = 0;
  // waitpid is retried through signal interruptions so the child is reaped before any failure is
  // thrown.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!failure.empty()) throw ExcelError(failure);
  // A reader ended by a signal, for instance on reaching its CPU or memory cap, is reported as a
  // damaged workbook; its exit status is not checked, since its own failures arrive as 'X'
  // records.
  if (WIFSIGNALED(status))
    throw ExcelError("the .xls workbook is damaged (its reader stopped with signal " +
                     std::to_string(WTERMSIG(status)) + ")");
  return out;
}

// Sequential decoder over the reader's bytes; it borrows the string, which must outlive it, and
// every read throws ExcelError rather than running past the end.
class Records {
 public:
  explicit Records(const std::string& bytes) : s_(bytes) {}
  bool done() const { return pos_ >= s_.size(); }
  char Tag() { return static_cast<char>(Take(1)[0]); }
  std::uint32_t U32() {
    const std::string_view b = Take(4);
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[static_cast<size_t>(i)]);
    return v;
  }
  double F64() {
    // The double travels as its 64-bit pattern, low word first, as the reader's PutF64 writes it.
    const std::uint64_t lo = U32(), hi = U32();
    const std::uint64_t bits = lo | (hi << 32);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
  }
  std::string Text() {
    const std::uint32_t n = U32();
    return std::string(Take(n));
  }
  std::string_view Take(size_t n) {
    // Compared against the remaining length so a huge n from a damaged length field cannot
    // overflow pos_ + n.
    if (n > s_.size() - pos_) throw ExcelError("the .xls reader's output is cut short");
    const std::string_view v = std::string_view(s_).substr(pos_, n);
    pos_ += n;
    return v;
  }

 private:
  const std::string& s_;
  size_t pos_ = 0;
};

bool Digits(std::string_view s, size_t pos, size_t len, int& out) {
  // True only when all len characters at pos parse: "2024" passes with len 4, "20a4" fails because
  // from_chars stops early.
  return pos + len <= s.size() &&
         std::from_chars(s.data() + pos, s.data() + pos + len, out).ptr == s.data() + pos + len;
}

// FreeXL writes dates and times as text; the sheet keeps them as serial numbers like .xlsx does.
CellValue DateValue(const std::string& text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  double serial = 0;
  size_t timeAt = std::string::npos;
  // Text starting "YYYY-MM-DD" is a date with an optional time from position 11; anything else is
  // taken as a bare time "HH:MM:SS" from position 0.
  if (text.size() >= 10 && text[4] == '-' && Digits(text, 0, 4, y) && Digits(text, 5, 2, mo) && Digits(text, 8, 2, d)) {
    try {
      using namespace std::chrono;
      serial = DateToSerial(year{y} / month{static_cast<unsigned>(mo)} / static_cast<unsigned>(d));
    } catch (const ExcelError&) {
      return CellValue::Text(text);
    }
    if (text.size() > 10) timeAt = 11;
  } else {
    timeAt = 0;
  }
  if (timeAt != std::string::npos) {
    if (!(Digits(text, timeAt, 2, h) && Digits(text, timeAt + 3, 2, mi) && Digits(text, timeAt + 6, 2, s)) || h > 23 ||
        mi > 59 || s > 59)
      return CellValue::Text(text);
    // The time adds a fraction of a day: 12:00:00 adds 43200 / 86400 = 0.5.
    serial += (h * 3600 + mi * 60 + s) / 86400.0;
  }
  return CellValue::Date(serial);
}

}  // namespace

Sheet ReadXlsFirstWorksheet(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) throw ExcelError("cannot open workbook " + file.string());
  // On error file_size returns the largest value, so the size check fails then too.
  if (fs::file_size(file, ec) > limits::kMaxFileBytes || ec)
    throw ExcelError("workbook " + file.string() + " is too large");
  const std::string bytes = RunReader(file);
  Records in(bytes);
  // Output shorter than the header throws in Take instead.
  if (in.Take(xlsread::kHeaderSize) != std::string_view(xlsread::kHeader, xlsread::kHeaderSize))
    throw ExcelError("the .xls reader gave no answer");
  std::string name;
  std::vector<Sheet::Entry> cells;
  for (;;) {
    const char tag = in.Tag();
    // Records are read until 'E'; output ending before it throws in Take, so a reader that stopped
    // midway never yields a partial sheet.
    if (tag == xlsread::kEnd) break;
    if (tag == xlsread::kFailure) throw ExcelError("cannot read " + file.string() + ": " + in.Text());
    if (tag == xlsread::kName) {
      name = in.Text();
      continue;
    }
    if (tag != xlsread::kNumber && tag != xlsread::kDate && tag != xlsread::kText)
      throw ExcelError("the .xls reader's output is damaged");
    const std::uint32_t row = in.U32(), column = in.U32();
    if (row < 1 || column < 1 || row > static_cast<std::uint32_t>(limits::kMaxRow) ||
        column > static_cast<std::uint32_t>(limits::kMaxColumn))
      throw ExcelError("the .xls reader's output is damaged");
    if (cells.size() >= limits::kMaxCells) throw ExcelError("the sheet has too many cells");
    if (tag == xlsread::kNumber) {
      const double number = in.F64();
      if (!std::isfinite(number)) throw ExcelError("the .xls worksheet holds a number that is not finite");
      cells.push_back({static_cast<int>(row), static_cast<int>(column), CellValue::Number(number)});
      continue;
    }
    // Date text becomes a Date serial, or stays text when DateValue cannot read it.
    CellValue v = tag == xlsread::kDate ? DateValue(in.Text()) : CellValue::Text(in.Text());
    cells.push_back({static_cast<int>(row), static_cast<int>(column), std::move(v)});
  }
  return Sheet(std::move(name), std::move(cells));
}

}  // namespace platform::excel
