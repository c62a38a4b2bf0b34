/*
 * Exercises the numbered road-name slots of TKVnetBase. RoadNameCreate and RoadNameCreate2 write
 * two files per slot: roadnameNN.bin holds the distinct names as fixed-width records sorted by
 * bytes, and roadnumberNN.bin holds one 32-bit record index per link. RoadNameLoad then opens a
 * slot, either reading from disk or holding it in memory. RoadName1_Get, RoadName2_Get and
 * RoadNameID_Get read the slot back. Each test builds its network in its own temporary folder, and
 * the error-code test fixes which check wins when several could fail.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include <filesystem>

#include "engine/network/TKVnetBase.h"
#include "engine/network/TRoadFile.h"
#include "tests/engine/network/NetFixtures.h"
#include "tests/support/TestEnv.h"

namespace kvnet {
namespace {

using tramanta::test::ReadFileBytes;
using tramanta::test::TempDir;
using tramanta::test::WriteFileBytes;

// A network of three links with no names written, so the tests create their own.
struct ThreeLinkNet {
  // Declared before net, so net is destroyed first, while its files still exist.
  TempDir dir;
  TKVnetBase net;
  explicit ThreeLinkNet(int32_t key = 0) {
    TNetworkGraph g;
    g.AddNode(0, 0);
    g.AddNode(0.01, 0);
    // Three parallel links from node 1 to node 2, so every name file in these tests needs exactly
    // three lines.
    for (int i = 0; i < 3; ++i) g.AddLink(1, 2, 1.0f, 1);
    TNetWriteOptions o;
    o.EncryptionKey = key;
    EXPECT_EQ(test::WriteAndLoad(g, dir.path(), net, o), 0);
  }
};

TEST(RoadNamesTest, FileNamesCarryTwoDigitSlots) {
  EXPECT_EQ(TRoadFile::NameFileName(7), "roadname07.bin");
  EXPECT_EQ(TRoadFile::NumberFileName(7), "roadnumber07.bin");
  EXPECT_EQ(TRoadFile::NameFileName(99), "roadname99.bin");
  EXPECT_EQ(TRoadFile::NumberFileName(12), "roadnumber12.bin");
}

TEST(RoadNamesTest, TextInputIsSortedByBytesWithABlankForEmptyLines) {
  ThreeLinkNet t;
  // Lines map to links 1 to 3 as "B", blank, "A". The sorted table is " ", "A", "B", one byte
  // wide, so the blank line is stored as a single space.
  WriteFileBytes(t.dir / "names.txt", "B\r\n\r\nA\r\n");
  std::vector<int> seen;
  t.net.FOnRoadNameCreateProgress = [&](void*, uint8_t p) { seen.push_back(p); };
  ASSERT_EQ(t.net.RoadNameCreate(7, (t.dir / "names.txt").string()), 0);
  EXPECT_EQ(ReadFileBytes(t.dir / "roadname07.bin"), " AB");
  std::string numbers = ReadFileBytes(t.dir / "roadnumber07.bin");
  ASSERT_EQ(numbers.size(), 12u);
  uint32_t idx[3];
  // Link 1's "B" is record 3, link 2's blank is record 1 and link 3's "A" is record 2; record
  // indexes are 1-based.
  std::memcpy(idx, numbers.data(), 12);
  EXPECT_EQ(idx[0], 3u);
  EXPECT_EQ(idx[1], 1u);
  EXPECT_EQ(idx[2], 2u);
  // The last progress report after a finished create is 0.
  EXPECT_EQ(seen.back(), 0);
  ASSERT_EQ(t.net.RoadNameLoad(7, false), 0);
  std::string text;
  EXPECT_EQ(t.net.RoadName1_Get(7, 1, text), 0);
  EXPECT_EQ(text, "B");
  EXPECT_EQ(t.net.RoadName1_Get(7, 2, text), 0);
  EXPECT_EQ(text, " ");
  // RoadNameID_Get returns the record index rather than the text.
  EXPECT_EQ(t.net.RoadNameID_Get(7, 3), 2);
  // A slot that is loaded refuses to be created again and returns -48.
  EXPECT_EQ(t.net.RoadNameCreate(7, (t.dir / "names.txt").string()), -48);
}

TEST(RoadNamesTest, NamesShorterThanTheRecordStopAtTheirZeroByte) {
  for (bool cache : {false, true}) {
    ThreeLinkNet t;
    // 1200 bytes is wider than the 1000-byte record, so this name is cut.
    const std::string longName(1200, 'x');
    WriteFileBytes(t.dir / "n.txt", "Av. Insurgentes\n" + longName + "\nEje 5\n");
    ASSERT_EQ(t.net.RoadNameCreate(1, (t.dir / "n.txt").string()), 0);
    ASSERT_EQ(t.net.RoadNameLoad(1, cache), 0);
    std::string text;
    ASSERT_EQ(t.net.RoadName1_Get(1, 1, text), 0);
    EXPECT_EQ(text, "Av. Insurgentes");
    ASSERT_EQ(t.net.RoadName1_Get(1, 2, text), 0);
    EXPECT_EQ(text, std::string(1000, 'x'));  // cut to the widest record
    // RoadName2_Get takes a record number, not a link. Sorted by bytes, the table is "Av.
    // Insurgentes", "Eje 5", then the x's, so record 2 is "Eje 5".
    ASSERT_EQ(t.net.RoadName2_Get(1, 2, text), 0);
    EXPECT_EQ(text, "Eje 5");
    // Record 4 is past the three-record table and record 0 is below it; both return -30 and clear
    // the text.
    EXPECT_EQ(t.net.RoadName2_Get(1, 4, text), -30);
    EXPECT_EQ(text, "");
    EXPECT_EQ(t.net.RoadName2_Get(1, 0, text), -30);
  }
}

TEST(RoadNamesTest, ErrorCodesOfTheSlotMembers) {
  ThreeLinkNet t;
  std::string text = "old";
  // The slot range is checked first, so 100 and 0 fail with -30; after that, a slot with no files
  // gives -31.
  EXPECT_EQ(t.net.RoadNameLoad(100, true), -30);
  EXPECT_EQ(t.net.RoadNameLoad(0, true), -30);
  EXPECT_EQ(t.net.RoadNameLoad(2, true), -31);
  // A slot that never loaded answers -49 and empties the output.
  EXPECT_EQ(t.net.RoadName1_Get(2, 1, text), -49);
  EXPECT_EQ(text, "");
  // The link range is checked before the slot state, so link 4 of three gives -30 even on an
  // unloaded slot.
  EXPECT_EQ(t.net.RoadName1_Get(2, 4, text), -30);
  EXPECT_EQ(t.net.RoadNameID_Get(2, 1), -49);
  EXPECT_EQ(t.net.RoadNameCreate(0, "x"), -30);
  WriteFileBytes(t.dir / "n.txt", "a\nb\n");  // one line short of the three links
  ASSERT_EQ(t.net.RoadNameCreate(2, (t.dir / "n.txt").string()), 0);
  // Creating succeeds, but loading finds two indexes for three links and refuses with -51, leaving
  // the slot closed.
  EXPECT_EQ(t.net.RoadNameLoad(2, true), -51);
  EXPECT_EQ(t.net.RoadName1_Get(2, 1, text), -49);
  TKVnetBase unloaded;
  // With no network loaded, every slot call returns -10.
  EXPECT_EQ(unloaded.RoadNameLoad(1, true), -10);
  EXPECT_EQ(unloaded.RoadName1_Get(1, 1, text), -10);
}

TEST(RoadNamesTest, EmptyNameTableDoesNotDivideByZero) {
  ThreeLinkNet t;
  // A zero-length name table beside all-zero indexes still loads, and reading a link then returns
  // 0 with an empty name.
  WriteFileBytes(t.dir / "roadname03.bin", "");
  WriteFileBytes(t.dir / "roadnumber03.bin", std::string(12, '\0'));
  ASSERT_EQ(t.net.RoadNameLoad(3, false), 0);
  std::string text = "old";
  EXPECT_EQ(t.net.RoadName1_Get(3, 1, text), 0);
  EXPECT_EQ(text, "");
  // Indexes beyond the table name nothing and read nothing outside it.
  WriteFileBytes(t.dir / "roadname04.bin", "ab");
  const uint32_t idx[3] = {1, 2, 9};
  // Index 9 points past the two-byte name table.
  WriteFileBytes(t.dir / "roadnumber04.bin", std::string(reinterpret_cast<const char*>(idx), 12));
  ASSERT_EQ(t.net.RoadNameLoad(4, true), 0);
  EXPECT_EQ(t.net.RoadName1_Get(4, 3, text), 0);
  EXPECT_EQ(text, "");
}

TEST(RoadNamesTest, ScrambledIndexesAndPlainNames) {
  // Key 4242 makes the writer scramble the index file, while the name file stays plain.
  ThreeLinkNet t(4242);
  WriteFileBytes(t.dir / "n.txt", "Norte\nSur\nNorte\n");
  ASSERT_EQ(t.net.RoadNameCreate(5, (t.dir / "n.txt").string()), 0);
  // The duplicate "Norte" is stored once. Records are five bytes wide, so "Sur" is padded with two
  // zero bytes.
  EXPECT_EQ(ReadFileBytes(t.dir / "roadname05.bin"), std::string("NorteSur\0\0", 10));
  const std::string numbers = ReadFileBytes(t.dir / "roadnumber05.bin");
  uint32_t first;
  std::memcpy(&first, numbers.data(), 4);
  // Link 1 names record 1, so a scrambled first word differs from 1.
  EXPECT_NE(first, 1u);
  ASSERT_EQ(t.net.RoadNameLoad(5, true), 0);
  std::string text;
  ASSERT_EQ(t.net.RoadName1_Get(5, 3, text), 0);
  EXPECT_EQ(text, "Norte");
}

TEST(RoadNamesTest, WriterNamesEverySlotItWasGiven) {
  TempDir dir;
  TNetworkGraph g = test::GridGraph();
  // Only link 1 gets a name in slot 2; link 2 there reads back as a single space.
  g.SetRoadName(2, 1, "MEX 57D");
  TKVnetBase net;
  ASSERT_EQ(test::WriteAndLoad(g, dir.path(), net), 0);
  ASSERT_EQ(net.RoadNameLoad(1, false), 0);
  ASSERT_EQ(net.RoadNameLoad(2, true), 0);
  std::string text;
  // Slot 1 names come from the GridGraph fixture, whose last link reads "Avenida 4".
  ASSERT_EQ(net.RoadName1_Get(1, g.LinkCount(), text), 0);
  EXPECT_EQ(text, "Avenida 4");
  ASSERT_EQ(net.RoadName1_Get(2, 1, text), 0);
  EXPECT_EQ(text, "MEX 57D");
  ASSERT_EQ(net.RoadName1_Get(2, 2, text), 0);
  EXPECT_EQ(text, " ");
  net.NWUnLoad();
  ASSERT_EQ(net.NWLoad(), 0);
  EXPECT_EQ(net.RoadName1_Get(1, 1, text), -49);  // a new load closes the slots
}

TEST(RoadNamesTest, CreateFromCharacterTableFields) {
  ThreeLinkNet t;
  // A small dBASE-style table. Byte 0 holds 3, the record count sits at offset 4, the header
  // length at 8 and the record length at 10. The header length is 32 plus three 32-byte field
  // descriptors plus the 0x0D terminator, giving 129. The record length is a flag byte plus 8 + 8
  // + 4, giving 21.
  std::string dbf(32, '\0');
  dbf[0] = 3;
  const uint32_t records = 3;
  const uint16_t header = 32 + 3 * 32 + 1, recordSize = 1 + 8 + 8 + 4;
  std::memcpy(&dbf[4], &records, 4);
  std::memcpy(&dbf[8], &header, 2);
  std::memcpy(&dbf[10], &recordSize, 2);
  // Each descriptor has the name at offset 0, the type letter at 11 and the width at 16.
  auto field = [&](const char* name, char type, int len) {
    std::string f(32, '\0');
    std::memcpy(f.data(), name, std::strlen(name));
    f[11] = type;
    f[16] = static_cast<char>(len);
    dbf += f;
  };
  field("NOMBRE", 'C', 8);
  field("NUMERO", 'C', 8);
  field("KM", 'N', 4);
  dbf += '\x0D';
  // Each record starts with a space flag, pads text fields on the right and the number on the
  // left.
  auto record = [&](std::string a, std::string b, std::string km) {
    a.resize(8, ' ');
    b.resize(8, ' ');
    dbf += ' ' + a + b + std::string(4 - km.size(), ' ') + km;
  };
  record("Reforma", "MEX-15", "1");
  record("Juarez", "", "2");
  record("", "", "3");
  WriteFileBytes(t.dir / "r.dbf", dbf);
  const std::string table = (t.dir / "r.dbf").string();
  // KM is a numeric field and is refused with -22; a field name that is not in the table gives
  // -20.
  EXPECT_EQ(t.net.RoadNameCreate2(6, table, "KM", "", 0, 0), -22);
  EXPECT_EQ(t.net.RoadNameCreate2(6, table, "NOMBRE", "OTRO", 0, 0), -20);
  EXPECT_EQ(t.net.RoadNameCreate2(6, table, "", "", 4, 0), -30);
  ASSERT_EQ(t.net.RoadNameCreate2(6, table, "NOMBRE", "NUMERO", 0, 0), 0);
  ASSERT_EQ(t.net.RoadNameLoad(6, true), 0);
  std::string text;
  // The second field wins when it is not blank. Link 2's blank number falls back to the name with
  // its padding dropped, and link 3, with both fields blank, gets a single space.
  t.net.RoadName1_Get(6, 1, text);
  EXPECT_EQ(text, "MEX-15");
  t.net.RoadName1_Get(6, 2, text);
  EXPECT_EQ(text, "Juarez");
  t.net.RoadName1_Get(6, 3, text);
  EXPECT_EQ(text, " ");
}

}  // namespace
}  // namespace kvnet
