/*
 * Checks the word scrambler and the buffered reader used for network files. With matching keys,
 * T32EnCoder applies the same DecodeWord step to encode and to decode, moving one keystream step
 * per call. A writer and a reader therefore round-trip words, half-words and doubles as long as
 * they make the same calls in the same order. T32EnCoderArray instead ties each word to its
 * position. TFileStreamBuffer must return values that straddle the 8192-byte mark and throw
 * TNetFileError past the end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "engine/network/FileStreamBuffer.h"
#include "engine/network/Scrambler.h"
#include "tests/support/TestEnv.h"

namespace kvnet {
namespace {

TEST(ScramblerTest, KeyZeroLeavesEveryWordUnchanged) {
  // Key 0 turns scrambling off for both kinds of scrambler.
  T32EnCoder seq(0);
  T32EnCoderArray pos(0);
  for (uint32_t w : {0u, 1u, 0xDEADBEEFu, 0xFFFFFFFFu}) {
    EXPECT_EQ(seq.DecodeWord(w), w);
    EXPECT_EQ(seq.DecodeWord16(w), w);
    EXPECT_EQ(pos.DecodeWordAt(w, 17), w);
  }
}

TEST(ScramblerTest, RoundTripsWordsHalfWordsAndDoubles) {
  for (int32_t key : {1, -1, 7740, 123456789, INT32_MIN, INT32_MAX}) {
    T32EnCoder writer(key), reader(key);
    // Encoding is DecodeWord on a writer with the same key; the reader's matching step undoes it.
    EXPECT_EQ(reader.DecodeWord(writer.DecodeWord(0x12345678u)), 0x12345678u);
    // DecodeWord16 only promises the low 16 bits.
    EXPECT_EQ(reader.DecodeWord16(writer.DecodeWord16(0xBEEFu)) & 0xFFFFu, 0xBEEFu);
    const double v = -99.1234567890123;
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    // A double is scrambled as its low word, then its high word, the order DecodeDouble takes them
    // in.
    const uint32_t lo = writer.DecodeWord(static_cast<uint32_t>(bits));
    const uint32_t hi = writer.DecodeWord(static_cast<uint32_t>(bits >> 32));
    EXPECT_EQ(reader.DecodeDouble(lo, hi), v) << key;
  }
}

TEST(ScramblerTest, ResetGivesTheSameStreamAsAFreshScrambler) {
  T32EnCoder a(42), b(42);
  std::vector<uint32_t> first;
  for (int i = 0; i < 10; ++i) first.push_back(a.DecodeWord(0));
  // ResetKeystream rewinds the stream to the state the constructor set.
  a.ResetKeystream();
  for (int i = 0; i < 10; ++i) {
    const uint32_t w = a.DecodeWord(0);
    EXPECT_EQ(w, first[i]);
    EXPECT_EQ(b.DecodeWord(0), w);
  }
}

TEST(ScramblerTest, SixteenAndThirtyTwoBitRunsTakeTheSameSteps) {
  T32EnCoder a(99), b(99);
  for (int i = 0; i < 5; ++i) {
    a.DecodeWord16(0);
    b.DecodeWord(0);
  }
  // Five 16-bit calls and five 32-bit calls leave equal states, so each call of either width
  // advances one step.
  EXPECT_EQ(a.State(), b.State());
}

// Covers 600 keys, each stepped 2000 times; key 0 is skipped because it means no scrambling.
TEST(ScramblerTest, StateNeverFallsToZero) {
  for (int32_t key = -300; key <= 300; ++key) {
    if (key == 0) continue;
    T32EnCoder c(key);
    for (int i = 0; i < 2000; ++i) {
      ASSERT_NE(c.State(), 0) << "key " << key << " step " << i;
      c.Advance();
    }
  }
}

TEST(ScramblerTest, PositionsAThousandTwentyFourApartShareATableWord) {
  T32EnCoderArray a(5);
  // The position table repeats every 1024 words, while neighbouring positions differ.
  EXPECT_EQ(a.DecodeWordAt(0, 3), a.DecodeWordAt(0, 3 + 1024));
  EXPECT_NE(a.DecodeWordAt(0, 3), a.DecodeWordAt(0, 4));
}

TEST(FileStreamBufferTest, ReadsAcrossBlockBoundaryAndRefusesReadsPastTheEnd) {
  tramanta::test::TempDir dir;
  // 8198 bytes is the 8192-byte mark plus six more, so the second read below starts right at the
  // mark.
  std::string bytes(8192 + 6, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  tramanta::test::WriteFileBytes(dir / "f.bin", bytes);
  TFileStreamBuffer f((dir / "f.bin").string());
  EXPECT_EQ(f.Size(), 8198);
  uint32_t a = 0, b = 0;
  // Position 8188 leaves four bytes before 8192, so a is the last word before the mark and b the
  // first one after it.
  f.Seek(0, 8188);
  f.ReadLong(a);
  f.ReadLong(b);
  uint32_t ea, eb;
  std::memcpy(&ea, bytes.data() + 8188, 4);
  std::memcpy(&eb, bytes.data() + 8192, 4);
  EXPECT_EQ(a, ea);
  EXPECT_EQ(b, eb);
  uint32_t c = 0;
  EXPECT_THROW(f.ReadLong(c), TNetFileError);  // only 2 bytes left
  EXPECT_THROW(TFileStreamBuffer((dir / "missing.bin").string()), TNetFileError);
}

}  // namespace
}  // namespace kvnet
