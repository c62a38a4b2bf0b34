/*
 * Exercises RecordIO's binary record format, where Writer appends little-endian numbers,
 * length-prefixed code page strings and array headers to a byte string. Reader walks the same
 * bytes in the same order and throws RecordError on a short buffer, an impossible count or a value
 * outside its field's range. The file also covers cutting text to what a save can store, file
 * replacement through a per-process temporary file, and the serial date conversions.
 */
#include "app/core/RecordIO.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <limits>
#include <string>
#include <vector>

#include "platform/text/Cp1252.h"

#include "tests/support/FlushWatch.h"
#include "tests/support/TestEnv.h"

using namespace RecordIO;

TEST(RecordIO, WritesTheStoredLayoutByteForByte) {
  Writer w;
  w.f64(4.0);
  w.i32(2);
  w.str("Le\xC3\xB3n");
  w.arrayHeader({{3, 1}});
  const std::string& b = w.bytes();
  // The sizes are 8 for the double, 4 for the int, 2 for the string length plus its 4 code page
  // bytes, 2 for the dimension count and 8 for the one dimension.
  ASSERT_EQ(b.size(), 8u + 4 + 2 + 4 + 2 + 8);
  // 4.0 is stored as an IEEE double, low byte first.
  EXPECT_EQ(b.substr(0, 8), std::string("\0\0\0\0\0\0\x10\x40", 8));
  // The UTF-8 ó becomes the single byte F3, so the stored length is 4, not 5.
  EXPECT_EQ(b.substr(12, 6), std::string("\x04\x00" "Le\xF3n", 6));
  // The dimension count 1 comes first, then the pair's two values as 4-byte integers in the order
  // given.
  EXPECT_EQ(b.substr(18, 10), std::string("\x01\x00\x03\x00\x00\x00\x01\x00\x00\x00", 10));
}

TEST(RecordIO, ReadsBackWhatWasWritten) {
  Writer w;
  w.f64(4.0);
  w.f32(-103.25f);
  w.i16(-7);
  w.boolean(true);
  w.str("Guadalajara");
  w.fixedStr("AB", 4);
  Reader r(w.bytes());
  EXPECT_EQ(r.f64(), 4.0);
  EXPECT_EQ(r.f32(), -103.25f);
  EXPECT_EQ(r.i16(), -7);
  EXPECT_TRUE(r.boolean());
  EXPECT_EQ(r.str(), "Guadalajara");
  // fixedStr pads the text to its width with spaces.
  EXPECT_EQ(r.fixedStr(4), "AB  ");
  EXPECT_TRUE(r.atEnd());
}

TEST(RecordIO, RejectsCountsAndLengthsBeyondTheFile) {
  struct Case { const char* what; std::string bytes; } cases[] = {
      {"short double", std::string(7, '\0')},
      {"string past end", std::string("\xFF\x7F" "abc", 5)},
  };
  for (const auto& c : cases) {
    Reader r(c.bytes);
    // Seven bytes are one short of a double, and a length of 0x7FFF promises far more than the
    // three bytes that follow it.
    EXPECT_THROW({ if (c.bytes.size() == 7) r.f64(); else r.str(); }, RecordError) << c.what;
  }
  Writer w;
  w.i32(1000000);
  w.i32(1);
  Reader r(w.bytes());
  // A count of a million is refused when only four bytes follow it.
  EXPECT_THROW(r.count(4), RecordError);
  Writer neg;
  neg.i32(-1);
  Reader rn(neg.bytes());
  // A negative count is refused.
  EXPECT_THROW(rn.count(1), RecordError);
  Writer arr;
  arr.arrayHeader({{100000, 0}, {100000, 0}});
  Reader ra(arr.bytes());
  // Two dimensions of 100,000 each describe far more elements than the bytes after the header
  // could hold.
  EXPECT_THROW(ra.arrayHeader(2, 1), RecordError);
}

// Stored lengths go to 65,535 but a save stores 32,767 at most: what is read must save again.
TEST(RecordIO, TextsLongerThanASaveStoresAreCutWhereTheyEnter) {
  Writer w;
  // A raw 40,000-byte text is written, longer than a save stores, with its last, non-ASCII byte
  // falling past the cut.
  w.u16(40000);
  w.rawBytes(std::string(39999, 'a') + "\xE9");
  // This text is exactly kMaxTextBytes code page bytes long, and each byte becomes two UTF-8 bytes
  // when read.
  w.u16(kMaxTextBytes);
  w.rawBytes(std::string(kMaxTextBytes, '\xF1'));
  w.i32(7);
  Reader r(w.bytes());
  const std::string first = r.str();
  EXPECT_EQ(first, std::string(kMaxTextBytes, 'a'));
  const std::string second = r.str();
  EXPECT_EQ(second.size(), 2 * kMaxTextBytes);  // every ñ kept: two UTF-8 bytes each
  EXPECT_EQ(r.i32(), 7);                         // the cut text was read past whole
  Writer again;
  // The writer must accept both texts, so whatever the reader returns can be saved again.
  EXPECT_NO_THROW(again.str(first));
  EXPECT_NO_THROW(again.str(second));

  struct Case {
    std::string text;
    size_t chars;  // characters kept
  } cases[] = {
      {"", 0},
      {std::string(kMaxTextBytes, 'x'), kMaxTextBytes},
      {std::string(kMaxTextBytes + 1, 'x'), kMaxTextBytes},
      {[] {
         std::string s;
         for (size_t i = 0; i < 20000; ++i) s += "\xC3\xB1";  // 20,000 ñ: 40,000 bytes, fits
         return s;
       }(),
       20000},
      {[] {
         std::string s;
         for (size_t i = 0; i < 40000; ++i) s += "\xE2\x82\xAC";  // 40,000 euro signs
         return s;
       }(),
       kMaxTextBytes},
  };
  for (const Case& c : cases) {
    const std::string cut = StorableText(c.text);
    // The cut counts characters, each of which is one byte once stored, so the UTF-8 length does
    // not decide it, and the cut ends on a character boundary.
    EXPECT_EQ(platform::text::Utf8ToCodePoints(cut).size(), c.chars) << c.text.size();
    EXPECT_TRUE(platform::text::IsValidUtf8(cut));
    EXPECT_EQ(c.text.compare(0, cut.size(), cut), 0);  // a prefix of the text
    Writer saved;
    EXPECT_NO_THROW(saved.str(cut)) << c.text.size();
  }
}

TEST(RecordIO, APositionMustBeANumber) {
  for (float v : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                  -std::numeric_limits<float>::infinity()}) {
    Writer w;
    w.f32(v);
    Reader r(w.bytes());
    // coordinate() refuses NaN and both infinities but takes a finite value.
    EXPECT_THROW(r.coordinate(), RecordError) << v;
  }
  Writer w;
  w.f32(-99.5f);
  Reader r(w.bytes());
  EXPECT_EQ(r.coordinate(), -99.5f);
}

TEST(RecordIO, CommitReplacesAtomicallyAndFailsCleanly) {
  tramanta::test::TempDir dir;
  auto target = dir / "31810.stp";
  Writer w;
  w.f64(4.0);
  w.commit(target);
  EXPECT_EQ(tramanta::test::ReadFileBytes(target).size(), 8u);
  // A commit into a missing folder throws and leaves no temporary file behind, so the folder still
  // holds only the first target.
  EXPECT_THROW(w.commit(dir / "missing" / "x.stp"), RecordError);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// A save killed midway leaves <name>.tmp<pid>: a later save of that file removes it, and only it.
TEST(RecordIO, ASaveRemovesTheTemporaryFilesThatEndedSavesOfItsFileLeft) {
  tramanta::test::TempDir dir;
  // A child process that exits at once and is reaped gives a process id that no longer runs,
  // standing for a save that ended.
  const pid_t ended = ::fork();
  ASSERT_GE(ended, 0);
  if (ended == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
  // getppid names the test runner's parent, which is alive, so its temporary file must count as a
  // save in progress.
  const std::string dead = std::to_string(ended), running = std::to_string(::getppid());
  const std::vector<std::string> leftovers = {"31810.stp.tmp" + dead, "31810.stp.tmp99999999"};
  const std::vector<std::string> kept = {
      "31810.stp.tmp" + running,  // a save still in progress in another program
      "31804.stp.tmp" + dead,     // another document's
      "31810.stp.tmpx", "31810.stp.tmp", "31810.stp"};
  // Left two hours ago: a fresh one may be a save in progress on another machine.
  for (const std::string& name : leftovers) {
    tramanta::test::WriteFileBytes(dir / name, "half");
    std::filesystem::last_write_time(dir / name, std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
  }
  for (const std::string& name : kept) tramanta::test::WriteFileBytes(dir / name, "other");
  // The save of 31810.stp removes only its own file's temporaries whose process has ended and
  // which are old enough; names with no number after tmp, and other documents' temporaries, are
  // kept.
  WriteFileAtomic(dir / "31810.stp", "new");
  for (const std::string& name : leftovers) EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
  for (const std::string& name : kept) EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
  EXPECT_EQ(tramanta::test::ReadFileBytes(dir / "31810.stp"), "new");
  // 31810.stp is among the kept names and is replaced in place, so the folder holds exactly the
  // kept names.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), static_cast<long>(kept.size()));
}

// The new bytes are on disk before the rename, so a power cut leaves the old file or the new one.
TEST(RecordIO, ASaveFlushesTheNewFileBeforeItReplacesTheOld) {
  tramanta::test::TempDir dir;
  const auto target = dir / "31803A.stp";
  tramanta::test::WriteFileBytes(target, "old");
  const std::string bytes(100000, 'n');
  const tramanta::test::FlushWatch watch(target);
  WriteFileAtomic(target, bytes);
  // The temporary name is the target name, then tmp, this process's id and a dash, followed by
  // more characters.
  const auto flushed = watch.firstOf("31803A.stp.tmp" + std::to_string(::getpid()) + "-");
  ASSERT_TRUE(flushed);
  const tramanta::test::Flush f = watch.flushes()[*flushed];
  EXPECT_EQ(f.size, static_cast<long long>(bytes.size()));  // flushed whole
  // The target still held its old bytes when the temporary file was flushed, so the flush came
  // before the rename.
  EXPECT_EQ(f.watchedThen, "old");                           // and before the rename
  EXPECT_EQ(tramanta::test::ReadFileBytes(target), bytes);
}

TEST(RecordIO, SerialDatesMatchTheStoredEpoch) {
  // Serial 0 is 30 December 1899, and whole days count from there.
  EXPECT_EQ(DateToSerial(1899, 12, 30), 0.0);
  EXPECT_EQ(DateToSerial(2026, 12, 14), 46370.0);
  int y, m, d, h, mi, s;
  // The fraction of a day carries the time of day, which round-trips to the second.
  SerialToDate(DateToSerial(2024, 2, 29, 13, 45, 30), y, m, d, h, mi, s);
  EXPECT_EQ((std::array{y, m, d, h, mi, s}), (std::array{2024, 2, 29, 13, 45, 30}));
}

// One check for a number read: not a number, an infinity or a value out of the field's range is
// refused, the edges are taken; the writer refuses what the reader would.
TEST(RecordIO, ANumberMustBeFiniteAndInItsRange) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const struct Case {
    const char* what;
    double lo, hi;
    std::vector<double> refused, taken;
  } cases[] = {
      {"amount", -kMaxAmount, kMaxAmount, {nan, inf, -inf, 1e300, -1e300, 1e19, kMaxAmount * 1.0000001},
       {-kMaxAmount, kMaxAmount, 0, -3.5}},
      {"date",
       kFirstDate,
       kLastDate,
       {nan, inf, -inf, 1e300, -1e300, 1e19, kFirstDate - 1e-6, kLastDate + 1e-6, 2958466},
       {kFirstDate, kLastDate, 0, 46370.5}},
  };
  for (const Case& c : cases) {
    const bool date = std::string(c.what) == "date";
    for (double v : c.refused) {
      SCOPED_TRACE(std::string(c.what) + " " + std::to_string(v));
      Writer raw;
      raw.f64(v);
      Reader r(raw.bytes());
      // The reader and the writer apply the same check, and on refusal the writer appends nothing.
      EXPECT_THROW(date ? r.date() : r.finiteF64(), RecordError);
      Writer w;
      EXPECT_THROW(date ? w.date(v) : w.finiteF64(v), RecordError);
      EXPECT_TRUE(w.bytes().empty());
    }
    for (double v : c.taken) {
      SCOPED_TRACE(std::string(c.what) + " " + std::to_string(v));
      Writer w;
      date ? w.date(v) : w.finiteF64(v, c.lo, c.hi);
      Reader r(w.bytes());
      // Edge values and ordinary values survive a write and a read unchanged.
      EXPECT_EQ(date ? r.date() : r.finiteF64(c.lo, c.hi), v);
    }
  }
  // A single with its own range.
  for (float v : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 32768.f, -1e19f}) {
    Writer raw;
    raw.f32(v);
    Reader r(raw.bytes());
    // 32768 is one past the range's top and is refused, as is a single far below the bottom.
    EXPECT_THROW(r.finiteF32(-32767, 32767), RecordError) << v;
  }
  Writer w;
  w.f32(std::numeric_limits<float>::max());
  Reader r(w.bytes());
  EXPECT_EQ(r.finiteF32(), std::numeric_limits<float>::max());  // by default any finite single
}

TEST(RecordIO, ASerialOutsideTheStoredDatesIsNoDate) {
  int y, m, d, h, mi, s;
  ASSERT_TRUE(SerialToDate(kFirstDate, y, m, d, h, mi, s));
  // kFirstDate is 1 January of year 100, and kLastDate is 31 December 9999 at 23:59:59.
  EXPECT_EQ((std::array{y, m, d, h, mi, s}), (std::array{100, 1, 1, 0, 0, 0}));
  ASSERT_TRUE(SerialToDate(kLastDate, y, m, d, h, mi, s));
  EXPECT_EQ((std::array{y, m, d, h, mi, s}), (std::array{9999, 12, 31, 23, 59, 59}));
  EXPECT_EQ(DateToSerial(100, 1, 1), kFirstDate);
  EXPECT_EQ(DateToSerial(9999, 12, 31, 23, 59, 59), kLastDate);
  for (double serial : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity(), 1e300, -1e300, 1e19, -1e19, kFirstDate - 1,
                        kLastDate + 1e-6}) {
    y = m = d = h = mi = s = 7;
    EXPECT_FALSE(SerialToDate(serial, y, m, d, h, mi, s)) << serial;
    // An out-of-range serial returns false and zeroes every output, overwriting the 7s.
    EXPECT_EQ((std::array{y, m, d, h, mi, s}), (std::array{0, 0, 0, 0, 0, 0})) << serial;
  }
}
