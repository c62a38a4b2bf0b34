/*
 * Tests how TKVnetBase turns the 16-bit word that attribute.bin holds for each link into travel
 * times, closures and flags, and how it edits or rebuilds that file. TwoNodeNet writes a tiny
 * network through test::WriteAndLoad into a temporary folder, so each test starts from a loaded
 * net; tests then overwrite or remove attribute.bin to reach error paths. AttributeLoad and
 * AttributeRead read the words and apply speeds from the current mode's row. CloseLinkFixed,
 * AttributeSet and AttributeCreate change the file on disk and are checked byte by byte.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <map>

#include <filesystem>

#include "engine/network/TKVnetBase.h"
#include "tests/engine/network/NetFixtures.h"
#include "tests/support/FlushWatch.h"
#include "tests/support/TestEnv.h"

namespace kvnet {
namespace {

using tramanta::test::ReadFileBytes;
using tramanta::test::TempDir;
using tramanta::test::WriteFileBytes;

// Two nodes and links with given attribute words: link 1 of 10 km from node A to node B, then
// a loop at B.
struct TwoNodeNet {
  TempDir dir;
  TKVnetBase net;
  // words[i] becomes the word of link i + 1, so the vector's size sets the link count. The second
  // link is a 5 km loop at node 2 with one bend point, and every other link runs 10 km from node 1
  // to node 2. A nonzero key writes the attribute file scrambled, and SetTurnmode is applied
  // before the load.
  explicit TwoNodeNet(std::vector<uint16_t> words, int32_t key = 0, bool turnmode = false) {
    TNetworkGraph g;
    g.AddNode(-99.0, 19.0);
    g.AddNode(-98.9, 19.0);
    for (size_t i = 0; i < words.size(); ++i) {
      const TFloatPoint bend{-98.8, 19.1};
      if (i == 1) g.AddLink(2, 2, 5.0f, words[i], {&bend, 1});
      else g.AddLink(1, 2, 10.0f, words[i]);
    }
    TNetWriteOptions o;
    o.EncryptionKey = key;
    net.SetTurnmode(turnmode);
    EXPECT_EQ(test::WriteAndLoad(g, dir.path(), net, o), 0);
  }
};

TEST(AttributesTest, TimesFollowTheSpeedOfTheModesRow) {
  TwoNodeNet t({3, 0, 3});
  t.net.SetSpeed(3, 50);
  t.net.SetSpeed(3, 0.5f);  // below 1: ignored
  t.net.SetSpeed(32, 70);   // no such class: ignored
  ASSERT_EQ(t.net.AttributeLoad(false), 0);
  // Class 3 at speed 50 gives 10 / 50 * 60 = 12 minutes for the 10 km link.
  EXPECT_FLOAT_EQ(t.net.FLinkTime[1], 12.0f);
  EXPECT_FLOAT_EQ(t.net.FLinkTime[2], 5.0f / 1.0f * 60);  // class 0 at the default 1.0
  t.net.SetUnits(Miles);
  // After the switch to miles, AttributeRead recomputes the same link as 12 / 1.609344 minutes.
  ASSERT_EQ(t.net.AttributeRead(false), 0);
  EXPECT_FLOAT_EQ(t.net.FLinkTime[1], 12.0f / 1.609344f);
}

TEST(AttributesTest, ClosureBitOfTheCurrentModeClosesBothDirections) {
  // Link 1 is class 2 with bit 0x40, the loop has only 0x40, and link 3 is class 2 without it.
  TwoNodeNet t({0x40 | 2, 0x40, 2});
  ASSERT_EQ(t.net.AttributeLoad(false), 0);
  EXPECT_EQ(t.net.GetOpenStatus(1), 0);  // mode 1 ignores bit 6
  t.net.SetMode(2);
  t.net.SetSpeed(2, 30);
  ASSERT_EQ(t.net.AttributeLoad(false), 0);
  // Once mode 2 is active and the attributes are reloaded, bit 0x40 closes link 1 both ways: 1536
  // is 512 | 1024, the same value both one-way bits give.
  EXPECT_EQ(t.net.GetOpenStatus(1), 1536);
  EXPECT_EQ(t.net.GetOpenStatus(3), 0);
  EXPECT_FLOAT_EQ(t.net.FLinkTime[1], 20.0f);  // row 2 speed
  // The loop's two entries at its node are both closed.
  const int32_t b = t.net.FFromNode[2];
  int closed = 0;
  // Closed adjacency entries hold -2; slots run from 1 up to the node's valency.
  for (int s = 1; s <= t.net.Valency(b); ++s) closed += t.net.FAdjacency[s][b] == -2;
  EXPECT_EQ(closed, 2);
}

// Bit 0x200 gives status 512, 0x400 gives 1024, and both give 1536, but only when AttributeLoad is
// passed true.
TEST(AttributesTest, OneWayBitsApplyOnlyWhenAsked) {
  struct Case {
    uint16_t word;
    bool oneway;
    int32_t status;
  } cases[] = {{0x200, false, 0}, {0x200, true, 512}, {0x400, true, 1024}, {0x600, true, 1536}};
  for (const Case& c : cases) {
    TwoNodeNet t({c.word, c.word, 1});
    ASSERT_EQ(t.net.AttributeLoad(c.oneway), 0);
    EXPECT_EQ(t.net.GetOpenStatus(1), c.status) << c.word << " " << c.oneway;
    EXPECT_EQ(t.net.GetOpenStatus(2), 0) << "a loop stays open both ways";
  }
}

TEST(AttributesTest, LoadReopensEverythingAndFlagsOnlyAccumulate) {
  // Link 1 carries the roundabout bit 0x800 and bit 0x1000, and link 3 is first closed both ways
  // by CloseLink, which the next load must undo.
  TwoNodeNet t({0x800 | 0x1000, 0, 0});
  ASSERT_EQ(t.net.CloseLink(3, 1536), 0);
  ASSERT_EQ(t.net.AttributeLoad(true), 0);
  EXPECT_EQ(t.net.GetOpenStatus(3), 0);
  EXPECT_TRUE(t.net.FRoundabout.Get(1));
  EXPECT_TRUE(t.net.FAttributeBit12.Get(1));
  // The file loses the roundabout bit; the flag stays.
  WriteFileBytes(t.dir / "attribute.bin", std::string(6, '\0'));
  // Six zero bytes make three zero words, a full file for three links, so this load succeeds.
  ASSERT_EQ(t.net.AttributeLoad(true), 0);
  EXPECT_TRUE(t.net.FRoundabout.Get(1));
}

TEST(AttributesTest, UTurnFlagsOnlyInTurnMode) {
  // Bit 0x2000 marks no U-turn at a link's from node and 0x4000 at its to node; outside turn mode
  // the flag sets stay at size 0.
  TwoNodeNet plain({0x2000 | 0x4000, 0, 0});
  ASSERT_EQ(plain.net.AttributeLoad(true), 0);
  EXPECT_EQ(plain.net.FNoUTurnAtFrom.Size(), 0u);
  TwoNodeNet turn({0x2000, 0x4000, 0}, 0, true);
  ASSERT_EQ(turn.net.AttributeLoad(true), 0);
  EXPECT_TRUE(turn.net.FNoUTurnAtFrom.Get(1));
  EXPECT_TRUE(turn.net.FNoUTurnAtTo.Get(2));
  EXPECT_FALSE(turn.net.FNoUTurnAtTo.Get(1));
}

TEST(AttributesTest, ScrambledAttributesLoadTheSameAsPlain) {
  // The same words, written plain and with key 991, must give identical times and adjacency once
  // loaded.
  TwoNodeNet plain({0x203, 0x800, 0x45}), keyed({0x203, 0x800, 0x45}, 991);
  plain.net.SetSpeed(3, 40);
  keyed.net.SetSpeed(3, 40);
  ASSERT_EQ(plain.net.AttributeLoad(true), 0);
  ASSERT_EQ(keyed.net.AttributeLoad(true), 0);
  EXPECT_EQ(plain.net.FLinkTime, keyed.net.FLinkTime);
  EXPECT_EQ(plain.net.FAdjacency, keyed.net.FAdjacency);
}

TEST(AttributesTest, ShortFileIsRefusedAndLeavesPreviousAttributesInPlace) {
  // A failed load returns -31, both for a file short of one word per link and for a missing file,
  // and keeps the times and closures of the last good load. A net never loaded returns -10.
  TwoNodeNet t({0x200 | 3, 0, 3});
  t.net.SetSpeed(3, 60);
  ASSERT_EQ(t.net.AttributeLoad(true), 0);
  const auto times = t.net.FLinkTime;
  WriteFileBytes(t.dir / "attribute.bin", std::string(4, '\0'));  // two of three words
  EXPECT_EQ(t.net.AttributeLoad(true), -31);
  EXPECT_EQ(t.net.FLinkTime, times);
  EXPECT_EQ(t.net.GetOpenStatus(1), 512);
  std::filesystem::remove(t.dir / "attribute.bin");
  EXPECT_EQ(t.net.AttributeLoad(true), -31);
  TKVnetBase unloaded;
  EXPECT_EQ(unloaded.AttributeLoad(true), -10);
}

TEST(AttributesTest, ProgressRaisesEachPerMilleStep) {
  TempDir dir;
  TNetworkGraph g;
  g.AddNode(0, 0);
  g.AddNode(0.001, 0);
  // With 2000 links, each per-mille step covers two links, and the callback receives per cent, so
  // each value repeats about ten times before it rises.
  for (int i = 0; i < 2000; ++i) g.AddLink(1, 2, 0.1f, 1);
  TKVnetBase net;
  TNetWriteOptions o;
  o.WriteSpatialIndex = false;
  ASSERT_EQ(test::WriteAndLoad(g, dir.path(), net, o), 0);
  std::vector<int> seen;
  net.FOnAttributeLoadProgress = [&](void*, uint8_t p) { seen.push_back(p); };
  ASSERT_EQ(net.AttributeLoad(true), 0);
  ASSERT_EQ(seen.size(), 1002u);  // 0, one per mille, 0
  EXPECT_EQ(seen.front(), 0);
  EXPECT_EQ(seen[1], 0);  // 1 per mille rounds to 0 per cent
  EXPECT_EQ(seen[1000], 100);
  EXPECT_EQ(seen.back(), 0);
}

TEST(AttributesTest, CloseLinkFixedRewritesOnlyTheOneWayBitsOfOneWord) {
  TempDir dir;
  TNetworkGraph g;
  g.AddNode(0, 0);
  g.AddNode(0.01, 0);
  // Word i + 1 is 0x400 | 0x800 | i, two bytes per link, so link 5's word sits at bytes (5 - 1) *
  // 2 = 8 and 9.
  for (int i = 0; i < 6; ++i) g.AddLink(1, 2, 1.0f, static_cast<uint16_t>(0x400 | 0x800 | i));
  TKVnetBase net;
  ASSERT_EQ(test::WriteAndLoad(g, dir.path(), net), 0);
  const std::string before = ReadFileBytes(dir / "attribute.bin");
  // Closing link 5 with 512 swaps 0x400 for 0x200 and keeps the class and 0x800, so the word
  // becomes 0x200 | 0x800 | 4.
  ASSERT_EQ(net.CloseLinkFixed(5, 512), 0);
  const std::string after = ReadFileBytes(dir / "attribute.bin");
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    if (i == 8 || i == 9) continue;
    EXPECT_EQ(after[i], before[i]) << i;
  }
  uint16_t w;
  std::memcpy(&w, after.data() + 8, 2);
  EXPECT_EQ(w, 0x200 | 0x800 | 4);
  // A status of 256 is refused with -30.
  EXPECT_EQ(net.CloseLinkFixed(5, 256), -30);
  // AttributeSet replaces the whole word, here link 6's at bytes 10 and 11.
  EXPECT_EQ(net.AttributeSet(6, 0x1F), 0);
  std::memcpy(&w, ReadFileBytes(dir / "attribute.bin").data() + 10, 2);
  EXPECT_EQ(w, 0x1F);
  EXPECT_EQ(net.AttributeSet(7, 1), -30);  // beyond the file's words
  // A refused write never changes the file's length.
  EXPECT_EQ(ReadFileBytes(dir / "attribute.bin").size(), before.size());
}

TEST(AttributesTest, ScrambledAttributeFileIsNeverEditedInPlace) {
  // With key 5 the file is scrambled, and both in-place edits are refused with -47.
  TwoNodeNet t({1, 2, 3}, 5);
  EXPECT_EQ(t.net.CloseLinkFixed(1, 512), -47);
  EXPECT_EQ(t.net.AttributeSet(1, 7), -47);
}

// A line that is not a number makes AttributeCreate return -40, and a missing source returns -32;
// in both cases attribute.bin keeps its bytes. Valid lines keep their low 16 bits, so 70000
// becomes 70000 - 65536 = 4464 and -1 becomes 0xFFFF.
TEST(AttributesTest, CreateValidatesEveryLineBeforeReplacingTheFile) {
  TwoNodeNet t({7, 7, 7});
  const std::string original = ReadFileBytes(t.dir / "attribute.bin");
  WriteFileBytes(t.dir / "bad.txt", "3\r\nfour\r\n5\r\n");
  EXPECT_EQ(t.net.AttributeCreate("bad.txt"), -40);
  EXPECT_EQ(ReadFileBytes(t.dir / "attribute.bin"), original);
  EXPECT_EQ(t.net.AttributeCreate("missing.txt"), -32);
  EXPECT_EQ(ReadFileBytes(t.dir / "attribute.bin"), original);
  WriteFileBytes(t.dir / "good.txt", "3\r\n70000\r\n-1\r\n");
  std::vector<int> seen;
  t.net.FOnAttributeCreateProgress = [&](void*, uint8_t p) { seen.push_back(p); };
  ASSERT_EQ(t.net.AttributeCreate("good.txt"), 0);
  const std::string made = ReadFileBytes(t.dir / "attribute.bin");
  ASSERT_EQ(made.size(), 6u);
  uint16_t w[3];
  std::memcpy(w, made.data(), 6);
  EXPECT_EQ(w[0], 3);
  EXPECT_EQ(w[1], 70000 & 0xFFFF);
  EXPECT_EQ(w[2], 0xFFFF);
  // Progress starts at 0, reaches 100, and ends with one more 0.
  EXPECT_EQ(seen.front(), 0);
  EXPECT_EQ(seen.back(), 0);
  EXPECT_EQ(seen[seen.size() - 2], 100);
}

// A new attribute file replaces the old one whole, as every save does: written to a temporary of
// this writer's own (never one another writer holds, such as the name these saves used to take),
// flushed before the rename, and the rename flushed with the folder.
TEST(AttributesTest, CreateReplacesTheFileThroughAFlushedTemporaryOfItsOwn) {
  TwoNodeNet t({7, 7, 7});
  const std::filesystem::path file = t.dir / "attribute.bin";
  const std::string original = ReadFileBytes(file);
  // This file stands for another writer's temporary and must still hold its text afterwards.
  WriteFileBytes(t.dir / "attribute.bin.tmp", "another writer's");
  WriteFileBytes(t.dir / "good.txt", "1\r\n2\r\n3\r\n");
  const tramanta::test::FlushWatch watch(file);
  ASSERT_EQ(t.net.AttributeCreate("good.txt"), 0);
  const std::vector<tramanta::test::Flush> flushes = watch.flushes();
  // The new file's temporary is named attribute.bin.tmp, then the process id and a '-'. FlushWatch
  // lists flushes in order, each with the watched file's content at that moment.
  const auto temporary = watch.firstOf("attribute.bin.tmp" + std::to_string(::getpid()) + "-");
  ASSERT_TRUE(temporary) << "the new file was not flushed";
  EXPECT_EQ(flushes[*temporary].size, 6);
  // When the temporary was flushed, attribute.bin still held the original, so that flush came
  // before the rename.
  EXPECT_EQ(flushes[*temporary].watchedThen, original);
  const auto folder = watch.firstOf(t.dir.path().filename().string());
  // The folder flush must come after the temporary's, and by then attribute.bin already holds the
  // 6 new bytes.
  ASSERT_TRUE(folder && *folder > *temporary) << "the rename was not flushed";
  EXPECT_EQ(flushes[*folder].watchedThen, ReadFileBytes(file));
  EXPECT_EQ(ReadFileBytes(file).size(), 6u);
  EXPECT_EQ(ReadFileBytes(t.dir / "attribute.bin.tmp"), "another writer's");
}

TEST(AttributesTest, CreateFromANumericTableField) {
  TwoNodeNet t({0, 0, 0});
  // dBase III table: fields NAME C(5) and CLASE N(7,1); three records.
  std::string dbf(32, '\0');
  dbf[0] = 3;
  const uint32_t records = 3;
  // The header is 32 bytes plus one 32-byte descriptor per field plus a 0x0D terminator, 32 + 2 *
  // 32 + 1 = 97; a record is a deletion flag, 5 name bytes and 7 number bytes, 13 in all. The
  // record count sits at byte 4, the header size at 8 and the record size at 10.
  const uint16_t header = 32 + 2 * 32 + 1, recordSize = 1 + 5 + 7;
  std::memcpy(&dbf[4], &records, 4);
  std::memcpy(&dbf[8], &header, 2);
  std::memcpy(&dbf[10], &recordSize, 2);
  // In a descriptor, the name starts at byte 0, the type is at 11, the length at 16 and the
  // decimals at 17.
  auto field = [&](const char* name, char type, int len, int dec) {
    std::string f(32, '\0');
    std::memcpy(f.data(), name, std::strlen(name));
    f[11] = type;
    f[16] = static_cast<char>(len);
    f[17] = static_cast<char>(dec);
    dbf += f;
  };
  field("NAME", 'C', 5, 0);
  field("CLASE", 'N', 7, 1);
  dbf += '\x0D';
  // Each record starts with a blank deletion flag, then the name padded right to 5 and the value
  // padded left to 7.
  auto record = [&](std::string name, std::string value) {
    name.resize(5, ' ');
    dbf += ' ' + name + std::string(7 - value.size(), ' ') + value;
  };
  record("uno", "2.6");
  record("dos", "70000.0");
  record("tres", "-4.0");
  WriteFileBytes(t.dir / "t.dbf", dbf);
  const std::string table = (t.dir / "t.dbf").string();
  // A character field gives -22, an unknown field -20, an empty field name -30, and a missing
  // table -32.
  EXPECT_EQ(t.net.AttributeCreate2(table, "NAME", 0), -22);
  EXPECT_EQ(t.net.AttributeCreate2(table, "NOPE", 0), -20);
  EXPECT_EQ(t.net.AttributeCreate2(table, "", 3), -30);
  EXPECT_EQ(t.net.AttributeCreate2((t.dir / "no.dbf").string(), "CLASE", 0), -32);
  // The table's numbers have '.' whatever the locale the program runs under.
  for (const char* locale : tramanta::test::kNumericLocales) {
    SCOPED_TRACE(locale);
    tramanta::test::NumericLocale numbers(locale);
    if (!numbers.active()) continue;  // not installed here
    // The field name is matched without regard to case, so "clase" finds CLASE.
    ASSERT_EQ(t.net.AttributeCreate2(table, "clase", 0), 0);
    uint16_t w[3];
    std::memcpy(w, ReadFileBytes(t.dir / "attribute.bin").data(), 6);
    EXPECT_EQ(w[0], 3);  // 2.6 rounded
    EXPECT_EQ(w[1], 0);  // above 65535
    EXPECT_EQ(w[2], 0);  // negative
  }
}

}  // namespace
}  // namespace kvnet
